#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace vorlix::test {

// A loopback port of the system's choosing, bound for as long as the object lives to a socket
// that never listens, so that no other server, of this test or one running beside it, gets it
// meanwhile. Port() is 0 when no port could be had.
//   kRefusing: a connect to it is refused at once.
//   kForServer: bound with SO_REUSEADDR, so that a server binding it with SO_REUSEADDR too, as
//     FreeRDP's listener and xrdp do, can listen on it; for servers that cannot pick a port of
//     their own and tell it.
class HeldLoopbackPort {
 public:
  enum class Use { kRefusing, kForServer };

  explicit HeldLoopbackPort(Use use) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (socket_ < 0) return;
    const int on = 1;
    if (use == Use::kForServer) ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~HeldLoopbackPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  HeldLoopbackPort(const HeldLoopbackPort&) = delete;
  HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:PORT", as a server address is written.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

}  // namespace vorlix::test
