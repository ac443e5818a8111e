#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// Include after gtest: Xlib's macros break it.
#include <X11/Xlib.h>

#include "tests/support/PointerPosition.h"
#include "tests/support/RawInputWatch.h"

namespace vorlix::test {

// Sees the button presses on an X display, XTest's among them, on a connection of its own.
// Raw events carry no position, so the watch asks where the pointer is when the press reaches it.
// Only presses after its construction count.
class PointerWatch {
 public:
  explicit PointerWatch(const std::string& display)
      : watch_(XOpenDisplay(display.c_str()), XI_RawButtonPress, XIAllMasterDevices) {}

  bool Ok() const { return watch_.Ok(); }

  // The pointer's position (x, y) at the next press of `button`; nothing when none came in time.
  std::optional<std::pair<int, int>> WaitForPress(int button, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (watch_.Ok()) {
      if (watch_.TakeArrived(
              [button](const XIRawEvent& press) { return press.detail == button; })) {
        return PointerPosition(watch_.Connection());
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{ConnectionNumber(watch_.Connection()), POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) < 0) break;
    }
    return std::nullopt;
  }

 private:
  RawInputWatch watch_;
};

}  // namespace vorlix::test
