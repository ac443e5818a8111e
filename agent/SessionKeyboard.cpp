#include "agent/SessionKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>
#include <X11/extensions/XTest.h>

#include <cstring>

#include "agent/ScanCodeNames.h"
#include "platform/devices/InputRecords.h"

namespace vorlix::agent {

namespace {

// The one virtual key a unit carries: Pause, which has no scan code of its own.
constexpr uint16_t kVkPause = 0x13;
constexpr uint16_t kScanByte = 0xFF;

std::string NameOf(const char (&name)[XkbKeyNameLength]) {
  return std::string(name, strnlen(name, XkbKeyNameLength));
}

}  // namespace

void SessionKeyboard::Resolve() {
  codes_.clear();
  XkbDescPtr xkb = XkbGetMap(display_, 0, XkbUseCoreKbd);
  if (xkb == nullptr) return;
  if (XkbGetNames(display_, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success &&
      xkb->names != nullptr && xkb->names->keys != nullptr) {
    for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
      const std::string name = NameOf(xkb->names->keys[code].name);
      if (!name.empty()) codes_.emplace(name, static_cast<KeyCode>(code));
    }
    for (int i = 0; xkb->names->key_aliases != nullptr && i < xkb->names->num_key_aliases; ++i) {
      const XkbKeyAliasRec& alias = xkb->names->key_aliases[i];
      const auto real = codes_.find(NameOf(alias.real));
      if (real != codes_.end()) codes_.emplace(NameOf(alias.alias), real->second);
    }
  }
  XkbFreeKeyboard(xkb, 0, True);
}

KeyCode SessionKeyboard::Find(const char* name) const {
  if (name == nullptr) return 0;
  const auto found = codes_.find(name);
  return found == codes_.end() ? 0 : found->second;
}

void SessionKeyboard::Key(const KeyUnit& unit) {
  if (unit.vk == kVkPause) {
    // The Pause key sends its press and its release at once.
    if (const KeyCode code = Find(kPauseKeyName)) {
      Fake(code, true);
      Fake(code, false);
    }
    return;
  }
  if ((unit.flags & KEYEVENTF_SCANCODE) == 0 || unit.scan > kScanByte) return;
  KeyCode code = 0;
  for (const char* name : ScanCodeKeyNames(unit.scan, (unit.flags & KEYEVENTF_EXTENDEDKEY) != 0)) {
    if (code == 0) code = Find(name);
  }
  if (code != 0) Fake(code, (unit.flags & KEYEVENTF_KEYUP) == 0);
}

void SessionKeyboard::ReleaseAll() {
  for (size_t code = 0; code < held_.size(); ++code) {
    if (held_[code]) Fake(static_cast<KeyCode>(code), false);
  }
}

void SessionKeyboard::Fake(KeyCode code, bool down) {
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  held_[code] = down;
}

}  // namespace vorlix::agent
