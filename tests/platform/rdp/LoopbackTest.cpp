#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "common/ChannelMessageText.h"
#include "common/ChannelReassembler.h"
#include "platform/rdp/ControlFactory.h"
#include "platform/registry/RegistryKey.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/platform/rdp/EventLog.h"
#include "tests/platform/rdp/TestBstr.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestServer.h"

namespace vorlix::platform {
namespace {

using namespace std::chrono_literals;

const std::string kMouseInput = *ParseHex(test::kMouseInputHex);

// The control from the registered module, connected to a test server, with what it raised.
class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterControlModule(), 0);
    control_.reset(CreateRemoteDesktopControl(nullptr));
    control_->SetDesktopWidth(640);
    control_->SetDesktopHeight(480);
    ASSERT_EQ(control_->CreateVirtualChannels(u"Vorlix"), 0);
    log_.Wire(*control_);
    // Channel data goes to the reassembler instead of the log.
    control_->OnChannelReceivedData = [this](const std::u16string&, const std::string& data) {
      ++deliveries_;
      reassembler_.Deliver(data);
    };
  }

  // What the control raised since the last ForgetEvents.
  std::vector<std::string> Events() const {
    const std::vector<std::string> all = log_.Entries();
    return {all.begin() + static_cast<std::ptrdiff_t>(forgotten_), all.end()};
  }
  void ForgetEvents() { forgotten_ = log_.Entries().size(); }
  bool Saw(const std::string& event) const {
    const std::vector<std::string> events = Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  bool Received(uint16_t type) const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [type](const std::string& m) { return MessageType(m) == type; });
  }
  // Connects to `server` and waits for the session's log-on and the agent's hello.
  void ConnectAndLogOn(const std::u16string& server) {
    control_->SetServer(server);
    ASSERT_EQ(control_->Connect(), 0);
    ASSERT_TRUE(test::RunEventsUntil([this] {
      return Saw("LoginComplete") && Received(chAgentHello);
    })) << ::testing::PrintToString(Events());
  }
  // Ends with a disconnection and gives its reason.
  std::string EndReason() {
    test::RunEventsUntil([this] {
      const std::vector<std::string> events = Events();
      return !events.empty() && events.back().starts_with("Disconnected");
    });
    const std::vector<std::string> events = Events();
    return events.empty() ? "" : events.back();
  }

  test::TempRoot root_;
  test::EventLog log_;
  size_t forgotten_ = 0;
  std::unique_ptr<TMsTscAx> control_;
  int deliveries_ = 0;
  std::vector<std::string> messages_;
  ChannelReassembler reassembler_{[this](std::string_view m) { messages_.emplace_back(m); }};
};

TEST_F(LoopbackTest, ConnectsLogsOnAndTalksWithTheAgentUntilDisconnected) {
  test::TestServer server(root_.Path());
  ASSERT_TRUE(server.Ok());
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn(server.Address()));
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
            (std::vector<std::string>{"Connecting", "Connected", "LoginComplete"}));
  EXPECT_EQ(FormatChannelMessage(messages_.front()), "type=100 len=8 0800640001000000");

  const test::TestBstr input(kMouseInput);
  ASSERT_EQ(control_->SendOnVirtualChannel(u"Vorlix", input.Get()), 0);
  ASSERT_TRUE(test::RunEventsUntil([this] { return Received(chCursorState); }));
  const auto state = std::find_if(messages_.begin(), messages_.end(), [](const std::string& m) {
    return MessageType(m) == chCursorState;
  });
  EXPECT_EQ(FormatChannelMessage(*state).substr(0, 24), "type=203 len=12 0c00cb00");
  EXPECT_EQ(server.Recorded(), std::vector<std::string>{FormatChannelMessage(kMouseInput)});

  ASSERT_EQ(control_->Disconnect(), 0);
  EXPECT_EQ(EndReason(), "Disconnected 1");
  EXPECT_TRUE(log_.AllOnGuiThread());
  EXPECT_EQ(control_->SendOnVirtualChannel(u"Vorlix", input.Get()), HResult(E_FAIL))
      << "nothing to send on after the end";
}

