#include "agent/AgentChannel.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/ChannelReassembler.h"
#include "tests/agent/FakeChannelServer.h"
#include "tests/inputdev/Records.h"
#include "tests/support/TempRoot.h"

namespace vorlix::agent {
namespace {

using namespace std::chrono_literals;
using Clock = AgentChannel::Clock;

// A session that remembers what it was asked to do.
class FakeSession : public Session {
 public:
  uint32_t Number() const override { return 11; }
  uint32_t StatusWord() const override { return ssReady; }
  PointerSettings Ballistics() const override { return {4, 8, 1, 10}; }
  uint16_t Lamps() const override { return lamps; }
  CursorView Look() override {
    const CursorView now = view;
    view.changed = false;
    return now;
  }
  void Key(const KeyUnit& unit) override { keys.push_back(unit.scan); }
  void Mouse(const MouseUnit& unit) override {
    if (unit.flags & kPositionUnitFlags) {
      view.x = unit.dx;
      view.y = unit.dy;
    } else {
      buttons.push_back(unit.flags);
    }
  }
  void ReleaseAll() override { ++releases; }

  uint16_t lamps = 0x2;
  CursorView view{.x = 40, .y = 30};
  std::vector<uint16_t> keys;
  std::vector<uint32_t> buttons;
  int releases = 0;
};

std::string Input(uint32_t sequence, std::initializer_list<test::Bytes> units) {
  test::Bytes payload;
  test::Append(payload, sequence, 4);
  for (const test::Bytes& unit : units) payload.insert(payload.end(), unit.begin(), unit.end());
  return ChannelMessage(chInput, std::string(payload.begin(), payload.end()));
}

std::vector<uint16_t> Types(const std::vector<std::string>& messages) {
  std::vector<uint16_t> types;
  for (const std::string& message : messages) types.push_back(MessageType(message));
  return types;
}

class AgentChannelTest : public ::testing::Test {
 protected:
  std::string Path() const { return (root_.Path() / "xrdpapi_10").string(); }
  // Opens the channel at time t0_ and takes the greeting off the new connection.
  std::unique_ptr<test::ChannelPeer> OpenAndGreet(test::FakeChannelServer& server,
                                                  Clock::time_point at) {
    channel_.Tick(at);
    auto peer = server.Next();
    if (peer != nullptr) greeting_ = peer->Messages(6);
    return peer;
  }
  // Takes what the client sent next.
  void ReceiveOnce() {
    pollfd ready{channel_.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 2000), 1);
    channel_.Receive(t0_);
  }
  // Takes what the client sent, for up to 2 s, until `done`.
  template <class Done>
  bool ReceiveUntil(Done done) {
    const auto deadline = Clock::now() + 2s;
    while (!done() && Clock::now() < deadline) {
      pollfd ready{channel_.Fd(), POLLIN, 0};
      if (channel_.Fd() < 0 || ::poll(&ready, 1, 50) > 0) channel_.Receive(t0_);
    }
    return done();
  }

  test::TempRoot root_;
  FakeSession session_;
  std::vector<std::string> log_;
  Clock::time_point t0_ = Clock::now();
  AgentChannel channel_{session_,
                        {Path()},
                        [this](const std::string& line) { log_.push_back(line); },
                        {.keepAlive = 1000ms,
                         .firstRetry = 250ms,
                         .lastRetry = 2000ms,
                         .answer = 3000ms,
                         .silence = 10000ms,
                         .look = 50ms}};
  std::vector<std::string> greeting_;
};

TEST_F(AgentChannelTest, GreetsTheClientWithAllItNeedsToAttach) {
  test::FakeChannelServer server(Path());
  ASSERT_TRUE(server.Ok());
  ASSERT_NE(OpenAndGreet(server, t0_), nullptr);
  ASSERT_EQ(Types(greeting_),
            (std::vector<uint16_t>{chAgentHello, chPointerSettings, chSessionStatus, chKeyboardWord,
                                   chCursorState, chQuery}));
  EXPECT_EQ(greeting_[0], Hello(11));
  EXPECT_EQ(greeting_[1], PointerSettingsMessage({4, 8, 1, 10}));
  EXPECT_EQ(greeting_[2], SessionStatus(ssReady));
  EXPECT_EQ(greeting_[3], KeyboardWord(0x2));
  EXPECT_EQ(greeting_[4], CursorState({0, 40, 30}, true, true)) << "the image is drawn afresh";
}

TEST_F(AgentChannelTest, AppliesInputThatComesInPiecesAndAnswersEachMouseMessage) {
  test::FakeChannelServer server(Path());
  const auto peer = OpenAndGreet(server, t0_);
  ASSERT_NE(peer, nullptr);
  const std::string keys = Input(0, {test::KeyUnit(0, 0x1E, 0x8), test::KeyUnit(0, 0x1E, 0xA)});
  const std::string click =
      Input(5, {test::MouseUnit(300, 200, 0, kPositionUnitFlags), test::MouseUnit(0, 0, 0, 0x2)});
  const std::string both = keys + click;
  // A header cut in two, then the end of the first message with most of the second.
  for (const std::string& piece :
       {both.substr(0, 3), both.substr(3, both.size() - 8), both.substr(both.size() - 5)}) {
    peer->Send(piece);
    ReceiveOnce();
  }
  EXPECT_EQ(session_.keys, (std::vector<uint16_t>{0x1E, 0x1E}));
  EXPECT_EQ(session_.buttons, std::vector<uint32_t>{0x2});
  EXPECT_EQ(peer->Messages(1), std::vector<std::string>{CursorState({5, 300, 200}, false, true)})
      << "the answer carries the message's sequence and where the pointer went";
}

TEST_F(AgentChannelTest, AChannelThatGoesMidMessageLetsGoAndOpensAgain) {
  test::FakeChannelServer server(Path());
  auto peer = OpenAndGreet(server, t0_);
  ASSERT_NE(peer, nullptr);
  peer->Send(Input(0, {test::KeyUnit(0, 0x1E, 0x8)}).substr(0, 20));
  peer->Drop();
  ASSERT_TRUE(ReceiveUntil([&] { return !channel_.IsOpen(); }));
  EXPECT_EQ(session_.releases, 1) << "what the client held is let go";
  EXPECT_EQ(channel_.NextDue(), t0_ + 250ms);

  peer = OpenAndGreet(server, t0_ + 250ms);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(greeting_.front(), Hello(11)) << "a client that comes back is greeted again";
  peer->Send(Input(0, {test::KeyUnit(0, 0x30, 0x8)}));
  EXPECT_TRUE(ReceiveUntil([&] { return !session_.keys.empty(); }));
  EXPECT_EQ(session_.keys, std::vector<uint16_t>{0x30}) << "the cut message is forgotten";
}

TEST_F(AgentChannelTest, RefusalsAreTriedAgainAfterABoundedWaitAndSaidOnce) {
  test::FakeChannelServer server(Path(), {1, 1, 1, 1, 1});
  ASSERT_TRUE(server.Ok());
  std::vector<std::chrono::milliseconds> waits;
  for (Clock::time_point now = t0_; waits.size() < 5;) {
    channel_.Tick(now);
    ASSERT_FALSE(channel_.IsOpen());
    waits.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(channel_.NextDue() - now));
    now = channel_.NextDue();
  }
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{250ms, 500ms, 1000ms, 2000ms, 2000ms}));
  EXPECT_EQ(log_, std::vector<std::string>{"the client has no channel Vorlix"});
}

