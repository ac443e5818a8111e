#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::platform {

// RDP keyboard layouts (the Windows input locale ids, 0x00000407 for German) as FreeRDP's own
// tables know them.

inline constexpr uint32_t kUsKeyboardLayout = 0x00000409;

struct KnownKeyboardLayout {
  uint32_t id = 0;
  std::string name;  // FreeRDP's name, e.g. "German"
};

// The keyboard type the server needs beside the layout: Japanese and Korean keyboards have
// their own; every other layout is the IBM enhanced keyboard.
struct KeyboardType {
  uint32_t type = 4;
  uint32_t subType = 0;
  uint32_t functionKeys = 12;

  friend bool operator==(const KeyboardType&, const KeyboardType&) = default;
};

// Every layout FreeRDP knows, standard ones and their variants, sorted by name.
std::vector<KnownKeyboardLayout> KnownKeyboardLayouts();

// A layout id as text: "0x" and eight hexadecimal digits, "0x00000407".
std::string KeyboardLayoutId(uint32_t id);

// FreeRDP's name of a layout id; empty when it knows none.
std::string KeyboardLayoutName(uint32_t id);

// The id of a layout text: a layout id in hexadecimal ("0x00000407") that FreeRDP knows, or an
// X keyboard layout with an optional variant ("de", "fr(bepo)"); 0 when it is neither.
uint32_t KeyboardLayoutOfText(std::string_view text);

// The id of the X server's own keyboard layout (its first group, from the XKB rules names of the
// display named by DISPLAY); 0 when the display has none or FreeRDP knows no id for it.
uint32_t ConsoleKeyboardLayout();

KeyboardType KeyboardTypeOf(uint32_t layout);

}  // namespace vorlix::platform
