#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace vorlix::test {

// A loopback port that refuses every connection for as long as the object lives: a socket bound
// to 127.0.0.1 on a port the system picks, without SO_REUSEADDR, that never listens. A connect
// to it is refused at once, and no other server, of this test or a test running beside it, can
// bind the port meanwhile. Port() is 0 when no port could be had.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusingLoopbackPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:PORT", as a server address is written.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

}  // namespace vorlix::test
