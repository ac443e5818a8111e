#pragma once

// Before Xlib, whose macros break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/support/XServer.h"

namespace vorlix::platform::test {

// A test suite on an X server of its own (one 640x480 monitor), the process's DISPLAY, with a
// connection of the test's.
class XServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new vorlix::test::XServer("640x480+0+0*"); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server_->Ok()) << server_->Error();
    server_->Use();
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  static inline vorlix::test::XServer* server_ = nullptr;
  Display* display_ = nullptr;
};

}  // namespace vorlix::platform::test
