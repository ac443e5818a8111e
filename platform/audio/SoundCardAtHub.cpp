#include "platform/audio/SoundCardAtHub.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

#include "platform/devices/SysfsUsbDevice.h"

namespace vorlix::platform {

namespace fs = std::filesystem;

namespace {

// The number of a "cardN" entry; nothing for other names.
std::optional<unsigned> CardNumber(const std::string& name) {
  if (!name.starts_with("card") || name.size() == 4 || name.size() > 7) return std::nullopt;
  unsigned number = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data() + 4, end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

bool AtHub(const fs::path& card, const fs::path& root, const std::string& bus,
           const std::string& hub) {
  const std::optional<SysfsUsbDevice> usb = FindSysfsUsbDevice(card, root);
  return usb && usb->bus == bus && UsbHubPort(usb->port) == hub;
}

}  // namespace

std::string SoundCardAtHub(const std::string& sysfsRoot, const std::string& bus,
                           const std::string& port) {
  const std::string hub = UsbHubPort(port);
  std::error_code error;
  const fs::path root = fs::canonical(sysfsRoot, error);
  if (bus.empty() || hub.empty() || error) return {};
  std::optional<unsigned> best;
  fs::path found;
  // Read errors end the walk instead of throwing: a card that cannot be read is not there.
  for (fs::directory_iterator entry(root / "class/sound", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::optional<unsigned> number = CardNumber(entry->path().filename().string());
    if (!number || (best && *best < *number)) continue;
    std::error_code cardError;
    const fs::path card = fs::canonical(entry->path(), cardError);
    if (cardError || !IsWithinFolder(card, root) || !AtHub(card, root, bus, hub)) continue;
    best = number;
    found = card;
  }
  if (!best) return {};
  return "/" + found.lexically_relative(root).string();
}

}  // namespace vorlix::platform
