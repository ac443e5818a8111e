#pragma once

#include <cstdint>

#include "platform/rdp/RdpInput.h"

// Input units as the protocol's standard keyboard and mouse events, for a session without an
// agent. No allocation: the caller provides room for kMaxEventsPerUnit events.
namespace vorlix {

// A wheel turn of more than this many events' worth (255 steps each) is cut there.
inline constexpr uint32_t kMaxWheelEvents = 4;
// Five buttons pressed and released, then the wheel.
inline constexpr uint32_t kMaxEventsPerUnit = 10 + kMaxWheelEvents;

// A keyboard unit: its key by scan code, or the Pause key. The number of events (1).
uint32_t KeyUnitToEvents(const uint8_t* unit, platform::RdpInputEvent* out);
// A mouse unit's buttons (left, right, middle, 4, 5; each press before its release) and then
// its wheel, at (x, y); its motion is not looked at. The number of events.
uint32_t MouseUnitToEvents(const uint8_t* unit, int32_t x, int32_t y, platform::RdpInputEvent* out);
// A move of the pointer to (x, y).
platform::RdpInputEvent MoveEvent(int32_t x, int32_t y);

}  // namespace vorlix
