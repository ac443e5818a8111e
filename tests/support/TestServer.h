#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ReadLines.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// vorlix-testserver on a free loopback port (or the one given), recording what it receives in
// `folder`/record.txt and keeping its certificate in `folder`/cert.
class TestServer {
 public:
  TestServer(const std::filesystem::path& folder, const std::string& options = "", int port = 0)
      : record_(folder / "record.txt"),
        process_(std::string(VORLIX_TESTSERVER) + " --port " + std::to_string(port) + " --record " +
                 record_.string() + " --cert-dir " + (folder / "cert").string() + " " + options) {
    const auto line = process_.ReadLine(std::chrono::seconds(20));
    const std::string prefix = "listening on ";
    if (!line || !line->starts_with(prefix)) return;
    address_ = line->substr(prefix.size());
    port_ = std::stoi(address_.substr(address_.rfind(':') + 1));
  }

  bool Ok() const { return port_ > 0; }
  int Port() const { return port_; }
  // "ADDRESS:PORT" as it listens (127.0.0.1 unless --bind says otherwise).
  std::u16string Address() const { return {address_.begin(), address_.end()}; }
  // The messages it has received so far, one "type=T len=L HEX" line each.
  std::vector<std::string> Recorded() const { return ReadLines(record_.string()); }
  void Stop() { process_.Stop(); }
  // The next line it wrote on standard output after "listening on": per connection, the cookie
  // it announced, the keyboard layout, a redirection, the sound.
  std::optional<std::string> ReadLine(std::chrono::milliseconds within) {
    return process_.ReadLine(within);
  }

 private:
  std::filesystem::path record_;
  ToolProcess process_;
  std::string address_;
  int port_ = 0;
};

// A mouse chInput the agent answers: sequence 1, the position unit at (100, 50).
inline constexpr const char* kMouseInputHex =
    "240006000100000000000000640000003200000000000000008000000000000000000000";

}  // namespace vorlix::test
