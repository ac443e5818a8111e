#pragma once

#include <string>

namespace vorlix::test {

// "127.0.0.1:PORT", as the control takes a server.
inline std::u16string LoopbackAddress(int port) {
  const std::string address = "127.0.0.1:" + std::to_string(port);
  return {address.begin(), address.end()};
}

}  // namespace vorlix::test
