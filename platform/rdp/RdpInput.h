#pragma once

#include <cstdint>

namespace vorlix::platform {

// One keyboard or mouse event as the protocol's standard input carries it, for a server with no
// agent of ours to take input units. Flags and codes are the protocol's own.
struct RdpInputEvent {
  enum class Kind : uint8_t {
    Key,            // `code`: the set-1 scan code; `flags`: kRdpKey*
    Pause,          // the Pause key, pressed and released
    Mouse,          // `flags`: kRdpPointer*, at (x, y)
    ExtendedMouse,  // buttons 4 and 5: `flags`: kRdpPointerX*, at (x, y)
    Synchronize,    // `flags`: the toggle keys that are on, kRdpSync*
  };
  Kind kind = Kind::Key;
  uint16_t flags = 0;
  uint16_t code = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

inline constexpr uint16_t kRdpKeyExtended = 0x0100;
inline constexpr uint16_t kRdpKeyRelease = 0x8000;

inline constexpr uint16_t kRdpPointerWheelNegative = 0x0100;
inline constexpr uint16_t kRdpPointerWheelRotation = 0x01FF;
inline constexpr uint16_t kRdpPointerWheel = 0x0200;
inline constexpr uint16_t kRdpPointerMove = 0x0800;
inline constexpr uint16_t kRdpPointerButton1 = 0x1000;  // left
inline constexpr uint16_t kRdpPointerButton2 = 0x2000;  // right
inline constexpr uint16_t kRdpPointerButton3 = 0x4000;  // middle
inline constexpr uint16_t kRdpPointerDown = 0x8000;

inline constexpr uint16_t kRdpSyncScrollLock = 0x0001;
inline constexpr uint16_t kRdpSyncNumLock = 0x0002;
inline constexpr uint16_t kRdpSyncCapsLock = 0x0004;

inline constexpr uint16_t kRdpPointerXButton1 = 0x0001;
inline constexpr uint16_t kRdpPointerXButton2 = 0x0002;
inline constexpr uint16_t kRdpPointerXDown = 0x8000;

}  // namespace vorlix::platform
