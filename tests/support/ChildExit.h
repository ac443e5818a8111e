#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace vorlix::test {

// Reaps the forked child `pid` once it ends, waiting at most `within`: its exit code, or -1 when
// a signal ended it. A child still running by then fails the test and is killed, so that a hang
// in the code it runs fails the test instead of stalling it until ctest's time-out.
inline int ChildExitCode(pid_t pid, std::chrono::milliseconds within = std::chrono::seconds(20)) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + within;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) {
      ADD_FAILURE() << "child " << pid << " cannot be waited for";
      return -1;
    }
    if (Clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "child " << pid << " did not end within " << within.count() << " ms; killed";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace vorlix::test
