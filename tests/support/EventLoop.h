#pragma once

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace vorlix::test {

// Runs this thread's Qt events (if it has an event loop) until `done` holds; false when `limit`
// passes first.
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto asked = Clock::now();
    if (done()) return true;
    const auto answered = Clock::now();
    if (answered > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A costly `done` (a screen grab, a tool run) is asked at most half the time, leaving the
    // rest to what it waits for.
    std::this_thread::sleep_for(
        std::max<Clock::duration>(std::chrono::milliseconds(5), answered - asked));
  }
}

}  // namespace vorlix::test
