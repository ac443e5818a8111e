#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/devices/InputProtocol.h"

namespace vorlix::drivers {

// Gathers the bytes of one connection into whole request frames, whatever pieces they arrive
// in, so that a peer that sends half a frame holds up nobody but itself. Holds at most one
// frame: the caller receives into Space() and takes every frame out before receiving again.
class FrameDecoder {
 public:
  enum class Result { kNeedMore, kFrame, kBad };
  struct Frame {
    platform::input_protocol::FrameHeader header;
    const unsigned char* payload;  // header.length bytes, valid until the next call of Next
  };

  // Where received bytes go, and how many fit; never 0 after Next asked for more.
  unsigned char* Space() { return buffer_.data() + size_; }
  size_t SpaceSize() const { return buffer_.size() - size_; }
  void Received(size_t count) { size_ += count; }
  // Copies in what fits of `data`; how many bytes that was.
  size_t Append(const void* data, size_t size);

  // The next whole frame, or kNeedMore. kBad for a frame longer than kMaxPayload: its header is
  // in `out`, and nothing after it can be read.
  Result Next(Frame& out);

 private:
  static constexpr size_t kHeaderSize = sizeof(platform::input_protocol::FrameHeader);

  std::array<unsigned char, kHeaderSize + platform::input_protocol::kMaxPayload> buffer_{};
  size_t size_ = 0;
  size_t taken_ = 0;  // the frame handed out last, still at the front
};

}  // namespace vorlix::drivers
