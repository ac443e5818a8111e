#pragma once

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// Debian's HAProxy on a loopback port of its own, in front of a farm of RDP servers ("ADDRESS:PORT"
// each), routing by what a connection request announces: a routing token ("Cookie: msts=...")
// goes to the server it names; anything else as `balance` says ("rdp-cookie": by the mstshash
// cookie's hash; "first": the first server).
class LoadBalancer {
 public:
  LoadBalancer(const std::filesystem::path& folder, const std::string& balance,
               const std::vector<std::string>& servers) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path config = folder / "haproxy.cfg";
    std::ofstream out(config);
    out << "global\n  maxconn 100\n"
        << "defaults\n  mode tcp\n  timeout connect 5s\n  timeout client 5m\n"
        << "  timeout server 5m\n"
        << "listen farm\n  bind " << address_ << "\n"
        << "  tcp-request inspect-delay 5s\n  tcp-request content accept if RDP_COOKIE\n"
        << "  persist rdp-cookie\n  balance " << balance << "\n";
    for (size_t n = 0; n < servers.size(); ++n)
      out << "  server s" << n << " " << servers[n] << "\n";
    out.close();
    process_.emplace("haproxy -db -f " + config.string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(ok_ = Listening()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  bool Ok() const { return ok_; }
  std::u16string Address() const { return {address_.begin(), address_.end()}; }

 private:
  // Whether something listens on the port, read from the kernel's table (a probe connection
  // would reach a server of the farm).
  bool Listening() const {
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", port_.Port());
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (local.ends_with(wanted) && state == "0A") return true;
    }
    return false;
  }

  HeldLoopbackPort port_{HeldLoopbackPort::Use::kForServer};
  std::string address_ = port_.Address();
  std::optional<ToolProcess> process_;
  bool ok_ = false;
};

// A routing token for the server at `address` (IPv4) and `port`, as brokers write it: the
// address's bytes and the port's, each read as a little-endian number.
inline std::string RoutingTokenFor(const std::string& address, uint16_t port) {
  in_addr bytes{};
  ::inet_pton(AF_INET, address.c_str(), &bytes);
  const uint32_t ip = bytes.s_addr;  // the bytes in network order, as the machine reads them
  const uint16_t swapped = static_cast<uint16_t>((port & 0xFF) << 8 | port >> 8);
  return std::to_string(ip) + "." + std::to_string(swapped) + ".0000";
}

}  // namespace vorlix::test
