#include "manager/DeviceBinding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manager/BindingSymbols.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/RegistryNames.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/MachinePaths.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix {
namespace {

constexpr const char* kLinks = "Software\\Brackenholt\\Vorlix\\Links";

TEST(BindingSymbolsTest, KeysTypeTheirSymbolsAndMiceAreNamedByTheirPlace) {
  const struct {
    uint16_t scan;
    char symbol;
  } keys[] = {{0x02, '1'}, {0x0B, '0'}, {0x10, 'Q'}, {0x19, 'P'}, {0x1E, 'A'}, {0x26, 'L'},
              {0x2C, 'Z'}, {0x32, 'M'}, {0x01, 0},   {0x0C, 0},   {0x1A, 0},   {0x2A, 0}};
  for (const auto& key : keys) EXPECT_EQ(ScanCodeToSymbol(key.scan), key.symbol) << key.scan;
  EXPECT_EQ(MouseSymbol(0), '0');
  EXPECT_EQ(MouseSymbol(9), '9');
  EXPECT_EQ(MouseSymbol(10), 'K');
  EXPECT_EQ(MouseSymbol(25), 'Z');
  EXPECT_EQ(PackMouseSymbols("012"), std::vector<uint32_t>{0x303132});
  EXPECT_EQ(PackMouseSymbols("01234"), (std::vector<uint32_t>{0x30313233, 0x34}));
  EXPECT_TRUE(PackMouseSymbols("").empty());
}

// Two workplaces without clients (their commands fail, which a run ignores), the input service
// with two HID keyboards, a PS/2 keyboard and two HID mice.
class DeviceBindingTest : public test::InputServiceFixture {
 protected:
  void SetUp() override {
    InputServiceFixture::SetUp();
    for (const char* name : {"k1", "k2"}) Tool(std::string("plug keyboard ") + name);
    Tool("plug keyboard kps2 --ps2");
    for (const char* name : {"m1", "m2"}) Tool(std::string("plug mouse ") + name);
    monitors_.resize(2);
    monitors_[0].DeviceName = "DUMMY1";
    monitors_[0].Symbol = '0';
    monitors_[1].DeviceName = "DUMMY2";
    monitors_[1].Symbol = '1';
  }

  template <class Manager>
  static InpDevInfo Device(const Manager& manager, const std::string& name) {
    const auto list = manager.GetDeviceList();
    for (size_t k = 0; k < list.size(); ++k) {
      if (list[k].Path.find(name) != std::string::npos) return list[k];
    }
    return {};
  }
  static int32_t KeyboardId(const std::string& name) { return Device(TZephKbdMgr(), name).Id; }
  static int32_t MouseId(const std::string& name) { return Device(TZephMouMgr(), name).Id; }
  // The symbol the run gives a mouse: by its place in the whole list.
  static std::string MouseSymbolOf(const std::string& name) {
    const auto list = TZephMouMgr().GetDeviceList();
    for (size_t k = 0; k < list.size(); ++k) {
      if (list[k].Path.find(name) != std::string::npos) return std::string(1, MouseSymbol(k));
    }
    return "?";
  }
  void Key(const std::string& keyboard, const std::string& scan) {
    Tool("key " + keyboard + " " + scan);
  }
  bool Tick() { return binding_.BindTimerTick(); }
  std::string Stored(const std::string& name) const {
    platform::TRegistry reg(platform::KeyAccess::Read);
    if (!reg.OpenKeyReadOnly(kLinks) || !reg.ValueExists(name)) return "(none)";
    return reg.ReadString(name);
  }

