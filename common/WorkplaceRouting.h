#pragma once

#include <string>

namespace vorlix {

// Where a workplace connects and what it announces for a farm's load balancer to route by: its
// monitor's values under "Servers" and "Cookies" (names as in "Links").
struct WorkplaceRouting {
  std::string server;  // the workplace's own server ("host[:port]"); empty for "TsHostName"
  std::string cookie;  // the stored cookie, else one made of the machine's and the monitor's name

  // What a stored server may hold, as a regular expression.
  static constexpr char kServerPattern[] = "[A-Za-z0-9._:-]{0,255}";

  // The connection request's line for it: "Cookie: mstshash=<cookie>".
  std::string LoadBalanceInfo() const;

  // Values that are not text, or that hold other than [A-Za-z0-9._:-] (at most 64 characters for
  // a cookie, 255 for a server), count as not stored. `host`: the machine's name.
  static WorkplaceRouting Read(const std::string& monitor, const std::string& host);
};

}  // namespace vorlix
