#include "drivers/EvdevDeviceName.h"

#include <algorithm>

#include "platform/system/PlainName.h"

namespace vorlix::drivers {

namespace {

constexpr size_t kMaxName = 64;

char Plain(char c) { return platform::IsPlainNameChar(c) ? c : '_'; }

std::string Identity(const std::string& phys, const std::string& uniq, const std::string& node) {
  if (phys.empty() && uniq.empty()) return node;
  if (phys.empty() || uniq.empty()) return phys + uniq;
  return phys + "-" + uniq;
}

// Plain characters, cut to leave room for the kind's ending.
std::string Finish(std::string name, InterfaceRegistry::Kind kind) {
  const std::string suffix = kind == InterfaceRegistry::Kind::kMouse ? ".mouse" : ".kbd";
  std::ranges::transform(name, name.begin(), Plain);
  name.resize(std::min(name.size(), kMaxName - suffix.size()));
  return name + suffix;
}

}  // namespace

std::string EvdevDeviceName(const std::string& phys, const std::string& uniq,
                            const std::string& node, InterfaceRegistry::Kind kind) {
  return Finish("evdev-" + Identity(phys, uniq, node), kind);
}

std::string UsbDeviceName(const std::string& bus, const std::string& port, const std::string& extra,
                          InterfaceRegistry::Kind kind) {
  std::string name = "evdev-usb" + bus + "-" + port;
  if (!extra.empty()) name += "-" + extra;
  return Finish(name, kind);
}

}  // namespace vorlix::drivers
