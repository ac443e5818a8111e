#include "platform/display/IdleInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <thread>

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
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_GE(IdleMs(), 1000u);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window root, child;
  int x = 0, y = 0, wx = 0, wy = 0, x2 = 0, y2 = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);

  EXPECT_TRUE(InjectIdleInput());
  EXPECT_LT(IdleMs(), 500u);
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x2, &y2, &wx, &wy, &mask);
  EXPECT_EQ(std::pair(x2, y2), std::pair(x, y)) << "nothing moved";
  XCloseDisplay(display);
}

}  // namespace
}  // namespace vorlix::platform
