#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "drivers/DeviceHub.h"
#include "drivers/EvdevDeviceName.h"
#include "drivers/EvdevNodeGroups.h"
#include "drivers/InterfaceRegistry.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/system/Handle.h"
#include "tests/drivers/evdev/EventStream.h"
#include "tests/support/TempRoot.h"

namespace vorlix::drivers {
namespace {

using evdev::test::Events;
using evdev::test::kSync;
using Kind = InterfaceRegistry::Kind;

// A USB node's description: the product on port 2.1 of bus 2, as its interface `input`.
EvdevNode UsbNode(const std::string& file, const std::string& input, const std::string& uniq,
                  bool keyboard = true, bool mouse = false) {
  EvdevNode node;
  node.file = file;
  node.sysfs = {"Clicky Keyboard", "usb-0000:00:14.0-2.1/" + input, uniq, "2", "2.1"};
  node.keyboard = keyboard;
  node.mouse = mouse;
  return node;
}

std::string PathOf(Kind kind, const std::string& name) {
  return DeviceHub::DevicePath(kind, name, false);
}

// The path a node's keyboard had when devices were named after phys and serial number.
std::string FormerPath(const EvdevNode& node) {
  return PathOf(Kind::kKeyboard,
                EvdevDeviceName(node.sysfs.phys, node.sysfs.uniq, node.file, Kind::kKeyboard));
}

// Pipes stand in for the event nodes.
class EvdevNodeGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(registry_.Start(), 0u); }

  // Adds the node on a fresh pipe; its read end, or -1 when the groups refused it.
  int Add(const EvdevNode& node, uint32_t expected = 0) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    readEnds_[ends[0]] = platform::Handle(ends[0]);
    writeEnds_[ends[0]] = platform::Handle(ends[1]);
    EXPECT_EQ(groups_.Add(ends[0], node), expected) << node.file;
    return expected == 0 ? ends[0] : -1;
  }

  void Press(int node, uint16_t key) {
    const auto events = Events({{EV_KEY, key, 1}, kSync});
    const size_t bytes = events.size() * sizeof(input_event);
    ASSERT_EQ(::write(writeEnds_[node].Get(), events.data(), bytes), static_cast<ssize_t>(bytes));
    EXPECT_TRUE(groups_.Drain(node, false));
  }

  void Open(Kind kind, const std::string& name, DeviceOpen& open) {
    ASSERT_EQ(hub_.Open(PathOf(kind, name) + kOpenNameSuffix, open), 0u);
  }

  static std::vector<uint16_t> Keys(DeviceOpen& open) {
    std::vector<RawKeyboardRecord> records(platform::RecordRing::kCapacity);
    records.resize(open.ring.Pop(records.data(), platform::RecordRing::kCapacity));
    std::vector<uint16_t> keys;
    for (const auto& record : records) keys.push_back(record.makeCode);
    return keys;
  }

  static std::vector<platform::DeviceInterface> Published(Kind kind) {
    std::vector<platform::DeviceInterface> interfaces;
    EXPECT_EQ(platform::EnumerateDeviceInterfaces(
                  kind == Kind::kMouse ? platform::kMouseClassGuid : platform::kKeyboardClassGuid,
                  interfaces),
              0u);
    return interfaces;
  }

  test::TempRoot root_;
  InterfaceRegistry registry_;
  DeviceHub hub_{registry_};
  EvdevNodeGroups groups_{hub_};
  std::map<int, platform::Handle> readEnds_;
  std::map<int, platform::Handle> writeEnds_;
};

// A keyboard whose media keys come on a second interface is one keyboard: both nodes feed it,
// both are kept from the desktop while it is in use, and it goes with its last node.
TEST_F(EvdevNodeGroupsTest, NodesOfOneKeyboardAreOneDevice) {
  const int keys = Add(UsbNode("event3", "input0", ""));
  const int media = Add(UsbNode("event4", "input1", ""));
  ASSERT_EQ(Published(Kind::kKeyboard).size(), 1u);
  DeviceOpen open;
  Open(Kind::kKeyboard, "evdev-usb2-2.1.kbd", open);
  EXPECT_EQ(groups_.NodesOf("evdev-usb2-2.1.kbd"), (std::vector<int>{keys, media}));
  EXPECT_TRUE(groups_.InUse(keys));
  EXPECT_TRUE(groups_.InUse(media));

  Press(keys, KEY_A);
  Press(media, KEY_B);
  EXPECT_EQ(Keys(open), (std::vector<uint16_t>{0x1E, 0x30}));

  groups_.Remove(keys);
  EXPECT_FALSE(open.ring.IsDead());
  Press(media, KEY_C);
  EXPECT_EQ(Keys(open), std::vector<uint16_t>{0x2E});
  EXPECT_TRUE(Published(Kind::kKeyboard).at(0).active);

  groups_.Remove(media);
  EXPECT_TRUE(open.ring.IsDead());
  EXPECT_FALSE(Published(Kind::kKeyboard).at(0).active);
}

