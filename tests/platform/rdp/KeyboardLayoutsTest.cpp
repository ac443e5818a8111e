#include "platform/rdp/KeyboardLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/RunTool.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/XServer.h"

namespace vorlix::platform {
namespace {

TEST(KeyboardLayoutsTest, TextsNameLayoutsByIdOrByXkbLayoutAndVariant) {
  const struct {
    const char* text;
    uint32_t id;
  } cases[] = {
      {"de", 0x00000407},
      {"us", 0x00000409},
      {"fr", 0x0000040C},
      {"fr(bepo)", 0xA000040C},
      {"de(neo)", 0xB0000407},
      // FreeRDP's table has no id of its own for it: French all the same.
      {"fr(nodeadkeys)", 0x0000040C},
      {"de(nosuchvariant)", 0x00000407},
      {"0x00000407", 0x00000407},
      {"0X0000040c", 0x0000040C},
      {"0x00000411", 0x00000411},
      {"jp", 0xE0010411},
      {"", 0},
      {"xx", 0},
      {"German", 0},
      {"de(", 0},
      {"(bepo)", 0},
      {"de(neo", 0},
      {"0x", 0},
      {"0x0000040G", 0},
      {"0x12345678", 0},
      {"0x100000407", 0},
      {"0x00000407 ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardLayoutOfText(c.text), c.id) << c.text;
  EXPECT_EQ(KeyboardLayoutOfText(std::string(200, 'd')), 0u);
}

TEST(KeyboardLayoutsTest, JapaneseAndKoreanLayoutsBringTheirKeyboardTypes) {
  const struct {
    uint32_t layout;
    KeyboardType type;
  } cases[] = {
      {0x00000407, {4, 0, 12}}, {0x00000411, {7, 2, 12}}, {0xE0200411, {7, 2, 12}},
      {0x00000412, {8, 3, 12}}, {0xE0010412, {8, 3, 12}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardTypeOf(c.layout), c.type) << std::hex << c.layout;
}

TEST(KeyboardLayoutsTest, TheKnownLayoutsAreFreeRdpsWithTheirNames) {
  const auto known = KnownKeyboardLayouts();
  const auto german = std::find_if(known.begin(), known.end(),
                                   [](const auto& layout) { return layout.id == 0x00000407; });
  ASSERT_NE(german, known.end());
  EXPECT_EQ(german->name, "German");
  EXPECT_EQ(KeyboardLayoutName(0x00000407), "German");
  EXPECT_EQ(KeyboardLayoutName(0x12345678), "");
  EXPECT_TRUE(std::is_sorted(known.begin(), known.end(),
                             [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST(KeyboardLayoutsTest, TheConsolesLayoutIsItsFirstXkbGroup) {
  const test::XServer x("1280x1024+0+0*");
  ASSERT_TRUE(x.Ok()) << x.Error();
  const test::ScopedEnvironmentVariable display("DISPLAY", x.Display().c_str());
  const struct {
    const char* arguments;
    uint32_t id;
  } cases[] = {
      {"-layout us", 0x00000409},
      {"-layout de", 0x00000407},
      {"-layout fr -variant bepo", 0xA000040C},
      {"-layout de,us", 0x00000407},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(test::RunTool("setxkbmap -display " + x.Display() + " " + c.arguments).exitCode, 0);
    EXPECT_EQ(ConsoleKeyboardLayout(), c.id) << c.arguments;
  }
  const test::ScopedEnvironmentVariable none("DISPLAY", ":999");
  EXPECT_EQ(ConsoleKeyboardLayout(), 0u) << "no display";
}

}  // namespace
}  // namespace vorlix::platform