  std::vector<TMonitorInfo> monitors_;
  int refreshed_ = 0;
  DeviceBinding binding_{monitors_, [this] { ++refreshed_; }};
};

TEST_F(DeviceBindingTest, ARunTakesTheHidDevicesAndBindsWhatIsTypedAtEachWorkplace) {
  binding_.BeginBinding(true, true);
  ASSERT_EQ(binding_.Keyboards.size(), 2u) << "the PS/2 keyboard takes no part";
  ASSERT_EQ(binding_.Mice.size(), 2u);

  // Pause before the keyboard is bound does nothing.
  Tool("type k1 " + MouseSymbolOf("m2"));
  Tool("pause k1");
  EXPECT_TRUE(Tick());
  EXPECT_EQ(monitors_[0].MouId, -1);

  Tool("type k1 0");
  Key("k1", "0x1c");
  EXPECT_TRUE(Tick());
  EXPECT_EQ(monitors_[0].KbdId, KeyboardId("k1"));
  Tool("type k1 " + MouseSymbolOf("m2"));
  Tool("pause k1");
  EXPECT_TRUE(Tick()) << "workplace 1 still waits";
  EXPECT_EQ(monitors_[0].MouId, MouseId("m2"));
  EXPECT_EQ(binding_.Keyboards[0].DevHandle, nullptr) << "done with it";

  // A mouse bound already cannot be bound again.
  Tool("type k2 1");
  Key("k2", "0x1c");
  Tool("type k2 " + MouseSymbolOf("m2"));
  Tool("pause k2");
  EXPECT_TRUE(Tick());
  EXPECT_EQ(monitors_[1].MouId, -1);
  Tool("type k2 " + MouseSymbolOf("m1"));
  Tool("pause k2");
  EXPECT_FALSE(Tick()) << "every workplace has both: the run ends on this tick";

  binding_.EndBinding();
  const std::string k1 = binding_.KeyboardPath(KeyboardId("k1"));
  EXPECT_EQ(Stored("DUMMY1"), k1 + " " + binding_.MousePath(MouseId("m2")));
  EXPECT_EQ(Stored("DUMMY2"),
            binding_.KeyboardPath(KeyboardId("k2")) + " " + binding_.MousePath(MouseId("m1")));
}

TEST_F(DeviceBindingTest, EnterBindsOnlyASymbolTypedRightBeforeIt) {
  const struct {
    const char* name;
    std::vector<std::string> keys;  // scan codes pressed on k1 before Enter
    int32_t workplace;              // that gets k1, or -1
  } cases[] = {
      {"its symbol", {"0x02"}, 1},
      {"cleared by Backspace", {"0x02", "0x0e"}, -1},
      {"cleared by another key", {"0x02", "0x2a"}, -1},
      {"no workplace's symbol", {"0x06"}, -1},
  };
  for (const auto& c : cases) {
    binding_.BeginBinding(true, true);
    for (const std::string& scan : c.keys) Key("k1", scan);
    Key("k1", "0x1c");
    EXPECT_TRUE(Tick()) << c.name;
    for (int w = 0; w < 2; ++w) {
      EXPECT_EQ(monitors_[w].KbdId, w == c.workplace ? KeyboardId("k1") : -1) << c.name;
    }
    binding_.EndBinding();
  }
}

TEST_F(DeviceBindingTest, F10EndsTheRunAndWhatWasBoundIsStored) {
  binding_.BeginBinding(true, true);
  Tool("type k2 1");
  Key("k2", "0x1c");
  Key("k1", "0x44");
  EXPECT_FALSE(Tick());
  binding_.EndBinding();
  EXPECT_EQ(Stored("DUMMY1"), "(none)");
  EXPECT_EQ(Stored("DUMMY2"), binding_.KeyboardPath(KeyboardId("k2")) + " ");
}

TEST_F(DeviceBindingTest, F10WinsOverAMouseBoundLaterInTheSameTick) {
  binding_.BeginBinding(true, true);
  Tool("type k2 1");
  Key("k2", "0x1c");
  ASSERT_TRUE(Tick());
  // k1 is read before k2 in a tick.
  Key("k1", "0x44");
  Tool("type k2 " + MouseSymbolOf("m1"));
  Tool("pause k2");
  EXPECT_FALSE(Tick());
  EXPECT_EQ(monitors_[1].MouId, MouseId("m1")) << "the bind of that tick still counts";
}

TEST_F(DeviceBindingTest, ARunWhoseKeyboardsAreAllGoneEnds) {
  binding_.BeginBinding(true, true);
  Tool("unplug k1");
  EXPECT_TRUE(Tick()) << "k2 is still there";
  Tool("unplug k2");
  EXPECT_FALSE(Tick()) << "nobody is left to type";
}

// A hub that is off when the manager starts or ends costs no binding: the rewrite of the stored
// bindings (here made by an unusable value) writes back what it could not resolve unchanged.
TEST_F(DeviceBindingTest, StoredValuesOfAbsentDevicesSurviveStartAndClose) {
  const std::string k1 = binding_.KeyboardPath(KeyboardId("k1"));
  const std::string m1 = binding_.MousePath(MouseId("m1"));
  const std::string stored = k1 + " " + m1;
  const struct {
    const char* name;
    std::vector<std::string> unplugged;  // while the manager starts and ends
  } cases[] = {
      {"all present", {}},
      {"keyboard unplugged", {"k1"}},
      {"mouse unplugged", {"m1"}},
      {"both unplugged", {"k1", "m1"}},
  };
  for (const auto& c : cases) {
    {
      platform::TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kLinks, true));
      reg.WriteString("DUMMY1", stored);
      reg.WriteString("DUMMY2", "ONLYAKEYBOARD ");
      reg.WriteString("ELSEWHERE", stored);
    }
    for (const std::string& device : c.unplugged) Tool("unplug " + device);
    binding_.LoadLinks(kBindModeBound);
    EXPECT_EQ(Stored("DUMMY1"), stored) << c.name << ": at start";
    binding_.LoadLinks(kBindModeFree);
    EXPECT_EQ(Stored("DUMMY1"), stored) << c.name << ": at close";
    EXPECT_EQ(Stored("ELSEWHERE"), stored) << c.name << ": the monitor is absent";
    EXPECT_EQ(Stored("DUMMY2"), "(none)") << c.name;
    for (const std::string& device : c.unplugged) {
      Tool(std::string("plug ") + (device[0] == 'k' ? "keyboard " : "mouse ") + device);
    }
  }
}

