#pragma once

#include <algorithm>

#include "platform/surface/Surface.h"

namespace vorlix::platform {

// A width x height block going from (xSrc, ySrc) of a source to (x, y) of a target.
struct CopyArea {
  int x, y, width, height, xSrc, ySrc;

  // Cuts the block down to what lies inside both areas; false when nothing is left.
  bool ClipTo(const RECT& target, const RECT& source) {
    const int skipX = std::max({0, target.left - x, source.left - xSrc});
    const int skipY = std::max({0, target.top - y, source.top - ySrc});
    x += skipX;
    xSrc += skipX;
    y += skipY;
    ySrc += skipY;
    width = std::min({width - skipX, target.right - x, source.right - xSrc});
    height = std::min({height - skipY, target.bottom - y, source.bottom - ySrc});
    return width > 0 && height > 0;
  }
};

}  // namespace vorlix::platform
