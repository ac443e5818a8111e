#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "client/CursorDrawing.h"
#include "client/TClientMsgForm.h"
#include "client/ZephClntMain.h"
#include "common/ChannelProtocol.h"
#include "common/PipeProtocol.h"
#include "inputdev/TZephKbdMgr.h"
#include "inputdev/TZephMouMgr.h"
#include "platform/rdp/ControlFactory.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/RecordedInput.h"
#include "tests/support/TestServer.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using test::kPrompt;

class ConnectionLifecycleTest : public test::ClientWindowFixture {};

TEST_F(ConnectionLifecycleTest, CtrlAltDelOnTheBoundKeyboardConnectsThroughTheStates) {
  Start();
  std::vector<int> states;
  platform::TMsTscAx& control = *window_->Control();
  for (auto* event : {&control.OnConnecting, &control.OnConnected, &control.OnLoginComplete}) {
    *event = [this, &states, handler = *event] {
      states.push_back(State());
      handler();
      states.push_back(State());
    };
  }
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  EXPECT_EQ(states, (std::vector<int>{START_CONNECT, CONNECTING, CONNECTING, CONNECTED, CONNECTED,
                                      LOGGEDON}));
  EXPECT_FALSE(msgForm_.isVisible());
  EXPECT_TRUE(control.Widget()->isVisible());
  EXPECT_TRUE(test::RunEventsUntil([this] { return window_->SessionId() == 1; }))
      << "the agent's hello";
  EXPECT_TRUE(CursorDrawing::Instance()->Attached());
  EXPECT_TRUE(test::RunEventsUntil([this] { return window_->AgentStatus() == ssReady; }));

  EXPECT_EQ(window_->RequestDisconnect(), 0u);
  EXPECT_EQ(State(), DISCONNECTING);
  ExpectEnd(DISCONNECTED);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Session Completed", "Local disconnection", kPrompt}));
  EXPECT_FALSE(ShowsError());
  EXPECT_FALSE(CursorDrawing::Instance()->Attached());
}

TEST_F(ConnectionLifecycleTest, OnlyCtrlAltAndDelHeldTogetherConnect) {
  Start();
  Key("0x1d");
  Key("0x1d --up");
  Key("0x38");
  Key("0x53 --e0");
  ASSERT_TRUE(test::RunEventsUntil([this] { return window_->WatchMask() == 6; }));
  EXPECT_EQ(State(), DISCONNECTED);

  Key("0x1d");
  EXPECT_TRUE(test::RunEventsUntil([this] { return State() > DISCONNECTED; }));
}

TEST_F(ConnectionLifecycleTest, ASecondPromptRestartsTheWatchWithAnEmptyMask) {
  Start();
  Key("0x1d");
  Key("0x38");
  ASSERT_TRUE(test::RunEventsUntil([this] { return window_->WatchMask() == 3; }));
  EXPECT_EQ(window_->RunCommand(CMD_PROMPT_LOGIN, 0), 0u);
  EXPECT_EQ(window_->WatchMask(), 0);
  EXPECT_EQ(msgForm_.Lines(), Lines{kPrompt});
  Key("0x53 --e0");
  ASSERT_TRUE(test::RunEventsUntil([this] { return window_->WatchMask() == 4; }));
  EXPECT_EQ(State(), DISCONNECTED) << "Ctrl and Alt were pressed before the prompt";
}

TEST_F(ConnectionLifecycleTest, ABudgetOfZeroEndsTheAttemptOnTheFirstTick) {
  Start("--logon-delay 5000", 0);
  PressCtrlAltDel();
  ExpectEnd(DISCONNECTED_BY_TIMEOUT);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Connection has broken by timeout", kPrompt}));
  EXPECT_TRUE(ShowsError());
}

TEST_F(ConnectionLifecycleTest, HeartbeatOfZeroNeverFiresASilentAgentOtherwiseEnds) {
  Start("--silent", 60000, 0);
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  RunFor(1500ms);
  EXPECT_EQ(State(), LOGGEDON);
  window_->RequestDisconnect();
  ExpectEnd(DISCONNECTED);

  Start("--silent", 60000, 400);
  PressCtrlAltDel();
  ExpectEnd(DISCONNECTED_BY_TIMEOUT);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Connection has broken by timeout", kPrompt}));
}

