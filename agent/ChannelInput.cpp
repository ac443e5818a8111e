#include "agent/ChannelInput.h"

namespace vorlix::agent {

std::optional<uint32_t> ChannelInput::Deliver(std::string_view bytes) {
  mouse_.reset();
  reassembler_.Deliver(bytes);
  return mouse_;
}

void ChannelInput::OnMessage(std::string_view message) {
  const auto input = ParseInput(message);
  if (!input) return;
  ForEachUnit(
      *input, [this](const KeyUnit& unit) { session_.Key(unit); },
      [&](const MouseUnit& unit) {
        session_.Mouse(unit);
        mouse_ = input->sequence;
      });
}

}  // namespace vorlix::agent