// What people see of the device, and the paths the nodes had before, which still find it.
TEST_F(EvdevNodeGroupsTest, PublishesProductPortAndEveryNodesFormerPath) {
  const EvdevNode keys = UsbNode("event3", "input0", "SN1");
  const EvdevNode media = UsbNode("event4", "input1", "SN1");
  Add(keys);
  Add(media);
  const auto published = Published(Kind::kKeyboard);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].path, PathOf(Kind::kKeyboard, "evdev-usb2-2.1.kbd"));
  EXPECT_EQ(published[0].name, "Clicky Keyboard");
  EXPECT_EQ(published[0].port, "2.1");
  EXPECT_EQ(published[0].formerPaths,
            (std::vector<std::string>{FormerPath(keys), FormerPath(media)}));
}

TEST_F(EvdevNodeGroupsTest, KeyboardReplacedOnThePortKeepsItsPath) {
  const int first = Add(UsbNode("event3", "input0", "OLD-SERIAL"));
  groups_.Remove(first);
  Add(UsbNode("event7", "input0", "NEW-SERIAL"));
  const auto published = Published(Kind::kKeyboard);
  ASSERT_EQ(published.size(), 1u) << "one interface: the port's";
  EXPECT_TRUE(published[0].active);
  EXPECT_EQ(published[0].path, PathOf(Kind::kKeyboard, "evdev-usb2-2.1.kbd"));
}

// A receiver with two keyboards: the serial numbers tell them apart while both are there. Names
// of the other kind are apart anyway, so a mouse is the first of its kind on the port.
TEST_F(EvdevNodeGroupsTest, DevicesSharingAPortAreToldApartBySerialNumber) {
  const int first = Add(UsbNode("event3", "input2:1", "4001"));
  Add(UsbNode("event5", "input2:2", "4002"));
  Add(UsbNode("event6", "input2:3", "4003", false, true));
  EXPECT_EQ(groups_.NodesOf("evdev-usb2-2.1.kbd"), std::vector<int>{first});
  EXPECT_EQ(groups_.NodesOf("evdev-usb2-2.1-4002.kbd").size(), 1u);
  EXPECT_EQ(groups_.NodesOf("evdev-usb2-2.1.mouse").size(), 1u);
  EXPECT_EQ(Published(Kind::kKeyboard).size(), 2u);
}

TEST_F(EvdevNodeGroupsTest, DeviceOffUsbKeepsItsPhysName) {
  EvdevNode node;
  node.file = "event2";
  node.sysfs = {"AT Translated Set 2 keyboard", "isa0060/serio0/input0", "", "", ""};
  node.keyboard = true;
  node.ps2 = true;
  Add(node);
  const auto published = Published(Kind::kKeyboard);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].path,
            DeviceHub::DevicePath(Kind::kKeyboard, "evdev-isa0060_serio0_input0.kbd", true));
  EXPECT_EQ(published[0].name, "AT Translated Set 2 keyboard");
  EXPECT_EQ(published[0].port, "");
  EXPECT_TRUE(published[0].formerPaths.empty()) << "its path is what it was";
}

TEST_F(EvdevNodeGroupsTest, HangUpQueuesWhatIsLeftThenUnplugs) {
  const int node = Add(UsbNode("event3", "input0", ""));
  DeviceOpen open;
  Open(Kind::kKeyboard, "evdev-usb2-2.1.kbd", open);
  const auto events = Events({{EV_KEY, KEY_A, 1}, kSync});
  ASSERT_EQ(::write(writeEnds_[node].Get(), events.data(), events.size() * sizeof(input_event)),
            static_cast<ssize_t>(events.size() * sizeof(input_event)));
  writeEnds_[node].Reset();
  EXPECT_FALSE(groups_.Drain(node, true));
  EXPECT_EQ(Keys(open).size(), 1u);
  EXPECT_TRUE(open.ring.IsDead());
  EXPECT_EQ(hub_.Unplug("evdev-usb2-2.1.kbd"), 2u);
}

TEST_F(EvdevNodeGroupsTest, ReadErrorUnplugsBothHalves) {
  const int node = Add(UsbNode("event3", "input0", "", true, true));
  // Half an event is what no event node ever hands out.
  const char half[8] = {};
  ASSERT_EQ(::write(writeEnds_[node].Get(), half, sizeof half), 8);
  EXPECT_FALSE(groups_.Drain(node, false));
  EXPECT_EQ(hub_.Unplug("evdev-usb2-2.1.kbd"), 2u);
  EXPECT_EQ(hub_.Unplug("evdev-usb2-2.1.mouse"), 2u);
}

// A name someone else holds in the hub leaves the node unserved, and the holder untouched.
TEST_F(EvdevNodeGroupsTest, NodeWhoseNameIsTakenIsNotServed) {
  ASSERT_EQ(hub_.Plug(Kind::kMouse, "evdev-usb2-2.1.mouse", false, {}), 0u);
  Add(UsbNode("event3", "input0", "", true, true), 183);
  EXPECT_EQ(hub_.Unplug("evdev-usb2-2.1.kbd"), 2u);
  EXPECT_EQ(hub_.Unplug("evdev-usb2-2.1.mouse"), 0u);
}

}  // namespace
}  // namespace vorlix::drivers