// The control's reports of an attempt's progress can come queued behind the end the client gave
// it itself; they change neither the state nor the reason on screen.
TEST_F(ConnectionLifecycleTest, LateReportsOfAnAttemptTheClientEndedLeaveItsReasonOnScreen) {
  const struct {
    const char* options;
    uint32_t budget;
    int state;
    Lines lines;
  } ends[] = {
      {"--logon-delay 5000",
       0,
       DISCONNECTED_BY_TIMEOUT,
       {"Connection has broken by timeout", kPrompt}},
      {"--status 0x1",
       60000,
       DISCONNECTED_BY_ERROR,
       {"Internal error at the session side=1", kPrompt}},
  };
  for (const auto& end : ends) {
    Start(end.options, end.budget);
    PressCtrlAltDel();
    ExpectEnd(end.state);
    platform::TMsTscAx& control = *window_->Control();
    const std::pair<const char*, std::function<void()>> reports[] = {
        {"connecting", control.OnConnecting},
        {"connected", control.OnConnected},
        {"logged on", control.OnLoginComplete},
        {"disconnected", [&control] { control.OnDisconnected(1); }},
    };
    for (const auto& [name, report] : reports) {
      report();
      RunFor(200ms);
      EXPECT_EQ(State(), end.state) << end.options << ", " << name;
      EXPECT_EQ(msgForm_.Lines(), end.lines) << end.options << ", " << name;
      EXPECT_TRUE(msgForm_.isVisible()) << end.options << ", " << name;
      EXPECT_FALSE(control.Widget()->isVisible()) << end.options << ", " << name;
    }
  }
}

TEST_F(ConnectionLifecycleTest, AgentFailureFlagsEndTheAttemptWithTheirTexts) {
  const struct {
    const char* status;
    Lines lines;
  } cases[] = {
      {"0x6", {"Can't open mouse device", "Can't open keyboard device", kPrompt}},
      {"0x1", {"Internal error at the session side=1", kPrompt}},
      {"0x81", {"Internal error at the session side=129", kPrompt}},
  };
  for (const auto& c : cases) {
    Start(std::string("--status ") + c.status);
    PressCtrlAltDel();
    ExpectEnd(DISCONNECTED_BY_ERROR);
    EXPECT_EQ(msgForm_.Lines(), c.lines) << c.status;
    EXPECT_TRUE(ShowsError()) << c.status;
  }
}

TEST_F(ConnectionLifecycleTest, DisconnectionReasonsAndFatalErrorsAreShownInTheirColours) {
  Start();
  const struct {
    int32_t reason;
    Lines lines;
    bool error;
  } cases[] = {
      {1, {"Session Completed", "Local disconnection", kPrompt}, false},
      {2, {"Session Completed", "Remote disconnection by user", kPrompt}, false},
      {4, {"Session Completed", "Unknown RDP Error=4", kPrompt}, true},
      {264, {"Session Completed", "Connection timed out", kPrompt}, true},
      {0, {"Session Completed", "Unknown RDP Error=0", kPrompt}, false},
  };
  for (const auto& c : cases) {
    window_->Control()->OnDisconnected(c.reason);
    EXPECT_EQ(State(), DISCONNECTED);
    EXPECT_EQ(msgForm_.Lines(), c.lines) << c.reason;
    EXPECT_EQ(ShowsError(), c.error) << c.reason;
    EXPECT_EQ(msgForm_.MsgText(), c.error ? QColor(Qt::yellow) : QColor(Qt::blue)) << c.reason;
  }
  window_->Control()->OnFatalError(100);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Fatal error is", "Winsock initialization error", kPrompt}));
  EXPECT_TRUE(ShowsError());
}

