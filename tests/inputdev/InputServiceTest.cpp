#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "inputdev/TZephKbd.h"
#include "inputdev/TZephKbdMgr.h"
#include "inputdev/TZephMou.h"
#include "tests/inputdev/KeyboardRegistry.h"
#include "tests/inputdev/Records.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix::test {
namespace {

using platform::Event;

class InputServiceTest : public InputServiceFixture {
 protected:
  // Reads keyboard units as the service signals them, until `wanted` bytes of units came.
  static Bytes ReadUnits(TZephKbd& keyboard, const Event& arrived, size_t wanted) {
    Bytes units;
    uint8_t buffer[56 * kUnitSize];
    const Event* events[] = {&arrived};
    while (units.size() < wanted) {
      if (platform::WaitAny(events, kGenerous) != 0) break;
      arrived.ResetEvent();
      uint32_t count = 0;
      EXPECT_EQ(keyboard.Read(56, buffer, 0, count), 0u);
      units.insert(units.end(), buffer, buffer + count * kUnitSize);
    }
    return units;
  }

  // Plugs m1 and opens it with `arrived` as its event.
  static void OpenM1(TZephMou& mouse, const Event& arrived) {
    Tool("plug mouse m1");
    ASSERT_EQ(mouse.OpenById(mouse.GetDeviceList().at(0).Id), 0u);
    ASSERT_EQ(mouse.AttachEvent(&arrived), 0u);
  }
};

TEST_F(InputServiceTest, StatesFollowThePluggedDevices) {
  TZephKbdMgr keyboards;
  EXPECT_EQ(keyboards.GetState(), dsNoDevice);
  Tool("plug keyboard k1");
  EXPECT_EQ(keyboards.GetState(), dsReady);
  Tool("plug keyboard k2");
  AwaitChange(keyboards);
  EXPECT_EQ(keyboards.GetDeviceList().size(), 2u);
  EXPECT_EQ(keyboards.GetState(), dsReady);
}

TEST_F(InputServiceTest, VirtualDeviceGoesByItsOwnNameOnNoPort) {
  Tool("plug keyboard k1");
  const auto devices = TZephKbdMgr().GetDeviceList();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Name, "k1");
  EXPECT_EQ(devices[0].Port, "");
  EXPECT_TRUE(devices[0].FormerPaths.empty());
}

TEST_F(InputServiceTest, UnpluggedDeviceKeepsItsIdAndOpensAgainWhenBack) {
  Tool("plug keyboard k1");
  Tool("plug keyboard k2");
  TZephKbd keyboard;
  const auto devices = keyboard.GetDeviceList();
  ASSERT_EQ(devices.size(), 2u);
  const int32_t k1 = devices[0].Id;
  EXPECT_EQ(ListInChild(), ListDevices(keyboard, k1));

  Tool("unplug k1");
  AwaitChange(keyboard);
  EXPECT_EQ(keyboard.GetDevicePath(k1), "");
  EXPECT_EQ(keyboard.OpenById(k1), 123u);
  EXPECT_EQ(ListInChild(), ListDevices(keyboard, k1));

  Tool("plug keyboard k1");
  AwaitChange(keyboard);
  EXPECT_EQ(keyboard.GetDevicePath(k1), devices[0].Path);
  EXPECT_EQ(keyboard.OpenById(k1), 0u);
}

TEST_F(InputServiceTest, OpensAreExclusiveAcrossProcesses) {
  Tool("plug keyboard k1");
  TZephKbd keyboard;
  ASSERT_EQ(keyboard.OpenById(keyboard.GetDeviceList().at(0).Id), 0u);
  const ToolResult watch = RunTool(std::string(VORLIXINPUT) + " watch keyboard 0");
  EXPECT_NE(watch.exitCode, 0);
  EXPECT_NE(watch.output.find("32"), std::string::npos) << watch.output;
  keyboard.Close();
  TZephKbd again;
  EXPECT_EQ(again.OpenById(again.GetDeviceList().at(0).Id), 0u);
}

