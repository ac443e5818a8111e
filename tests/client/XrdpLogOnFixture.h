#pragma once

#include <chrono>
#include <string>

#include "tests/client/ClientWindowFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScreenSamples.h"
#include "tests/support/XrdpServer.h"

namespace vorlix::test {

// The terminal window with "StandardInput" on, against xrdp: its log-on screen is typed at
// through the protocol's own keyboard events.
class XrdpLogOnFixture : public ClientWindowFixture {
 protected:
  // Ctrl+Alt+Del, then waits for the connection and xrdp's log-on screen on the monitor.
  void ConnectToLogOnScreen(const XrdpServer& xrdp, uint32_t lostTimeout = 60000) {
    ShowWindowFor(xrdp.Address(), 60000, lostTimeout);
    WriteSetting("StandardInput", 1);
    PressCtrlAltDel();
    ASSERT_TRUE(RunEventsUntil([this] { return State() == CONNECTED; }, std::chrono::seconds(30)))
        << State();
    ASSERT_TRUE(RunEventsUntil([] { return CornerColour() == XrdpServer::kLogonBackground; },
                               std::chrono::seconds(20)))
        << "xrdp's log-on screen on the workplace's monitor";
  }
  void TypeUserAndPassword() {
    Tool("type kbd " + XrdpServer::User());
    Press("0x0f");  // Tab
    Tool("type kbd " + XrdpServer::Password());
    Press("0x1c");  // Return
  }
  void Press(const std::string& scanCode) {
    Key(scanCode);
    Key(scanCode + " --up");
  }
  // The colour at the workplace's top-left corner (the window starts at x = 800).
  static unsigned long CornerColour() {
    const auto samples = ScreenSamples(802, 2, 1, 1, 1);
    return samples.empty() ? ~0ul : samples.front();
  }
};

}  // namespace vorlix::test
