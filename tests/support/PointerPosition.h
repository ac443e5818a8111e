#pragma once

#include <X11/Xlib.h>

#include <utility>

namespace vorlix::test {

// Where the pointer is on the root window of `display`.
inline std::pair<int, int> PointerPosition(Display* display) {
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  return {x, y};
}

}  // namespace vorlix::test
