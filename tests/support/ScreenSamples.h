#pragma once

// gtest before Xlib, whose macros break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace vorlix::test {

// Every `step`-th pixel of a rectangle of the screen of $DISPLAY, row by row. Two samples differ
// when the picture there changed. Empty, and a failure of the test, when the display cannot be
// opened or the rectangle cannot be read.
inline std::vector<unsigned long> ScreenSamples(int left, int top, int width, int height,
                                                int step) {
  std::vector<unsigned long> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    ADD_FAILURE() << "no X display to take screen samples from";
    return pixels;
  }
  // A rectangle off the screen is an X error, which Xlib's own handler answers with exit().
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSetErrorHandler(previous);
  if (image == nullptr) {
    ADD_FAILURE() << "the screen's " << width << "x" << height << "+" << left << "+" << top
                  << " cannot be read";
    XCloseDisplay(display);
    return pixels;
  }
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return pixels;
}

}  // namespace vorlix::test
