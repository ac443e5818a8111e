#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "client/HeldInput.h"
#include "common/ChannelProtocol.h"
#include "platform/rdp/RdpInput.h"

namespace vorlix {

struct CursorDrawing;

// The way a workplace's input reaches its session: as units for the session agent over the
// channel, or, on a connection where no agent has spoken (the "StandardInput" setting), as the
// protocol's own keyboard and mouse events. It notes what the session holds down, so that a
// device that goes, a connection the client ends or a binding run leaves nothing pressed there.
// The input thread sends, the main thread changes the path and lets go; one lock keeps them in
// order, always taken inside CursorLock.
class SessionInput {
 public:
  using ChannelSend = std::function<void(uint16_t type, const void* payload, uint16_t length)>;
  using EventSend = std::function<void(const platform::RdpInputEvent* events, uint32_t count)>;

  // `drawing` (may be null: no mouse input) outlives this.
  SessionInput(CursorDrawing* drawing, ChannelSend toAgent, EventSend toServer);

  // Main thread, before a connection starts: its path. Nothing is held any more.
  void Start(bool standard);
  bool Standard() const { return standard_; }
  // Main thread: the agent has spoken. What the standard path holds is let go there; the rest of
  // the connection's input goes to the agent.
  void SwitchToAgent();

  // Input thread: keyboard units as read, behind the room for their sequence word in `message`.
  void SendKeys(uint8_t* message, uint32_t count);
  // Input thread, CursorLock held: one mouse message at the cursor's position, then the unit's
  // buttons and wheel without its motion (null: the position only).
  void SendMouse(const uint8_t* unit);

  // Let go of what the session holds of the keyboard or the mouse. CursorLock not held.
  void ReleaseKeys();
  void ReleaseButtons();
  void ReleaseAll();

 private:
  void SendKeysLocked(uint8_t* message, uint32_t count);
  void SendMouseLocked(const uint8_t* unit);
  void ReleaseKeysLocked();
  void ReleaseButtonsLocked();

  CursorDrawing* drawing_;
  ChannelSend toAgent_;
  EventSend toServer_;
  std::mutex lock_;
  std::atomic<bool> standard_{false};
  HeldInput held_;
  platform::RdpInputEvent events_[kMaxInputUnits];
  // A sequence word and release units.
  alignas(4) uint8_t releases_[sizeof(uint32_t) + kMaxInputUnits * kInputUnitSize] = {};
};

}  // namespace vorlix
