// Two workplaces side by side, each with its own keyboard, mouse and terminal server: what one
// workplace's devices do reaches its own session only.

// First: it brings Qt in before Xlib, whose macros break Qt.
#include "tests/system/TwoWorkplacesFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ChannelProtocol.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/RecordedInput.h"
#include "tests/support/TestServer.h"

namespace vorlix::test {
namespace {

class TwoWorkplaces : public TwoWorkplacesFixture {
 protected:
  // Workplace n (0 or 1) connected to its own server.
  void Connect(int n) {
    servers_[n].emplace(root_.Path() / ("server" + std::to_string(n)), "--cursor 100,80");
    ASSERT_TRUE(servers_[n]->Ok());
    ASSERT_NO_FATAL_FAILURE(StartAndConnect(n, servers_[n]->Address()));
    ASSERT_TRUE(RunEventsUntil([&] { return clients_[n]->Request(CMD_GET_STATE) == kLoggedOn; }));
    ASSERT_TRUE(RunEventsUntil([&] { return ShowsArrowAt(kLeft[n] + 100, 80); }))
        << "the agent's cursor";
  }
  std::vector<RecordedUnit> Input(int n) const { return RecordedInput(servers_[n]->Recorded()); }

  std::optional<TestServer> servers_[2];
};

TEST_F(TwoWorkplaces, EachWorkplacesDevicesReachItsOwnSessionOnly) {
  ASSERT_NO_FATAL_FAILURE(Connect(0));
  ASSERT_NO_FATAL_FAILURE(Connect(1));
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
