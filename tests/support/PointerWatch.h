#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// Include after gtest: Xlib's macros break it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "tests/support/PointerPosition.h"

namespace vorlix::test {

// Sees the button presses on an X display, XTest's among them, on a connection of its own.
// Raw events on the root window come whatever window is under the pointer and whoever grabs
// the pointer; they carry no position, so the watch asks where the pointer is when the press
// reaches it. Only presses after its construction count.
class PointerWatch {
 public:
  explicit PointerWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    int event = 0;
    int error = 0;
    // 2.2: raw events reach the root window even while a client holds a grab.
    int major = 2;
    int minor = 2;
    if (display_ == nullptr ||
        !XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display_, &major, &minor) != Success) {
      return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
    selected_ = true;
  }
  ~PointerWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  PointerWatch(const PointerWatch&) = delete;
  PointerWatch& operator=(const PointerWatch&) = delete;

  bool Ok() const { return selected_; }

  // The pointer's position (x, y) at the next press of `button`; nothing when none came in time.
  std::optional<std::pair<int, int>> WaitForPress(int button, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (selected_) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
            !XGetEventData(display_, &cookie)) {
          continue;
        }
        const bool pressed = cookie.evtype == XI_RawButtonPress &&
                             static_cast<const XIRawEvent*>(cookie.data)->detail == button;
        XFreeEventData(display_, &cookie);
        if (pressed) return PointerPosition(display_);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{ConnectionNumber(display_), POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) < 0) break;
    }
    return std::nullopt;
  }

 private:
  Display* display_;
  int opcode_ = 0;
  bool selected_ = false;
};

}  // namespace vorlix::test
