#include "drivers/SysfsInputNode.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/devices/SysfsUsbDevice.h"

namespace vorlix::drivers {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxName = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsEventNode(const std::string& file) {
  const std::string number = file.substr(std::min(file.size(), size_t{5}));
  return file.starts_with("event") && !number.empty() && number.size() <= 6 &&
         std::ranges::all_of(number, IsDigit);
}

// The USB device the input device belongs to, with its product's name when it has one.
void FindUsbDevice(const fs::path& input, const fs::path& root, SysfsInputNode& out) {
  const std::optional<platform::SysfsUsbDevice> usb = platform::FindSysfsUsbDevice(input, root);
  if (!usb) return;
  out.usbBus = usb->bus;
  out.usbPort = usb->port;
  const std::string product = PrintableName(platform::ReadSysfsAttribute(usb->folder / "product"));
  if (!product.empty()) out.name = product;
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
  if (error || !platform::IsWithinFolder(input, sysfs) || !fs::is_directory(input, error)) {
    return ENOENT;
  }
  out = {};
  out.name = PrintableName(platform::ReadSysfsAttribute(input / "name"));
  out.phys = platform::ReadSysfsAttribute(input / "phys");
  out.uniq = platform::ReadSysfsAttribute(input / "uniq");
  FindUsbDevice(input, sysfs, out);
  return 0;
}

}  // namespace vorlix::drivers
