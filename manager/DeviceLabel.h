#pragma once

#include <string>

#include "inputdev/InpDevInfo.h"

namespace vorlix {

// How the grid names a device to the operator: "Product (USB port 2.1)" for a device on a USB
// port, its own name otherwise, and its path when the service gave no name.
std::string DeviceLabel(const InpDevInfo& device);

}  // namespace vorlix
