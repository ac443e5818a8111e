#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace vorlix::test {

// A copy of some bytes in a shared mapping of a file opened read-only: memory that can never be
// made writable. Address() is null when it could not be set up.
class ReadOnlyFileMapping {
 public:
  ReadOnlyFileMapping(const void* data, size_t size) : size_(size) {
    char path[] = "/tmp/vorlix-mapping-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    const int readOnly = ::open(path, O_RDONLY);
    ::unlink(path);
    if (!written || readOnly < 0) return;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, readOnly, 0);
    ::close(readOnly);
    if (mapped != MAP_FAILED) address_ = mapped;
  }
  ~ReadOnlyFileMapping() {
    if (address_ != nullptr) ::munmap(address_, size_);
  }
  ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
  ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;

  void* Address() const { return address_; }

 private:
  void* address_ = nullptr;
  size_t size_;
};

}  // namespace vorlix::test