TEST_F(LoopbackTest, ConnectingAgainRightAfterADisconnectGivesOnlyTheNewConnectionsEvents) {
  test::TestServer server(root_.Path());
  ASSERT_TRUE(server.Ok());
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn(server.Address()));
  ForgetEvents();
  ASSERT_EQ(control_->Disconnect(), 0);
  ASSERT_EQ(control_->Connect(), 0) << "the ending connection is waited for";
  ASSERT_TRUE(test::RunEventsUntil([this] { return Saw("LoginComplete"); }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"Connecting", "Connected", "LoginComplete"}));
}

TEST_F(LoopbackTest, MessagesSplitAcrossDeliveriesArriveWhole) {
  test::TestServer server(root_.Path(), "--split 3");
  ASSERT_TRUE(server.Ok());
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn(server.Address()));
  ASSERT_TRUE(test::RunEventsUntil([this] { return Received(chSessionStatus); }));
  EXPECT_GT(deliveries_, static_cast<int>(messages_.size()));
  EXPECT_EQ(FormatChannelMessage(messages_.at(0)), "type=100 len=8 0800640001000000");
  EXPECT_EQ(MessageType(messages_.at(1)), chPointerSettings);
  EXPECT_EQ(FormatChannelMessage(messages_.at(2)), "type=101 len=8 0800650000000100");
  EXPECT_EQ(reassembler_.Malformed(), 0u);
}

TEST_F(LoopbackTest, AServerSideEndGivesARemoteReasonADroppedSocketItsOwn) {
  const struct {
    const char* options;
    const char* reason;
  } cases[] = {
      {"--disconnect-after 500 --reason 0xC", "Disconnected 2"},
      {"--disconnect-after 500 --reason 0xB", "Disconnected 2"},
      {"--disconnect-after 500 --reason 0x1", "Disconnected 3"},
      {"--disconnect-after 500", "Disconnected 2308"},
  };
  for (const auto& c : cases) {
    test::TestServer server(root_.Path(), c.options);
    ASSERT_TRUE(server.Ok());
    ForgetEvents();
    control_->SetServer(server.Address());
    ASSERT_EQ(control_->Connect(), 0) << c.options;
    EXPECT_EQ(EndReason(), c.reason) << c.options;
    EXPECT_TRUE(Saw("Connected")) << c.options;
  }
}

TEST_F(LoopbackTest, UnreachableServersGiveTheirReasons) {
  const test::HeldLoopbackPort closed(test::HeldLoopbackPort::Use::kRefusing);
  ASSERT_NE(closed.Port(), 0);
  const std::string closedAddress = closed.Address();
  const struct {
    std::u16string server;
    const char* reason;
  } cases[] = {
      {std::u16string(closedAddress.begin(), closedAddress.end()), "Disconnected 516"},
      {u"no-such-host.invalid", "Disconnected 260"},
      {u"", "Disconnected 260"},
  };
  for (const auto& c : cases) {
    ForgetEvents();
    control_->SetServer(c.server);
    ASSERT_EQ(control_->Connect(), 0);
    EXPECT_EQ(EndReason(), c.reason);
    ASSERT_FALSE(Events().empty()) << "nothing raised";
    EXPECT_EQ(Events().front(), "Connecting");
    EXPECT_FALSE(Saw("Connected"));
  }
}

TEST_F(LoopbackTest, AChangedServerCertificateIsRefusedUntilForgotten) {
  int port = 0;
  {
    test::TestServer first(root_.Path(), "--new-cert");
    ASSERT_TRUE(first.Ok());
    port = first.Port();
    ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn(first.Address()));
    control_->Disconnect();
    EXPECT_EQ(EndReason(), "Disconnected 1");
  }
  test::TestServer changed(root_.Path(), "--new-cert", port);
  ASSERT_TRUE(changed.Ok());
  ForgetEvents();
  ASSERT_EQ(control_->Connect(), 0);
  EXPECT_EQ(EndReason(), "Disconnected 1542");
  EXPECT_FALSE(Saw("Connected"));

  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open("Software\\Microsoft\\Terminal Server Client\\Servers\\127.0.0.1:" +
                                  std::to_string(port),
                              KeyAccess::Full, false, key),
            0u);
  ASSERT_EQ(key.DeleteValue("CertHash"), 0u);
  ForgetEvents();
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogOn(changed.Address()));
}

}  // namespace
}  // namespace vorlix::platform
