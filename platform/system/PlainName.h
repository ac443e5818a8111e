#pragma once

namespace vorlix::platform {

// A letter, a digit, '_', '-' or '.': safe in a file name, a path and a registry key name alike.
constexpr bool IsPlainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace vorlix::platform
