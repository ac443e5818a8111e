#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "tests/client/XrdpLogOnFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PointerWatch.h"
#include "tests/support/ShadowServer.h"
#include "tests/support/XrdpServer.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// The terminal window with "StandardInput" on, against terminal servers nobody here wrote: they
// have no agent of ours.
class StandardInputServersTest : public test::XrdpLogOnFixture {
 protected:
  void Connect(const std::u16string& address) {
    StartAttempt(address, 1, 60000);
    ASSERT_TRUE(test::RunEventsUntil([this] { return State() == CONNECTED; }, 30s)) << State();
  }
  void StartAttempt(const std::u16string& address, uint32_t standardInput, uint32_t budget) {
    ShowWindowFor(address, budget, 60000);
    WriteSetting("StandardInput", standardInput);
    PressCtrlAltDel();
  }
  // The software cursor's position, when it shows.
  static std::optional<std::pair<int32_t, int32_t>> Cursor() {
    SoftCursor& cursor = CursorDrawing::Instance()->Cursor;
    const MutexLock lock(cursor.CursorLock);
    if (!cursor.Visible) return std::nullopt;
    return cursor.GetPosition();
  }
};

TEST_F(StandardInputServersTest, FreeRdpsShadowServerGetsTheWordsAndTheClicks) {
  test::ShadowServer shadow(root_.Path() / "shadow");
  ASSERT_TRUE(shadow.Ok()) << shadow.Error();
  test::PointerWatch watch(shadow.Display());
  ASSERT_TRUE(watch.Ok());
  ASSERT_NO_FATAL_FAILURE(Connect(shadow.Address()));
  ASSERT_TRUE(test::RunEventsUntil([] { return Cursor().has_value(); }));
  Tool("type kbd quillory");
  Press("0x1c");
  EXPECT_TRUE(test::RunEventsUntil([&] { return shadow.Typed() == "quillory\n"; }, 20s))
      << shadow.Typed();
  const auto before = *Cursor();
  // Right and down, by the local pointer's ballistics.
  Tool("move mou 5 4");
  ASSERT_TRUE(test::RunEventsUntil([&] {
    const auto now = Cursor();
    return now && now->first > before.first && now->second > before.second;
  })) << "the cursor follows the mouse";
  const auto at = *Cursor();
  Tool("button mou 1 down");
  Tool("button mou 1 up");
  const auto press = watch.WaitForPress(1, 10s);
  ASSERT_TRUE(press.has_value()) << "no click reached the shared display";
  EXPECT_EQ(*press, at) << "the click lands where the cursor is";
  EXPECT_EQ(State(), CONNECTED);
}

TEST_F(StandardInputServersTest, WithTheSettingOffTheShadowServersSessionRunsOutOfBudget) {
  test::ShadowServer shadow(root_.Path() / "shadow");
  ASSERT_TRUE(shadow.Ok()) << shadow.Error();
  StartAttempt(shadow.Address(), 0, 2000);
  ExpectEnd(DISCONNECTED_BY_TIMEOUT);
  EXPECT_EQ(msgForm_.Lines(),
            (std::vector<std::string>{"Connection has broken by timeout", test::kPrompt}));
}

TEST_F(StandardInputServersTest, XrdpsLogOnScreenTakesTheUserAndPasswordTyped) {
  test::XrdpServer xrdp(root_.Path() / "xrdp");
  ASSERT_TRUE(xrdp.Ok()) << xrdp.Error();
  ASSERT_NO_FATAL_FAILURE(ConnectToLogOnScreen(xrdp));
  TypeUserAndPassword();
  EXPECT_TRUE(test::RunEventsUntil(
      [] { return CornerColour() == test::XrdpServer::kSessionBackground; }, 60s))
      << "the session's xterm replaces the log-on screen, colour " << std::hex << CornerColour();
  // xrdp reports no log-on and no agent speaks from its session: the state stays.
  EXPECT_EQ(State(), CONNECTED);
}

}  // namespace
}  // namespace vorlix
