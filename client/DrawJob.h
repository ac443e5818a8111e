#pragma once

#include <cstdint>

#include "platform/surface/Surface.h"

namespace vorlix {

// What a draw job does, in this order when several are set.
inline constexpr uint32_t djCopy = 1;        // copy Rect from the control's image to the window
inline constexpr uint32_t djCursor = 2;      // draw the cursor image into the composition surface
inline constexpr uint32_t djBackground = 4;  // fetch the image under the cursor into it

// One deferred screen update, carried out by FlushDrawQueue on the input thread.
struct DrawJob {
  uint32_t Flags = 0;
  platform::RECT Rect{0, 0, 0, 0};
};

}  // namespace vorlix
