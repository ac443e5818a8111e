// Two workplaces on xrdp with the session agent, each with its own keyboard layout: each session
// types its own workplace's letters, and each keyboard's lamps follow its own session.

// First: it brings Qt in before Xlib, whose macros break Qt.
#include "tests/system/TwoWorkplacesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/ScreenSamples.h"
#include "tests/support/SessionDisplay.h"
#include "tests/support/XrdpServer.h"

namespace vorlix::test {
namespace {

using namespace std::chrono_literals;

// The workplaces' monitors and their layouts.
constexpr const char* kMonitors[] = {"DUMMY1", "DUMMY2"};
constexpr const char* kLayouts[] = {"de", "fr"};

class TwoXrdpWorkplaces : public TwoWorkplacesFixture {
 protected:
  void SetUp() override {
    TwoWorkplacesFixture::SetUp();
    platform::RegistryKey settings;
    ASSERT_EQ(platform::RegistryKey::Open(kSettingsKey, platform::KeyAccess::Full, true, settings),
              0u);
    settings.WriteInteger("StandardInput", 1);
    platform::RegistryKey layouts;
    ASSERT_EQ(platform::RegistryKey::Open(kLayoutsKey, platform::KeyAccess::Full, true, layouts),
              0u);
    for (int n = 0; n < 2; ++n) layouts.WriteString(kMonitors[n], kLayouts[n]);
  }
  void TearDown() override {
    TwoWorkplacesFixture::TearDown();
    for (auto& xrdp : xrdp_) xrdp.reset();
  }

  // Workplace n (0 or 1) with its devices on its own xrdp, logged on at xrdp's screen.
  void LogOn(int n) {
    const std::string seat = std::to_string(n + 1);
    xrdp_[n].emplace(root_.Path() / ("xrdp" + seat), VORLIX_AGENT);
    ASSERT_TRUE(xrdp_[n]->Ok()) << xrdp_[n]->Error();
    ASSERT_NO_FATAL_FAILURE(StartAndConnect(n, xrdp_[n]->Address()));
    const auto shows = [&](int x, int y, bool background) {
      const auto sample = ScreenSamples(kLeft[n] + x, y, 1, 1, 1);
      return !sample.empty() && (sample.front() == XrdpServer::kLogonBackground) == background;
    };
    ASSERT_TRUE(RunEventsUntil(
        [&] { return shows(XrdpServer::kCornerX, XrdpServer::kCornerY, true); }, 30s))
        << "xrdp's log-on screen on workplace " << seat;
    // xrdp paints its background before it makes the dialog that takes the keys.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return shows(XrdpServer::kDialogX, XrdpServer::kDialogY, false); }, 30s))
        << "xrdp's log-on dialog on workplace " << seat;
    Tool("type kbd" + seat + " " + XrdpServer::User());
    Press(seat, "0x0f");
    Tool("type kbd" + seat + " " + XrdpServer::Password());
    Press(seat, "0x1c");
    ASSERT_TRUE(
        RunEventsUntil([&] { return clients_[n]->Request(CMD_GET_STATE) == kLoggedOn; }, 60s))
        << "the agent's hello; its log:\n"
        << xrdp_[n]->AgentLog();
    // The agent starts before the session's xterm: keys typed before it shows are lost.
    const SessionDisplay session(xrdp_[n]->SessionDisplay(), XrdpServer::SessionAuthority());
    ASSERT_TRUE(session.Ok()) << "the session's display " << xrdp_[n]->SessionDisplay();
    ASSERT_TRUE(RunEventsUntil([&] { return session.ShowsAWindow(); }, 20s))
        << "the session's xterm on workplace " << seat;
  }
  void Press(const std::string& seat, const std::string& scanCode) {
    Tool("key kbd" + seat + " " + scanCode);
    Tool("key kbd" + seat + " " + scanCode + " --up");
  }

  std::optional<XrdpServer> xrdp_[2];
};

TEST_F(TwoXrdpWorkplaces, EachSessionTypesItsOwnLayoutAndLightsItsOwnKeyboard) {
  ASSERT_NO_FATAL_FAILURE(LogOn(0));
  ASSERT_NO_FATAL_FAILURE(LogOn(1));
  std::string before[2];
  for (int n = 0; n < 2; ++n) before[n] = xrdp_[n]->Typed();
  // The same two keys on both keyboards, one after the other's.
  for (const char* key : {"0x10", "0x15", "0x1c"}) {
    Press("1", key);
    Press("2", key);
  }
  const char* typed[] = {"qz\n", "ay\n"};
  for (int n = 0; n < 2; ++n) {
    EXPECT_TRUE(RunEventsUntil([&] { return xrdp_[n]->Typed() == before[n] + typed[n]; }, 20s))
        << kLayouts[n] << ": " << xrdp_[n]->Typed();
  }

  Press("1", "0x3a");
  EXPECT_TRUE(RunEventsUntil([] { return ListedLamps("kbd1") == "caps"; })) << ListedLamps("kbd1");
  EXPECT_EQ(ListedLamps("kbd2"), "-") << "the other session's Caps Lock is its own";
}

}  // namespace
}  // namespace vorlix::test
