// The input service's request frames from an untrusted peer: the bytes arrive in pieces whose
// sizes the input chooses, go through the connection's frame decoder, and every whole frame of
// vorlixinput's kinds is taken apart as the service would. Nothing may read outside its bounds.
#include <cstddef>
#include <cstdint>

#include "drivers/DriveRequest.h"
#include "drivers/FrameDecoder.h"
#include "fuzz/Require.h"

namespace {

namespace protocol = vorlix::platform::input_protocol;
using vorlix::drivers::FrameDecoder;

void TakeFrames(FrameDecoder& decoder, bool& bad) {
  FrameDecoder::Frame frame;
  for (FrameDecoder::Result r;
       !bad && (r = decoder.Next(frame)) != FrameDecoder::Result::kNeedMore;) {
    bad = r == FrameDecoder::Result::kBad;
    if (bad) return;
    vorlix::fuzz::Require(frame.header.length <= protocol::kMaxPayload, "a frame within bounds");
    const uint32_t op = frame.header.code;
    if (op == protocol::kPlug || op == protocol::kUnplug || op == protocol::kInput) {
      vorlix::drivers::DriveRequest request;
      if (vorlix::drivers::ParseDriveRequest(op, frame.payload, frame.header.length, request) != 0)
        continue;
      const size_t used =
          2 + request.name.size() + size_t{request.count} * vorlix::RecordSize(request.kind);
      vorlix::fuzz::Require(used == frame.header.length || op != protocol::kInput,
                            "the records fill the rest of an input request");
    }
  }
}

}  // namespace

// The first byte sets the piece size (1 to 256); the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  FrameDecoder decoder;
  bool bad = false;
  for (size_t at = 1; at < size && !bad;) {
    const size_t want = piece < size - at ? piece : size - at;
    at += decoder.Append(data + at, want);
    TakeFrames(decoder, bad);
  }
  return 0;
}
