#include <X11/Xlib.h>

#include <algorithm>
#include <array>

#include "platform/surface/Cursor.h"
#include "platform/surface/XErrorTrap.h"

namespace vorlix::platform {
namespace {

// The original platform's settings out of the box.
constexpr std::array<int, 3> kClassicMouse = {6, 10, 1};
constexpr int kMiddleSpeed = 10;
// From this factor on X speeds the pointer up as much as the second doubling does.
constexpr int kStrongAcceleration = 4;

// X multiplies motion beyond `threshold` by numerator / denominator; the original platform
// doubles it beyond threshold1 (level 1) and doubles it again beyond threshold2 (level 2).
std::array<int, 3> MouseOf(int numerator, int denominator, int threshold) {
  if (denominator <= 0 || numerator <= denominator) return {0, 0, 0};
  const int level = numerator < kStrongAcceleration * denominator ? 1 : 2;
  return {threshold, 2 * threshold, level};
}

std::array<int, 3> ServerMouse() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return kClassicMouse;
  TrapErrorsOf(display);
  int numerator = 0;
  int denominator = 0;
  int threshold = 0;
  XGetPointerControl(display, &numerator, &denominator, &threshold);
  XCloseDisplay(display);
  ReleaseErrorsOf(display);
  return MouseOf(numerator, denominator, threshold);
}

}  // namespace

extern "C" {

BOOL SystemParametersInfoA(uint32_t action, uint32_t, void* value, uint32_t) {
  if (value == nullptr) return 0;
  if (action == SPI_GETMOUSE) {
    const std::array<int, 3> mouse = ServerMouse();
    std::copy(mouse.begin(), mouse.end(), static_cast<int*>(value));
    return 1;
  }
  if (action == SPI_GETMOUSESPEED) {
    *static_cast<int*>(value) = kMiddleSpeed;
    return 1;
  }
  return 0;
}
}
}  // namespace vorlix::platform
