#pragma once

#include <cstdint>

namespace vorlix {

// Connection states; above DISCONNECTED counts as busy.
enum ConnectionState : int8_t {
  DISCONNECTED_BY_TIMEOUT = 0,
  DISCONNECTED_BY_ERROR = 1,
  DISCONNECTED = 2,
  START_CONNECT = 3,
  CONNECTING = 4,
  CONNECTED = 5,
  LOGGEDON = 6,
  DISCONNECTING = 7,
};

}  // namespace vorlix
