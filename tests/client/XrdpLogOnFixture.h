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
    // xrdp paints its background before it makes the dialog, which then takes the keys: typed
    // earlier, they are lost.
    ASSERT_TRUE(RunEventsUntil([] { return CentreColour() != XrdpServer::kLogonBackground; },
                               std::chrono::seconds(20)))
        << "xrdp's log-on dialog";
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
  // The colours at the workplace's corner and inside xrdp's dialog (the window starts at x = 800).
  static unsigned long CornerColour() {
    return ColourAt(800 + XrdpServer::kCornerX, XrdpServer::kCornerY);
  }
  static unsigned long CentreColour() {
    return ColourAt(800 + XrdpServer::kDialogX, XrdpServer::kDialogY);
  }
  static unsigned long ColourAt(int x, int y) {
    const auto samples = ScreenSamples(x, y, 1, 1, 1);
    return samples.empty() ? ~0ul : samples.front();
  }
};

}  // namespace vorlix::test