TEST_F(AgentChannelTest, KeepsTheClientAliveAndReportsWhatChangesInTheSession) {
  test::FakeChannelServer server(Path());
  const auto peer = OpenAndGreet(server, t0_);
  ASSERT_NE(peer, nullptr);
  channel_.Tick(t0_ + 999ms);
  channel_.Tick(t0_ + 1000ms);
  EXPECT_EQ(Types(peer->Messages(1)), std::vector<uint16_t>{chKeepAlive});

  channel_.Report(t0_ + 1000ms);
  session_.lamps = 0x4;
  session_.view = {.x = 41, .y = 30, .visible = false, .changed = true};
  channel_.Report(t0_ + 1050ms);
  EXPECT_EQ(peer->Messages(2),
            (std::vector<std::string>{CursorState({0, 41, 30}, true, false), KeyboardWord(0x4)}));
  channel_.Report(t0_ + 1100ms);
  channel_.Tick(t0_ + 2000ms);
  EXPECT_EQ(Types(peer->Messages(1)), std::vector<uint16_t>{chKeepAlive})
      << "nothing changed, so the next keep-alive is all there is";
}

// A client that disconnected leaves a channel behind that takes the greeting and never answers.
TEST_F(AgentChannelTest, AGreetingNobodyAnswersOpensTheChannelAgainUntilAClientSpeaks) {
  test::FakeChannelServer server(Path());
  auto stale = OpenAndGreet(server, t0_);
  ASSERT_NE(stale, nullptr);
  channel_.Tick(t0_ + 2999ms);
  ASSERT_TRUE(channel_.IsOpen());
  channel_.Tick(t0_ + 3000ms);
  EXPECT_FALSE(channel_.IsOpen()) << "no answer to the greeting's query in 3 s";
  EXPECT_EQ(channel_.NextDue(), t0_ + 3250ms);

  const auto client = OpenAndGreet(server, t0_ + 3250ms);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(greeting_.front(), Hello(11));
  client->Send(ChannelMessage(chQueryReply, std::string(4, '\0')));
  ReceiveOnce();
  channel_.Tick(t0_ + 20000ms);
  EXPECT_TRUE(channel_.IsOpen()) << "a client that answered keeps its channel";
  EXPECT_EQ(log_, std::vector<std::string>{"a client speaks on channel \"Vorlix\""})
      << "the channel is passed, so no word about xrdp.ini";
}

TEST_F(AgentChannelTest, AChannelThatStaysSilentIsSaidToNeedXrdpsChannelsLine) {
  test::FakeChannelServer server(Path());
  for (auto now = t0_; now < t0_ + 20000ms; now = channel_.NextDue()) {
    channel_.Tick(now);
    if (now < t0_ + 10000ms) {
      EXPECT_TRUE(log_.empty()) << "at " << (now - t0_).count();
    }
  }
  ASSERT_EQ(log_.size(), 1u) << "said once, however often the channel opened again";
  EXPECT_NE(log_[0].find("[Channels] (vorlix=true)"), std::string::npos) << log_[0];
}

}  // namespace
}  // namespace vorlix::agent
