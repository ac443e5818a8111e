#include "agent/SessionPointer.h"

#include <X11/extensions/XTest.h>

#include <algorithm>

#include "common/ChannelProtocol.h"
#include "platform/devices/InputRecords.h"

namespace vorlix::agent {

namespace {

constexpr uint32_t kSidewaysWheel = 0x1000;
constexpr int32_t kNotch = 120;

struct ButtonRule {
  uint32_t flag;
  bool down;
  unsigned button;  // 0: the X button that the mouse data names
};

// Downs before ups, so a unit that carries both leaves the button released.
constexpr ButtonRule kButtonRules[] = {
    {MOUSEEVENTF_LEFTDOWN, true, Button1},
    {MOUSEEVENTF_LEFTUP, false, Button1},
    {MOUSEEVENTF_RIGHTDOWN, true, Button3},
    {MOUSEEVENTF_RIGHTUP, false, Button3},
    {MOUSEEVENTF_MIDDLEDOWN, true, Button2},
    {MOUSEEVENTF_MIDDLEUP, false, Button2},
    {MOUSEEVENTF_XDOWN, true, 0},
    {MOUSEEVENTF_XUP, false, 0},
};

// X's back and forward buttons.
unsigned XButton(uint32_t mouseData) {
  if (mouseData == XBUTTON1) return 8;
  if (mouseData == XBUTTON2) return 9;
  return 0;
}

}  // namespace

void SessionPointer::Mouse(const MouseUnit& unit) {
  if (unit.flags & kPositionUnitFlags) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), unit.dx, unit.dy, CurrentTime);
  }
  Buttons(unit.flags, unit.mouseData);
  const auto delta = static_cast<int32_t>(unit.mouseData);
  if (unit.flags & MOUSEEVENTF_WHEEL) Wheel(wheel_, delta, Button4, Button5);
  if (unit.flags & kSidewaysWheel) Wheel(sideways_, delta, 7, 6);
}

void SessionPointer::ReleaseAll() {
  for (unsigned button = 0; button < held_.size(); ++button) {
    if (held_[button]) Fake(button, false);
  }
  wheel_ = 0;
  sideways_ = 0;
}

void SessionPointer::Buttons(uint32_t flags, uint32_t mouseData) {
  for (const ButtonRule& rule : kButtonRules) {
    if (!(flags & rule.flag)) continue;
    const unsigned button = rule.button != 0 ? rule.button : XButton(mouseData);
    if (button != 0) Fake(button, rule.down);
  }
}

void SessionPointer::Wheel(int32_t& remainder, int32_t delta, unsigned forward, unsigned back) {
  // Bounded, so that a broken delta cannot keep the session clicking.
  constexpr int32_t kMostNotches = 64;
  remainder += std::clamp(delta, -kMostNotches * kNotch, kMostNotches * kNotch);
  for (; remainder >= kNotch; remainder -= kNotch) {
    Fake(forward, true);
    Fake(forward, false);
  }
  for (; remainder <= -kNotch; remainder += kNotch) {
    Fake(back, true);
    Fake(back, false);
  }
}

void SessionPointer::Fake(unsigned button, bool down) {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  held_[button] = down;
}

}  // namespace vorlix::agent
