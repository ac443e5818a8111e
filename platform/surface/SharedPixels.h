#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlix::platform {

// Zeroed memory for pixels, in a SysV shared-memory segment when the system gives one (so that
// an X server can read it in place), in plain memory otherwise.
class SharedPixels {
 public:
  explicit SharedPixels(size_t size);
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  // Null when there was no memory at all.
  uint8_t* Data() const { return data_; }
  // The segment's id; -1 for plain memory.
  int SegmentId() const { return segmentId_; }

 private:
  int segmentId_ = -1;
  uint8_t* data_ = nullptr;
};

}  // namespace vorlix::platform
