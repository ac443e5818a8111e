#include "platform/system/ShortenedLimit.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vorlix::platform {

int ShortenedLimit(const char* variable, int limitMs) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return limitMs;
  const char* end = text + std::strlen(text);
  int ms = 0;
  const auto [stop, error] = std::from_chars(text, end, ms);
  if (error != std::errc() || stop != end || ms < 1 || ms > limitMs) return limitMs;
  return ms;
}

}  // namespace vorlix::platform
