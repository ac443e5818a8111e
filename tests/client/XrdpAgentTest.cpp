#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "tests/client/XrdpLogOnFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/RunTool.h"
#include "tests/support/SessionDisplay.h"
#include "tests/support/XrdpServer.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// The keyboard that XTest's key events come from, in every X server.
const std::string kXTestKeyboard = "Virtual core XTEST keyboard";

// A workplace against xrdp whose sessions run vorlix-agent: after the log-on at xrdp's own
// screen, the agent's hello takes the workplace over, and its input travels the channel.
class XrdpAgentTest : public test::XrdpLogOnFixture {
 protected:
  void SetUp() override {
    XrdpLogOnFixture::SetUp();
    xrdp_.emplace(root_.Path() / "xrdp", VORLIX_AGENT);
    ASSERT_TRUE(xrdp_->Ok()) << xrdp_->Error();
  }

  // Logs on at xrdp's screen; the agent in the new session has the workplace then, and the
  // session's xterm shows.
  void LogOnThroughTheAgent(uint32_t lostTimeout = 60000) {
    ASSERT_NO_FATAL_FAILURE(ConnectToLogOnScreen(*xrdp_, lostTimeout));
    TypeUserAndPassword();
    ExpectTheAgentAttaches();
    session_.emplace(xrdp_->SessionDisplay(), test::XrdpServer::SessionAuthority());
    ASSERT_TRUE(session_->Ok()) << "the session's display " << xrdp_->SessionDisplay();
    ASSERT_TRUE(test::RunEventsUntil([this] { return session_->ShowsAWindow(); }, 20s));
  }
  void ExpectTheAgentAttaches() {
    EXPECT_TRUE(test::RunEventsUntil(
        [this] { return State() == LOGGEDON && !window_->StandardInputPath(); }, 60s))
        << "state " << State() << "; the agent's log:\n"
        << xrdp_->AgentLog();
  }
  // Types `word` and Return on the workplace's keyboard and waits for the session's xterm.
  void TypeIntoTheSession(const std::string& word) {
    const std::string before = xrdp_->Typed();
    Tool("type kbd " + word);
    Press("0x1c");
    EXPECT_TRUE(test::RunEventsUntil([&] { return xrdp_->Typed() == before + word + "\n"; }, 20s))
        << xrdp_->Typed();
  }
  // The software cursor's position, when it shows.
  static std::optional<std::pair<int, int>> Cursor() {
    SoftCursor& cursor = CursorDrawing::Instance()->Cursor;
    const MutexLock lock(cursor.CursorLock);
    if (!cursor.Visible) return std::nullopt;
    return cursor.GetPosition();
  }

  std::optional<test::XrdpServer> xrdp_;
  std::optional<test::SessionDisplay> session_;
};

TEST_F(XrdpAgentTest, TheAgentsHelloTakesOverTheKeyboardAndTheMouse) {
  ASSERT_NO_FATAL_FAILURE(LogOnThroughTheAgent());
  EXPECT_NE(window_->SessionId(), 0) << "the hello's session number";
  TypeIntoTheSession("quillory");
  EXPECT_EQ(session_->KeySources(), std::set<std::string>{kXTestKeyboard})
      << "after the hello, every key reaches the session through the agent";

  ASSERT_TRUE(test::RunEventsUntil([] { return Cursor().has_value(); }))
      << "the agent placed the workplace's cursor";
  const auto before = *Cursor();
  Tool("move mou 5 4");
  ASSERT_TRUE(test::RunEventsUntil([&] {
    const auto now = Cursor();
    return now && now->first > before.first && now->second > before.second &&
           session_->Pointer() == *now;
  })) << "the session's pointer follows the workplace's cursor";
}

TEST_F(XrdpAgentTest, AKilledAgentEndsTheConnectionByTheHeartbeat) {
  ASSERT_NO_FATAL_FAILURE(LogOnThroughTheAgent(3000));
  // Anchored, so that the pattern does not match the shell that runs pkill.
  const auto agent = root_.Path() / "xrdp" / "vorlix-agent";
  ASSERT_EQ(test::RunTool("pkill -KILL -f '^" + agent.string() + "'").exitCode, 0);
  ExpectEnd(DISCONNECTED_BY_TIMEOUT);
  EXPECT_EQ(msgForm_.Lines(),
            (std::vector<std::string>{"Connection has broken by timeout", test::kPrompt}));
}

TEST_F(XrdpAgentTest, AReconnectedWorkplaceFindsItsSessionAndTheAgentAgain) {
  ASSERT_NO_FATAL_FAILURE(LogOnThroughTheAgent());
  const std::string display = xrdp_->SessionDisplay();
  window_->RequestDisconnect();
  ExpectEnd(DISCONNECTED);
  ASSERT_NO_FATAL_FAILURE(ConnectToLogOnScreen(*xrdp_));
  TypeUserAndPassword();
  ExpectTheAgentAttaches();
  EXPECT_EQ(xrdp_->SessionDisplay(), display) << "xrdp gave the same session back";
  TypeIntoTheSession("again");
}

TEST_F(XrdpAgentTest, TheSessionsCapsLockLightsTheWorkplacesKeyboardWhileTheSessionRuns) {
  ASSERT_NO_FATAL_FAILURE(LogOnThroughTheAgent());
  EXPECT_EQ(test::ListedLamps("kbd"), "-");
  Press("0x3a");
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ListedLamps("kbd") == "caps"; }))
      << test::ListedLamps("kbd");
  Press("0x3a");
  EXPECT_TRUE(test::RunEventsUntil([] { return test::ListedLamps("kbd") == "-"; }));
  Press("0x3a");
  ASSERT_TRUE(test::RunEventsUntil([] { return test::ListedLamps("kbd") == "caps"; }));
  window_->RequestDisconnect();
  ExpectEnd(DISCONNECTED);
  EXPECT_EQ(test::ListedLamps("kbd"), "-") << "no session, no lamps";
}

// xrdp gives a new session the keyboard layout that the workplace announced; the agent presses
// keys by their place, so the session's layout decides the letter.
struct LayoutCase {
  const char* stored;  // null: none, the console's ("us")
  const char* scanCode;
  const char* typed;
};

class XrdpAgentLayoutTest : public XrdpAgentTest,
                            public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(XrdpAgentLayoutTest, TheSessionTypesInTheWorkplacesLayout) {
  StoreLayout(GetParam().stored);
  ASSERT_NO_FATAL_FAILURE(LogOnThroughTheAgent());
  const std::string before = xrdp_->Typed();
  Press(GetParam().scanCode);
  Press("0x1c");
  EXPECT_TRUE(
      test::RunEventsUntil([&] { return xrdp_->Typed() == before + GetParam().typed + "\n"; }, 20s))
      << xrdp_->Typed();
}

INSTANTIATE_TEST_SUITE_P(Layouts, XrdpAgentLayoutTest,
                         ::testing::Values(LayoutCase{nullptr, "0x15", "y"},
                                           LayoutCase{"de", "0x15", "z"},
                                           LayoutCase{"fr", "0x10", "a"}),
                         [](const auto& test) {
                           return std::string(test.param.stored != nullptr ? test.param.stored
                                                                           : "console");
                         });

}  // namespace
}  // namespace vorlix
