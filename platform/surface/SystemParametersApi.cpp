#include <X11/Xlib.h>

#include <algorithm>
#include <array>

#include "platform/surface/Cursor.h"
#include "platform/surface/PointerControl.h"
#include "platform/surface/XErrorTrap.h"

namespace vorlix::platform {
namespace {

// The original platform's settings out of the box.
constexpr std::array<int, 3> kClassicMouse = {6, 10, 1};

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
  return MouseOfPointerControl(numerator, denominator, threshold);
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
    *static_cast<int*>(value) = kMiddlePointerSpeed;
    return 1;
  }
  return 0;
}
}
}  // namespace vorlix::platform
