#pragma once

#include <array>
#include <cstdint>

namespace vorlix::agent {

// The XKB names of the key that sends a PC set-1 scan code (with the E0 prefix when
// `extended`), the usual one first and another keycode set's after it; empty names when no key
// of a PC keyboard sends that code. A session finds its own keycode by these names, whatever
// keycode set its X server uses.
using KeyNames = std::array<const char*, 2>;
KeyNames ScanCodeKeyNames(uint16_t scan, bool extended);

// The Pause key, which has no scan code of its own.
inline constexpr const char* kPauseKeyName = "PAUS";

}  // namespace vorlix::agent
