#include "inputdev/DeviceKind.h"

#include "platform/devices/DeviceInterfaces.h"

namespace vorlix {

KindTraits TraitsOf(DeviceKind kind) {
  if (kind == DeviceKind::kMouse) {
    return {"SYSTEM\\CurrentControlSet\\Services\\movorlix",
            "SYSTEM\\CurrentControlSet\\Services\\movorlix\\Enum", platform::kMouseClassGuid};
  }
  return {"SYSTEM\\CurrentControlSet\\Services\\kbvorlix",
          "SYSTEM\\CurrentControlSet\\Services\\kbvorlix\\Enum", platform::kKeyboardClassGuid};
}

}  // namespace vorlix
