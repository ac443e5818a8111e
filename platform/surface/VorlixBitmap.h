#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface/Cursor.h"

namespace vorlix::platform {

// A bitmap: width x height 32-bit words, row by row; what a word means is the maker's (see
// ICONINFO).
struct VorlixBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;
};

}  // namespace vorlix::platform
