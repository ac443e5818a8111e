#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/Require.h"

namespace vorlix::fuzz {

// A fresh VORLIX_ROOT below TMPDIR for the whole fuzzing run, removed when the fuzzer exits
// normally. scripts/fuzz points TMPDIR into its own work folder, so that a run ended by a
// finding leaves nothing behind either.
class FuzzRoot {
 public:
  FuzzRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-fuzz-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "a temporary VORLIX_ROOT");
    path_ = pattern;
    ::setenv("VORLIX_ROOT", path_.c_str(), 1);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzRoot(const FuzzRoot&) = delete;
  FuzzRoot& operator=(const FuzzRoot&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace vorlix::fuzz
