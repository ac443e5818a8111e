#include "platform/surface/ClipRects.h"

#include <algorithm>

namespace vorlix::platform {

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The parts of `r` outside `cut`: the bands above and below it, and beside it in between.
void AddRemains(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  const RECT inside{std::max(r.left, cut.left), std::max(r.top, cut.top),
                    std::min(r.right, cut.right), std::min(r.bottom, cut.bottom)};
  if (IsEmpty(inside)) {
    out.push_back(r);
    return;
  }
  const RECT parts[] = {{r.left, r.top, r.right, inside.top},
                        {r.left, inside.top, inside.left, inside.bottom},
                        {inside.right, inside.top, r.right, inside.bottom},
                        {r.left, inside.bottom, r.right, r.bottom}};
  for (const RECT& part : parts) {
    if (!IsEmpty(part)) out.push_back(part);
  }
}

}  // namespace

int ClipRects::Exclude(const RECT& area, const RECT& cut) {
  if (!clipped_) {
    rects_.clear();
    if (!IsEmpty(area)) rects_.push_back(area);
    clipped_ = true;
  }
  next_.clear();
  for (const RECT& r : rects_) AddRemains(r, cut, next_);
  rects_.swap(next_);
  RECT box{};
  return Box(box);
}

int ClipRects::Box(RECT& box) const {
  box = {0, 0, 0, 0};
  if (rects_.empty()) return kNullRegion;
  box = rects_.front();
  for (const RECT& r : rects_) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  return rects_.size() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace vorlix::platform
