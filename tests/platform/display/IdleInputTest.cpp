#include "platform/display/IdleInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <thread>

#include "tests/support/PointerPosition.h"
#include "tests/support/XServer.h"

namespace vorlix::platform {
namespace {

// How long the X server has seen no input, in ms, as its screen saver counts it.
unsigned long IdleMs() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
  const unsigned long idle = info->idle;
  XFree(info);
  XCloseDisplay(display);
  return idle;
}

TEST(IdleInputTest, TheServersIdleTimeStartsAgainAndThePointerStays) {
  const test::XServer server("800x600+0+0*");
  ASSERT_TRUE(server.Ok()) << server.Error();
  server.Use();
  // Idle long enough that its start again shows.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (IdleMs() < 1000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(IdleMs(), 1000u);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const auto before = test::PointerPosition(display);

  EXPECT_TRUE(InjectIdleInput());
  EXPECT_LT(IdleMs(), 500u);
  EXPECT_EQ(test::PointerPosition(display), before) << "nothing moved";
  XCloseDisplay(display);
}

}  // namespace
}  // namespace vorlix::platform
