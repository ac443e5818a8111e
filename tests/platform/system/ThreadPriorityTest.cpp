#include "platform/system/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/ChildExit.h"

namespace vorlix::platform {
namespace {

constexpr uid_t kNobody = 65534;

struct Priority {
  int policy;
  int nice;
  friend bool operator==(const Priority&, const Priority&) = default;
};

Priority ThisThread() {
  return {sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
}

// Raised and lowered again on a thread of its own: the priorities seen.
std::pair<Priority, Priority> RaiseAndLower() {
  std::pair<Priority, Priority> seen;
  std::thread([&] {
    SetThreadTimeCritical(true);
    seen.first = ThisThread();
    SetThreadTimeCritical(false);
    seen.second = ThisThread();
  }).join();
  return seen;
}

TEST(ThreadPriorityTest, RootGetsTheRealTimeClassAndLosesItAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const Priority before = ThisThread();
  const auto [raised, lowered] = RaiseAndLower();
  EXPECT_EQ(raised.policy, SCHED_FIFO);
  EXPECT_EQ(lowered, before);
}

constexpr int kFailed = 100;
constexpr int kLimitIgnored = 101;

// In a child that became nobody with the given nice limit and no real-time limit: the nice
// value the raised thread had; kFailed when something else went wrong, kLimitIgnored when this
// system does not let the limit be set or lower a nice value (a sandbox, for one).
int RaisedNiceAsNobody(rlim_t niceLimit) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit rtprio{0, 0};
    const rlimit nice{niceLimit, niceLimit};
    if (setrlimit(RLIMIT_NICE, &nice) != 0) _exit(kLimitIgnored + 20);
    if (setrlimit(RLIMIT_RTPRIO, &rtprio) != 0 || setuid(kNobody) != 0) _exit(kFailed + 20);
    const int allowed = 20 - static_cast<int>(niceLimit);
    std::thread([allowed] {
      if (allowed < 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), allowed) != 0) {
        _exit(kLimitIgnored + 20);
      }
    }).join();
    const int before = ThisThread().nice;
    const auto [raised, lowered] = RaiseAndLower();
    const bool restored = lowered.nice == before && lowered.policy == SCHED_OTHER;
    _exit(raised.policy == SCHED_OTHER && restored ? raised.nice + 20 : kFailed + 20);
  }
  const int code = vorlix::test::ChildExitCode(pid);
  return code >= 0 ? code - 20 : kFailed;
}

TEST(ThreadPriorityTest, WithoutRealTimeTheBestNiceAllowedIsTakenAndARefusalIsQuiet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  // The test may itself run niced; its children start from the same value.
  const int own = ThisThread().nice;
  const int unlimited = RaisedNiceAsNobody(0);
  if (unlimited == kLimitIgnored) GTEST_SKIP() << "RLIMIT_NICE cannot be set here";
  EXPECT_EQ(unlimited, own) << "nothing allowed: the thread runs on as it was";
  const int limited = RaisedNiceAsNobody(25);
  if (limited == kLimitIgnored) GTEST_SKIP() << "RLIMIT_NICE cannot be used here";
  EXPECT_EQ(limited, -5) << "RLIMIT_NICE 25 allows down to -5";
}

}  // namespace
}  // namespace vorlix::platform
