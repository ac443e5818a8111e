#include <gtest/gtest.h>

#include <string>

#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/NamedMutex.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempRoot.h"

namespace vorlix::platform {
namespace {

constexpr const char* kSettings = "Software\\Brackenholt\\Vorlix";

uint32_t CreateSettingsKey() {
  RegistryKey key;
  return RegistryKey::Open(kSettings, KeyAccess::Full, true, key);
}

// Deliberately without a TempRoot: neither this process nor a program it starts may reach the
// machine's registry or runtime folder, also after a TempRoot came and went.
TEST(MachineStateGuardTest, WithoutATempRootTheMachinesStateIsOutOfReach) {
  {
    const test::TempRoot root;
    ASSERT_EQ(CreateSettingsKey(), 0u);
  }
  EXPECT_EQ(CreateSettingsKey(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(NamedMutex::Create("Global\\VorlixMutex").Result(), ERROR_PATH_NOT_FOUND);
  const auto added = test::RunTool(std::string(VORLIXREG) + " add 'HKLM\\" + kSettings +
                                   "' /v TsHostName /d ts01 /f");
  EXPECT_EQ(added.exitCode, 1) << added.output;
}

}  // namespace
}  // namespace vorlix::platform
