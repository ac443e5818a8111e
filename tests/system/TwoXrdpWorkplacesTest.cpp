// Two workplaces on xrdp with the session agent, each with its own keyboard layout: each session
// types its own workplace's letters, and each keyboard's lamps follow its own session.

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/PipeProtocol.h"
#include "common/SettingsKeys.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/ScreenSamples.h"
#include "tests/support/XServer.h"
#include "tests/support/XrdpServer.h"
#include "tests/system/ClientProcess.h"

namespace vorlix::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kLoggedOn = 6;
// The workplaces' monitors, 640 x 480 each, and their layouts.
constexpr int kLeft[] = {800, 1440};
constexpr const char* kMonitors[] = {"DUMMY1", "DUMMY2"};
constexpr const char* kLayouts[] = {"de", "fr"};

class TwoXrdpWorkplaces : public InputServiceFixture {
 protected:
  static void SetUpTestSuite() { x_ = new XServer("800x600+0+0*,640x480+800+0,640x480+1440+0"); }
  static void TearDownTestSuite() { delete x_; }

  void SetUp() override {
    ASSERT_TRUE(x_->Ok()) << x_->Error();
    x_->Use();
    InputServiceFixture::SetUp();
    platform::RegistryKey settings;
    ASSERT_EQ(platform::RegistryKey::Open(kSettingsKey, platform::KeyAccess::Full, true, settings),
              0u);
    settings.WriteInteger("StandardInput", 1);
    platform::RegistryKey layouts;
    ASSERT_EQ(platform::RegistryKey::Open(kLayoutsKey, platform::KeyAccess::Full, true, layouts),
              0u);
    for (int n = 0; n < 2; ++n) {
      const std::string seat = std::to_string(n + 1);
      Tool("plug keyboard kbd" + seat);
      Tool("plug mouse mou" + seat);
      layouts.WriteString(kMonitors[n], kLayouts[n]);
    }
  }
  void TearDown() override {
    for (auto& client : clients_) client.reset();
    for (auto& xrdp : xrdp_) xrdp.reset();
    InputServiceFixture::TearDown();
  }

  // Workplace n (0 or 1) with its devices on its own xrdp, logged on at xrdp's screen.
  void LogOn(int n) {
    const std::string seat = std::to_string(n + 1);
    xrdp_[n].emplace(root_.Path() / ("xrdp" + seat), VORLIX_AGENT);
    ASSERT_TRUE(xrdp_[n]->Ok()) << xrdp_[n]->Error();
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(kSettingsKey, platform::KeyAccess::Full, false, key), 0u);
    const std::u16string address = xrdp_[n]->Address();
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    std::string error;
    ASSERT_TRUE(clients_[n].emplace().Start(
        seat + " 0 " + std::to_string(kLeft[n]) + " 480 640",
        FindListed("keyboard", "kbd" + seat).id + " " + FindListed("mouse", "mou" + seat).id,
        error))
        << error;
    ASSERT_EQ(clients_[n]->Request(CMD_CONNECT), 0u);
    ASSERT_TRUE(RunEventsUntil(
        [&] {
          const auto corner = ScreenSamples(kLeft[n] + 2, 2, 1, 1, 1);
          return !corner.empty() && corner.front() == XrdpServer::kLogonBackground;
        },
        30s))
        << "xrdp's log-on screen on workplace " << seat;
    Tool("type kbd" + seat + " " + XrdpServer::User());
    Press(seat, "0x0f");
    Tool("type kbd" + seat + " " + XrdpServer::Password());
    Press(seat, "0x1c");
    ASSERT_TRUE(
        RunEventsUntil([&] { return clients_[n]->Request(CMD_GET_STATE) == kLoggedOn; }, 60s))
        << "the agent's hello; its log:\n"
        << xrdp_[n]->AgentLog();
  }
  void Press(const std::string& seat, const std::string& scanCode) {
    Tool("key kbd" + seat + " " + scanCode);
    Tool("key kbd" + seat + " " + scanCode + " --up");
  }

  static XServer* x_;
  std::optional<XrdpServer> xrdp_[2];
  std::optional<ClientProcess> clients_[2];
};

XServer* TwoXrdpWorkplaces::x_ = nullptr;

TEST_F(TwoXrdpWorkplaces, EachSessionTypesItsOwnLayoutAndLightsItsOwnKeyboard) {
  LogOn(0);
  LogOn(1);
  std::string before[2];
  for (int n = 0; n < 2; ++n) before[n] = xrdp_[n]->Typed();
  // The same two keys on both keyboards, one after the other's.
  for (const char* key : {"0x10", "0x15", "0x1c"}) {
    Press("1", key);
    Press("2", key);
  }
  const char* typed[] = {"qz\n", "ay\n"};
  for (int n = 0; n < 2; ++n) {
    EXPECT_TRUE(RunEventsUntil([&] { return xrdp_[n]->Typed() == before[n] + typed[n]; }, 20s))
        << kLayouts[n] << ": " << xrdp_[n]->Typed();
  }

  Press("1", "0x3a");
  EXPECT_TRUE(RunEventsUntil([] { return ListedLamps("kbd1") == "caps"; })) << ListedLamps("kbd1");
  EXPECT_EQ(ListedLamps("kbd2"), "-") << "the other session's Caps Lock is its own";
}

}  // namespace
}  // namespace vorlix::test
