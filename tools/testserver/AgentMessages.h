#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "tools/testserver/ServerOptions.h"

namespace vorlix::testserver {

// One channel message: header {MsgLength, MsgType}, then `payload`.
std::string ChannelMessage(uint16_t type, std::string_view payload = {});
// Little-endian 32-bit words, which is what every payload of the agent is made of.
std::string Words(std::initializer_list<uint32_t> words);
// The broken message of --malformed: a header whose MsgLength no receiver may accept.
std::string MalformedMessage(Malformed kind);

struct CursorPosition {
  uint32_t sequence = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// A chInput: the client's sequence number and 1 to kMaxInputUnits input units back to back.
struct InputMessage {
  uint32_t sequence = 0;
  std::string_view units;
};

// Nothing for any other message, and for a chInput without units, with a cut unit or with too
// many of them.
std::optional<InputMessage> ParseInput(std::string_view message);
// A chCursorState: the answer to a mouse chInput, or a report of the agent's own.
std::string CursorState(const CursorPosition& position, bool redraw, bool visible = true);

}  // namespace vorlix::testserver
