// The input thread with the bound devices of the real input service.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "client/TInputThread.h"
#include "common/ChannelProtocol.h"
#include "inputdev/TZephKbdMgr.h"
#include "inputdev/TZephMouMgr.h"
#include "tests/client/ClientWindowFixture.h"
#include "tests/client/TestSeat.h"
#include "tests/support/EventLoop.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix {
namespace {

// A service that refuses the first data event attached to any open, and an input thread of a
// connected seat whose mouse is bound.
class InputThreadDevicesTest : public test::InputServiceFixture {
 protected:
  std::string ServiceOptions() const override { return "--refuse-events 1"; }

  void SetUp() override {
    InputServiceFixture::SetUp();
    Tool("plug mouse mou");
    seat_.mouId = test::PresentDeviceId(mice_);
    drawing_.Cursor.LimitX = 640;
    drawing_.Cursor.LimitY = 480;
    const MutexLock lock(drawing_.Cursor.CursorLock);
    drawing_.Cursor.SetPosition(100, 100);
  }
  void TearDown() override {
    thread_.reset();
    InputServiceFixture::TearDown();
  }

  // Units sent to the session so far.
  size_t Sent() {
    const std::lock_guard lock(sentLock_);
    return sent_;
  }

  TZephKbdMgr keyboards_;
  TZephMouMgr mice_;
  CursorDrawing drawing_;
  test::TestSeat seat_;
  std::mutex sentLock_;
  size_t sent_ = 0;
  SessionInput input_{&drawing_,
                      [this](uint16_t, const void*, uint16_t length) {
                        const std::lock_guard lock(sentLock_);
                        sent_ += (length - sizeof(uint32_t)) / kInputUnitSize;
                      },
                      [](const platform::RdpInputEvent*, uint32_t) {}};
  std::optional<TInputThread> thread_;
};

// A mouse whose event was refused would never wake the thread: it is opened again, and read.
TEST_F(InputThreadDevicesTest, ADeviceWhoseEventWasRefusedIsOpenedAgainAndRead) {
  thread_.emplace(seat_.For(input_), &drawing_);
  seat_.state = CONNECTED;
  EXPECT_TRUE(test::RunEventsUntil([this] {
    Tool("move mou 3 2");
    return Sent() > 0;
  })) << "the mouse's moves never reached the session";
}

// The service signals a burst once, and a read takes at most kMaxInputUnits: what the first read
// leaves behind must still reach the session, not wait for the next key.
TEST_F(InputThreadDevicesTest, ABurstLongerThanOneReadArrivesWhole) {
  Tool("plug keyboard kbd");
  seat_.kbdId = test::PresentDeviceId(keyboards_);
  thread_.emplace(seat_.For(input_), &drawing_);
  seat_.state = CONNECTED;
  ASSERT_TRUE(test::RunEventsUntil([this] {
    const MutexLock lock(seat_.deviceLock);
    return seat_.kbd.IsOpen() && seat_.kbd.HasEvent();
  })) << "the keyboard was never opened with its event";
  constexpr size_t kLetters = 40;
  static_assert(2 * kLetters > kMaxInputUnits, "a press and a release each");
  Tool("type kbd " + std::string(kLetters, 'q'));
  EXPECT_TRUE(test::RunEventsUntil([this] { return Sent() == 2 * kLetters; })) << Sent();
}

}  // namespace
}  // namespace vorlix