// A folder where DUMMY1's value file goes makes its write fail.
TEST_F(DeviceBindingTest, AValueThatCannotBeStoredIsNamedAndTheOthersAreStored) {
  binding_.BeginBinding(true, true);
  Tool("type k1 0");
  Key("k1", "0x1c");
  Tool("type k2 1");
  Key("k2", "0x1c");
  ASSERT_TRUE(Tick());
  {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kLinks, true));
  }
  std::filesystem::create_directory(std::filesystem::path(platform::RegistryRoot()) /
                                    "Software/Brackenholt/Vorlix/Links" /
                                    platform::registry_names::ValueFileName("DUMMY1"));
  try {
    binding_.EndBinding();
    ADD_FAILURE() << "the failed store is raised";
  } catch (const platform::ERegistryException& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("DUMMY1 in Software\\Brackenholt\\Vorlix\\Links"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("DUMMY2"), std::string::npos) << text;
  }
  EXPECT_EQ(Stored("DUMMY2"), binding_.KeyboardPath(KeyboardId("k2")) + " ");
  EXPECT_EQ(monitors_[0].KbdId, KeyboardId("k1")) << "the workplace keeps its keyboard";
}

TEST_F(DeviceBindingTest, StoredValuesAreRestoredAndTheUnusableOnesRewritten) {
  const std::string k1 = TZephKbdMgr().GetDevicePath(KeyboardId("k1"));
  const std::string m1 = TZephMouMgr().GetDevicePath(MouseId("m1"));
  {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kLinks, true));
    reg.WriteString("DUMMY1", "  " + k1 + " " + m1 + "\t");
    reg.WriteString("DUMMY2", k1 + " ");
    reg.WriteString("ELSEWHERE", k1 + " " + m1);
  }
  EXPECT_EQ(binding_.LoadLinks(kBindModeBound), 1) << "only DUMMY1's value counts";
  EXPECT_EQ(monitors_[0].KbdId, KeyboardId("k1"));
  EXPECT_EQ(monitors_[0].MouId, MouseId("m1"));
  EXPECT_EQ(monitors_[1].KbdId, -1) << "a keyboard alone is dropped";
  EXPECT_EQ(Stored("DUMMY1"), k1 + " " + m1) << "rewritten";
  EXPECT_EQ(Stored("DUMMY2"), "(none)");
  EXPECT_EQ(Stored("ELSEWHERE"), k1 + " " + m1) << "another monitor's value stays";
  EXPECT_GT(refreshed_, 0);
}

}  // namespace
}  // namespace vorlix
