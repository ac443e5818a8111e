#include "drivers/FrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace vorlix::drivers {

size_t FrameDecoder::Append(const void* data, size_t size) {
  const size_t count = std::min(size, SpaceSize());
  std::memcpy(Space(), data, count);
  Received(count);
  return count;
}

FrameDecoder::Result FrameDecoder::Next(Frame& out) {
  if (taken_ != 0) {
    std::memmove(buffer_.data(), buffer_.data() + taken_, size_ - taken_);
    size_ -= taken_;
    taken_ = 0;
  }
  if (size_ < kHeaderSize) return Result::kNeedMore;
  std::memcpy(&out.header, buffer_.data(), kHeaderSize);
  if (out.header.length > platform::input_protocol::kMaxPayload) return Result::kBad;
  if (size_ - kHeaderSize < out.header.length) return Result::kNeedMore;
  out.payload = buffer_.data() + kHeaderSize;
  taken_ = kHeaderSize + out.header.length;
  return Result::kFrame;
}

}  // namespace vorlix::drivers
