#include "agent/AgentMessages.h"

#include "common/ChannelReassembler.h"
#include "platform/system/LittleEndian.h"

namespace vorlix::agent {

namespace {

// chInput: header, u32 sequence number, then the input units.
constexpr size_t kUnitsOffset = kChannelHeaderSize + 4;

}  // namespace

std::string ChannelMessage(uint16_t type, std::string_view payload) {
  const auto length = static_cast<uint16_t>(kChannelHeaderSize + payload.size());
  return platform::LittleEndianBytes(length) + platform::LittleEndianBytes(type) +
         std::string(payload);
}

std::string Words(std::initializer_list<uint32_t> words) {
  std::string out;
  for (const uint32_t word : words) out += platform::LittleEndianBytes(word);
  return out;
}

std::string Hello(uint32_t session) { return ChannelMessage(chAgentHello, Words({session})); }

std::string SessionStatus(uint32_t status) {
  return ChannelMessage(chSessionStatus, Words({status}));
}

std::string PointerSettingsMessage(const PointerSettings& settings) {
  std::string payload;
  for (const int32_t value : settings) {
    payload += platform::LittleEndianBytes(static_cast<uint32_t>(value));
  }
  return ChannelMessage(chPointerSettings, payload);
}

std::string KeyboardWord(uint16_t word) {
  return ChannelMessage(chKeyboardWord, platform::LittleEndianBytes(word));
}

std::optional<InputMessage> ParseInput(std::string_view message) {
  if (message.size() < kUnitsOffset + kUnitSize || MessageType(message) != chInput) {
    return std::nullopt;
  }
  const std::string_view units = message.substr(kUnitsOffset);
  if (units.size() % kUnitSize != 0 || units.size() / kUnitSize > kMaxInputUnits) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  return InputMessage{ReadField<uint32_t>(bytes, kChannelHeaderSize), units};
}

std::string CursorState(const CursorPosition& position, bool redraw, bool visible) {
  const uint32_t word = (static_cast<uint32_t>(position.x) & kCursorXMask) |
                        (static_cast<uint32_t>(position.y) & kCursorXMask) << kCursorYShift |
                        (visible ? kCursorVisible : 0) | (redraw ? kCursorRedraw : 0);
  return ChannelMessage(chCursorState, Words({position.sequence, word}));
}

}  // namespace vorlix::agent
