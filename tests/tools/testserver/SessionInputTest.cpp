#include "tools/testserver/SessionInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "tests/inputdev/Records.h"
#include "tests/support/CaseName.h"

namespace vorlix::testserver {

// Found by argument-dependent lookup, so not in the unnamed namespace.
std::ostream& operator<<(std::ostream& os, const SessionInput::Key& k) {
  return os << "{vk " << k.vk << " scan " << k.scan << " flags " << k.flags << "}";
}

namespace {

using test::Append;
using test::Bytes;
using test::Join;
using test::KeyUnit;
using test::MouseUnit;
using Key = SessionInput::Key;

constexpr uint32_t kAbsolute = 0x8000;

// A whole channel message, spelled out: {MsgLength, MsgType}, then the payload.
std::string Message(uint16_t type, const Bytes& payload) {
  Bytes b;
  Append(b, static_cast<uint32_t>(4 + payload.size()), 2);
  Append(b, type, 2);
  b = Join({b, payload});
  return std::string(b.begin(), b.end());
}

std::string Input(uint32_t sequence, std::initializer_list<Bytes> units) {
  Bytes payload;
  Append(payload, sequence, 4);
  return Message(6, Join({payload, Join(units)}));
}

Bytes Position(int32_t x, int32_t y) { return MouseUnit(x, y, 0, kAbsolute); }
Bytes Buttons(uint32_t flags, uint32_t data = 0) { return MouseUnit(0, 0, data, flags); }

struct Answer {
  uint32_t sequence;
  int32_t x;
  int32_t y;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << "{seq " << a.sequence << " at " << a.x << "," << a.y << "}";
}

struct ApplyCase {
  const char* name;
  std::vector<std::string> messages;
  std::vector<Answer> answers;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t held = 0;
  int32_t wheel = 0;
  std::vector<Key> keys = {};
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

// What would move the pointer to (100, 100) and hold the left button, had it come whole.
const Bytes kPressAt100 = Join({Position(100, 100), Buttons(0x2)});
const std::string kCut = Input(1, {kPressAt100, Bytes(27, 0)});

std::string Retyped(std::string message, uint16_t type) {
  message[2] = static_cast<char>(type);
  return message;
}

const ApplyCase kCases[] = {
    {"position", {Input(7, {Position(300, 200)})}, {{7, 300, 200}}, 300, 200},
    {"negative position", {Input(1, {Position(-5, 1080)})}, {{1, -5, 1080}}, -5, 1080},
    {"left held, then released",
     {Input(1, {Position(5, 6), Buttons(0x2)}), Input(2, {Position(7, 8), Buttons(0x4)})},
     {{1, 5, 6}, {2, 7, 8}},
     7,
     8,
     0},
    {"right and middle held",
     {Input(3, {Position(1, 2), Buttons(0x8 | 0x20)})},
     {{3, 1, 2}},
     1,
     2,
     SessionInput::kRight | SessionInput::kMiddle},
    {"down and up in one unit leave the button released",
     {Input(1, {Position(1, 1), Buttons(0x2 | 0x4 | 0x8)})},
     {{1, 1, 1}},
     1,
     1,
     SessionInput::kRight},
    {"X buttons told apart by mouse data",
     {Input(1, {Position(0, 0), Buttons(0x80, 1)}), Input(2, {Position(0, 0), Buttons(0x80, 2)}),
      Input(3, {Position(0, 0), Buttons(0x100, 1)}), Input(4, {Position(0, 0), Buttons(0x80, 3)})},
     {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
     0,
     0,
     SessionInput::kX2},
    {"wheel deltas add up",
     {Input(1, {Position(4, 4), Buttons(0x800, 120)}),
      Input(2, {Position(4, 4), Buttons(0x800, static_cast<uint32_t>(-360))})},
     {{1, 4, 4}, {2, 4, 4}},
     4,
     4,
     0,
     -240},
    {"a unit without position answers at the pointer",
     {Input(1, {Position(40, 50)}), Input(2, {Buttons(0x2)})},
     {{1, 40, 50}, {2, 40, 50}},
     40,
     50,
     SessionInput::kLeft},
    {"keys are kept and not answered",
     {Input(9, {KeyUnit(0, 0x1E, 0x8), KeyUnit(0, 0x48, 0xB)}), Input(9, {KeyUnit(0x13, 0, 0)})},
     {},
     0,
     0,
     0,
     0,
     {{0, 0x1E, 0x8}, {0, 0x48, 0xB}, {0x13, 0, 0}}},
    {"a unit of another type is skipped",
     {Input(2, {Join({Bytes{5, 0, 0, 0}, Bytes(24, 0)})}),
      Input(3, {Join({Bytes{5, 0, 0, 0}, Bytes(24, 0)}), Position(9, 9)})},
     {{3, 9, 9}},
     9,
     9},
    {"a cut unit", {kCut}, {}},
    {"no units", {Input(1, {})}, {}},
    {"57 units", {Input(1, {kPressAt100, Bytes(55 * 28, 0)})}, {}},
    {"another message type", {Retyped(Input(1, {kPressAt100}), 103)}, {}},
    {"shorter than a header", {kCut.substr(0, 3)}, {}},
};

class SessionInputTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(SessionInputTest, AppliesInputAsASessionWould) {
  const ApplyCase& c = GetParam();
  SessionInput input;
  std::vector<Answer> answers;
  for (const std::string& message : c.messages) {
    if (const auto cursor = input.Apply(message)) {
      answers.push_back({cursor->sequence, cursor->x, cursor->y});
    }
  }
  EXPECT_EQ(answers, c.answers);
  EXPECT_EQ(input.X(), c.x);
  EXPECT_EQ(input.Y(), c.y);
  EXPECT_EQ(input.HeldButtons(), c.held);
  EXPECT_EQ(input.Wheel(), c.wheel);
  EXPECT_EQ(std::vector<Key>(input.Keys().begin(), input.Keys().end()), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Messages, SessionInputTest, ::testing::ValuesIn(kCases), test::CaseName());

TEST(SessionInputKeysTest, OnlyTheNewestKeysAreKept) {
  SessionInput input;
  input.Apply(Input(1, {KeyUnit(0, 0x10, 0x8)}));
  for (size_t i = 1; i < SessionInput::kMaxKeys; ++i) {
    input.Apply(Input(1, {KeyUnit(0, 0x1E, 0x8)}));
  }
  input.Apply(Input(1, {KeyUnit(0, 0x30, 0xA)}));
  ASSERT_EQ(input.Keys().size(), SessionInput::kMaxKeys);
  EXPECT_EQ(input.Keys().front(), (Key{0, 0x1E, 0x8})) << "the oldest goes";
  EXPECT_EQ(input.Keys().back(), (Key{0, 0x30, 0xA}));
}

}  // namespace
}  // namespace vorlix::testserver
