#pragma once

#include <fcntl.h>

#include <filesystem>
#include <set>
#include <string>

namespace vorlix::test {

// The descriptors of this process that a child inherits (some come from whoever started it).
inline std::set<int> InheritableFds() {
  std::set<int> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fds.insert(fd);
  }
  return fds;
}

}  // namespace vorlix::test
