#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "drivers/SysfsInputNode.h"
#include "tests/support/TempRoot.h"

namespace vorlix::drivers {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// One event node in a stand-in sysfs tree, laid out as the kernel does: the class entry links
// to the node's folder below its input device, whose "device" links back up. A USB keyboard
// hangs below its interface, below its USB device, below a hub that is a USB device too.
struct StandInNode {
  bool usb = true;
  std::string product = "";  // none when empty
  std::string devpath = "2.1\n";
  std::string inputName = "Clicky Keyboard Consumer Control\n";
  std::string phys = "usb-0000:00:14.0-2.1/input0\n";
  std::string uniq = "\n";

  void Build(const fs::path& sys) const {
    fs::path parent = sys / "devices/platform/i8042/serio0";
    if (usb) {
      const fs::path hub = sys / "devices/pci0000:00/0000:00:14.0/usb2/2-2";
      Write(hub / "busnum", "2\n");
      Write(hub / "devpath", "2\n");
      Write(hub / "product", "USB2.0 Hub\n");
      parent = hub / "2-2.1";
      Write(parent / "busnum", "2\n");
      Write(parent / "devpath", devpath);
      if (!product.empty()) Write(parent / "product", product);
      parent /= "2-2.1:1.0/0003:046D:C31C.0001";
    }
    const fs::path input = parent / "input/input5";
    Write(input / "name", inputName);
    Write(input / "phys", phys);
    Write(input / "uniq", uniq);
    fs::create_directories(input / "event3");
    fs::create_directory_symlink("..", input / "event3/device");
    fs::create_directories(sys / "class/input");
    fs::create_directory_symlink(fs::relative(input / "event3", sys / "class/input"),
                                 sys / "class/input/event3");
  }
};

struct SysfsCase {
  const char* what;
  StandInNode node;
  SysfsInputNode expected;
};

TEST(SysfsInputNodeTest, DescribesTheNodeAndItsUsbDevice) {
  const std::string hostile = std::string("Evil\tKey\x01\xc3\xa9") + std::string(300, 'x');
  const SysfsCase cases[] = {
      {"usb keyboard with a product name",
       {.product = "Clicky Keyboard\n"},
       {"Clicky Keyboard", "usb-0000:00:14.0-2.1/input0", "", "2", "2.1"}},
      {"usb keyboard with a serial number, no product name",
       {.uniq = "SN-0042\n"},
       {"Clicky Keyboard Consumer Control", "usb-0000:00:14.0-2.1/input0", "SN-0042", "2", "2.1"}},
      {"device on no USB port",
       {.usb = false,
        .inputName = "AT Translated Set 2 keyboard\n",
        .phys = "isa0060/serio0/input0\n"},
       {"AT Translated Set 2 keyboard", "isa0060/serio0/input0", "", "", ""}},
      {"hostile product: one line, printable, bounded",
       {.product = hostile + "\nsecond line"},
       {"Evil_Key___" + std::string(53, 'x'), "usb-0000:00:14.0-2.1/input0", "", "2", "2.1"}},
      {"hostile port path: no port, the input device's name",
       {.product = "Clicky Keyboard\n", .devpath = "2.1/../../x\n"},
       {"Clicky Keyboard Consumer Control", "usb-0000:00:14.0-2.1/input0", "", "", ""}},
      {"overlong attributes are cut",
       {.phys = std::string(1000, 'p'), .uniq = std::string(1000, 'u')},
       {"Clicky Keyboard Consumer Control", std::string(256, 'p'), std::string(256, 'u'), "2",
        "2.1"}},
  };
  for (const SysfsCase& c : cases) {
    const test::TempRoot root;
    const fs::path sys = root.Path() / "sys";
    c.node.Build(sys);
    SysfsInputNode found;
    ASSERT_EQ(ReadSysfsInputNode(sys, "event3", found), 0) << c.what;
    EXPECT_EQ(found.name, c.expected.name) << c.what;
    EXPECT_EQ(found.phys, c.expected.phys) << c.what;
    EXPECT_EQ(found.uniq, c.expected.uniq) << c.what;
    EXPECT_EQ(found.usbBus, c.expected.usbBus) << c.what;
    EXPECT_EQ(found.usbPort, c.expected.usbPort) << c.what;
  }
}

TEST(SysfsInputNodeTest, RefusesWhatIsNoEventNodeOfTheTree) {
  const test::TempRoot root;
  const fs::path sys = root.Path() / "sys";
  StandInNode{}.Build(sys);
  // A link that leads out of the tree is not followed.
  fs::create_directories(root.Path() / "elsewhere/device");
  fs::create_directory_symlink(root.Path() / "elsewhere", sys / "class/input/event4");
  SysfsInputNode found;
  EXPECT_EQ(ReadSysfsInputNode(sys, "event9", found), ENOENT);
  EXPECT_EQ(ReadSysfsInputNode(sys, "event4", found), ENOENT);
  EXPECT_EQ(ReadSysfsInputNode(sys, "../input/event3", found), EINVAL);
  EXPECT_EQ(ReadSysfsInputNode(sys, "mouse0", found), EINVAL);
  EXPECT_EQ(ReadSysfsInputNode((root.Path() / "nothing").string(), "event3", found), ENOENT);
}

}  // namespace
}  // namespace vorlix::drivers
