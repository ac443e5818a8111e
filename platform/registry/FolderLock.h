#pragma once

#include <sys/file.h>

#include <cerrno>

namespace vorlix::platform {

// An exclusive flock on a key's folder while the object lives. Whoever makes a new entry in a
// folder holds it from the search for the name to the entry's creation, so that two processes
// never make one name twice in different case; readers never take it. A folder that cannot be
// locked is worked on unlocked. The lock belongs to the descriptor's open of the folder, so
// the descriptor has to be the key's own.
class FolderLock {
 public:
  explicit FolderLock(int folderFd) : fd_(folderFd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() { ::flock(fd_, LOCK_UN); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace vorlix::platform
