#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <cstdint>

#include "agent/AgentMessages.h"

namespace vorlix::agent {

// Moves the session's pointer and presses its buttons through XTest: a position unit moves the
// pointer there, button flags press and release X buttons 1 to 3 and 8, 9 (the X buttons), the
// wheel turns by notches of 120 as buttons 4, 5 (6, 7 sideways). Remembers what it holds down.
class SessionPointer {
 public:
  explicit SessionPointer(Display* display) : display_(display) {}

  void Mouse(const MouseUnit& unit);
  void ReleaseAll();

 private:
  void Buttons(uint32_t flags, uint32_t mouseData);
  // Turns `remainder` (what is left of earlier turns) by `delta`, a click per whole notch.
  void Wheel(int32_t& remainder, int32_t delta, unsigned forward, unsigned back);
  void Fake(unsigned button, bool down);

  Display* display_;
  std::bitset<16> held_;
  int32_t wheel_ = 0;
  int32_t sideways_ = 0;
};

}  // namespace vorlix::agent
