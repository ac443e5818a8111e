#pragma once

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/PipeProtocol.h"
#include "common/SettingsKeys.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/XServer.h"
#include "tests/system/ClientProcess.h"

namespace vorlix::test {

// Two workplaces side by side on monitors of 640 x 480, workplace n (0 or 1) with the keyboard
// "kbd<n+1>" and the mouse "mou<n+1>", each client a program of its own.
class TwoWorkplacesFixture : public InputServiceFixture {
 protected:
  static constexpr uint32_t kLoggedOn = 6;
  // Where the workplaces' monitors start.
  static constexpr int kLeft[] = {800, 1440};

  static void SetUpTestSuite() { x_ = new XServer("800x600+0+0*,640x480+800+0,640x480+1440+0"); }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(x_->Ok()) << x_->Error();
    x_->Use();
    InputServiceFixture::SetUp();
    for (const char* n : {"1", "2"}) {
      Tool(std::string("plug keyboard kbd") + n);
      Tool(std::string("plug mouse mou") + n);
    }
  }
  void TearDown() override {
    for (auto& client : clients_) client.reset();
    InputServiceFixture::TearDown();
  }

  // Starts workplace n's client for the server at `address` and asks it to connect.
  void StartAndConnect(int n, const std::u16string& address) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(kSettingsKey, platform::KeyAccess::Full, true, key), 0u);
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    const std::string seat = std::to_string(n + 1);
    std::string error;
    ASSERT_TRUE(clients_[n].emplace().Start(
        seat + " 0 " + std::to_string(kLeft[n]) + " 480 640",
        FindListed("keyboard", "kbd" + seat).id + " " + FindListed("mouse", "mou" + seat).id,
        error))
        << error;
    ASSERT_EQ(clients_[n]->Request(CMD_CONNECT), 0u);
  }

  static inline XServer* x_ = nullptr;
  std::optional<ClientProcess> clients_[2];
};

}  // namespace vorlix::test
