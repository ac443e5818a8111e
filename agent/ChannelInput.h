#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "agent/Session.h"
#include "common/ChannelReassembler.h"

namespace vorlix::agent {

// What the client sends on the channel, applied to the session: the bytes are cut into whole
// messages (a message may arrive in pieces, several in one piece), and each chInput's units go
// to the session in order. Everything else the client sends is only a sign of life.
class ChannelInput {
 public:
  explicit ChannelInput(Session& session)
      : session_(session), reassembler_([this](std::string_view m) { OnMessage(m); }) {}

  // Applies the whole messages in `bytes` and keeps a cut one for the next call. The sequence
  // of the last mouse message among them, when there was one.
  std::optional<uint32_t> Deliver(std::string_view bytes);
  // Forgets a cut message: the channel it came on is gone.
  void Reset() { reassembler_.Reset(); }

 private:
  void OnMessage(std::string_view message);

  Session& session_;
  ChannelReassembler reassembler_;
  std::optional<uint32_t> mouse_;
};

}  // namespace vorlix::agent
