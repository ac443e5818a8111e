#pragma once

#include <algorithm>

#include "platform/surface/Surface.h"

// The rectangle operations of the software cursor; right and bottom are exclusive.
namespace vorlix {

inline bool IsRectEmpty(const platform::RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The common area of `a` and `b`; false (and an empty `out`) when there is none.
inline bool IntersectRect(platform::RECT& out, const platform::RECT& a, const platform::RECT& b) {
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (!IsRectEmpty(out)) return true;
  out = {0, 0, 0, 0};
  return false;
}

// The smallest rectangle holding both; an empty one counts for nothing.
inline platform::RECT UnionRect(const platform::RECT& a, const platform::RECT& b) {
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? platform::RECT{0, 0, 0, 0} : b;
  if (IsRectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace vorlix
