#pragma once

#include <poll.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

// Include after gtest: Xlib's macros break it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "tests/support/PointerPosition.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::test {

// A connection of the test's own to the X display of a remote session, with the session's X
// authority: where the session's pointer is, and which of its input devices the keys pressed
// since the connection came from (XTest's own, or the terminal server's keyboard).
class SessionDisplay {
 public:
  SessionDisplay(const std::string& name, const std::string& authority) {
    {
      const ScopedEnvironmentVariable xauthority("XAUTHORITY", authority.c_str());
      display_ = XOpenDisplay(name.c_str());
    }
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (display_ == nullptr ||
        !XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display_, &major, &minor) != Success) {
      return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
    ok_ = true;
  }
  ~SessionDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  SessionDisplay(const SessionDisplay&) = delete;
  SessionDisplay& operator=(const SessionDisplay&) = delete;

  bool Ok() const { return ok_; }
  std::pair<int, int> Pointer() const { return PointerPosition(display_); }
  // Whether a window of the session's programs shows, which then takes the keys.
  bool ShowsAWindow() const {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!ok_ ||
        !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      return false;
    }
    bool shows = false;
    for (unsigned i = 0; i < count && !shows; ++i) {
      XWindowAttributes attributes;
      shows = XGetWindowAttributes(display_, children[i], &attributes) &&
              attributes.map_state == IsViewable;
    }
    if (children != nullptr) XFree(children);
    return shows;
  }

  // The names of the devices that the key presses so far came from.
  std::set<std::string> KeySources() {
    while (ok_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
          !XGetEventData(display_, &cookie)) {
        continue;
      }
      if (cookie.evtype == XI_RawKeyPress) {
        sources_.insert(DeviceName(static_cast<const XIRawEvent*>(cookie.data)->sourceid));
      }
      XFreeEventData(display_, &cookie);
    }
    return sources_;
  }

 private:
  std::string DeviceName(int id) const {
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(display_, id, &count);
    std::string name = info != nullptr && count > 0 ? info->name : "device " + std::to_string(id);
    if (info != nullptr) XIFreeDeviceInfo(info);
    return name;
  }

  Display* display_ = nullptr;
  int opcode_ = 0;
  bool ok_ = false;
  std::set<std::string> sources_;
};

}  // namespace vorlix::test
