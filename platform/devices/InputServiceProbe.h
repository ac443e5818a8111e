#pragma once

#include <cstdint>

namespace vorlix::platform {

// Whether the input service runs and serves this process: 0; 2 when no service listens; 5 when
// it refuses this user (not root, not the service's user, not in the group input); 1460 when it
// does not answer within ServiceReplyMs(). One connection, let go at once. Any thread.
uint32_t ProbeInputService();

}  // namespace vorlix::platform
