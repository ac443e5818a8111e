#include "platform/devices/InputServiceProbe.h"

#include "platform/devices/FrameSocket.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix::platform {

uint32_t ProbeInputService() {
  Handle socket;
  if (const uint32_t r = ConnectToInputService(socket); r != 0) return r;
  // An open of no name: a service that lets us in finds no such device.
  uint32_t sequence = 0;
  switch (const uint32_t r = Transact(socket.Get(), sequence, input_protocol::kOpen, "", 0)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_TIMEOUT:
      return r;
    case ERROR_DEVICE_NOT_CONNECTED:
      return ERROR_FILE_NOT_FOUND;
    default:
      return 0;
  }
}

}  // namespace vorlix::platform
