#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/ConnectionState.h"
#include "common/PipeProtocol.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/RecordedInput.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The terminal window with the "StandardInput" setting, against a test server whose agent stays
// quiet or speaks late.
class StandardInputSessionTest : public test::ClientWindowFixture {
 protected:
  // The server's standard input lines, "input KIND flags=0xFFFF A B".
  Lines StandardInput() const {
    Lines lines;
    for (const std::string& line : server_->Recorded()) {
      if (line.starts_with("input ")) lines.push_back(line);
    }
    return lines;
  }
  // Waits until the standard input holds `line`.
  ::testing::AssertionResult Receives(const std::string& line) {
    if (test::RunEventsUntil([&] {
          const Lines lines = StandardInput();
          return std::find(lines.begin(), lines.end(), line) != lines.end();
        })) {
      return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "the server got:";
    for (const std::string& got : StandardInput()) failure << "\n  " << got;
    return failure;
  }
};

// A connect budget well short of the log-on, room enough to connect on a loaded machine, and a
// heartbeat of a second: neither may end a session without an agent.
TEST_F(StandardInputSessionTest, WithoutAnAgentTheServerGetsTheInputAndTheCursorIsOurOwn) {
  Start("--silent --logon-delay 6000 --pointer 200,150", 3000, 1000);
  WriteSetting("StandardInput", 1);
  PressCtrlAltDel();
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == CONNECTED; })) << State();
  // The window covers the second monitor (x 800, 640x480): the cursor starts at its centre.
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(1120, 240); }));
  Tool("type kbd hi");
  EXPECT_TRUE(Receives("input key flags=0x4000 35 0")) << "h pressed";
  EXPECT_TRUE(Receives("input key flags=0x8000 23 0")) << "i released";
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == LOGGEDON; })) << State();
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(1000, 150); }))
      << "moved where the server put its pointer";
  Tool("move mou 3 2");
  Tool("button mou 1 down");
  EXPECT_TRUE(Receives("input mouse flags=0x9000 203 152")) << "the button where the cursor is";
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(1003, 152); }));
  RunFor(1500ms);
  EXPECT_EQ(State(), LOGGEDON) << "past both budgets";
}

// The test server keeps its toggle keys as a Windows session does: what the client synchronizes
// and what Num Lock switches come back as the keyboard's indicators.
TEST_F(StandardInputSessionTest, TheSessionsIndicatorsLightTheKeyboardAndNumLockOutlivesIt) {
  Start("--silent");
  WriteSetting("StandardInput", 1);
  PressCtrlAltDel();
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == CONNECTED; })) << State();
  EXPECT_TRUE(Receives("input sync flags=0x0000 0 0")) << "a first session starts with none";
  Key("0x45");
  Key("0x45 --up");
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ListedLamps("kbd") == "num"; }))
      << test::ListedLamps("kbd");
  window_->RequestDisconnect();
  ExpectEnd(DISCONNECTED);
  EXPECT_EQ(test::ListedLamps("kbd"), "-") << "no session, no lamps";
  ReleaseCtrlAltDel();
  PressCtrlAltDel();
  EXPECT_TRUE(Receives("input sync flags=0x0002 0 0")) << "the next one starts with Num Lock on";
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ListedLamps("kbd") == "num"; }));
}

TEST_F(StandardInputSessionTest, TheAgentsHelloTakesOverAndNothingStaysPressed) {
  Start("--logon-delay 1500 --cursor 100,80", 60000, 60000);
  WriteSetting("StandardInput", 1);
  PressCtrlAltDel();
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == CONNECTED; })) << State();
  // The input thread draws the cursor on the pass that opened the mouse.
  ASSERT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(1120, 240); }));
  Key("0x2a");  // left Shift, held
  Tool("button mou 2 down");
  ASSERT_TRUE(Receives("input key flags=0x4000 42 0"));
  ASSERT_TRUE(Receives("input mouse flags=0xA000 320 240"));
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == LOGGEDON; })) << State();
  EXPECT_TRUE(Receives("input key flags=0x8000 42 0")) << "Shift let go on the standard path";
  EXPECT_TRUE(Receives("input mouse flags=0x2000 320 240")) << "and the right button";
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(900, 80); }))
      << "the agent places the cursor";
  Tool("type kbd a");
  EXPECT_TRUE(test::RunEventsUntil([this] {
    return test::KeyStrokes(test::RecordedInput(server_->Recorded())) == "1e 1e^";
  })) << "the agent gets the keys now";
  const Lines lines = StandardInput();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find(" 30 0") != l.npos; }),
            0)
      << "a went to the agent only";
}

// The keys held when the client ends the session or a binding run takes the devices are let go
// in the session first.
TEST_F(StandardInputSessionTest, WhatIsHeldIsLetGoBeforeTheDevicesOrTheSessionGo) {
  for (const uint32_t command : {CMD_SHOW_SELECTION, CMD_DISCONNECT}) {
    SCOPED_TRACE(command);
    Start("--silent");
    WriteSetting("StandardInput", 1);
    PressCtrlAltDel();
    ASSERT_TRUE(test::RunEventsUntil([this] { return State() == CONNECTED; })) << State();
    ASSERT_TRUE(test::RunEventsUntil([] { return test::ShowsArrowAt(1120, 240); }));
    Key("0x2a");
    ASSERT_TRUE(Receives("input key flags=0x4000 42 0"));
    window_->RunCommand(command, 'A');
    EXPECT_TRUE(Receives("input key flags=0x8000 42 0"));
    window_.reset();
    server_.reset();
  }
}

// The budget leaves room to connect under the sanitizers: the toggle keys go once the session
// is up, and a budget that ends before it would leave nothing to check.
TEST_F(StandardInputSessionTest, WithTheSettingOffAServerWithoutAnAgentStillTimesOut) {
  Start("--silent", 3000, 60000);
  WriteSetting("StandardInput", 0);
  PressCtrlAltDel();
  ExpectEnd(DISCONNECTED_BY_TIMEOUT);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Connection has broken by timeout", test::kPrompt}));
  // The toggle keys' synchronization at connect is the only standard input of this path.
  EXPECT_EQ(StandardInput(), Lines{"input sync flags=0x0000 0 0"});
}

}  // namespace
}  // namespace vorlix
