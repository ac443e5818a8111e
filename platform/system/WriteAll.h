#pragma once

#include <cstddef>

namespace vorlix::platform {

// Writes all size bytes, going on after partial writes and interruptions; 0, or the errno of the
// write that failed. written counts the bytes that went out, also on failure.
int WriteAll(int fd, const void* data, size_t size, size_t& written);

}  // namespace vorlix::platform
