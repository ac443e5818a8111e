#include "platform/system/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vorlix::platform {
namespace {

struct WordCase {
  uint32_t value;
  std::string bytes;
};

const WordCase kWords[] = {
    {0, std::string(4, '\0')},        {1, std::string("\x01\x00\x00\x00", 4)},
    {0x12345678, "\x78\x56\x34\x12"}, {0x80FF0001, std::string("\x01\x00\xFF\x80", 4)},
    {0xFFFFFFFF, "\xFF\xFF\xFF\xFF"},
};

TEST(LittleEndianTest, StoresAndLoadsWordsLowByteFirst) {
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(LittleEndianBytes(c.value), c.bytes);
    EXPECT_EQ(LoadLittleEndian<uint32_t>(c.bytes.data()), c.value);
  }
}

TEST(LittleEndianTest, TakesTheWidthOfTheType) {
  EXPECT_EQ(LittleEndianBytes(uint16_t{0xBEEF}), "\xEF\xBE");
  EXPECT_EQ(LoadLittleEndian<uint16_t>("\xEF\xBE\x01\x02"), 0xBEEF);
  char bytes[3] = {'\x55', '\x55', '\x55'};
  StoreLittleEndian(uint16_t{0x0102}, bytes);
  EXPECT_EQ(std::string(bytes, 3), "\x02\x01\x55");
}

}  // namespace
}  // namespace vorlix::platform
