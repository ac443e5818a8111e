// Channel deliveries cut at lengths taken from the input, through reassembly, the tools' text
// form and the payload fields the client reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ChannelMessageText.h"
#include "common/ChannelPayload.h"
#include "common/ChannelProtocol.h"
#include "common/ChannelReassembler.h"
#include "fuzz/Require.h"

namespace {

using namespace vorlix;
using fuzz::Require;

// The payload fields the client reads of the message types: each is read exactly when the
// message holds it.
template <class T>
void CheckField(std::string_view message) {
  T value{};
  Require(PayloadField(message, 0, value) == (message.size() >= kChannelHeaderSize + sizeof value),
          "a field is read when the message holds it");
}

void CheckMessage(std::string_view message) {
  Require(message.size() >= kChannelHeaderSize && message.size() <= kReassemblySize,
          "message size in bounds");
  Require(MessageLength(message) == message.size(), "message as long as its header says");
  CheckField<uint16_t>(message);
  CheckField<int32_t>(message);
  CheckField<std::array<uint32_t, 2>>(message);
  CheckField<std::array<int32_t, 4>>(message);
  const std::string text = FormatChannelMessage(message);
  const auto hex = ParseHex(std::string_view(text).substr(text.rfind(' ') + 1));
  Require(hex && *hex == message, "text form parses back to the message");
}

}  // namespace

// Each delivery is a 2-byte length (cut to what is left) and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string joined;
  ChannelReassembler reassembler([&](std::string_view message) {
    CheckMessage(message);
    joined += message;
  });
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string delivered;
  while (input.size() >= 2) {
    const size_t length = std::min<size_t>(MessageLength(input), input.size() - 2);
    const std::string_view delivery = input.substr(2, length);
    reassembler.Deliver(delivery);
    delivered += delivery;
    input.remove_prefix(2 + length);
  }
  Require(reassembler.Held() < kReassemblySize, "held rest shorter than a message");
  // Without a malformed header nothing is lost: the messages and the held rest are the stream.
  if (reassembler.Malformed() == 0) {
    Require(joined.size() + reassembler.Held() == delivered.size(), "no byte lost");
    Require(delivered.compare(0, joined.size(), joined) == 0, "messages are the stream");
  }
  return 0;
}
