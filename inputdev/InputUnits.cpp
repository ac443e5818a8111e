#include "inputdev/InputUnits.h"

#include <cstring>

namespace vorlix {

namespace {

struct ButtonRule {
  uint16_t rawFlag;
  uint32_t unitFlag;
  bool setsData;
  uint32_t data;
};

// Tested in this order; a later rule's mouse data wins.
constexpr ButtonRule kButtonRules[] = {
    {kMouseLeftDown, MOUSEEVENTF_LEFTDOWN, false, 0},
    {kMouseLeftUp, MOUSEEVENTF_LEFTUP, false, 0},
    {kMouseRightDown, MOUSEEVENTF_RIGHTDOWN, false, 0},
    {kMouseRightUp, MOUSEEVENTF_RIGHTUP, false, 0},
    {kMouseMiddleDown, MOUSEEVENTF_MIDDLEDOWN, false, 0},
    {kMouseMiddleUp, MOUSEEVENTF_MIDDLEUP, false, 0},
    {kMouseButton4Down, MOUSEEVENTF_XDOWN, true, XBUTTON1},
    {kMouseButton4Up, MOUSEEVENTF_XUP, true, XBUTTON1},
    {kMouseButton5Down, MOUSEEVENTF_XDOWN, true, XBUTTON2},
    {kMouseButton5Up, MOUSEEVENTF_XUP, true, XBUTTON2},
};

}  // namespace

void MouseRecordToUnit(const uint8_t* record, uint8_t* unit) {
  const auto raw = ReadField<RawMouseRecord>(record, 0);
  MouseInput input{.dx = raw.lastX, .dy = raw.lastY, .extra = raw.extra};
  if (raw.lastX != 0 || raw.lastY != 0) input.flags = MOUSEEVENTF_MOVE;
  for (const ButtonRule& rule : kButtonRules) {
    if (!(raw.buttonFlags & rule.rawFlag)) continue;
    input.flags |= rule.unitFlag;
    if (rule.setsData) input.mouseData = rule.data;
  }
  if (raw.buttonFlags & kMouseWheel) {
    input.flags |= MOUSEEVENTF_WHEEL;
    input.mouseData = static_cast<uint32_t>(static_cast<int32_t>(raw.buttonData));
  }
  std::memcpy(unit, &input, sizeof input);
}

void KeyboardRecordToUnit(const uint8_t* record, uint8_t* unit) {
  const auto raw = ReadField<RawKeyboardRecord>(record, 0);
  KeyboardInput input{.extra = raw.extra};
  // A Pause unit is never a key release: its break bit is not looked at.
  if (raw.flags & kKeyE1) {
    input.vk = VK_PAUSE;
  } else {
    input.scan = raw.makeCode;
    input.flags = KEYEVENTF_SCANCODE;
    if (raw.flags & kKeyE0) input.flags |= KEYEVENTF_EXTENDEDKEY;
    if (raw.flags & kKeyBreak) input.flags |= KEYEVENTF_KEYUP;
  }
  std::memcpy(unit, &input, sizeof input);
}

}  // namespace vorlix
