#pragma once

#include <string>
#include <vector>

namespace vorlix::drivers {

// What the service publishes about a device beside its path, for the people who bind it.
struct DeviceDescription {
  std::string name;                      // the product's name, or a virtual device's own name
  std::string bus;                       // the USB bus number, such as "2"; empty off USB
  std::string port;                      // the USB port path, such as "2.1"; empty off USB
  std::vector<std::string> formerPaths;  // paths earlier builds gave it
};

}  // namespace vorlix::drivers
