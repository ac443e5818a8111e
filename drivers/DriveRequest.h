#pragma once

#include <cstdint>
#include <string>

#include "platform/devices/InputRecords.h"

namespace vorlix::drivers {

// A plug, unplug or input request of vorlixinput, taken apart (see InputProtocol.h).
struct DriveRequest {
  DeviceKind kind{};
  bool ps2 = false;  // plug only
  std::string name;
  const unsigned char* records = nullptr;  // input only: `count` whole records of the kind
  uint32_t count = 0;
};

// 0, or 13 when the payload of `op` breaks its layout. Touches nothing but `out`.
uint32_t ParseDriveRequest(uint32_t op, const unsigned char* payload, uint32_t length,
                           DriveRequest& out);

}  // namespace vorlix::drivers
