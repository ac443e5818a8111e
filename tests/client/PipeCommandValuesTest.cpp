// What a manager's commands carry reaches the window as the manager packed it.
#include <gtest/gtest.h>

#include <cstdint>

#include "client/ZephClntMain.h"
#include "common/PipeProtocol.h"
#include "tests/client/ManagedWindowFixture.h"

namespace vorlix {
namespace {

using PipeCommandValues = test::ManagedWindowFixture;

// The keyboard's id in the low half, the mouse's in the high half, each a signed 16-bit number:
// 0xFFFF is "none".
TEST_F(PipeCommandValues, SetDevicesTakesTheKeyboardLowAndTheMouseHighSignExtended) {
  const struct {
    uint32_t value;
    int32_t kbd, mou;
  } cases[] = {
      {0x00030002, 2, 3},   {0xFFFF0005, 5, -1},         {0x0007FFFF, -1, 7},
      {0xFFFFFFFF, -1, -1}, {0x7FFF8000, -32768, 32767}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    Send(CMD_SET_DEVICES, c.value);
    const PipeMsg reply = Reply();
    EXPECT_EQ(reply.Command, CMD_SET_DEVICES);
    EXPECT_EQ(reply.Value, 0u) << std::hex << c.value;
    EXPECT_EQ(window_->KbdId(), c.kbd) << std::hex << c.value;
    EXPECT_EQ(window_->MouId(), c.mou) << std::hex << c.value;
  }
}

// Each non-zero byte is appended, the least significant first: the manager shifts a group's
// symbols in at the low end, so five mice 1 to 5 come as 0x31323334 and 0x35.
TEST_F(PipeCommandValues, MouseSymbolsAreAppendedLowByteFirstSkippingZeroBytes) {
  for (const uint32_t packed : {0x31323334u, 0x00000035u, 0x00410042u}) {
    Send(CMD_MOUSE_SYMBOLS, packed);
    EXPECT_EQ(Reply().Value, 0u);
  }
  EXPECT_EQ(window_->Symbols(), "43215BA");
}

}  // namespace
}  // namespace vorlix
