#pragma once

#include <cstdint>

namespace vorlix::platform {

// Edges of a rectangle, as bits of a set; the hooks library takes its `sides` in these.
inline constexpr uint32_t kLeftEdge = 1;
inline constexpr uint32_t kTopEdge = 2;
inline constexpr uint32_t kRightEdge = 4;
inline constexpr uint32_t kBottomEdge = 8;

}  // namespace vorlix::platform
