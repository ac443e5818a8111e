#include "tools/testserver/AgentMessages.h"

#include "common/ChannelProtocol.h"
#include "common/ChannelReassembler.h"
#include "platform/devices/InputRecords.h"
#include "platform/system/LittleEndian.h"

namespace vorlix::testserver {

namespace {

// chInput: header, u32 sequence number, then the input units.
constexpr size_t kUnitsOffset = kChannelHeaderSize + 4;

// The long malformed message: too long for any receiver to reassemble.
constexpr uint16_t kLongMalformedLength = 2000;
constexpr char kFiller = '\xEE';

std::string Header(uint16_t length, uint16_t type) {
  return platform::LittleEndianBytes(length) + platform::LittleEndianBytes(type);
}

}  // namespace

std::string ChannelMessage(uint16_t type, std::string_view payload) {
  return Header(static_cast<uint16_t>(kChannelHeaderSize + payload.size()), type) +
         std::string(payload);
}

std::string Words(std::initializer_list<uint32_t> words) {
  std::string out;
  for (const uint32_t word : words) out += platform::LittleEndianBytes(word);
  return out;
}

std::string MalformedMessage(Malformed kind) {
  // It claims to be a hello, so a receiver that takes it anyway shows a wrong session.
  if (kind == Malformed::kShort) return Header(2, chAgentHello);
  return Header(kLongMalformedLength, chAgentHello) +
         std::string(kLongMalformedLength - kChannelHeaderSize, kFiller);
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

}  // namespace vorlix::testserver
