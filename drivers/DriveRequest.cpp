#include "drivers/DriveRequest.h"

#include "platform/devices/InputProtocol.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix::drivers {

namespace protocol = platform::input_protocol;

uint32_t ParseDriveRequest(uint32_t op, const unsigned char* payload, uint32_t length,
                           DriveRequest& out) {
  if (length < 2 || payload[0] > static_cast<uint8_t>(DeviceKind::kMouse)) {
    return ERROR_INVALID_DATA;
  }
  out.kind = static_cast<DeviceKind>(payload[0]);
  const auto* name = reinterpret_cast<const char*>(payload + 2);
  if (op != protocol::kInput) {
    out.ps2 = op == protocol::kPlug && payload[1] != 0;
    out.name.assign(name, length - 2);
    return 0;
  }
  const uint32_t nameLength = payload[1];
  const uint32_t recordSize = RecordSize(out.kind);
  if (nameLength > length - 2 || (length - 2 - nameLength) % recordSize != 0) {
    return ERROR_INVALID_DATA;
  }
  out.name.assign(name, nameLength);
  out.records = payload + 2 + nameLength;
  out.count = (length - 2 - nameLength) / recordSize;
  return 0;
}

}  // namespace vorlix::drivers
