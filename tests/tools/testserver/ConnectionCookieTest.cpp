#include "tools/testserver/ConnectionCookie.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "tests/support/CaseName.h"

namespace vorlix::testserver {
namespace {

// A negotiation request for TLS, which FreeRDP's client sends after the cookie line.
const std::string kNegotiation("\x01\x00\x08\x00\x01\x00\x00\x00", 8);

// A connection request: TPKT and X.224 headers, `line` and `tail`.
std::string Request(const std::string& line, const std::string& tail = kNegotiation) {
  const size_t length = 11 + line.size() + tail.size();
  const std::string header = {3,
                              0,
                              static_cast<char>(length >> 8),
                              static_cast<char>(length & 0xFF),
                              static_cast<char>(length - 5),
                              static_cast<char>(0xE0),
                              0,
                              0,
                              0,
                              0,
                              0};
  return header + line + tail;
}

std::string WithByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

const std::string kCookieRequest = Request("Cookie: mstshash=desk1\r\n");
// The cookie that makes the request as long as the bound allows.
const std::string kLongestCookie(ConnectionCookie::kMaxRequest - kCookieRequest.size() + 5, 'x');
// A TPKT header announcing one byte more than the bound; nothing is to be waited for.
const std::string kTooLongHeader = {3, 0, (ConnectionCookie::kMaxRequest + 1) >> 8,
                                    (ConnectionCookie::kMaxRequest + 1) & 0xFF};

struct CookieCase {
  const char* name;
  std::string received;
  // Nothing while the request is not whole.
  std::optional<std::string> announced;
};

void PrintTo(const CookieCase& c, std::ostream* out) { *out << c.name; }

const CookieCase kCases[] = {
    {"cookie", kCookieRequest, "cookie mstshash=desk1"},
    {"routing token", Request("Cookie: msts=3640205228.15629.0000\r\n"),
     "routing token msts=3640205228.15629.0000"},
    {"no line", Request(""), "no cookie"},
    {"line of another kind", Request("Cookie: other=desk1\r\n"), "no cookie"},
    {"part of the TPKT header", kCookieRequest.substr(0, 3), std::nullopt},
    {"length beyond what arrived", kCookieRequest.substr(0, kCookieRequest.size() - 1),
     std::nullopt},
    {"length at the bound", Request("Cookie: mstshash=" + kLongestCookie + "\r\n"),
     "cookie mstshash=" + kLongestCookie},
    {"length beyond the bound", kTooLongHeader, "no cookie"},
    {"control character", Request("Cookie: mstshash=de\x01sk\r\n"), "no cookie"},
    {"byte above ASCII", Request("Cookie: mstshash=d\xE9sk\r\n"), "no cookie"},
    {"line without CR LF", Request("Cookie: mstshash=desk1"), "no cookie"},
    {"CR LF only after the request", Request("Cookie: mstshash=desk1", "") + "\r\n", "no cookie"},
    {"data TPDU", WithByte(kCookieRequest, 5, static_cast<char>(0xF0)), "no cookie"},
    {"wrong length indicator", WithByte(kCookieRequest, 4, 6), "no cookie"},
    {"TLS before any request", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xFC\x03\x03", 11),
     "no cookie"},
};

class ConnectionCookieTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(ConnectionCookieTest, ReadsTheLineAfterTheRequestHeader) {
  const CookieCase& c = GetParam();
  const auto cookie = ConnectionCookie::Read(
      std::span(reinterpret_cast<const uint8_t*>(c.received.data()), c.received.size()));
  std::optional<std::string> announced;
  if (cookie) announced = cookie->Describe();
  EXPECT_EQ(announced, c.announced);
}

INSTANTIATE_TEST_SUITE_P(Requests, ConnectionCookieTest, ::testing::ValuesIn(kCases),
                         test::CaseName());

}  // namespace
}  // namespace vorlix::testserver
