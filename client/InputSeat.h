#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "client/SessionInput.h"
#include "inputdev/TZephKbd.h"
#include "inputdev/TZephMou.h"
#include "platform/system/Event.h"

namespace vorlix {

// What the input thread works on: members of the terminal window, which outlives the thread.
// The main thread changes the device ids only while the connection is not up, which is when the
// thread leaves the devices alone; a binding run may take the devices during a session, so
// reads and closes of the handles are made under deviceLock.
struct InputSeat {
  const std::atomic<int8_t>& state;
  TZephKbd& kbd;
  TZephMou& mou;
  const std::atomic<int32_t>& kbdId;
  const std::atomic<int32_t>& mouId;
  const platform::Event& kbdEvent;
  const platform::Event& mouEvent;
  std::mutex& deviceLock;
  // A sequence word, then room for kMaxInputUnits units.
  uint8_t* inputBuffer;
  // Where the units go: the agent or the server.
  SessionInput& input;
};

}  // namespace vorlix
