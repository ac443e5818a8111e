#include "agent/AgentMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/inputdev/Records.h"

namespace vorlix::agent {
namespace {

using test::Bytes;

struct MessageCase {
  const char* name;
  std::string message;
  Bytes bytes;
};

TEST(AgentMessagesTest, SpelledOutByteByByte) {
  const MessageCase cases[] = {
      {"hello", Hello(11), {8, 0, 100, 0, 11, 0, 0, 0}},
      {"status", SessionStatus(ssReady | ssMouseFailed), {8, 0, 101, 0, 2, 0, 1, 0}},
      {"lamps", KeyboardWord(0x5), {6, 0, 102, 0, 5, 0}},
      {"settings",
       PointerSettingsMessage({6, 10, 1, -1}),
       {20, 0, 105, 0, 6, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"visible cursor drawn afresh",
       CursorState({5, 300, 200}, true, true),
       {12, 0, 203, 0, 5, 0, 0, 0, 0x2C, 0x81, 0xC8, 0x80}},
      {"hidden cursor at the largest position",
       CursorState({6, 0x7FFF, 0x7FFF}, false, false),
       {12, 0, 203, 0, 6, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F}},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(c.message, std::string(c.bytes.begin(), c.bytes.end())) << c.name;
  }
}

}  // namespace
}  // namespace vorlix::agent
