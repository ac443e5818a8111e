#include "tools/testserver/CookiePeek.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <thread>

#include "tools/testserver/Timer.h"

namespace vorlix::testserver {

namespace {

using std::chrono::milliseconds;

// A client sends its request as soon as it is connected.
constexpr milliseconds kPeekDeadline{2000};
// Before looking again at a request that came in parts: a peeked socket stays readable.
constexpr milliseconds kPeekPause{10};

}  // namespace

ConnectionCookie PeekConnectionCookie(int socket) {
  std::array<uint8_t, ConnectionCookie::kMaxRequest> received;
  const Clock::time_point deadline = Clock::now() + kPeekDeadline;
  for (;;) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    pollfd ready{socket, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    const ssize_t got = ::recv(socket, received.data(), received.size(), MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0) return {};
    const auto cookie = ConnectionCookie::Read({received.data(), static_cast<size_t>(got)});
    if (cookie) return *cookie;
    std::this_thread::sleep_for(kPeekPause);
  }
}

}  // namespace vorlix::testserver
