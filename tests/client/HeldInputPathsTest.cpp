// Every way input to a session ends lets go first of what the workplace holds down there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "client/ConnectionState.h"
#include "common/PipeProtocol.h"
#include "inputdev/InputUnits.h"
#include "platform/rdp/WindowClass.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordedInput.h"

namespace vorlix {
namespace {

class HeldInputPathsTest : public test::ClientWindowFixture {
 public:
  // What the session's agent got pressed and not released: key scan codes (hex) and "left".
  std::string HeldInSession() const {
    std::map<uint16_t, bool> keys;
    bool left = false;
    for (const test::RecordedUnit& unit : test::RecordedInput(server_->Recorded())) {
      if (unit.type == kUnitTypeKeyboard) keys[unit.scan] = (unit.keyFlags & KEYEVENTF_KEYUP) == 0;
      if ((unit.mouseFlags & MOUSEEVENTF_LEFTDOWN) != 0) left = true;
      if ((unit.mouseFlags & MOUSEEVENTF_LEFTUP) != 0) left = false;
    }
    std::string held;
    for (const auto& [scan, down] : keys) {
      if (down) held += std::to_string(scan) + " ";
    }
    return held + (left ? "left" : "");
  }
  // Left Shift held, and the left button too when the agent has placed the cursor.
  void Hold(bool button) {
    Key("0x2a");
    if (button) Tool("button mou 1 down");
    const std::string expected = button ? "42 left" : "42 ";
    ASSERT_TRUE(test::RunEventsUntil([&] { return HeldInSession() == expected; }))
        << HeldInSession();
  }
  void Command(uint32_t command, uint32_t value = 0) { window_->RunCommand(command, value); }
  void UnplugDevices() {
    Tool("unplug kbd");
    Tool("unplug mou");
  }
  void EndClient() { window_.reset(); }
  void EndsWith(int state) {
    EXPECT_TRUE(test::RunEventsUntil([&] { return State() == state; })) << State();
  }
  // The control's display window, renamed so that the agent's hello cannot find it.
  void HideDisplayWindow() {
    QWidget* main = platform::FindChildWindow(window_->Control()->Widget(), "UIMainClass");
    QWidget* container = platform::FindChildWindow(main, "UIContainerClass");
    QWidget* output = platform::FindChildWindow(container, "OPWindowClass");
    ASSERT_NE(output, nullptr);
    platform::SetWindowClass(*output, "SomethingElse");
  }
};

// Budgets and delays leave the test time to hold its input before the end comes, on a loaded
// machine too.
struct EndCase {
  const char* name;
  std::string serverOptions;
  uint32_t budgetMs;
  uint32_t heartbeatMs;
  // Whether the agent places the cursor before the input is held (else it is held while only
  // connected, and keys only).
  bool loggedOn;
  std::function<void(HeldInputPathsTest&)> end;
  bool hideDisplay = false;
};

const EndCase kCases[] = {
    {"the user disconnects", "--cursor 100,80", 60000, 60000, true,
     [](HeldInputPathsTest& t) {
       t.Command(CMD_DISCONNECT);
       t.EndsWith(DISCONNECTED);
     }},
    {"a binding run takes the devices", "--cursor 100,80", 60000, 60000, true,
     [](HeldInputPathsTest& t) { t.Command(CMD_SHOW_SELECTION, 'A'); }},
    {"the keyboard and the mouse go", "--cursor 100,80", 60000, 60000, true,
     [](HeldInputPathsTest& t) { t.UnplugDevices(); }},
    {"the heartbeat runs out", "--cursor 100,80 --keepalive 600000 --query 600000", 60000, 3000,
     true, [](HeldInputPathsTest& t) { t.EndsWith(DISCONNECTED_BY_TIMEOUT); }},
    {"the client ends", "--cursor 100,80", 60000, 60000, true,
     [](HeldInputPathsTest& t) { t.EndClient(); }},
    {"the connect budget runs out", "--logon-delay 600000", 6000, 60000, false,
     [](HeldInputPathsTest& t) { t.EndsWith(DISCONNECTED_BY_TIMEOUT); }},
    {"the agent reports a failure", "--status 4 --logon-delay 5000", 60000, 60000, false,
     [](HeldInputPathsTest& t) { t.EndsWith(DISCONNECTED_BY_ERROR); }},
    {"the display window cannot be found", "--logon-delay 5000", 60000, 60000, false,
     [](HeldInputPathsTest& t) { t.EndsWith(DISCONNECTED_BY_ERROR); }, true},
};

TEST_F(HeldInputPathsTest, NothingStaysPressedInTheSession) {
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Start(c.serverOptions, c.budgetMs, c.heartbeatMs);
    if (c.hideDisplay) HideDisplayWindow();
    PressCtrlAltDel();
    const int upState = c.loggedOn ? LOGGEDON : CONNECTED;
    ASSERT_TRUE(test::RunEventsUntil([&] { return State() == upState; })) << State();
    if (c.loggedOn) {
      ASSERT_TRUE(test::RunEventsUntil([] { return CursorDrawing::Instance()->Attached(); }));
      // The mouse's input counts once the agent has placed the cursor, right after its hello.
      ASSERT_TRUE(test::RunEventsUntil([] {
        SoftCursor& cursor = CursorDrawing::Instance()->Cursor;
        const MutexLock lock(cursor.CursorLock);
        return cursor.GetPosition() != std::pair(-1, -1);
      }));
    }
    // Ctrl+Alt+Del itself was read by the watch, not sent.
    ASSERT_EQ(HeldInSession(), "");
    Hold(c.loggedOn);
    c.end(*this);
    EXPECT_TRUE(test::RunEventsUntil([&] { return HeldInSession().empty(); })) << HeldInSession();
    window_.reset();
    server_.reset();
    std::filesystem::remove(root_.Path() / "record.txt");
    // Fresh devices for the next case, whether this one took them away or not.
    test::RunTool(std::string(VORLIXINPUT) + " unplug kbd");
    test::RunTool(std::string(VORLIXINPUT) + " unplug mou");
    Tool("plug keyboard kbd");
    Tool("plug mouse mou");
  }
}

}  // namespace
}  // namespace vorlix
