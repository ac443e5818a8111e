#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlix {

// One device of a kind's device registry.
struct InpDevInfo {
  int32_t Id = -1;       // assigned once per process from the registry's counter; never reused
  std::string Path;      // the device path: the device's identity, compared byte for byte
  bool Present = false;  // the interface was active at the last refresh
  std::string Name;      // the product's name, or a virtual device's own name; may be empty
  std::string Bus;       // the USB bus number, such as "2"; empty for a device on no USB port
  std::string Port;      // the USB port path on that bus, such as "2.1"; empty off USB
  std::vector<std::string> FormerPaths;  // paths earlier builds gave the device; they still find it
  uint16_t Lamps = 0;  // a keyboard's lamps (bit 0 Scroll, 1 Num, 2 Caps Lock) at the refresh
};

}  // namespace vorlix
