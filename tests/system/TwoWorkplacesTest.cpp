// Two workplaces side by side, each with its own keyboard, mouse and terminal server: what one
// workplace's devices do reaches its own session only.

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ChannelProtocol.h"
#include "common/PipeProtocol.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/RecordedInput.h"
#include "tests/support/TestServer.h"
#include "tests/support/XServer.h"
#include "tests/system/ClientProcess.h"
#include "tests/system/SeatHarness.h"

namespace vorlix::test {
namespace {

constexpr uint32_t kLoggedOn = 6;
// The workplaces' monitors start here; each is 640 x 480.
constexpr int kLeft[] = {800, 1440};

class TwoWorkplaces : public InputServiceFixture {
 protected:
  static void SetUpTestSuite() { x_ = new XServer("800x600+0+0*,640x480+800+0,640x480+1440+0"); }
  static void TearDownTestSuite() { delete x_; }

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

  // Workplace n (0 or 1) on its monitor with its devices, connected to its own server.
  void Connect(int n) {
    servers_[n].emplace(root_.Path() / ("server" + std::to_string(n)), "--cursor 100,80");
    ASSERT_TRUE(servers_[n]->Ok());
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix",
                                          platform::KeyAccess::Full, true, key),
              0u);
    const std::u16string address = servers_[n]->Address();
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    const std::string seat = std::to_string(n + 1);
    std::string error;
    ASSERT_TRUE(clients_[n].emplace().Start(
        seat + " 0 " + std::to_string(kLeft[n]) + " 480 640",
        FindListed("keyboard", "kbd" + seat).id + " " + FindListed("mouse", "mou" + seat).id,
        error))
        << error;
    ASSERT_EQ(clients_[n]->Request(CMD_CONNECT), 0u);
    ASSERT_TRUE(RunEventsUntil([&] { return clients_[n]->Request(CMD_GET_STATE) == kLoggedOn; }));
    ASSERT_TRUE(RunEventsUntil([&] { return ShowsArrowAt(kLeft[n] + 100, 80); }))
        << "the agent's cursor";
  }
  std::vector<RecordedUnit> Input(int n) const { return RecordedInput(servers_[n]->Recorded()); }

  static XServer* x_;
  std::optional<TestServer> servers_[2];
  std::optional<ClientProcess> clients_[2];
};

XServer* TwoWorkplaces::x_ = nullptr;

TEST_F(TwoWorkplaces, EachWorkplacesDevicesReachItsOwnSessionOnly) {
  Connect(0);
  Connect(1);
  Tool("type kbd1 hello");
  EXPECT_TRUE(RunEventsUntil([&] {
    return KeyStrokes(Input(0)) == "23 23^ 12 12^ 26 26^ 26 26^ 18 18^";
  })) << KeyStrokes(Input(0));

  // Below the acceleration threshold of the agent's pointer settings: one pixel per unit.
  Tool("move mou2 3 2");
  Tool("button mou2 1 down");
  const auto buttonArrived = [&] {
    const auto units = Input(1);
    return !units.empty() && units.back().mouseFlags == 0x2;
  };
  ASSERT_TRUE(RunEventsUntil(buttonArrived));
  const auto units = Input(1);
  ASSERT_GE(units.size(), 2u);
  const RecordedUnit& position = units[units.size() - 2];
  EXPECT_EQ(position.type, kUnitTypeMouse);
  EXPECT_EQ(position.mouseFlags, kPositionUnitFlags);
  EXPECT_EQ(std::pair(position.dx, position.dy), std::pair(103, 82)) << "absolute, in its window";
  EXPECT_EQ(units.back().sequence, position.sequence) << "the button in the same message";
  EXPECT_TRUE(RunEventsUntil([] { return ShowsArrowAt(kLeft[1] + 103, 82); }))
      << "the cursor follows";

  EXPECT_EQ(KeyStrokes(Input(1)), "") << "workplace 1's keys stay in session 1";
  for (const RecordedUnit& unit : Input(0)) {
    EXPECT_NE(unit.type, kUnitTypeMouse) << "workplace 2's mouse stays in session 2";
  }
}

}  // namespace
}  // namespace vorlix::test
