#pragma once

// Include after gtest: Xlib's macros break it.
#include "tests/support/ScreenSamples.h"

namespace vorlix::test {

// Whether the test server's arrow pointer is on the screen of $DISPLAY with its tip at (x, y):
// a black edge down its left side and white inside.
inline bool ShowsArrowAt(int x, int y) {
  const auto pixel = [](int px, int py) {
    const auto samples = ScreenSamples(px, py, 1, 1, 1);
    return samples.empty() ? ~0ul : samples.front();
  };
  return pixel(x, y + 5) == 0 && pixel(x, y + 10) == 0 && pixel(x + 2, y + 10) == 0xFFFFFF;
}

}  // namespace vorlix::test
