#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/ChannelMessageText.h"
#include "common/ChannelProtocol.h"
#include "inputdev/InputUnits.h"

namespace vorlix::test {

// One input unit of a chInput the test server recorded.
struct RecordedUnit {
  uint32_t sequence = 0;  // of the message it came in
  uint32_t type = 0;
  int32_t dx = 0;  // mouse
  int32_t dy = 0;
  uint32_t mouseFlags = 0;
  uint16_t scan = 0;  // keyboard
  uint32_t keyFlags = 0;
};

// Every unit of every chInput among the server's "type=T len=L HEX" lines, in order.
inline std::vector<RecordedUnit> RecordedInput(const std::vector<std::string>& lines) {
  std::vector<RecordedUnit> units;
  for (const std::string& line : lines) {
    if (!line.starts_with("type=" + std::to_string(chInput) + " ")) continue;
    const auto message = ParseHex(line.substr(line.rfind(' ') + 1));
    if (!message || message->size() < kChannelHeaderSize + 4) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(message->data());
    const auto sequence = ReadField<uint32_t>(bytes, kChannelHeaderSize);
    for (size_t at = kChannelHeaderSize + 4; at + kUnitSize <= message->size(); at += kUnitSize) {
      const uint8_t* unit = bytes + at;
      units.push_back({sequence, ReadField<uint32_t>(unit, kUnitType),
                       ReadField<int32_t>(unit, kMouseDx), ReadField<int32_t>(unit, kMouseDy),
                       ReadField<uint32_t>(unit, kMouseFlags), ReadField<uint16_t>(unit, kKeyScan),
                       ReadField<uint32_t>(unit, kKeyFlags)});
    }
  }
  return units;
}

// The keyboard units as "SCAN" for a press and "SCAN^" for a release, space-separated (hex).
inline std::string KeyStrokes(const std::vector<RecordedUnit>& units) {
  std::ostringstream out;
  for (const RecordedUnit& unit : units) {
    if (unit.type != kUnitTypeKeyboard) continue;
    out << (out.tellp() > 0 ? " " : "") << std::hex << unit.scan
        << ((unit.keyFlags & KEYEVENTF_KEYUP) != 0 ? "^" : "");
  }
  return out.str();
}

}  // namespace vorlix::test
