#pragma once

#include "platform/devices/InputRecords.h"

namespace vorlix {

// What tells the two filter drivers and their devices apart.
struct KindTraits {
  const char* serviceKey;  // only tested: absent means the driver is not installed
  const char* changeKey;   // any change below it means devices came or went
  const char* classGuid;   // the device interface class
};

KindTraits TraitsOf(DeviceKind kind);

}  // namespace vorlix
