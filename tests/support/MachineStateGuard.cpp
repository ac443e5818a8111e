#include "tests/support/MachineStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempRoot.h"

namespace vorlix::test {
namespace {

// Puts VORLIX_ROOT back before every test, so that no test depends on what one before it left
// there: the root a parent test handed down (a test program run by a test), else the
// unreachable one.
class MachineStateGuard : public ::testing::EmptyTestEventListener {
 public:
  MachineStateGuard() {
    const char* inherited = std::getenv("VORLIX_ROOT");
    if (inherited != nullptr && std::string(inherited).starts_with(kTempRootPrefix)) {
      root_ = inherited;
    }
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    ::setenv("VORLIX_ROOT", root_.c_str(), 1);
  }

 private:
  std::string root_ = kUnreachableRoot;
};

// Before main: some test programs have mains of their own.
[[maybe_unused]] const bool kGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new MachineStateGuard);
  return true;
}();

}  // namespace
}  // namespace vorlix::test
