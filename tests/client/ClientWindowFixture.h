#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "client/TClientMsgForm.h"
#include "client/ZephClntMain.h"
#include "common/SettingsKeys.h"
#include "inputdev/TZephKbdMgr.h"
#include "inputdev/TZephMouMgr.h"
#include "platform/display/Monitors.h"
#include "platform/rdp/ControlFactory.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/EventLoop.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/TestServer.h"

namespace vorlix::test {

const QColor kErrorBackground = Qt::red;
const std::string kPrompt = "Press Ctrl-Alt-Del to login";

// The id this process gives the present device of a manager's kind (ids are never reused within
// a process, so each test's devices get new ones).
template <class Manager>
int32_t PresentDeviceId(const Manager& manager) {
  for (const InpDevInfo& device : manager.GetDeviceList()) {
    if (device.Present) return device.Id;
  }
  return -1;
}

// A standalone terminal window on the second monitor, bound to the service's keyboard and mouse,
// connecting to a test server through the real control.
class ClientWindowFixture : public InputServiceFixture {
 protected:
  static constexpr int kWindowLeft = 800;

  void SetUp() override {
    InputServiceFixture::SetUp();
    Tool("plug keyboard kbd");
    Tool("plug mouse mou");
    ASSERT_EQ(platform::RegisterControlModule(), 0);
  }
  void TearDown() override {
    window_.reset();
    server_.reset();
    InputServiceFixture::TearDown();
  }

  // Starts the server with `options`, stores the settings and shows the window, which arms the
  // Ctrl+Alt+Del watch.
  void Start(const std::string& options = "", uint32_t connectTimeout = 60000,
             uint32_t lostTimeout = 60000) {
    server_.emplace(root_.Path(), options);
    ASSERT_TRUE(server_->Ok());
    ShowWindowFor(server_->Address(), connectTimeout, lostTimeout);
  }

  static void WriteSetting(const std::string& name, uint32_t value) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix",
                                          platform::KeyAccess::Full, true, key),
              0u);
    key.WriteInteger(name, value);
  }

  // The monitor that the window covers, by which the workplace's own settings are stored.
  static std::string Monitor() {
    for (const platform::DisplayMonitor& monitor : platform::EnumerateDisplayMonitors()) {
      if (monitor.rect.left == kWindowLeft) return monitor.deviceName;
    }
    return {};
  }
  // The workplace's "Layouts" value; null removes it.
  static void StoreLayout(const char* text) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(kLayoutsKey, platform::KeyAccess::Full, true, key), 0u);
    if (text == nullptr) {
      key.DeleteValue(Monitor());
    } else {
      ASSERT_EQ(key.WriteString(Monitor(), text), 0u);
    }
  }

  // Stores the settings for a server at `address` and shows the window.
  void ShowWindowFor(const std::u16string& address, uint32_t connectTimeout, uint32_t lostTimeout) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix",
                                          platform::KeyAccess::Full, true, key),
              0u);
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    key.WriteInteger("ConnectionTimeOut", connectTimeout);
    key.WriteInteger("LostConnectionTimeOut", lostTimeout);
    kbdId_ = PresentDeviceId(keyboards_);
    mouId_ = PresentDeviceId(mice_);
    window_.emplace(std::vector<std::string>{"1", "0", std::to_string(kWindowLeft), "480", "640",
                                             "-1", "-1", std::to_string(kbdId_),
                                             std::to_string(mouId_)});
    window_->SetMessageForm(&msgForm_);
    platform::TMsTscAx& control = *window_->Control();
    control.OnDisconnected = [this, handler = control.OnDisconnected](int32_t reason) {
      handler(reason);
      ++controlEnds_;
    };
    controlEnds_ = 0;
    window_->show();
    ASSERT_TRUE(window_->WatchRunning());
  }

  // Runs the event loop for `time`, whatever happens.
  static void RunFor(std::chrono::milliseconds time) {
    RunEventsUntil([] { return false; }, time);
  }

  void Key(const std::string& key) { Tool("key kbd " + key); }
  void PressCtrlAltDel() {
    Key("0x1d");
    Key("0x38");
    Key("0x53 --e0");
  }
  // Before the next Ctrl+Alt+Del on the same window: the watch waits for the keys pressed anew.
  void ReleaseCtrlAltDel() {
    for (const char* key : {"0x1d --up", "0x38 --up", "0x53 --e0 --up"}) Key(key);
  }
  int State() const { return window_->State(); }
  bool ShowsError() const { return msgForm_.MsgBackground() == kErrorBackground; }

  // Connects with Ctrl+Alt+Del and waits for the log-on.
  void ConnectAndLogOn() {
    PressCtrlAltDel();
    ASSERT_TRUE(RunEventsUntil([this] { return State() == LOGGEDON; })) << State();
  }
  // Waits for the control's report of the connection's end; then the state and the prompt are
  // on screen, whether the client or the control ended it.
  void ExpectEnd(int state) {
    EXPECT_TRUE(RunEventsUntil([this] { return controlEnds_ > 0; }));
    controlEnds_ = 0;
    EXPECT_EQ(State(), state);
    EXPECT_TRUE(msgForm_.isVisible());
    EXPECT_TRUE(window_->WatchRunning()) << "the prompt arms the watch";
    EXPECT_FALSE(window_->Control()->Widget()->isVisible());
  }

  TZephKbdMgr keyboards_;
  TZephMouMgr mice_;
  int32_t kbdId_ = -1;
  int32_t mouId_ = -1;
  std::optional<TestServer> server_;
  TClientMsgForm msgForm_;
  std::optional<TTermWindow> window_;
  int controlEnds_ = 0;
};

}  // namespace vorlix::test
