#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where a device hangs on USB, as sysfs tells it. Sysfs text is the device's own (and a stand-in
// tree's anything): every attribute is read as one bounded line and checked for the kernel's form.
namespace vorlix::platform {

struct SysfsUsbDevice {
  std::filesystem::path folder;  // the USB device's own folder
  std::string bus;               // the USB bus number, such as "2"
  std::string port;              // the port path on that bus, such as "2.1"
};

// The first line of an attribute, at most 256 bytes of it; empty when it is missing or no plain
// file (a stand-in tree could hold a pipe, which would block the read).
std::string ReadSysfsAttribute(const std::filesystem::path& file);

// Whether `path` lies at or below `root`; both canonical.
bool IsWithinFolder(const std::filesystem::path& path, const std::filesystem::path& root);

// The USB device `folder` belongs to: the nearest folder from `folder` up to `root` (both
// canonical) with "busnum" and "devpath". Nothing when there is none or its attributes do not
// look like what the kernel writes.
std::optional<SysfsUsbDevice> FindSysfsUsbDevice(const std::filesystem::path& folder,
                                                 const std::filesystem::path& root);

// The port path of the hub a device at `port` hangs on ("2.1" -> "2"); empty for a device on a
// root hub's own port, whose hub is the computer's.
std::string UsbHubPort(const std::string& port);

}  // namespace vorlix::platform
