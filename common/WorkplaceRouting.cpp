#include "common/WorkplaceRouting.h"

#include <algorithm>

#include "common/SettingsKeys.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"

namespace vorlix {

namespace {

constexpr size_t kMaxCookie = 64;
constexpr size_t kMaxServer = 255;

// What a connection request line and a host name both take without harm.
bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-' || c == ':';
}

std::string Plain(const std::string& text, size_t maxLength) {
  if (text.size() > maxLength || !std::ranges::all_of(text, IsPlain)) return {};
  return text;
}

// The value `name` under `key` when it is plain text of at most `maxLength`; else empty.
std::string ReadPlain(const char* key, const std::string& name, size_t maxLength) {
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (name.empty() || !reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return {};
  try {
    return Plain(reg.ReadString(name), maxLength);
  } catch (const platform::ERegistryException&) {
    return {};
  }
}

// The machine's and the monitor's names, anything else turned into '_', cut to the cookie's length.
std::string MadeCookie(const std::string& host, const std::string& monitor) {
  std::string cookie = host + "-" + monitor;
  std::ranges::replace_if(
      cookie, [](char c) { return !IsPlain(c) || c == ':'; }, '_');
  cookie.resize(std::min(cookie.size(), kMaxCookie));
  return cookie;
}

}  // namespace

std::string WorkplaceRouting::LoadBalanceInfo() const { return "Cookie: mstshash=" + cookie; }

WorkplaceRouting WorkplaceRouting::Read(const std::string& monitor, const std::string& host) {
  WorkplaceRouting routing{ReadPlain(kServersKey, monitor, kMaxServer),
                           ReadPlain(kCookiesKey, monitor, kMaxCookie)};
  if (routing.cookie.empty()) routing.cookie = MadeCookie(host, monitor);
  return routing;
}

}  // namespace vorlix
