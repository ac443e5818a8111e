#include "tests/platform/system/TestSupport.h"

#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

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
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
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
  EXPECT_EQ(child.Wait(kInfinite), 0u);
  std::set<int> fds;
  for (int fd; report >> fd;) {
    if (fd != reportFd) fds.insert(fd);
  }
  return fds;
}

}  // namespace vorlix::platform::test