TEST_F(InputServiceTest, TypedKeysSignalTheEventAndArriveAsUnits) {
  Tool("plug keyboard k1");
  TZephKbd keyboard;
  ASSERT_EQ(keyboard.OpenById(keyboard.GetDeviceList().at(0).Id), 0u);
  Event arrived(Event::Reset::Manual);
  ASSERT_EQ(keyboard.AttachEvent(&arrived), 0u);
  uint8_t buffer[kUnitSize];
  uint32_t count = 99;
  EXPECT_EQ(keyboard.Read(1, buffer, 0, count), 0u) << "an empty queue answers at once";
  EXPECT_EQ(count, 0u);

  Tool("type k1 ab");
  const Bytes expected = Join(
      {KeyUnit(0, 0x1E, 0x8), KeyUnit(0, 0x1E, 0xA), KeyUnit(0, 0x30, 0x8), KeyUnit(0, 0x30, 0xA)});
  EXPECT_EQ(ReadUnits(keyboard, arrived, expected.size()), expected);

  Tool("pause k1");
  EXPECT_EQ(ReadUnits(keyboard, arrived, kUnitSize), KeyUnit(0x13, 0, 0));
  EXPECT_EQ(keyboard.GetQueuedCount(), 0u) << "the rest of the sequence was dropped";
}

TEST_F(InputServiceTest, ReadWaitsOnItsOwnEvent) {
  Tool("plug mouse m1");
  TZephMou mouse;
  ASSERT_EQ(mouse.OpenById(mouse.GetDeviceList().at(0).Id), 0u);
  ASSERT_EQ(mouse.AttachEvent(nullptr), 0u);
  Tool("move m1 5 -3");
  uint8_t buffer[4 * kUnitSize];
  uint32_t count = 0;
  ASSERT_EQ(mouse.Read(4, buffer, kGenerous, count), 0u);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Bytes(buffer, buffer + kUnitSize), MouseUnit(5, -3, 0, 0x0001));
}

// A reader as the client is one: it waits on its event, resets it and reads. The service dies and
// a new one comes up under it; the handle opens its device there, with its event, and reads on.
TEST_F(InputServiceTest, AHandleReadsOnAcrossARestartOfTheService) {
  TZephMou mouse;
  Event arrived(Event::Reset::Manual);
  OpenM1(mouse, arrived);
  ASSERT_EQ(::kill(service_.Pid(), SIGKILL), 0);
  ASSERT_EQ(service_.Wait(kGenerous), 0u);
  StartService();
  Tool("plug mouse m1");

  const Event* events[] = {&arrived};
  uint8_t buffer[8 * kUnitSize];
  Bytes units;
  for (int attempt = 0; attempt < 50 && units.empty(); ++attempt) {
    Tool("move m1 5 -3");
    if (platform::WaitAny(events, 200) != 0) continue;
    arrived.ResetEvent();
    uint32_t count = 0;
    ASSERT_EQ(mouse.Read(8, buffer, 0, count), 0u) << "attempt " << attempt;
    units.assign(buffer, buffer + count * kUnitSize);
  }
  ASSERT_FALSE(units.empty()) << "nothing was read from the new service";
  EXPECT_EQ(Bytes(units.begin(), units.begin() + kUnitSize), MouseUnit(5, -3, 0, 0x0001));
  EXPECT_TRUE(mouse.IsOpen());
}

// A device unplugged under its reader wakes it, gives it what was queued and then its loss, and
// nothing after: its event stays quiet even when a device of that name comes back and is used.
TEST_F(InputServiceTest, AnUnpluggedDeviceGivesItsLossOnceAndThenStaysQuiet) {
  TZephMou mouse;
  Event arrived(Event::Reset::Manual);
  OpenM1(mouse, arrived);
  Tool("move m1 1 1");
  Tool("unplug m1");
  const Event* events[] = {&arrived};
  ASSERT_EQ(platform::WaitAny(events, kGenerous), 0) << "the reader was not woken";
  arrived.ResetEvent();
  uint8_t buffer[4 * kUnitSize];
  uint32_t count = 0;
  EXPECT_EQ(mouse.Read(4, buffer, 0, count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(mouse.Read(4, buffer, 0, count), 1167u);
  EXPECT_EQ(count, 0u);

  Tool("plug mouse m1");
  Tool("move m1 2 2");
  EXPECT_FALSE(arrived.IsSet()) << "the lost open was woken again";
}

}  // namespace
}  // namespace vorlix::test
