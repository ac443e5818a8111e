#include "tests/platform/system/TestSupport.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "platform/system/Deadline.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/Pipe.h"
#include "platform/system/Process.h"

namespace vorlix::platform::test {

std::string TestChildPath() { return VORLIX_TEST_CHILD; }

std::string TestChildCommand(std::string_view args) {
  return "\"" + TestChildPath() + "\" " + std::string(args);
}

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  const Deadline deadline(kChildMs);
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, deadline.PollMs()) != 1) {
      ADD_FAILURE() << "the writer of fd " << fd << " stayed for " << kChildMs << " ms";
      return text;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

bool ReadableSoon(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return ::poll(&ready, 1, static_cast<int>(kChildMs)) == 1;
}

uint32_t AwaitEnd(Process& child) {
  const uint32_t waited = child.Wait(kChildMs);
  if (waited == ERROR_TIMEOUT) {
    ADD_FAILURE() << "child " << child.Pid() << " did not end within " << kChildMs << " ms; killed";
    ::kill(child.Pid(), SIGKILL);
    child.Wait(kInfinite);
  }
  return waited;
}

std::set<int> FdsSeenByChild() {
  // Only the end the child writes to is inheritable.
  Handle reportRead, reportEnd, reportWrite;
  if (CreatePipe(false, reportRead, reportEnd) != 0 ||
      DuplicateHandle(reportEnd, true, reportWrite) != 0) {
    ADD_FAILURE() << "no report pipe";
    return {};
  }
  reportEnd.Reset();
  Process child;
  const int reportFd = reportWrite.Get();
  const uint32_t spawned =
      Process::Spawn(TestChildPath(), TestChildCommand("listfds " + std::to_string(reportFd)),
                     PriorityClass::Normal, child);
  reportWrite.Reset();
  if (spawned != 0) {
    ADD_FAILURE() << "spawn failed with " << spawned;
    return {};
  }
  std::istringstream report(ReadToEnd(reportRead.Get()));
  EXPECT_EQ(AwaitEnd(child), 0u);
  std::set<int> fds;
  for (int fd; report >> fd;) {
    if (fd != reportFd) fds.insert(fd);
  }
  return fds;
}

}  // namespace vorlix::platform::test
