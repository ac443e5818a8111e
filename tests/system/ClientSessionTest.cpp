// Before Xlib, whose macros break it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "common/PipeProtocol.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/EventLoop.h"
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
  // The settings name the server, and the heartbeat's interval; the client reads them at every
  // connect.
  static void WriteSettings(const TestServer& server, int32_t lostTimeout) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open("Software\\Brackenholt\\Vorlix",
                                          platform::KeyAccess::Full, true, key),
              0u);
    const std::u16string address = server.Address();
    key.WriteString("TsHostName", std::string(address.begin(), address.end()));
    key.WriteInteger("LostConnectionTimeOut", lostTimeout);
  }
  void StartClient(const TestServer& server, int32_t lostTimeout = 60000) {
    ASSERT_NO_FATAL_FAILURE(WriteSettings(server, lostTimeout));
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
  ASSERT_TRUE(RunEventsUntil([&] {
    Tool("key kbd 0x1d");
    Tool("key kbd 0x38");
    Tool("key kbd 0x53 --e0");
    return Request(CMD_GET_STATE) > 2;
  }));
  ASSERT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == 6; }));
  ASSERT_TRUE(RunEventsUntil([&] { return SecondMonitor() != background; }));
  const auto session = SecondMonitor();
  EXPECT_TRUE(RunEventsUntil([&] { return SecondMonitor() != session; })) << "the picture moves";

  EXPECT_EQ(Request(CMD_SET_DEVICES, 0x00010001), 0x80004005u) << "not while logged on";
  EXPECT_EQ(Request(CMD_DISCONNECT), 0u);
  EXPECT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == 2; }));
  EXPECT_EQ(Request(CMD_SET_DEVICES, 0), 0u);
  EXPECT_EQ(Request(CMD_CONNECT), 0u);
  EXPECT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == 6; }));
}

// A server that dies closes the connection, and the control reports its end; one that only
// falls silent is found out by the heartbeat.
TEST_F(ClientSession, ASessionWhoseServerDiesOrFallsSilentEndsAndTheWorkplaceCanConnectAgain) {
  const struct {
    int signal;
    uint32_t state;
  } cases[] = {{SIGKILL, 2}, {SIGSTOP, 0}};
  for (const auto& c : cases) {
    TestServer server(root_.Path());
    ASSERT_TRUE(server.Ok());
    StartClient(server, 2000);
    ASSERT_EQ(Request(CMD_CONNECT), 0u);
    ASSERT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == 6; })) << c.signal;

    const auto servers = ChildrenRunning(::getpid(), "vorlix-testserver");
    ASSERT_EQ(servers.size(), 1u);
    ::kill(servers.front(), c.signal);
    EXPECT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == c.state; }))
        << "signal " << c.signal << ", state " << Request(CMD_GET_STATE);
    ::kill(servers.front(), SIGKILL);
    // The same workplace logs on to the server that took the dead one's place.
    TestServer next(root_.Path());
    ASSERT_TRUE(next.Ok());
    ASSERT_NO_FATAL_FAILURE(WriteSettings(next, 2000));
    EXPECT_EQ(Request(CMD_CONNECT), 0u) << "signal " << c.signal;
    EXPECT_TRUE(RunEventsUntil([&] { return Request(CMD_GET_STATE) == 6; }))
        << "signal " << c.signal << ", state " << Request(CMD_GET_STATE);
  }
}

TEST_F(ClientSession, AStandaloneClientWithoutPipesEndsWhenItsWindowIsClosed) {
  platform::Process client;
  ASSERT_EQ(platform::Process::Spawn(std::string(BIN_DIR) + "/vorlixcln",
                                     "vorlixcln 1 0 800 480 640 -1 -1 0 0",
                                     platform::PriorityClass::Normal, client),
            0u);
  ASSERT_TRUE(RunEventsUntil([] { return !MappedWindows("TermWindow").empty(); }))
      << "the client's window never showed";
  EXPECT_EQ(CloseWindows("TermWindow"), 1);
  EXPECT_EQ(client.Wait(20000), 0u) << "the client lives on after its window was closed";
  EXPECT_EQ(client.ExitCode(), 0u);
  if (client.Wait(0) != 0) {
    ::kill(client.Pid(), SIGKILL);
    client.Wait(platform::kInfinite);
  }
}

}  // namespace
}  // namespace vorlix::test
