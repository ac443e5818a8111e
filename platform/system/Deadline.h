#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

#include "platform/system/Event.h"

namespace vorlix::platform {

// The end of a wait of timeoutMs from now (kInfinite: none), for loops that poll until then.
class Deadline {
 public:
  explicit Deadline(uint32_t timeoutMs)
      : endless_(timeoutMs == kInfinite),
        end_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}

  // What is left as poll's timeout: -1 without an end, 0 once it has passed. Rounded up, so that
  // a wait never ends before the deadline.
  int PollMs() const {
    if (endless_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX));
  }

 private:
  using Clock = std::chrono::steady_clock;

  bool endless_;
  Clock::time_point end_;
};

}  // namespace vorlix::platform
