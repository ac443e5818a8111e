#include "platform/system/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace vorlix::platform {

int WriteAll(int fd, const void* data, size_t size, size_t& written) {
  const auto* bytes = static_cast<const char*>(data);
  while (written < size) {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    written += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace vorlix::platform
