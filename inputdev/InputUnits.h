#pragma once

#include <cstdint>

#include "platform/devices/InputRecords.h"

// Turning the input service's raw records into input units.
namespace vorlix {

// The one virtual key a unit carries: Pause, which has no scan code of its own.
inline constexpr uint16_t VK_PAUSE = 0x13;

// Convert one raw record into one unit. The record is read completely before the unit is
// written, so the unit may overlap the record it comes from. Any thread; no allocation.
void MouseRecordToUnit(const uint8_t* record, uint8_t* unit);
void KeyboardRecordToUnit(const uint8_t* record, uint8_t* unit);

}  // namespace vorlix
