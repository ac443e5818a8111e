#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/LoopbackAddress.h"
#include "tests/support/ToolProcess.h"

namespace vorlix::test {

// A socket bound to a free loopback port that never listens, with SO_REUSEADDR. While it is
// open the system gives that port to no one else (no bind to port 0, no outgoing connection),
// yet a server that binds the port with SO_REUSEADDR, as FreeRDP's listener and xrdp do, can
// listen on it. For servers that cannot pick a port of their own and tell it.
inline int HoldLoopbackPort(int& port) {
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(holder, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return holder;
}

// Whether something accepts connections on `address` ("127.0.0.1", "::1") and port now.
inline bool AcceptsOn(const std::string& address, int port) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return false;
  }
  const int probe = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool accepted = ::connect(probe, found->ai_addr, found->ai_addrlen) == 0;
  ::close(probe);
  ::freeaddrinfo(found);
  return accepted;
}

// Polls `ready` until it holds or the deadline passes; whether it held.
template <typename Ready>
bool WaitUntil(Ready ready, std::chrono::steady_clock::time_point deadline) {
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The whole text of a file; empty when it is missing.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// FreeRDP's shadow server sharing an X display of its own, on a held loopback port: TLS only,
// no authentication. The display is an Xvfb covered by one xterm that appends every line typed
// into it to `folder`/typed.txt. The server makes its certificate in `folder`/freerdp/shadow,
// so every instance has its own. Logs: `folder`/xvfb.log and shadow.log.
class ShadowServer {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit ShadowServer(const std::filesystem::path& folder) : typed_(folder / "typed.txt") {
    std::filesystem::create_directories(folder);
    holder_ = HoldLoopbackPort(port_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // -displayfd: Xvfb takes the first free number itself and prints it once it serves.
    // -noreset: else the shadow server's first connection, closed at once, resets the server
    // and its next one is refused.
    xvfb_.emplace("Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 " + std::to_string(kWidth) +
                  "x" + std::to_string(kHeight) + "x24 2>" + (folder / "xvfb.log").string());
    const auto number = xvfb_->ReadLine(std::chrono::seconds(10));
    if (!number || number->empty()) {
      error_ = "Xvfb did not start: " + FileText(folder / "xvfb.log");
      return;
    }
    display_ = ":" + *number;
    // Without a window manager the keyboard goes to the window under the pointer: the xterm
    // covers the screen, so it gets every key wherever the pointer is. cat writes each line as
    // soon as Return ends it.
    xterm_.emplace("xterm -display " + display_ + " -maximized +sb -e sh -c \"exec cat >> " +
                   typed_.string() + "\" 2>" + (folder / "xterm.log").string());
    if (!WaitUntil([&] { return std::filesystem::exists(typed_); }, deadline)) {
      error_ = "xterm did not start: " + FileText(folder / "xterm.log");
      return;
    }
    shadow_.emplace("env DISPLAY=" + display_ + " XDG_CONFIG_HOME=" + folder.string() +
                    " freerdp-shadow-cli /bind-address:127.0.0.1 /port:" + std::to_string(port_) +
                    " /sec:tls -auth >" + (folder / "shadow.log").string() + " 2>&1");
    if (!WaitUntil([&] { return AcceptsOn("127.0.0.1", port_); }, deadline)) {
      error_ = "freerdp-shadow-cli does not accept on port " + std::to_string(port_) + ": " +
               FileText(folder / "shadow.log");
      return;
    }
    ok_ = true;
  }
  ~ShadowServer() { ::close(holder_); }
  ShadowServer(const ShadowServer&) = delete;
  ShadowServer& operator=(const ShadowServer&) = delete;

  bool Ok() const { return ok_; }
  // What went wrong, with the failing program's log.
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::u16string Address() const { return LoopbackAddress(port_); }
  // The X display it shares, ":N".
  const std::string& Display() const { return display_; }
  // Every line typed into the xterm so far, each ended by a line feed.
  std::string Typed() const { return FileText(typed_); }

 private:
  std::filesystem::path typed_;
  int port_ = 0;
  int holder_ = -1;
  std::string display_;
  std::string error_;
  bool ok_ = false;
  // Destroyed in reverse: the server goes first, the X server last.
  std::optional<ToolProcess> xvfb_;
  std::optional<ToolProcess> xterm_;
  std::optional<ToolProcess> shadow_;
};

}  // namespace vorlix::test
