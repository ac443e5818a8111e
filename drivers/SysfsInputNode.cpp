#include "drivers/SysfsInputNode.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace vorlix::drivers {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxAttribute = 256;
constexpr size_t kMaxName = 64;
constexpr size_t kMaxPort = 32;  // seven tiers of hubs with three-digit ports fit

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first line of an attribute, at most kMaxAttribute bytes of it; empty when it is missing
// or no plain file (a stand-in tree could hold a pipe, which would block the read).
std::string ReadAttribute(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(kMaxAttribute, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text.substr(0, text.find('\n'));
}

bool IsEventNode(const std::string& file) {
  const std::string number = file.substr(std::min(file.size(), size_t{5}));
  return file.starts_with("event") && !number.empty() && number.size() <= 6 &&
         std::ranges::all_of(number, IsDigit);
}

bool IsBusNumber(const std::string& text) {
  return !text.empty() && text.size() <= 3 && std::ranges::all_of(text, IsDigit);
}

// Digits with single dots between, such as "2.1".
bool IsPortPath(const std::string& text) {
  return !text.empty() && text.size() <= kMaxPort && IsDigit(text.front()) &&
         IsDigit(text.back()) && text.find("..") == std::string::npos &&
         std::ranges::all_of(text, [](char c) { return IsDigit(c) || c == '.'; });
}

bool IsWithin(const fs::path& path, const fs::path& root) {
  const auto [rootEnd, pathAt] = std::ranges::mismatch(root, path);
  return rootEnd == root.end();
}

// The USB device the input device belongs to: the nearest folder up to the sysfs root with a
// bus number and a port path. Those must look like what the kernel writes, or there is none.
void FindUsbDevice(const fs::path& input, const fs::path& root, SysfsInputNode& out) {
  for (fs::path folder = input; folder != root && IsWithin(folder, root);
       folder = folder.parent_path()) {
    std::error_code error;
    if (!fs::exists(folder / "busnum", error) || !fs::exists(folder / "devpath", error)) continue;
    const std::string bus = ReadAttribute(folder / "busnum");
    const std::string port = ReadAttribute(folder / "devpath");
    if (!IsBusNumber(bus) || !IsPortPath(port)) return;
    out.usbBus = bus;
    out.usbPort = port;
    const std::string product = PrintableName(ReadAttribute(folder / "product"));
    if (!product.empty()) out.name = product;
    return;
  }
}

}  // namespace

std::string PrintableName(std::string text) {
  std::ranges::replace_if(
      text, [](char c) { return c < ' ' || c > '~'; }, '_');
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  text.resize(std::min(text.size(), kMaxName));
  return text;
}

int ReadSysfsInputNode(const std::string& root, const std::string& file, SysfsInputNode& out) {
  if (!IsEventNode(file)) return EINVAL;
  std::error_code error;
  const fs::path sysfs = fs::canonical(root, error);
  if (error) return ENOENT;
  const fs::path input = fs::canonical(sysfs / "class" / "input" / file / "device", error);
  if (error || !IsWithin(input, sysfs) || !fs::is_directory(input, error)) return ENOENT;
  out = {};
  out.name = PrintableName(ReadAttribute(input / "name"));
  out.phys = ReadAttribute(input / "phys");
  out.uniq = ReadAttribute(input / "uniq");
  FindUsbDevice(input, sysfs, out);
  return 0;
}

}  // namespace vorlix::drivers
