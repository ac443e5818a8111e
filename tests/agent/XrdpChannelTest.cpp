#include "agent/XrdpChannel.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "agent/AgentMessages.h"
#include "tests/agent/FakeChannelServer.h"
#include "tests/inputdev/Records.h"
#include "tests/support/TempRoot.h"

namespace vorlix::agent {
namespace {

TEST(XrdpChannelTest, DisplayNumberOfADisplayName) {
  const std::pair<const char*, int> cases[] = {
      {":10", 10}, {":10.0", 10}, {"host:7", 7}, {"unix:12.1", 12}, {"", -1},
      {":", -1},   {":x", -1},    {":1a", -1},   {nullptr, -1},     {":9999999999", -1},
  };
  for (const auto& [display, number] : cases) {
    EXPECT_EQ(XrdpChannel::DisplayNumber(display), number) << (display ? display : "null");
  }
}

TEST(XrdpChannelTest, LooksInTheSessionsFolderFirstThenInXrdp09sAndXrdp010s) {
  EXPECT_EQ(XrdpChannel::SocketPaths(10, "/run/own", 1000),
            (std::vector<std::string>{"/run/own/xrdpapi_10", "/run/xrdp/sockdir/xrdpapi_10",
                                      "/run/xrdp/1000/xrdpapi_10"}));
  EXPECT_EQ(XrdpChannel::SocketPaths(3, nullptr, 0).front(), "/run/xrdp/sockdir/xrdpapi_3");
}

class XrdpChannelServerTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "xrdpapi_10") const { return (root_.Path() / name).string(); }
  XrdpChannel::Open OpenAt(const std::vector<std::string>& paths) {
    return channel_.OpenAt(paths, kChannelName, why_);
  }

  test::TempRoot root_;
  XrdpChannel channel_;
  std::string why_;
};

TEST_F(XrdpChannelServerTest, AsksForTheChannelByNameAndThenCarriesBytesBothWays) {
  test::FakeChannelServer server(Path());
  ASSERT_TRUE(server.Ok());
  ASSERT_EQ(OpenAt({Path("missing"), Path()}), XrdpChannel::Open::kOpen) << why_;
  const auto peer = server.Next();
  ASSERT_NE(peer, nullptr);
  const test::Bytes request = {22, 0,   0,   0,   0,   0,   0,   0, 6, 0, 0,
                               0,  'V', 'o', 'r', 'l', 'i', 'x', 0, 0, 0, 0};
  EXPECT_EQ(peer->Request(), std::string(request.begin(), request.end()));

  ASSERT_TRUE(channel_.Write(Hello(11)));
  EXPECT_EQ(peer->Messages(1), std::vector<std::string>{Hello(11)});
  peer->Send(KeyboardWord(2));
  pollfd ready{channel_.Fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 2000), 1);
  char buffer[64];
  const ssize_t n = channel_.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), KeyboardWord(2));
  EXPECT_EQ(channel_.Read(buffer, sizeof buffer), 0) << "nothing more is waiting";

  peer->Drop();
  ASSERT_EQ(::poll(&ready, 1, 2000), 1);
  EXPECT_EQ(channel_.Read(buffer, sizeof buffer), -1);
  EXPECT_FALSE(channel_.IsOpen());
  EXPECT_FALSE(channel_.Write(Hello(11)));
}

TEST_F(XrdpChannelServerTest, TellsARefusalFromAMissingServerAndAStrangeAnswer) {
  EXPECT_EQ(OpenAt({Path()}), XrdpChannel::Open::kNoServer);
  EXPECT_NE(why_.find(Path()), std::string::npos) << why_;

  test::FakeChannelServer server(Path(), {1, 7});
  ASSERT_TRUE(server.Ok());
  EXPECT_EQ(OpenAt({Path()}), XrdpChannel::Open::kRefused);
  EXPECT_EQ(why_, "the client has no channel Vorlix");
  EXPECT_EQ(OpenAt({Path()}), XrdpChannel::Open::kFailed);
  EXPECT_EQ(why_, "the channel server answered 7");
  EXPECT_FALSE(channel_.IsOpen());
}

}  // namespace
}  // namespace vorlix::agent
