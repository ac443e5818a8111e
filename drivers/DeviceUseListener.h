#pragma once

#include <cstdint>
#include <string>

namespace vorlix::drivers {

// Told when a device of the hub starts or stops being in use, that is open by a client or bound
// to a workplace; a backend keeps a real device away from the local desktop meanwhile. Told too
// when a keyboard's lamps are set, which a backend shows on the real keyboard.
class DeviceUseListener {
 public:
  virtual ~DeviceUseListener() = default;
  virtual void UseChanged(const std::string& name, bool inUse) = 0;
  // `lamps`: bit 0 Scroll Lock, bit 1 Num Lock, bit 2 Caps Lock.
  virtual void LampsChanged(const std::string& name, uint16_t lamps) = 0;
};

}  // namespace vorlix::drivers
