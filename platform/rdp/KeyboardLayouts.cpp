#include "platform/rdp/KeyboardLayouts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <freerdp/locale/keyboard.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "third_party/freerdp/xkb_layout_ids.h"

namespace vorlix::platform {

namespace {

constexpr uint32_t kJapanese = 0x11;
constexpr uint32_t kKorean = 0x12;
constexpr uint32_t kLanguageMask = 0x3FF;
// Long enough for every layout and variant name of xkeyboard-config.
constexpr size_t kMaxXkbName = 64;

// A variant that FreeRDP's table lists without an id of its own types as its layout does.
uint32_t LayoutOfXkb(std::string layout, std::string variant) {
  if (layout.empty() || layout.size() > kMaxXkbName || variant.size() > kMaxXkbName) return 0;
  const uint32_t id = find_keyboard_layout_in_xorg_rules(layout.data(), variant.data());
  if (id != 0 || variant.empty()) return id;
  std::string none;
  return find_keyboard_layout_in_xorg_rules(layout.data(), none.data());
}

// "de" or "fr(bepo)"; false for anything else.
bool SplitXkbName(std::string_view text, std::string& layout, std::string& variant) {
  const size_t open = text.find('(');
  if (open == std::string_view::npos) {
    layout = text;
    variant.clear();
    return true;
  }
  if (text.back() != ')' || open == 0) return false;
  layout = text.substr(0, open);
  variant = text.substr(open + 1, text.size() - open - 2);
  return true;
}

// The first of a comma-separated list of groups.
std::string FirstGroup(const char* names) {
  const std::string_view all(names);
  return std::string(all.substr(0, all.find(',')));
}

}  // namespace

std::vector<KnownKeyboardLayout> KnownKeyboardLayouts() {
  std::vector<KnownKeyboardLayout> known;
  RDP_KEYBOARD_LAYOUT* layouts = freerdp_keyboard_get_layouts(RDP_KEYBOARD_LAYOUT_TYPE_STANDARD |
                                                              RDP_KEYBOARD_LAYOUT_TYPE_VARIANT);
  for (const RDP_KEYBOARD_LAYOUT* at = layouts; at != nullptr && at->code != 0; ++at) {
    known.push_back({at->code, at->name != nullptr ? at->name : ""});
  }
  freerdp_keyboard_layouts_free(layouts);
  std::sort(known.begin(), known.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return known;
}

std::string KeyboardLayoutId(uint32_t id) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}

std::string KeyboardLayoutName(uint32_t id) {
  // FreeRDP answers "unknown" for an id it does not know.
  const char* name = freerdp_keyboard_get_layout_name_from_id(id);
  return name != nullptr && std::string_view(name) != "unknown" ? name : "";
}

uint32_t KeyboardLayoutOfText(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    uint32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data() + 2, end, id, 16);
    return error == std::errc() && at == end && !KeyboardLayoutName(id).empty() ? id : 0;
  }
  std::string layout;
  std::string variant;
  return SplitXkbName(text, layout, variant) ? LayoutOfXkb(layout, variant) : 0;
}

uint32_t ConsoleKeyboardLayout() {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return 0;
  const Atom names = XInternAtom(display.get(), "_XKB_RULES_NAMES", True);
  if (names == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), names, 0, 1024, False,
                         XA_STRING, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return 0;
  }
  // Rules, model, layout, variant and options, each ended by a NUL.
  std::vector<std::string> fields;
  for (size_t at = 0; at < count && fields.size() < 4;) {
    const auto* start = reinterpret_cast<const char*>(data + at);
    const size_t length = strnlen(start, count - at);
    fields.emplace_back(start, length);
    at += length + 1;
  }
  XFree(data);
  if (fields.size() < 3) return 0;
  return LayoutOfXkb(FirstGroup(fields[2].c_str()),
                     fields.size() > 3 ? FirstGroup(fields[3].c_str()) : "");
}

KeyboardType KeyboardTypeOf(uint32_t layout) {
  switch (layout & kLanguageMask) {
    case kJapanese:
      return {.type = 7, .subType = 2, .functionKeys = 12};
    case kKorean:
      return {.type = 8, .subType = 3, .functionKeys = 12};
    default:
      return {};
  }
}

}  // namespace vorlix::platform
