#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/system/Handle.h"

namespace vorlix::platform {

// How long an open whose input service went away keeps trying to open its device again.
inline constexpr auto kReopenWindow = std::chrono::seconds(10);
// kReopenWindow, or shorter where a fault test sets VORLIX_TEST_REOPEN_WINDOW_MS.
std::chrono::milliseconds ReopenWindow();

// Wakes the readers of opens whose input service went away: the service sets an open's event
// only while it runs, so a reader waiting on it would never learn. When a watched connection
// hangs up, its event is set at once and then every 100 ms for ReopenWindow(), each time a
// chance for the reader to open the device again, and once more after that. One thread per
// process, started by the first Add; any thread may call.
class ServiceWatch {
 public:
  static ServiceWatch& Instance();

  // Watches `socket` for the service's end and sets `eventFd` (an eventfd, borrowed) then. A
  // socket watched already gets the new event.
  void Add(int socket, int eventFd);
  // Once this returns, the event of `socket` is never set from here again.
  void Remove(int socket);

  ServiceWatch(const ServiceWatch&) = delete;
  ServiceWatch& operator=(const ServiceWatch&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  struct Watched {
    int socket;
    int eventFd;
    uint64_t id;  // tells a reused socket number from the one polled
    bool lost = false;
    Clock::time_point lostAt{};
  };

  ServiceWatch();
  void Run();
  int PollTimeoutMs();
  void Signal(Watched& watched, Clock::time_point now);
  void Wake() const;

  std::mutex lock_;
  std::vector<Watched> watched_;
  uint64_t nextId_ = 0;
  Handle wake_;
};

}  // namespace vorlix::platform
