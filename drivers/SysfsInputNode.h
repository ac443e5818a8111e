#pragma once

#include <string>

namespace vorlix::drivers {

// What sysfs tells of one event node. Sysfs text is the device's own: every field is one line
// of bounded length, and the name keeps to printable characters.
struct SysfsInputNode {
  std::string name;     // the USB device's product name, else the input device's own
  std::string phys;     // where the input device hangs, as the kernel spells it
  std::string uniq;     // its serial number; often empty
  std::string usbBus;   // the USB bus number, such as "2"; empty for a device on no USB port
  std::string usbPort;  // the USB port path on that bus, such as "2.1"
};

// A device's name as people may see it: printable ASCII without the blanks around it, at most
// 64 characters.
std::string PrintableName(std::string text);

// Describes the event node `file` (such as "event3") from the sysfs tree at `root` ("/sys"):
// the input device <root>/class/input/<file>/device leads to, and the USB device it belongs to,
// the nearest folder above it with "busnum" and "devpath". 0, EINVAL for a file name that is no
// event node's, ENOENT when sysfs does not know the node.
int ReadSysfsInputNode(const std::string& root, const std::string& file, SysfsInputNode& out);

}  // namespace vorlix::drivers
