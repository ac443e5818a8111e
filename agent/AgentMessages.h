#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/ChannelProtocol.h"
#include "platform/devices/InputRecords.h"

// The agent's side of the "Vorlix" channel: the messages it sends and the input it is sent.
// Shared by the session agent and the test server's scripted one.
namespace vorlix::agent {

// One channel message: header {MsgLength, MsgType}, then `payload`.
std::string ChannelMessage(uint16_t type, std::string_view payload = {});
// Little-endian 32-bit words, which is what every payload of the agent is made of.
std::string Words(std::initializer_list<uint32_t> words);

std::string Hello(uint32_t session);
std::string SessionStatus(uint32_t status);
// Threshold1, Threshold2, Acceleration, Speed.
using PointerSettings = std::array<int32_t, 4>;
std::string PointerSettingsMessage(const PointerSettings& settings);
// Bit 0 Scroll Lock, bit 1 Num Lock, bit 2 Caps Lock.
std::string KeyboardWord(uint16_t word);

struct CursorPosition {
  uint32_t sequence = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// A chCursorState: the answer to a mouse chInput, or a report of the agent's own.
std::string CursorState(const CursorPosition& position, bool redraw, bool visible = true);

// A chInput: the client's sequence number and 1 to kMaxInputUnits input units back to back.
struct InputMessage {
  uint32_t sequence = 0;
  std::string_view units;
};

// Nothing for any other message, and for a chInput without units, with a cut unit or with too
// many of them.
std::optional<InputMessage> ParseInput(std::string_view message);

// The fields of a keyboard unit that a session acts on.
struct KeyUnit {
  uint16_t vk = 0;
  uint16_t scan = 0;
  uint32_t flags = 0;
};

// The fields of a mouse unit that a session acts on; a position unit has kPositionUnitFlags.
struct MouseUnit {
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t mouseData = 0;
  uint32_t flags = 0;
};

// Calls `key` or `mouse` for each unit of `input` in order, skipping units of an unknown type.
template <class KeyAction, class MouseAction>
void ForEachUnit(const InputMessage& input, KeyAction&& key, MouseAction&& mouse) {
  for (size_t at = 0; at + kUnitSize <= input.units.size(); at += kUnitSize) {
    const auto* unit = reinterpret_cast<const uint8_t*>(input.units.data() + at);
    const auto type = ReadField<uint32_t>(unit, kUnitType);
    if (type == kUnitTypeKeyboard) {
      key(KeyUnit{ReadField<uint16_t>(unit, kKeyVk), ReadField<uint16_t>(unit, kKeyScan),
                  ReadField<uint32_t>(unit, kKeyFlags)});
    } else if (type == kUnitTypeMouse) {
      mouse(MouseUnit{ReadField<int32_t>(unit, kMouseDx), ReadField<int32_t>(unit, kMouseDy),
                      ReadField<uint32_t>(unit, kMouseData),
                      ReadField<uint32_t>(unit, kMouseFlags)});
    }
  }
}

}  // namespace vorlix::agent
