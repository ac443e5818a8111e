#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorlix::testserver {

// What a client announced in the line that may follow the header of its X.224 Connection
// Request: a cookie ("Cookie: mstshash=VALUE") that names it to a broker, or the routing token
// ("Cookie: msts=VALUE") that a redirection handed it.
struct ConnectionCookie {
  enum class Kind { kNone, kCookie, kRoutingToken };

  // The TPKT header and what an X.224 length indicator, one byte, can count after itself.
  static constexpr size_t kMaxRequest = 4 + 1 + 255;

  // The cookie line of the request that `received` begins with; nothing while the request has
  // not arrived whole. Bytes that are no connection request, or a line that is not printable
  // ASCII ended by CR LF within the request, announce no cookie.
  static std::optional<ConnectionCookie> Read(std::span<const uint8_t> received);

  // "cookie mstshash=VALUE", "routing token msts=VALUE" or "no cookie".
  std::string Describe() const;

  Kind kind = Kind::kNone;
  std::string value;
};

}  // namespace vorlix::testserver
