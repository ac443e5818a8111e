// What a client sends the session agent, cut into deliveries at lengths taken from the input,
// through the agent's reassembly and its walk over each chInput's units.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "agent/ChannelInput.h"
#include "common/ChannelReassembler.h"
#include "fuzz/Require.h"

namespace {

using namespace vorlix;
using fuzz::Require;

// Counts what it is asked to do; a unit is 28 bytes of what was delivered.
class CountingSession : public agent::Session {
 public:
  uint32_t Number() const override { return 1; }
  uint32_t StatusWord() const override { return ssReady; }
  agent::PointerSettings Ballistics() const override { return {}; }
  uint16_t Lamps() const override { return 0; }
  agent::CursorView Look() override { return {}; }
  void Key(const agent::KeyUnit&) override { ++units; }
  void Mouse(const agent::MouseUnit&) override { ++units; }
  void ReleaseAll() override {}

  size_t units = 0;
};

}  // namespace

// Each delivery is a 2-byte length (cut to what is left) and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CountingSession session;
  agent::ChannelInput input(session);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  size_t delivered = 0;
  while (rest.size() >= 2) {
    const size_t length = std::min<size_t>(MessageLength(rest), rest.size() - 2);
    input.Deliver(rest.substr(2, length));
    delivered += length;
    rest.remove_prefix(2 + length);
    Require(session.units * kUnitSize <= delivered, "no unit that was not delivered");
  }
  return 0;
}
