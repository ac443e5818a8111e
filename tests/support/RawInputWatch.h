#pragma once

// Include after gtest: Xlib's macros break it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace vorlix::test {

// Owns a connection of the test's own and sees the raw XInput events of one kind on its root
// window. Raw events come whatever window is under the pointer and whoever grabs the device,
// XTest's among them. Only events after the construction count.
class RawInputWatch {
 public:
  // `devices`: XIAllDevices or XIAllMasterDevices. Not Ok() without a display or XInput 2.2.
  RawInputWatch(Display* display, int type, int devices) : display_(display) {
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
    XISetMask(bits, type);
    XIEventMask mask{devices, sizeof bits, bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
    ok_ = true;
  }
  ~RawInputWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  RawInputWatch(const RawInputWatch&) = delete;
  RawInputWatch& operator=(const RawInputWatch&) = delete;

  bool Ok() const { return ok_; }
  Display* Connection() const { return display_; }

  // Hands each raw event that has arrived to `take` until it returns true; true when it did.
  template <class Take>
  bool TakeArrived(Take take) {
    while (ok_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
          !XGetEventData(display_, &cookie)) {
        continue;
      }
      const bool taken = take(*static_cast<const XIRawEvent*>(cookie.data));
      XFreeEventData(display_, &cookie);
      if (taken) return true;
    }
    return false;
  }

 private:
  Display* display_;
  int opcode_ = 0;
  bool ok_ = false;
};

}  // namespace vorlix::test