TEST_F(ConnectionLifecycleTest, RequestsAreRefusedWithoutDevicesOrWhileBusy) {
  Start();
  const struct {
    int32_t kbd, mou;
    const char* text;
  } cases[] = {{-1, mouId_, "No associated keyboard device"},
               {kbdId_, -1, "No associated mouse device"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(window_->SetDevices(c.kbd, c.mou));
    EXPECT_EQ(window_->RequestConnect(), E_FAIL);
    EXPECT_EQ(msgForm_.Lines(), Lines{c.text});
    EXPECT_TRUE(ShowsError());
    EXPECT_EQ(State(), DISCONNECTED);
  }
  ASSERT_TRUE(window_->SetDevices(kbdId_, mouId_));
  EXPECT_EQ(window_->RequestConnect(), 0u);
  EXPECT_EQ(window_->RequestConnect(), E_FAIL);
  EXPECT_EQ(msgForm_.Lines(), Lines{"Bad state for connection"});
  ASSERT_TRUE(test::RunEventsUntil([this] { return State() == LOGGEDON; }));
  EXPECT_FALSE(window_->WatchRunning()) << "a session's keys are its own";

  EXPECT_FALSE(window_->SetDevices(5, 6));
  EXPECT_EQ(msgForm_.Lines(), Lines{"Can't reset keyboard and mouse for undisconnected session"});
  EXPECT_EQ(window_->KbdId(), kbdId_);
  EXPECT_EQ(window_->MouId(), mouId_);
}

using test::ShowsArrowAt;

// A mouse chInput with the cursor at (x, y) of the window, which the agent answers with its
// cursor state there.
void SendMouseAt(TTermWindow& window, int32_t x, int32_t y) {
  uint32_t payload[1 + kInputUnitSize / 4] = {
      1, 0, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, kPositionUnitFlags};
  window.SendChannelMessage(chInput, payload, sizeof payload);
}

TEST_F(ConnectionLifecycleTest, TheAgentsCursorIsDrawnOverTheSessionWhereItSaysAndFollowsIt) {
  Start("--cursor 100,80");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  // The window covers the second monitor, which starts at x = 800.
  EXPECT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(900, 80); }));
  SendMouseAt(*window_, 300, 200);
  EXPECT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(1100, 200); }));
  EXPECT_TRUE(test::RunEventsUntil([] { return !ShowsArrowAt(900, 80); })) << "no trail";
}

TEST_F(ConnectionLifecycleTest, KeysAndTheMouseReachTheAgentAndTheCursorFollowsTheMouse) {
  Start("--cursor 100,80");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  ASSERT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(900, 80); }));
  Tool("type kbd hi");
  // Below the acceleration threshold the agent's settings give: one pixel per unit.
  Tool("move mou 3 2");
  Tool("button mou 1 down");
  const auto arrived = [this] {
    const auto units = test::RecordedInput(server_->Recorded());
    return !units.empty() && units.back().mouseFlags == 0x2 ? units : decltype(units){};
  };
  ASSERT_TRUE(test::RunEventsUntil([&] { return !arrived().empty(); }));
  const auto units = arrived();
  EXPECT_EQ(test::KeyStrokes(units), "23 23^ 17 17^") << "h and i, pressed and released";
  std::vector<std::tuple<int32_t, int32_t, uint32_t>> mouse;
  for (const auto& unit : units) {
    if (unit.type == kUnitTypeMouse) mouse.emplace_back(unit.dx, unit.dy, unit.mouseFlags);
  }
  // The move comes alone or, read together with the button, only with it.
  ASSERT_GE(mouse.size(), 2u);
  EXPECT_EQ(std::vector(mouse.end() - 2, mouse.end()),
            (std::vector<std::tuple<int32_t, int32_t, uint32_t>>{{103, 82, kPositionUnitFlags},
                                                                 {0, 0, 0x2}}))
      << "the button with the position reached";
  EXPECT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(903, 82); }));
}

TEST_F(ConnectionLifecycleTest, AMousePluggedOutAndInAgainIsReadAgain) {
  Start("--cursor 100,80");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  ASSERT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(900, 80); }));
  Tool("unplug mou");
  Tool("plug mouse mou");
  const auto moved = [this] {
    for (const auto& unit : test::RecordedInput(server_->Recorded())) {
      if (unit.type == kUnitTypeMouse && unit.dx == 103 && unit.dy == 82) return true;
    }
    return false;
  };
  EXPECT_TRUE(test::RunEventsUntil([&] {
    Tool("move mou 3 2");
    return moved();
  }));
}

TEST_F(ConnectionLifecycleTest, AHiddenCursorLeavesNoArrow) {
  Start("--cursor 100,80,hidden");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  ASSERT_TRUE(test::RunEventsUntil([] { return CursorDrawing::Instance()->Attached(); }));
  RunFor(500ms);
  EXPECT_FALSE(ShowsArrowAt(900, 80));
}

}  // namespace
}  // namespace vorlix
