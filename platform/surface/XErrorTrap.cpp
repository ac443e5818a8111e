#include "platform/surface/XErrorTrap.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vorlix::platform {

namespace {

struct Trapped {
  Display* display;
  unsigned long errors;
};

std::mutex trapLock;
std::vector<Trapped> trapped;
XErrorHandler previous = nullptr;

std::vector<Trapped>::iterator Find(Display* display) {
  return std::find_if(trapped.begin(), trapped.end(),
                      [display](const Trapped& t) { return t.display == display; });
}

int OnError(Display* display, XErrorEvent* error) {
  {
    const std::lock_guard lock(trapLock);
    const auto entry = Find(display);
    if (entry != trapped.end()) {
      ++entry->errors;
      return 0;
    }
  }
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void TrapErrorsOf(Display* display) {
  static std::once_flag installed;
  std::call_once(installed, [] { previous = XSetErrorHandler(OnError); });
  const std::lock_guard lock(trapLock);
  trapped.push_back({display, 0});
}

void ReleaseErrorsOf(Display* display) {
  const std::lock_guard lock(trapLock);
  // One entry only: a connection opened meanwhile may have got the same address.
  const auto entry = Find(display);
  if (entry != trapped.end()) trapped.erase(entry);
}

unsigned long ErrorsOf(Display* display) {
  const std::lock_guard lock(trapLock);
  const auto entry = Find(display);
  return entry != trapped.end() ? entry->errors : 0;
}

}  // namespace vorlix::platform
