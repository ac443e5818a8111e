#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drivers/DeviceDescription.h"
#include "drivers/DeviceHub.h"
#include "drivers/EvdevPump.h"
#include "drivers/SysfsInputNode.h"

namespace vorlix::drivers {

// One event node as the backend found it.
struct EvdevNode {
  std::string file;  // such as "event3"
  SysfsInputNode sysfs;
  bool keyboard = false;
  bool mouse = false;
  bool ps2 = false;
};

// The event nodes served, as the hub's devices. The nodes of one device, those that share a USB
// port and serial number (off USB: phys and serial number), make one hub device per half: it is
// plugged with its first node, read from all of them and unplugged with its last. A device on a
// USB port is named after the port; a second one present there at the same time with another
// serial number (a receiver with two keyboards) has the serial number added to its name.
class EvdevNodeGroups {
 public:
  explicit EvdevNodeGroups(DeviceHub& hub) : hub_(hub) {}

  // Serves the node read through `fd`, which it does not own. 0, or the hub's error for a half
  // that could not be plugged or described; nothing of the node stays then.
  uint32_t Add(int fd, const EvdevNode& node);
  // Takes the node out; a device whose last node it was is unplugged.
  void Remove(int fd);
  // Queues what waits on the node. False once the node is gone; it is taken out then.
  bool Drain(int fd, bool hungUp);

  // The nodes the hub device of this name is read from.
  std::vector<int> NodesOf(const std::string& name) const;
  // Whether a device the node feeds is in use, and so the node must be kept from the desktop.
  bool InUse(int fd) const;

 private:
  struct Device {
    DeviceHub::Kind kind;
    std::string identity;
    DeviceDescription description;
    std::set<int> nodes;
    bool plugged = false;
  };

  std::string Join(int fd, DeviceHub::Kind kind, const EvdevNode& node);
  std::string FreeName(DeviceHub::Kind kind, const EvdevNode& node) const;
  uint32_t Publish(const std::string& name, const EvdevNode& node);
  void Leave(int fd, const std::string& name);

  DeviceHub& hub_;
  std::map<std::string, Device> devices_;  // by hub name
  std::map<int, EvdevPump> pumps_;         // by descriptor
};

}  // namespace vorlix::drivers
