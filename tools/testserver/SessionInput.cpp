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

std::optional<agent::CursorPosition> SessionInput::Apply(std::string_view message) {
  const auto input = agent::ParseInput(message);
  if (!input) return std::nullopt;
  bool mouse = false;
  agent::ForEachUnit(
      *input, [this](const agent::KeyUnit& unit) { ApplyKey(unit); },
      [&](const agent::MouseUnit& unit) {
        ApplyMouse(unit);
        mouse = true;
      });
  if (!mouse) return std::nullopt;
  return agent::CursorPosition{input->sequence, x_, y_};
}

void SessionInput::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void SessionInput::ApplyMouse(const agent::MouseUnit& unit) {
  if (unit.flags & kPositionUnitFlags) MoveTo(unit.dx, unit.dy);
  ApplyButtons(unit.flags, unit.mouseData);
  if (unit.flags & MOUSEEVENTF_WHEEL) {
    wheel_ = static_cast<int32_t>(static_cast<uint32_t>(wheel_) + unit.mouseData);
  }
}

void SessionInput::ApplyButtons(uint32_t flags, uint32_t mouseData) {
  for (const ButtonRule& rule : kButtonRules) {
    if (!(flags & rule.flag)) continue;
    const uint32_t button = rule.button != 0 ? rule.button : XButton(mouseData);
    held_ = rule.down ? held_ | button : held_ & ~button;
  }
}

void SessionInput::ApplyKey(const agent::KeyUnit& unit) {
  if (keys_.size() == kMaxKeys) keys_.pop_front();
  keys_.push_back({unit.vk, unit.scan, unit.flags});
}

}  // namespace vorlix::testserver
