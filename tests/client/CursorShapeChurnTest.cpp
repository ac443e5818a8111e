// The control frees pointer shapes whenever its cache lets one go and when a connection ends;
// the client's cursor keeps none of them. Run under AddressSanitizer, a use of a freed shape
// ends the test program.
#include <gtest/gtest.h>

#include <chrono>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/EventLoop.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CursorShapeChurnTest : public test::ClientWindowFixture {
 protected:
  static bool CursorShown() {
    SoftCursor& cursor = CursorDrawing::Instance()->Cursor;
    const MutexLock lock(cursor.CursorLock);
    return cursor.Visible && cursor.Image != nullptr;
  }
};

// More shapes than the cache holds, the shown one's slot reused too, and connections that end
// while shapes and mouse moves are on their way.
TEST_F(CursorShapeChurnTest, ConnectionsEndingAmidShapesAndMovesLeaveTheCursorDrawn) {
  Start("--cursor 100,80 --pointer-shapes 25 --disconnect-after 1500");
  const auto until = Clock::now() + 40s;
  int sessions = 0;
  while (Clock::now() < until) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
    ++sessions;
    test::RunEventsUntil([this] {
      Tool("move mou 2 1");
      return State() != LOGGEDON;
    });
    ASSERT_TRUE(test::RunEventsUntil([this] { return State() == DISCONNECTED; })) << State();
  }
  EXPECT_GT(sessions, 5);
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn());
  EXPECT_TRUE(test::RunEventsUntil(CursorShown)) << "the cursor has a shape and shows";
}

}  // namespace
}  // namespace vorlix
