#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace vorlix::test {

// One line of `vorlixinput devices`: the devices in the programs' numbering.
struct ListedDevice {
  std::string kind;  // "keyboard" or "mouse"
  std::string id;
  std::string path;
};

inline std::vector<ListedDevice> ListedDevices() {
  std::vector<ListedDevice> devices;
  std::istringstream lines(RunTool(std::string(VORLIXINPUT) + " devices").output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ListedDevice device;
    std::string present;
    fields >> device.kind >> device.id >> present >> device.path;
    devices.push_back(device);
  }
  return devices;
}

// The lamps column of the listed keyboard named `name` (a virtual one): "-" or the lit lamps,
// e.g. "num,caps".
inline std::string ListedLamps(const std::string& name) {
  const std::string devices = RunTool(std::string(VORLIXINPUT) + " devices").output;
  const size_t line = devices.find("#vorlix&" + name + "#");
  if (line == std::string::npos) return "no keyboard " + name;
  const size_t end = devices.find('\n', line);
  const size_t tab = devices.rfind('\t', end);
  return devices.substr(tab + 1, end - tab - 1);
}

// The listed device of `kind` whose path names `name`; an id of -1 when there is none.
inline ListedDevice FindListed(const std::string& kind, const std::string& name) {
  for (const auto& device : ListedDevices()) {
    if (device.kind == kind && device.path.find(name) != std::string::npos) return device;
  }
  return {kind, "-1", ""};
}

}  // namespace vorlix::test
