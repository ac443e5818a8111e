#include "platform/system/Hex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorlix::platform {
namespace {

struct ByteCase {
  std::string digits;
  std::optional<unsigned char> byte;
};

const ByteCase kBytes[] = {
    {"00", 0x00}, {"7f", 0x7F}, {"A0", 0xA0}, {"fF", 0xFF}, {"", {}},   {"1", {}},
    {"123", {}},  {"g0", {}},   {"0x", {}},   {" 1", {}},   {"+1", {}}, {"-1", {}},
};

TEST(HexTest, ParsesTwoDigitsOfEitherCaseAndNothingElse) {
  for (const ByteCase& c : kBytes) {
    SCOPED_TRACE("\"" + c.digits + "\"");
    EXPECT_EQ(ParseHexByte(c.digits), c.byte);
  }
}

TEST(HexTest, WritesTwoDigitsPerByteInTheCaseAsked) {
  EXPECT_EQ(HexByte(0x0A, HexCase::kLower), "0a");
  EXPECT_EQ(HexByte(0xBC, HexCase::kUpper), "BC");
  EXPECT_EQ(HexText(std::string("\x00\x1f\xe0\xff", 4), HexCase::kLower), "001fe0ff");
  EXPECT_EQ(HexText(std::string("\x00\x1f\xe0\xff", 4), HexCase::kUpper), "001FE0FF");
  EXPECT_EQ(HexText("", HexCase::kUpper), "");
}

TEST(HexTest, ParsesWhatItWrites) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_EQ(ParseHexByte(HexByte(value, HexCase::kLower)), value);
    EXPECT_EQ(ParseHexByte(HexByte(value, HexCase::kUpper)), value);
  }
}

}  // namespace
}  // namespace vorlix::platform
