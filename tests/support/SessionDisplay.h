#pragma once

#include <set>
#include <string>
#include <utility>

// Include after gtest: Xlib's macros break it.
#include <X11/Xlib.h>

#include "tests/support/PointerPosition.h"
#include "tests/support/RawInputWatch.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::test {

// A connection of the test's own to the X display of a remote session, with the session's X
// authority: where the session's pointer is, and which of its input devices the keys pressed
// since the connection came from (XTest's own, or the terminal server's keyboard).
class SessionDisplay {
 public:
  SessionDisplay(const std::string& name, const std::string& authority)
      : watch_(Open(name, authority), XI_RawKeyPress, XIAllDevices) {}

  bool Ok() const { return watch_.Ok(); }
  std::pair<int, int> Pointer() const { return PointerPosition(watch_.Connection()); }
  // Whether a window of the session's programs shows, which then takes the keys.
  bool ShowsAWindow() const {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Display* display = watch_.Connection();
    if (!watch_.Ok() ||
        !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      return false;
    }
    bool shows = false;
    for (unsigned i = 0; i < count && !shows; ++i) {
      XWindowAttributes attributes;
      shows = XGetWindowAttributes(display, children[i], &attributes) &&
              attributes.map_state == IsViewable;
    }
    if (children != nullptr) XFree(children);
    return shows;
  }

  // The names of the devices that the key presses so far came from.
  std::set<std::string> KeySources() {
    watch_.TakeArrived([this](const XIRawEvent& press) {
      sources_.insert(DeviceName(press.sourceid));
      return false;
    });
    return sources_;
  }

 private:
  static Display* Open(const std::string& name, const std::string& authority) {
    const ScopedEnvironmentVariable xauthority("XAUTHORITY", authority.c_str());
    return XOpenDisplay(name.c_str());
  }

  std::string DeviceName(int id) const {
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(watch_.Connection(), id, &count);
    std::string name = info != nullptr && count > 0 ? info->name : "device " + std::to_string(id);
    if (info != nullptr) XIFreeDeviceInfo(info);
    return name;
  }

  RawInputWatch watch_;
  std::set<std::string> sources_;
};

}  // namespace vorlix::test
