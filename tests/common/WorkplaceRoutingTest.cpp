#include "common/WorkplaceRouting.h"

#include <gtest/gtest.h>

#include <string>

#include "common/SettingsKeys.h"
#include "tests/support/StoredValue.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

struct RoutingCase {
  const char* what;
  std::string server;  // stored under "Servers"; empty for none
  std::string cookie;  // stored under "Cookies"; empty for none
  std::string host;    // the machine's name
  std::string expectedServer;
  std::string expectedInfo;
};

TEST(WorkplaceRouting, ReadsTheWorkplacesServerAndCookieOrMakesOne) {
  const test::TempRoot root;
  const RoutingCase cases[] = {
      {"nothing stored", "", "", "pc-01", "", "Cookie: mstshash=pc-01-DUMMY1"},
      {"both stored", "ts2.lab:3390", "desk-7", "pc-01", "ts2.lab:3390", "Cookie: mstshash=desk-7"},
      {"a host name with other characters", "", "", "pc 01:\r\n", "",
       "Cookie: mstshash=pc_01___-DUMMY1"},
      {"a long host name is cut to 64", "", "", std::string(80, 'h'), "",
       "Cookie: mstshash=" + std::string(64, 'h')},
      {"a cookie that would break the request line", "", "desk\r\nX: y", "pc-01", "",
       "Cookie: mstshash=pc-01-DUMMY1"},
      {"a server with a blank", "ts2 lab", "", "pc-01", "", "Cookie: mstshash=pc-01-DUMMY1"},
  };
  for (const RoutingCase& c : cases) {
    test::StoreValue(kServersKey, "DUMMY1", c.server);
    test::StoreValue(kCookiesKey, "DUMMY1", c.cookie);
    const WorkplaceRouting routing = WorkplaceRouting::Read("DUMMY1", c.host);
    EXPECT_EQ(routing.server, c.expectedServer) << c.what;
    EXPECT_EQ(routing.LoadBalanceInfo(), c.expectedInfo) << c.what;
  }
}

}  // namespace
}  // namespace vorlix
