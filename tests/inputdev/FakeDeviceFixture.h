#pragma once

#include <gtest/gtest.h>

#include "inputdev/TZephDev.h"
#include "tests/inputdev/DeviceClasses.h"
#include "tests/inputdev/FakeDeviceFile.h"
#include "tests/support/TempRoot.h"

namespace vorlix::test {

// One present device of each kind in a fresh registry, handles on the fake device file.
class FakeDeviceFixture : public ::testing::Test {
 protected:
  using Keyboard = TZephDev<DeviceKind::kKeyboard, FakeDeviceFile>;
  using Mouse = TZephDev<DeviceKind::kMouse, FakeDeviceFile>;

  static constexpr const char* kKeyboardPath = "\\\\?\\HID#VID_046D&PID_C31C#kbd#{cc2b81d0}";
  static constexpr const char* kMousePath = "\\\\?\\ACPI#PNP0F13#4&1#{e4366faf}";

  void SetUp() override {
    gFakeDriver = &driver_;
    keyboards_.InstallDriver();
    keyboards_.Publish(kKeyboardPath, true, 0);
    mice_.InstallDriver();
    mice_.Publish(kMousePath, true, 0);
  }
  void TearDown() override { gFakeDriver = nullptr; }

  template <typename Handle>
  void OpenFirst(Handle& handle) {
    ASSERT_EQ(handle.OpenByPath(handle.GetDeviceList().front().Path), 0u);
  }

  TempRoot root_;
  FakeDriver driver_;
  DeviceClasses keyboards_{DeviceKind::kKeyboard};
  DeviceClasses mice_{DeviceKind::kMouse};
};

}  // namespace vorlix::test
