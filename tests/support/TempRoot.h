#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::test {

// Every TempRoot folder starts so; a test program started by a test inherits such a root.
inline constexpr const char* kTempRootPrefix = "/tmp/vorlix-test-";

// A fresh folder for one test, and VORLIX_ROOT pointing at it while it lives; removed with its
// contents afterwards. Folders are world-readable so that a child running as another user can
// reach what the test means it to reach.
class TempRoot {
 public:
  TempRoot() : path_(MakeFolder()), root_("VORLIX_ROOT", path_.c_str()) {}
  ~TempRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Registry() const { return path_ / "registry"; }

 private:
  static std::filesystem::path MakeFolder() {
    std::string pattern = std::string(kTempRootPrefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category());
    }
    std::filesystem::permissions(pattern, std::filesystem::perms(0755));
    return pattern;
  }

  std::filesystem::path path_;
  ScopedEnvironmentVariable root_;
};

}  // namespace vorlix::test
