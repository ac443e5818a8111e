// The real client against what servers and agents it does not control may do: bytes that are
// no message, messages cut into small deliveries, an agent that never says hello or keeps
// talking, servers that end the session, and reports or windows that are not what it expects.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "client/CursorDrawing.h"
#include "client/ZephClntMain.h"
#include "common/PipeProtocol.h"
#include "inputdev/TZephKbd.h"
#include "platform/rdp/WindowClass.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/EventLoop.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using test::kPrompt;
using test::ShowsArrowAt;

class SessionPeersTest : public test::ClientWindowFixture {};

// A malformed message on its own is dropped, and the agent's messages after it, or cut into
// deliveries of a few bytes, are read whole: the session is the hello's, and the agent's
// cursor is drawn where it says.
TEST_F(SessionPeersTest, TheAgentsMessagesCountHoweverTheyArrive) {
  for (const char* delivery : {"--malformed short", "--malformed long", "--split 3", "--split 1"}) {
    SCOPED_TRACE(delivery);
    Start(std::string(delivery) + " --session 7 --cursor 100,80");
    ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
    EXPECT_TRUE(test::RunEventsUntil([this] { return window_->SessionId() == 7; }));
    EXPECT_TRUE(test::RunEventsUntil([] { return ShowsArrowAt(900, 80); }));
    window_->RequestDisconnect();
    ExpectEnd(DISCONNECTED);
  }
}

// Without the agent's hello the session is not taken for the agent's: the display is not
// attached, so the agent's cursor is not drawn.
TEST_F(SessionPeersTest, WithoutAHelloTheAgentsCursorIsNotDrawn) {
  Start("--no-hello --cursor 100,80");
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  RunFor(1000ms);
  EXPECT_EQ(State(), LOGGEDON);
  EXPECT_FALSE(CursorDrawing::Instance()->Attached());
  EXPECT_FALSE(ShowsArrowAt(900, 80));
}

// Keep-alives and queries are signs of life: an agent sending either holds the session well
// past a heartbeat of 400 ms.
TEST_F(SessionPeersTest, ATalkingAgentOutlivesAShortHeartbeat) {
  for (const char* talk : {"--keepalive 100", "--query 100"}) {
    SCOPED_TRACE(talk);
    Start(talk, 60000, 400);
    ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
    RunFor(2000ms);
    EXPECT_EQ(State(), LOGGEDON);
    window_->RequestDisconnect();
    ExpectEnd(DISCONNECTED);
  }
}

// A server that ends the session gives its reason through the control, and the screen shows it
// with the prompt to connect again.
TEST_F(SessionPeersTest, AServerThatEndsTheSessionShowsItsReason) {
  const struct {
    const char* options;
    Lines lines;
    bool error;
  } cases[] = {
      {"--disconnect-after 500 --reason 0xC",
       {"Session Completed", "Remote disconnection by user", kPrompt},
       false},
      {"--disconnect-after 500 --reason 0x1",
       {"Session Completed", "Remote disconnection by server", kPrompt},
       false},
      {"--disconnect-after 500", {"Session Completed", "Socket closed", kPrompt}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Start(c.options);
    ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
    ExpectEnd(DISCONNECTED);
    EXPECT_EQ(msgForm_.Lines(), c.lines);
    EXPECT_EQ(ShowsError(), c.error);
  }
}

// A control whose display window cannot be found cannot have the cursor drawn into it: the
// attempt ends with that error instead of a session without a cursor.
TEST_F(SessionPeersTest, ADisplayWindowThatCannotBeFoundEndsTheAttempt) {
  Start();
  QWidget* main = platform::FindChildWindow(window_->Control()->Widget(), "UIMainClass");
  QWidget* container = platform::FindChildWindow(main, "UIContainerClass");
  QWidget* output = platform::FindChildWindow(container, "OPWindowClass");
  ASSERT_NE(output, nullptr);
  platform::SetWindowClass(*output, "SomethingElse");
  PressCtrlAltDel();
  ExpectEnd(DISCONNECTED_BY_ERROR);
  EXPECT_EQ(msgForm_.Lines(), (Lines{"Can't find display window to set hook", kPrompt}));
  EXPECT_TRUE(ShowsError());
}

// Reports of a connection nobody asked for change nothing: the client is not connecting.
TEST_F(SessionPeersTest, ReportsOfAConnectionNobodyAskedForChangeNothing) {
  Start();
  platform::TMsTscAx& control = *window_->Control();
  for (const auto& report : {control.OnConnected, control.OnLoginComplete}) {
    report();
    RunFor(200ms);
    EXPECT_EQ(State(), DISCONNECTED);
    EXPECT_FALSE(control.Widget()->isVisible());
  }
  PressCtrlAltDel();
  EXPECT_TRUE(test::RunEventsUntil([this] { return State() == LOGGEDON; }))
      << "the next Ctrl+Alt+Del connects as ever";
}

// A keyboard another process holds cannot be watched for Ctrl+Alt+Del: the watch tries for a
// while without holding up the window, then the prompt says so, and the next prompt after the
// keyboard was let go arms the watch again.
TEST_F(SessionPeersTest, AKeyboardHeldElsewhereCannotBeWatched) {
  Start();
  ASSERT_TRUE(window_->SetDevices(kbdId_, mouId_)) << "lets the watched keyboard go";
  TZephKbd holder;
  ASSERT_EQ(holder.OpenById(kbdId_), 0u);
  EXPECT_EQ(window_->RunCommand(CMD_PROMPT_LOGIN, 0), 0u) << "answered while it tries";
  EXPECT_TRUE(test::RunEventsUntil(
      [this] { return msgForm_.Lines() == Lines{"Can't open keyboard device"}; }));
  EXPECT_TRUE(ShowsError());
  EXPECT_FALSE(window_->WatchRunning());

  holder.Close();
  EXPECT_EQ(window_->RunCommand(CMD_PROMPT_LOGIN, 0), 0u);
  EXPECT_TRUE(window_->WatchRunning());
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
}

}  // namespace
}  // namespace vorlix
