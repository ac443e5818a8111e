#pragma once

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// What the tests need to start servers that are not ours: whether they accept yet, and their logs.
namespace vorlix::test {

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

}  // namespace vorlix::test
