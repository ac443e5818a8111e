#include "tools/testserver/ConnectionCookie.h"

#include <algorithm>
#include <string_view>

namespace vorlix::testserver {

namespace {

using Kind = ConnectionCookie::Kind;

constexpr uint8_t kTpktVersion = 3;
constexpr size_t kTpktHeader = 4;
// The TPKT header, then the X.224 length indicator, code, references and class.
constexpr size_t kRequestHeader = kTpktHeader + 7;
// The length indicator leaves out the TPKT header and itself.
constexpr size_t kUncountedBytes = kTpktHeader + 1;
constexpr uint8_t kConnectionRequestCode = 0xE0;

struct CookiePrefix {
  std::string_view text;
  Kind kind;
};

constexpr CookiePrefix kPrefixes[] = {
    {"Cookie: mstshash=", Kind::kCookie},
    {"Cookie: msts=", Kind::kRoutingToken},
};

bool IsPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The cookie line at the start of what follows the request's header.
ConnectionCookie ReadLine(std::string_view rest) {
  for (const CookiePrefix& prefix : kPrefixes) {
    if (!rest.starts_with(prefix.text)) continue;
    const size_t end = rest.find("\r\n", prefix.text.size());
    if (end == std::string_view::npos) return {};
    const std::string_view value = rest.substr(prefix.text.size(), end - prefix.text.size());
    if (!IsPrintable(value)) return {};
    return {prefix.kind, std::string(value)};
  }
  return {};
}

}  // namespace

std::optional<ConnectionCookie> ConnectionCookie::Read(std::span<const uint8_t> received) {
  if (received.size() < kTpktHeader) return std::nullopt;
  const size_t length = (size_t{received[2]} << 8) | received[3];
  if (received[0] != kTpktVersion || length < kRequestHeader || length > kMaxRequest) {
    return ConnectionCookie{};
  }
  if (received.size() < length) return std::nullopt;
  if (received[kTpktHeader] != length - kUncountedBytes ||
      (received[kTpktHeader + 1] & 0xF0) != kConnectionRequestCode) {
    return ConnectionCookie{};
  }
  const auto* rest = reinterpret_cast<const char*>(received.data()) + kRequestHeader;
  return ReadLine(std::string_view(rest, length - kRequestHeader));
}

std::string ConnectionCookie::Describe() const {
  if (kind == Kind::kCookie) return "cookie mstshash=" + value;
  if (kind == Kind::kRoutingToken) return "routing token msts=" + value;
  return "no cookie";
}

}  // namespace vorlix::testserver
