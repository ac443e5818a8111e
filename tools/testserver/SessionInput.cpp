#include "tools/testserver/SessionInput.h"

#include "common/ChannelProtocol.h"
#include "platform/devices/InputRecords.h"

namespace vorlix::testserver {

namespace {

struct ButtonRule {
  uint32_t flag;
  bool down;
  uint32_t button;  // 0: the X button that the mouse data names
};

// Downs before ups, so a unit that carries both leaves the button released.
constexpr ButtonRule kButtonRules[] = {
    {MOUSEEVENTF_LEFTDOWN, true, SessionInput::kLeft},
    {MOUSEEVENTF_LEFTUP, false, SessionInput::kLeft},
    {MOUSEEVENTF_RIGHTDOWN, true, SessionInput::kRight},
    {MOUSEEVENTF_RIGHTUP, false, SessionInput::kRight},
    {MOUSEEVENTF_MIDDLEDOWN, true, SessionInput::kMiddle},
    {MOUSEEVENTF_MIDDLEUP, false, SessionInput::kMiddle},
    {MOUSEEVENTF_XDOWN, true, 0},
    {MOUSEEVENTF_XUP, false, 0},
};

// The X button a unit's mouse data names; none for anything but 1 or 2.
uint32_t XButton(uint32_t mouseData) {
  if (mouseData == XBUTTON1) return SessionInput::kX1;
  if (mouseData == XBUTTON2) return SessionInput::kX2;
  return 0;
}

}  // namespace

std::optional<CursorPosition> SessionInput::Apply(std::string_view message) {
  const auto input = ParseInput(message);
  if (!input) return std::nullopt;
  bool mouse = false;
  for (size_t at = 0; at + kUnitSize <= input->units.size(); at += kUnitSize) {
    const auto* unit = reinterpret_cast<const uint8_t*>(input->units.data() + at);
    const auto type = ReadField<uint32_t>(unit, kUnitType);
    if (type == kUnitTypeMouse) {
      ApplyMouse(unit);
      mouse = true;
    } else if (type == kUnitTypeKeyboard) {
      ApplyKey(unit);
    }
  }
  if (!mouse) return std::nullopt;
  return CursorPosition{input->sequence, x_, y_};
}

void SessionInput::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void SessionInput::ApplyMouse(const uint8_t* unit) {
  const auto flags = ReadField<uint32_t>(unit, kMouseFlags);
  const auto mouseData = ReadField<uint32_t>(unit, kMouseData);
  if (flags & kPositionUnitFlags) {
    MoveTo(ReadField<int32_t>(unit, kMouseDx), ReadField<int32_t>(unit, kMouseDy));
  }
  ApplyButtons(flags, mouseData);
  if (flags & MOUSEEVENTF_WHEEL) {
    wheel_ = static_cast<int32_t>(static_cast<uint32_t>(wheel_) + mouseData);
  }
}

void SessionInput::ApplyButtons(uint32_t flags, uint32_t mouseData) {
  for (const ButtonRule& rule : kButtonRules) {
    if (!(flags & rule.flag)) continue;
    const uint32_t button = rule.button != 0 ? rule.button : XButton(mouseData);
    held_ = rule.down ? held_ | button : held_ & ~button;
  }
}

void SessionInput::ApplyKey(const uint8_t* unit) {
  if (keys_.size() == kMaxKeys) keys_.pop_front();
  keys_.push_back({ReadField<uint16_t>(unit, kKeyVk), ReadField<uint16_t>(unit, kKeyScan),
                   ReadField<uint32_t>(unit, kKeyFlags)});
}

}  // namespace vorlix::testserver
