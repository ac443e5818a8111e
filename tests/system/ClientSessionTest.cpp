// Before Xlib, whose macros break it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "common/PipeProtocol.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ScreenSamples.h"
#include "tests/support/TestServer.h"
#include "tests/support/XServer.h"
#include "tests/system/ClientProcess.h"
#include "tests/system/SeatHarness.h"

namespace vorlix::test {
namespace {

using namespace std::chrono_literals;

// A vorlixcln on the second monitor of its own X server, with the first keyboard and mouse of
// the input service.
class ClientSession : public InputServiceFixture {
 protected:
  static void SetUpTestSuite() { x_ = new XServer("800x600+0+0*,640x480+800+0"); }
  static void TearDownTestSuite() { delete x_; }

  void SetUp() override {
    ASSERT_TRUE(x_->Ok()) << x_->Error();
    x_->Use();
    InputServiceFixture::SetUp();
    Tool("plug keyboard kbd");
    Tool("plug mouse mou");
  }
  void StartClient(const TestServer& server) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix",
                                          platform::KeyAccess::Full, true, key),
              0u);
    const std::u16string address = server.Address();
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    std::string error;
    ASSERT_TRUE(client_.emplace().Start("1 0 800 480 640", "0 0", error)) << error;
  }
  // The client goes before the service it holds devices of.
  void TearDown() override {
    client_.reset();
    InputServiceFixture::TearDown();
  }
  uint32_t Request(uint32_t command, uint32_t value = 0) {
    return client_->Request(command, value);
  }

  static XServer* x_;
  std::optional<ClientProcess> client_;
};

XServer* ClientSession::x_ = nullptr;

// Samples of the second monitor's pixels.
std::vector<unsigned long> SecondMonitor() { return test::ScreenSamples(800, 0, 640, 480, 8); }

TEST_F(ClientSession, CtrlAltDelOnItsKeyboardConnectsAndTheMonitorShowsTheSession) {
  TestServer server(root_.Path());
  ASSERT_TRUE(server.Ok());
  StartClient(server);
  EXPECT_EQ(Request(CMD_GET_STATE), 2u);
  const auto background = SecondMonitor();

  // The standalone client armed its watch when it was shown.
  ASSERT_TRUE(WaitFor([&] {
    Tool("key kbd 0x1d");
    Tool("key kbd 0x38");
    Tool("key kbd 0x53 --e0");
    return Request(CMD_GET_STATE) > 2;
  }));
  ASSERT_TRUE(WaitFor([&] { return Request(CMD_GET_STATE) == 6; }));
  ASSERT_TRUE(WaitFor([&] { return SecondMonitor() != background; }));
  const auto session = SecondMonitor();
  EXPECT_TRUE(WaitFor([&] { return SecondMonitor() != session; })) << "the picture moves";

  EXPECT_EQ(Request(CMD_SET_DEVICES, 0x00010001), 0x80004005u) << "not while logged on";
  EXPECT_EQ(Request(CMD_DISCONNECT), 0u);
  EXPECT_TRUE(WaitFor([&] { return Request(CMD_GET_STATE) == 2; }));
  EXPECT_EQ(Request(CMD_SET_DEVICES, 0), 0u);
  EXPECT_EQ(Request(CMD_CONNECT), 0u);
  EXPECT_TRUE(WaitFor([&] { return Request(CMD_GET_STATE) == 6; }));
}

}  // namespace
}  // namespace vorlix::test
