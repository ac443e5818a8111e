#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vorlix::test {

// A fresh folder for one test, and VORLIX_ROOT pointing at it while it lives; removed with its
// contents afterwards. Folders are world-readable so that a child running as another user can
// reach what the test means it to reach.
class TempRoot {
 public:
  TempRoot() {
    char pattern[] = "/tmp/vorlix-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::system_error(errno, std::generic_category());
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
    if (const char* old = std::getenv("VORLIX_ROOT")) previousRoot_ = old;
    ::setenv("VORLIX_ROOT", path_.c_str(), 1);
  }
  ~TempRoot() {
    if (previousRoot_) {
      ::setenv("VORLIX_ROOT", previousRoot_->c_str(), 1);
    } else {
      ::unsetenv("VORLIX_ROOT");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Registry() const { return path_ / "registry"; }

 private:
  std::filesystem::path path_;
  std::optional<std::string> previousRoot_;
};

}  // namespace vorlix::test
