#include "tests/platform/surface/XServerSuite.h"

#include <array>

#include "platform/surface/Cursor.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::platform {
namespace {

std::array<int, 3> Mouse() {
  std::array<int, 3> mouse{-1, -1, -1};
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETMOUSE, 0, mouse.data(), 0));
  return mouse;
}

using SystemParametersTest = test::XServerSuite;

TEST_F(SystemParametersTest, MouseSettingsFollowTheServersPointerControl) {
  const struct {
    int numerator, denominator, threshold;
    std::array<int, 3> mouse;
  } cases[] = {
      {1, 1, 4, {0, 0, 0}},   // none
      {2, 3, 4, {0, 0, 0}},   // slowed down: nothing the original platform has
      {2, 1, 4, {4, 8, 1}},   // X's default
      {3, 1, 5, {5, 10, 1}},  // xset m 3/1 5
      {7, 2, 6, {6, 12, 1}}, {4, 1, 2, {2, 4, 2}}, {10, 1, 1, {1, 2, 2}},
  };
  for (const auto& c : cases) {
    XChangePointerControl(display_, True, True, c.numerator, c.denominator, c.threshold);
    XSync(display_, False);
    EXPECT_EQ(Mouse(), c.mouse) << c.numerator << "/" << c.denominator << " " << c.threshold;
  }
  int speed = 0;
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0));
  EXPECT_EQ(speed, 10);
  EXPECT_FALSE(SystemParametersInfoA(0x71, 0, &speed, 0)) << "an action it does not know";
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETMOUSE, 0, nullptr, 0));
}

TEST(SystemParametersNoDisplayTest, WithoutADisplayTheClassicSettingsHold) {
  const vorlix::test::ScopedEnvironmentVariable display("DISPLAY", ":9999");
  EXPECT_EQ(Mouse(), (std::array<int, 3>{6, 10, 1}));
  int speed = 0;
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0));
  EXPECT_EQ(speed, 10);
}

}  // namespace
}  // namespace vorlix::platform
