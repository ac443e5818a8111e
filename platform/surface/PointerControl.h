#pragma once

#include <array>

namespace vorlix::platform {

// The original platform's middle pointer speed; X has no separate speed.
inline constexpr int kMiddlePointerSpeed = 10;

// X's pointer control as the original platform's mouse settings {threshold1, threshold2,
// acceleration level}. X multiplies motion beyond `threshold` by numerator / denominator; the
// original platform doubles it beyond threshold1 (level 1) and doubles it again beyond
// threshold2 (level 2), which is as much as a factor of 4 from X.
inline std::array<int, 3> MouseOfPointerControl(int numerator, int denominator, int threshold) {
  constexpr int kStrongAcceleration = 4;
  if (denominator <= 0 || numerator <= denominator) return {0, 0, 0};
  const int level = numerator < kStrongAcceleration * denominator ? 1 : 2;
  return {threshold, 2 * threshold, level};
}

}  // namespace vorlix::platform
