#pragma once

#include <span>
#include <vector>

#include "platform/surface/Surface.h"

namespace vorlix::platform {

// What a window's copies may draw on: all of it, or a set of disjoint rectangles that
// exclusions cut down. Rectangles are kept between uses, so exclusions allocate rarely.
class ClipRects {
 public:
  // All drawable again.
  void Reset() { clipped_ = false; }
  // Takes `cut` out of `area` (when nothing is clipped yet) or out of the clip; its kind.
  int Exclude(const RECT& area, const RECT& cut);
  bool Clipped() const { return clipped_; }
  std::span<const RECT> Rects() const { return rects_; }
  // The clip's bounding box and kind.
  int Box(RECT& box) const;

 private:
  bool clipped_ = false;
  std::vector<RECT> rects_;
  std::vector<RECT> next_;
};

}  // namespace vorlix::platform
