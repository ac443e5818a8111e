#include "drivers/FrameDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vorlix::drivers {
namespace {

namespace protocol = platform::input_protocol;
using Result = FrameDecoder::Result;

std::string Frame(uint32_t code, const std::string& payload, uint32_t sequence) {
  const protocol::FrameHeader header{code, static_cast<uint32_t>(payload.size()), sequence};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
}

struct Seen {
  uint32_t code;
  std::string payload;
  uint32_t sequence;
  bool operator==(const Seen&) const = default;
};

// Feeds `bytes` in pieces of `piece` bytes, taking out every frame as it becomes whole.
std::vector<Seen> Decode(const std::string& bytes, size_t piece, bool& bad) {
  FrameDecoder decoder;
  std::vector<Seen> seen;
  bad = false;
  for (size_t at = 0; at < bytes.size() && !bad;) {
    at += decoder.Append(bytes.data() + at, std::min(piece, bytes.size() - at));
    FrameDecoder::Frame frame;
    for (Result r; !bad && (r = decoder.Next(frame)) != Result::kNeedMore;) {
      bad = r == Result::kBad;
      if (!bad) {
        seen.push_back(
            {frame.header.code,
             std::string(reinterpret_cast<const char*>(frame.payload), frame.header.length),
             frame.header.sequence});
      }
    }
  }
  return seen;
}

TEST(FrameDecoderTest, FramesComeOutWholeWhateverPiecesTheyArriveIn) {
  const std::string big(protocol::kMaxPayload, 'z');
  const std::string bytes = Frame(1, "name", 7) + Frame(3, "", 8) + Frame(18, big, 9);
  const std::vector<Seen> expected = {{1, "name", 7}, {3, "", 8}, {18, big, 9}};
  for (const size_t piece : {size_t{1}, size_t{5}, size_t{12}, size_t{13}, bytes.size()}) {
    bool bad = true;
    EXPECT_EQ(Decode(bytes, piece, bad), expected) << "pieces of " << piece;
    EXPECT_FALSE(bad);
  }
}

TEST(FrameDecoderTest, HalfAFrameIsHeldBack) {
  const std::string frame = Frame(4, "abcd", 1);
  for (const size_t cut : {size_t{1}, size_t{11}, size_t{12}, frame.size() - 1}) {
    bool bad = true;
    EXPECT_TRUE(Decode(frame.substr(0, cut), 3, bad).empty()) << cut;
    EXPECT_FALSE(bad);
  }
}

TEST(FrameDecoderTest, AnOverLongFrameIsBadAndEndsTheStream) {
  protocol::FrameHeader header{18, protocol::kMaxPayload + 1, 5};
  const std::string bytes = Frame(3, "", 4) +
                            std::string(reinterpret_cast<const char*>(&header), sizeof header) +
                            Frame(3, "", 6);
  bool bad = false;
  EXPECT_EQ(Decode(bytes, 64, bad), (std::vector<Seen>{{3, "", 4}}));
  EXPECT_TRUE(bad);
}

}  // namespace
}  // namespace vorlix::drivers
