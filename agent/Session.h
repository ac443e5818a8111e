#pragma once

#include <cstdint>

#include "agent/AgentMessages.h"

namespace vorlix::agent {

// Where the session's pointer is and how it looks.
struct CursorView {
  int32_t x = 0;
  int32_t y = 0;
  bool visible = true;
  // The pointer's image changed since the last look.
  bool changed = false;
  bool operator==(const CursorView&) const = default;
};

// The session the agent works in: it applies the client's input and tells what the client
// shows of it. The X11 session is XSession; tests have their own.
class Session {
 public:
  virtual ~Session() = default;

  // Identifies the session to the client; never 0 or -1.
  virtual uint32_t Number() const = 0;
  // chSessionStatus's word: ssReady, or the failure bits of what the session lacks.
  virtual uint32_t StatusWord() const = 0;
  virtual PointerSettings Ballistics() const = 0;
  // Bit 0 Scroll Lock, bit 1 Num Lock, bit 2 Caps Lock.
  virtual uint16_t Lamps() const = 0;
  virtual CursorView Look() = 0;

  virtual void Key(const KeyUnit& unit) = 0;
  virtual void Mouse(const MouseUnit& unit) = 0;
  // Lets go of every key and button the client holds down.
  virtual void ReleaseAll() = 0;
};

}  // namespace vorlix::agent
