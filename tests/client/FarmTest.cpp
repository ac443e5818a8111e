// A workplace in a farm of terminal servers: a broker's redirection is one attempt that logs on
// at its target, a routing token takes it through a load balancer, a redirection loop ends with
// its reason, the workplace's own server stands in for the settings' one, and its cookie keeps it
// on one host behind a balancer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "client/ConnectionState.h"
#include "common/SettingsKeys.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/support/LoadBalancer.h"
#include "tests/support/RecordedInput.h"
#include "tests/support/StoredValue.h"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using test::TestServer;

std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }

std::string Host() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

class FarmTest : public test::ClientWindowFixture {
 protected:
  // Server `name` with `options`, on `port` (0: a free one).
  TestServer& Server(const std::string& name, const std::string& options, int port = 0) {
    std::filesystem::create_directories(root_.Path() / name);
    TestServer& server = servers_.emplace_back(root_.Path() / name, options, port);
    EXPECT_TRUE(server.Ok()) << name;
    return server;
  }
  // Connects with Ctrl+Alt+Del; every state the window went through from the attempt's start
  // until it logged on.
  std::set<int> LogOnSeeingStates() {
    std::set<int> seen;
    PressCtrlAltDel();
    EXPECT_TRUE(test::RunEventsUntil([&] { return State() > DISCONNECTED; }));
    EXPECT_TRUE(test::RunEventsUntil([&] {
      seen.insert(State());
      return State() == LOGGEDON;
    })) << State();
    return seen;
  }
  // The lines a server has written on standard output so far. Called once the workplace has
  // logged on or the attempt has ended: a server writes its lines about a connection before it
  // answers, so they are there already.
  static std::vector<std::string> Lines(TestServer& server) {
    std::vector<std::string> lines;
    while (const auto line = server.ReadLine(200ms)) lines.push_back(*line);
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(
        lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  static std::string Typed(const TestServer& server) {
    return test::KeyStrokes(test::RecordedInput(server.Recorded()));
  }
  std::string Cookie() const { return "cookie mstshash=" + Host() + "-" + Monitor(); }
  // The servers behind one balancer answer to one name: they show the farm's one certificate.
  std::string FarmCertificate() const { return " --cert-dir " + (root_.Path() / "farm").string(); }

  std::list<TestServer> servers_;
};

constexpr const char* kHello = "23 23^ 12 12^ 26 26^ 26 26^ 18 18^";

TEST_F(FarmTest, ABrokersRedirectionIsOneAttemptThatLogsOnAtItsTarget) {
  TestServer& broker = Server("broker", "--redirect-to 127.0.0.2");
  TestServer& target = Server("target", "--bind 127.0.0.2", broker.Port());
  ShowWindowFor(broker.Address(), 60000, 60000);
  const std::set<int> seen = LogOnSeeingStates();
  EXPECT_FALSE(seen.contains(DISCONNECTED) || seen.contains(DISCONNECTED_BY_ERROR) ||
               seen.contains(DISCONNECTED_BY_TIMEOUT))
      << "no end between the two legs";
  Tool("type kbd hello");
  EXPECT_TRUE(test::RunEventsUntil([&] { return Typed(target) == kHello; })) << Typed(target);
  EXPECT_EQ(Typed(broker), "") << "the broker gets no input";
  const auto brokerLines = Lines(broker);
  EXPECT_TRUE(Has(brokerLines, Cookie())) << "the workplace's cookie reached the broker";
  EXPECT_TRUE(Has(brokerLines, "redirected to 127.0.0.2"));
  // The target's certificate is pinned under the target's own name.
  platform::RegistryKey pinned;
  EXPECT_EQ(platform::RegistryKey::Open(
                "Software\\Microsoft\\Terminal Server Client\\Servers\\" + Narrow(target.Address()),
                platform::KeyAccess::Read, false, pinned),
            0u);
}

TEST_F(FarmTest, ARoutingTokenTakesTheWorkplaceThroughTheLoadBalancerToItsTarget) {
  TestServer& target = Server("target", "--bind 127.0.0.2" + FarmCertificate());
  const std::string token =
      test::RoutingTokenFor("127.0.0.2", static_cast<uint16_t>(target.Port()));
  TestServer& broker =
      Server("broker", "--redirect-to 127.0.0.2 --routing-token " + token + FarmCertificate());
  const test::LoadBalancer balancer(root_.Path() / "haproxy", "first",
                                    {Narrow(broker.Address()), Narrow(target.Address())});
  ASSERT_TRUE(balancer.Ok());
  ShowWindowFor(balancer.Address(), 60000, 60000);
  const std::set<int> seen = LogOnSeeingStates();
  EXPECT_FALSE(seen.contains(DISCONNECTED)) << "no end between the two legs";
  Tool("type kbd hello");
  EXPECT_TRUE(test::RunEventsUntil([&] { return Typed(target) == kHello; })) << Typed(target);
  EXPECT_EQ(Typed(broker), "");
  EXPECT_TRUE(Has(Lines(broker), Cookie()));
  EXPECT_TRUE(Has(Lines(target), "routing token msts=" + token)) << "the token reached the target";
}

TEST_F(FarmTest, ARedirectionLoopEndsTheAttemptWithItsReason) {
  TestServer& broker = Server("broker", "--redirect-to 127.0.0.1");
  ShowWindowFor(broker.Address(), 60000, 60000);
  PressCtrlAltDel();
  ExpectEnd(DISCONNECTED);
  EXPECT_EQ(msgForm_.Lines(),
            (std::vector<std::string>{
                "Session Completed",
                "Too many redirections: the connection broker sent the connection round in a loop",
                test::kPrompt}));
  EXPECT_TRUE(ShowsError());
  const auto lines = Lines(broker);
  EXPECT_EQ(std::ranges::count_if(lines,
                                  [](const std::string& line) {
                                    return line.find("redirected to") != std::string::npos;
                                  }),
            5)
      << "five legs, the sixth refused";
}

TEST_F(FarmTest, TheWorkplacesOwnServerStandsInForTheSettingsOne) {
  TestServer& settings = Server("settings", "");
  TestServer& own = Server("own", "");
  test::StoreValue(kServersKey, Monitor(), Narrow(own.Address()));
  ShowWindowFor(settings.Address(), 60000, 60000);
  LogOnSeeingStates();
  Tool("type kbd hello");
  EXPECT_TRUE(test::RunEventsUntil([&] { return Typed(own) == kHello; })) << Typed(own);
  EXPECT_TRUE(Lines(settings).empty()) << "nothing reached the settings' server";
}

// Each of two cookies, connected three times through a balancer that routes by the cookie's
// hash, lands on the same host every time.
TEST_F(FarmTest, TheWorkplacesCookieKeepsItOnOneHostBehindALoadBalancer) {
  TestServer& first = Server("first", FarmCertificate());
  TestServer& second = Server("second", FarmCertificate());
  const test::LoadBalancer balancer(root_.Path() / "haproxy", "rdp-cookie",
                                    {Narrow(first.Address()), Narrow(second.Address())});
  ASSERT_TRUE(balancer.Ok());
  ShowWindowFor(balancer.Address(), 60000, 60000);
  for (const char* cookie : {"desk-a", "desk-b"}) {
    test::StoreValue(kCookiesKey, Monitor(), cookie);
    std::set<const TestServer*> hosts;
    for (int round = 0; round < 3; ++round) {
      LogOnSeeingStates();
      window_->RequestDisconnect();
      ExpectEnd(DISCONNECTED);
      ReleaseCtrlAltDel();
      for (TestServer* server : {&first, &second}) {
        if (Has(Lines(*server), std::string("cookie mstshash=") + cookie)) hosts.insert(server);
      }
    }
    EXPECT_EQ(hosts.size(), 1u) << cookie;
  }
}

}  // namespace
}  // namespace vorlix
