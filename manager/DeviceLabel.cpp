#include "manager/DeviceLabel.h"

namespace vorlix {

std::string DeviceLabel(const InpDevInfo& device) {
  if (device.Name.empty()) return device.Path;
  if (device.Port.empty()) return device.Name;
  return device.Name + " (USB port " + device.Port + ")";
}

}  // namespace vorlix
