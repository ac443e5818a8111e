#include "common/ChannelMessageText.h"

#include "common/ChannelReassembler.h"
#include "platform/system/Hex.h"

namespace vorlix {

std::string FormatChannelMessage(std::string_view message) {
  return "type=" + std::to_string(MessageType(message)) +
         " len=" + std::to_string(MessageLength(message)) + " " +
         platform::HexText(message, platform::HexCase::kLower);
}

std::optional<std::string> ParseHex(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const auto byte = platform::ParseHexByte(text.substr(i, 2));
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    i += 2;
  }
  return bytes;
}

}  // namespace vorlix
