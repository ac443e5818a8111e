#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/surface/DrawingSurface.h"
#include "platform/surface/SharedPixels.h"

namespace vorlix::platform {

// 32-bit pixels in memory: the creator's, or its own.
class PixelSurface final : public DrawingSurface {
 public:
  PixelSurface(int width, int height, int stride, void* pixels)
      : width_(width), height_(height), stride_(stride), pixels_(static_cast<uint8_t*>(pixels)) {}
  // Rows width * 4 bytes apart in `own`, which the surface keeps.
  PixelSurface(int width, int height, std::unique_ptr<SharedPixels> own)
      : PixelSurface(width, height, width * 4, own->Data()) {
    own_ = std::move(own);
  }

  int ClipBox(RECT& box) override {
    box = Bounds();
    return kSimpleRegion;
  }
  RECT Bounds() const { return {0, 0, width_, height_}; }
  int Stride() const { return stride_; }
  uint8_t* Pixels() const { return pixels_; }
  uint8_t* At(int x, int y) const {
    return pixels_ + static_cast<ptrdiff_t>(y) * stride_ + static_cast<ptrdiff_t>(x) * 4;
  }
  // The shared-memory segment the pixels fill from the start; -1 when they are not in one.
  int SegmentId() const { return own_ != nullptr ? own_->SegmentId() : -1; }

 private:
  int width_;
  int height_;
  int stride_;
  uint8_t* pixels_;
  std::unique_ptr<SharedPixels> own_;
};

}  // namespace vorlix::platform
