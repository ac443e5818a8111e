#include "platform/devices/SysfsUsbDevice.h"

#include <algorithm>
#include <fstream>

namespace vorlix::platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxAttribute = 256;
constexpr size_t kMaxPort = 32;  // seven tiers of hubs with three-digit ports fit

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBusNumber(const std::string& text) {
  return !text.empty() && text.size() <= 3 && std::ranges::all_of(text, IsDigit);
}

// Digits with single dots between, such as "2.1".
bool IsPortPath(const std::string& text) {
  return !text.empty() && text.size() <= kMaxPort && IsDigit(text.front()) &&
         IsDigit(text.back()) && text.find("..") == std::string::npos &&
         std::ranges::all_of(text, [](char c) { return IsDigit(c) || c == '.'; });
}

}  // namespace

std::string ReadSysfsAttribute(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(kMaxAttribute, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text.substr(0, text.find('\n'));
}

bool IsWithinFolder(const fs::path& path, const fs::path& root) {
  const auto [rootEnd, pathAt] = std::ranges::mismatch(root, path);
  return rootEnd == root.end();
}

std::optional<SysfsUsbDevice> FindSysfsUsbDevice(const fs::path& folder, const fs::path& root) {
  for (fs::path at = folder; at != root && IsWithinFolder(at, root); at = at.parent_path()) {
    std::error_code error;
    if (!fs::exists(at / "busnum", error) || !fs::exists(at / "devpath", error)) continue;
    SysfsUsbDevice device{at, ReadSysfsAttribute(at / "busnum"),
                          ReadSysfsAttribute(at / "devpath")};
    if (!IsBusNumber(device.bus) || !IsPortPath(device.port)) return std::nullopt;
    return device;
  }
  return std::nullopt;
}

std::string UsbHubPort(const std::string& port) {
  const size_t dot = port.rfind('.');
  return dot == std::string::npos ? std::string() : port.substr(0, dot);
}

}  // namespace vorlix::platform
