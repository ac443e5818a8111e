#include "client/StandardInput.h"

#include <algorithm>

#include "inputdev/InputUnits.h"

namespace vorlix {

namespace {

using platform::RdpInputEvent;

struct ButtonRule {
  uint32_t down;
  uint32_t up;
  uint16_t rdpFlag;
};

constexpr ButtonRule kButtons[] = {
    {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, platform::kRdpPointerButton1},
    {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, platform::kRdpPointerButton2},
    {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, platform::kRdpPointerButton3},
};

// The protocol's positions are unsigned 16-bit.
uint16_t Coordinate(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

RdpInputEvent Pointer(RdpInputEvent::Kind kind, uint16_t flags, int32_t x, int32_t y) {
  return {.kind = kind, .flags = flags, .x = Coordinate(x), .y = Coordinate(y)};
}

// The wheel's delta (120 a notch) as rotations of at most 255 each, sign in the protocol's bit.
uint32_t WheelEvents(int32_t delta, int32_t x, int32_t y, RdpInputEvent* out) {
  uint32_t count = 0;
  while (delta != 0 && count < kMaxWheelEvents) {
    const int32_t step = std::clamp(delta, -255, 255);
    const auto rotation = static_cast<uint16_t>(step & platform::kRdpPointerWheelRotation);
    out[count++] = Pointer(RdpInputEvent::Kind::Mouse, platform::kRdpPointerWheel | rotation, x, y);
    delta -= step;
  }
  return count;
}

}  // namespace

uint32_t KeyUnitToEvents(const uint8_t* unit, RdpInputEvent* out) {
  if (ReadField<uint16_t>(unit, kKeyVk) == VK_PAUSE) {
    out[0] = {.kind = RdpInputEvent::Kind::Pause};
    return 1;
  }
  const auto flags = ReadField<uint32_t>(unit, kKeyFlags);
  uint16_t rdpFlags = 0;
  if ((flags & KEYEVENTF_EXTENDEDKEY) != 0) rdpFlags |= platform::kRdpKeyExtended;
  if ((flags & KEYEVENTF_KEYUP) != 0) rdpFlags |= platform::kRdpKeyRelease;
  out[0] = {.kind = RdpInputEvent::Kind::Key,
            .flags = rdpFlags,
            .code = ReadField<uint16_t>(unit, kKeyScan)};
  return 1;
}

uint32_t MouseUnitToEvents(const uint8_t* unit, int32_t x, int32_t y, RdpInputEvent* out) {
  const auto flags = ReadField<uint32_t>(unit, kMouseFlags);
  const auto data = ReadField<uint32_t>(unit, kMouseData);
  uint32_t count = 0;
  for (const ButtonRule& button : kButtons) {
    if ((flags & button.down) != 0) {
      out[count++] =
          Pointer(RdpInputEvent::Kind::Mouse, button.rdpFlag | platform::kRdpPointerDown, x, y);
    }
    if ((flags & button.up) != 0) {
      out[count++] = Pointer(RdpInputEvent::Kind::Mouse, button.rdpFlag, x, y);
    }
  }
  // Buttons 4 and 5 share the data word with the wheel; with both, the word is the wheel's.
  const bool wheel = (flags & MOUSEEVENTF_WHEEL) != 0;
  const uint16_t xButton = data == XBUTTON1   ? platform::kRdpPointerXButton1
                           : data == XBUTTON2 ? platform::kRdpPointerXButton2
                                              : 0;
  if (!wheel && xButton != 0) {
    if ((flags & MOUSEEVENTF_XDOWN) != 0) {
      out[count++] =
          Pointer(RdpInputEvent::Kind::ExtendedMouse, xButton | platform::kRdpPointerXDown, x, y);
    }
    if ((flags & MOUSEEVENTF_XUP) != 0) {
      out[count++] = Pointer(RdpInputEvent::Kind::ExtendedMouse, xButton, x, y);
    }
  }
  if (wheel) count += WheelEvents(static_cast<int32_t>(data), x, y, out + count);
  return count;
}

RdpInputEvent MoveEvent(int32_t x, int32_t y) {
  return Pointer(RdpInputEvent::Kind::Mouse, platform::kRdpPointerMove, x, y);
}

}  // namespace vorlix
