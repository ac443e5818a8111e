#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface/Surface.h"

namespace vorlix::platform::test {

// Where a pixel surface's pixels live.
enum class Memory { kCaller, kShared };

// A pixel surface whose pixels are each their own number, so that a copy shows where every
// pixel came from.
class TestPixels {
 public:
  TestPixels(int w, int h, uint32_t first, Memory memory = Memory::kCaller)
      : width(w), height(h), own_(memory == Memory::kCaller ? w * h : 0) {
    if (memory == Memory::kCaller) {
      data = own_.data();
      dc = CreatePixelSurface(w, h, w * 4, data);
    } else {
      void* pixels = nullptr;
      dc = CreateSharedPixelSurface(w, h, &pixels);
      data = static_cast<uint32_t*>(pixels);
    }
    for (int i = 0; data != nullptr && i < w * h; ++i) data[i] = first + static_cast<uint32_t>(i);
  }
  ~TestPixels() { DeleteDC(dc); }
  TestPixels(const TestPixels&) = delete;
  TestPixels& operator=(const TestPixels&) = delete;

  uint32_t At(int x, int y) const { return data[y * width + x]; }

  int width;
  int height;
  uint32_t* data;
  HDC dc;

 private:
  std::vector<uint32_t> own_;
};

}  // namespace vorlix::platform::test
