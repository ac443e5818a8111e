#include "drivers/EvdevNodeGroups.h"

#include <algorithm>
#include <utility>

#include "drivers/EvdevDeviceName.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix::drivers {

namespace {

using Kind = DeviceHub::Kind;

bool OnUsb(const EvdevNode& node) { return !node.sysfs.usbPort.empty(); }

// What the nodes of one device agree on.
std::string Identity(Kind kind, const EvdevNode& node) {
  const SysfsInputNode& s = node.sysfs;
  if (!OnUsb(node)) return EvdevDeviceName(s.phys, s.uniq, node.file, kind);
  return "usb " + s.usbBus + " " + s.usbPort + " " + s.uniq + (kind == Kind::kMouse ? " m" : " k");
}

// The path the node's half had while devices were named after phys and serial number.
std::string FormerPath(Kind kind, const EvdevNode& node) {
  return DeviceHub::DevicePath(
      kind, EvdevDeviceName(node.sysfs.phys, node.sysfs.uniq, node.file, kind), node.ps2);
}

}  // namespace

uint32_t EvdevNodeGroups::Add(int fd, const EvdevNode& node) {
  if (pumps_.contains(fd)) return ERROR_ALREADY_EXISTS;
  const std::string keyboard = node.keyboard ? Join(fd, Kind::kKeyboard, node) : "";
  const std::string mouse = node.mouse ? Join(fd, Kind::kMouse, node) : "";
  // Read before its devices are plugged: one bound before it went away is grabbed as it comes.
  pumps_.try_emplace(fd, hub_, fd, keyboard, mouse);
  uint32_t r = (node.keyboard && keyboard.empty()) || (node.mouse && mouse.empty())
                   ? ERROR_ALREADY_EXISTS
                   : 0;
  for (const std::string& name : {keyboard, mouse}) {
    if (r == 0 && !name.empty()) r = Publish(name, node);
  }
  if (r != 0) Remove(fd);
  return r;
}

// Finds the device the node's half belongs to, or starts one; empty when no name is free.
std::string EvdevNodeGroups::Join(int fd, Kind kind, const EvdevNode& node) {
  const std::string identity = Identity(kind, node);
  auto device = std::ranges::find_if(
      devices_, [&](const auto& entry) { return entry.second.identity == identity; });
  if (device == devices_.end()) {
    const std::string name = FreeName(kind, node);
    if (name.empty()) return name;
    DeviceDescription description;
    description.name = node.sysfs.name;
    description.bus = node.sysfs.usbBus;
    description.port = node.sysfs.usbPort;
    device =
        devices_.emplace(name, Device{kind, identity, std::move(description), {}, false}).first;
  }
  device->second.nodes.insert(fd);
  return device->first;
}

std::string EvdevNodeGroups::FreeName(Kind kind, const EvdevNode& node) const {
  const SysfsInputNode& s = node.sysfs;
  std::vector<std::string> names;
  if (!OnUsb(node)) {
    names = {EvdevDeviceName(s.phys, s.uniq, node.file, kind)};
  } else {
    names = {UsbDeviceName(s.usbBus, s.usbPort, "", kind)};
    if (!s.uniq.empty()) names.push_back(UsbDeviceName(s.usbBus, s.usbPort, s.uniq, kind));
    names.push_back(UsbDeviceName(s.usbBus, s.usbPort, node.file, kind));
  }
  const auto free = std::ranges::find_if(
      names, [&](const std::string& name) { return !devices_.contains(name); });
  return free == names.end() ? "" : *free;
}

// Plugs a device at its first node; a later node that adds a former path describes it anew.
uint32_t EvdevNodeGroups::Publish(const std::string& name, const EvdevNode& node) {
  Device& device = devices_.at(name);
  const std::string former = FormerPath(device.kind, node);
  auto& formerPaths = device.description.formerPaths;
  const bool known = former == DeviceHub::DevicePath(device.kind, name, node.ps2) ||
                     std::ranges::find(formerPaths, former) != formerPaths.end();
  if (!known) formerPaths.push_back(former);
  if (!device.plugged) {
    const uint32_t r = hub_.Plug(device.kind, name, node.ps2, device.description);
    device.plugged = r == 0;
    return r;
  }
  return known ? 0 : hub_.Describe(name, device.description);
}

void EvdevNodeGroups::Remove(int fd) {
  const auto pump = pumps_.find(fd);
  if (pump == pumps_.end()) return;
  const std::string keyboard = pump->second.KeyboardName();
  const std::string mouse = pump->second.MouseName();
  pumps_.erase(pump);
  for (const std::string& name : {keyboard, mouse}) {
    if (!name.empty()) Leave(fd, name);
  }
}

void EvdevNodeGroups::Leave(int fd, const std::string& name) {
  const auto device = devices_.find(name);
  if (device == devices_.end()) return;
  device->second.nodes.erase(fd);
  if (!device->second.nodes.empty()) return;
  const bool plugged = device->second.plugged;
  devices_.erase(device);
  if (plugged) hub_.Unplug(name);
}

bool EvdevNodeGroups::Drain(int fd, bool hungUp) {
  const auto pump = pumps_.find(fd);
  if (pump == pumps_.end()) return false;
  if (pump->second.Drain(hungUp)) return true;
  Remove(fd);
  return false;
}

std::vector<int> EvdevNodeGroups::NodesOf(const std::string& name) const {
  const auto device = devices_.find(name);
  if (device == devices_.end()) return {};
  return {device->second.nodes.begin(), device->second.nodes.end()};
}

bool EvdevNodeGroups::InUse(int fd) const {
  const auto pump = pumps_.find(fd);
  if (pump == pumps_.end()) return false;
  const auto& names = {pump->second.KeyboardName(), pump->second.MouseName()};
  return std::ranges::any_of(
      names, [&](const std::string& name) { return !name.empty() && hub_.InUse(name); });
}

}  // namespace vorlix::drivers
