#include "platform/devices/ServiceWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/system/Event.h"
#include "platform/system/ShortenedLimit.h"

namespace vorlix::platform {

namespace {

constexpr auto kRewakeGap = std::chrono::milliseconds(100);

}  // namespace

std::chrono::milliseconds ReopenWindow() {
  static const std::chrono::milliseconds window(
      ShortenedLimit("VORLIX_TEST_REOPEN_WINDOW_MS",
                     static_cast<int>(std::chrono::milliseconds(kReopenWindow).count())));
  return window;
}

ServiceWatch& ServiceWatch::Instance() {
  // Never destroyed: its thread may still run while the process exits.
  static ServiceWatch* watch = new ServiceWatch();
  return *watch;
}

ServiceWatch::ServiceWatch() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  std::thread([this] { Run(); }).detach();
}

void ServiceWatch::Add(int socket, int eventFd) {
  {
    std::lock_guard guard(lock_);
    std::erase_if(watched_, [socket](const Watched& w) { return w.socket == socket; });
    watched_.push_back({socket, eventFd, nextId_++});
  }
  Wake();
}

void ServiceWatch::Remove(int socket) {
  {
    std::lock_guard guard(lock_);
    std::erase_if(watched_, [socket](const Watched& w) { return w.socket == socket; });
  }
  Wake();
}

void ServiceWatch::Wake() const { SignalEventFd(wake_.Get()); }

int ServiceWatch::PollTimeoutMs() {
  const bool anyLost =
      std::any_of(watched_.begin(), watched_.end(), [](const Watched& w) { return w.lost; });
  return anyLost ? static_cast<int>(kRewakeGap.count()) : -1;
}

// The first call marks the service lost; every call sets the event.
void ServiceWatch::Signal(Watched& watched, Clock::time_point now) {
  if (!watched.lost) {
    watched.lost = true;
    watched.lostAt = now;
  }
  SignalEventFd(watched.eventFd);
}

void ServiceWatch::Run() {
  std::vector<pollfd> fds;
  std::vector<uint64_t> ids;
  for (;;) {
    int timeout = -1;
    {
      std::lock_guard guard(lock_);
      fds.assign({{wake_.Get(), POLLIN, 0}});
      ids.assign({0});
      for (const Watched& w : watched_) {
        if (w.lost) continue;
        fds.push_back({w.socket, POLLRDHUP, 0});
        ids.push_back(w.id);
      }
      timeout = PollTimeoutMs();
    }
    ::poll(fds.data(), fds.size(), timeout);
    uint64_t drained = 0;
    [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &drained, sizeof drained);
    std::lock_guard guard(lock_);
    const auto now = Clock::now();
    for (size_t i = 1; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) continue;
      for (Watched& w : watched_) {
        if (w.id == ids[i]) Signal(w, now);
      }
    }
    for (Watched& w : watched_) {
      if (w.lost && now - w.lostAt > kRewakeGap / 2) Signal(w, now);
    }
    // The last wake after the window tells the reader it is over; then the entry rests.
    std::erase_if(watched_,
                  [now](const Watched& w) { return w.lost && now - w.lostAt > ReopenWindow(); });
  }
}

}  // namespace vorlix::platform
