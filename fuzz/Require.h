#pragma once

#include <cstdio>
#include <cstdlib>

namespace vorlix::fuzz {

// A broken promise of the code under test: libFuzzer keeps the input that led here.
inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace vorlix::fuzz
