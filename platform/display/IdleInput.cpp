#include "platform/display/IdleInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vorlix::platform {

bool InjectIdleInput() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  const bool sent = XTestQueryExtension(display, &event, &error, &major, &minor) &&
                    XTestFakeRelativeMotionEvent(display, 0, 0, CurrentTime);
  XCloseDisplay(display);
  return sent;
}

}  // namespace vorlix::platform
