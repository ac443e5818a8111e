// A whole binding run with the real programs: the manager with nothing stored starts one, the
// operator binds at the workplaces with the service's virtual devices, and a restart restores
// the bindings without a run.

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "manager/BindingSymbols.h"
#include "platform/registry/RegistryNames.h"
#include "platform/system/MachinePaths.h"
#include "tests/support/ArrowOnScreen.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/TestServer.h"
#include "tests/support/XServer.h"
#include "tests/system/SeatHarness.h"

namespace vorlix::test {
namespace {

using namespace std::chrono_literals;

std::string PathOf(const std::string& kind, const std::string& name) {
  return FindListed(kind, name).path;
}

// The symbol a run gives a mouse: its place among all mice.
std::string MouseSymbolOf(const std::string& name) {
  size_t place = 0;
  for (const auto& device : ListedDevices()) {
    if (device.kind != "mouse") continue;
    if (device.path.find(name) != std::string::npos) return std::string(1, MouseSymbol(place));
    ++place;
  }
  return "?";
}

class BindingRun : public InputServiceFixture {
 protected:
  static void SetUpTestSuite() {
    x_ = std::make_unique<XServer>("800x600+0+0*,640x480+800+0,640x480+1440+0");
  }
  static void TearDownTestSuite() { x_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(x_->Ok()) << x_->Error();
    x_->Use();
    InputServiceFixture::SetUp();
    for (const char* name : {"k1", "k2"}) Tool(std::string("plug keyboard ") + name);
    Tool("plug keyboard kps2 --ps2");
    for (const char* name : {"m1", "m2"}) Tool(std::string("plug mouse ") + name);
    server_.emplace(root_.Path(), "--cursor 100,80");
    ASSERT_TRUE(server_->Ok());
    const std::u16string address = server_->Address();
    seat_.SetRegistryValue("TsHostName", "REG_SZ", std::string(address.begin(), address.end()));
  }
  void TearDown() override {
    StopManager();
    InputServiceFixture::TearDown();
  }

  void StartManager() { manager_ = seat_.Start("Quillory"); }
  void StopManager() {
    if (!manager_.IsValid()) return;
    ::kill(manager_.Pid(), SIGTERM);
    EXPECT_EQ(manager_.Wait(20000), 0u);
    manager_ = {};
  }
  static size_t SelectionScreens() { return MappedWindows("Select Mouse Device").size(); }
  std::string Stored(const std::string& monitor) const {
    const auto query =
        RunTool(std::string(BIN_DIR) +
                "/vorlixreg query 'HKLM\\Software\\Brackenholt\\Vorlix\\Links' /v " + monitor);
    const auto at = query.output.find("REG_SZ");
    if (at == std::string::npos) return "(none)";
    std::string value = query.output.substr(at + 6);
    value.erase(0, value.find_first_not_of(' '));
    return value.substr(0, value.find('\n'));
  }
  void CtrlAltDel(const std::string& keyboard) {
    Tool("key " + keyboard + " 0x1d");
    Tool("key " + keyboard + " 0x38");
    Tool("key " + keyboard + " 0x53 --e0");
  }
  // The operator's keys at a workplace: its symbol and Enter, then a mouse's symbol and Pause.
  void Bind(const std::string& keyboard, const std::string& workplace, const std::string& mouse) {
    Tool("type " + keyboard + " " + workplace);
    Tool("key " + keyboard + " 0x1c");
    Tool("type " + keyboard + " " + MouseSymbolOf(mouse));
    Tool("pause " + keyboard);
  }
  // Keys typed before the run has taken the keyboards over are not seen: binds again until the
  // selection screens left are `left`.
  bool BindUntilSeen(const std::string& keyboard, const std::string& workplace,
                     const std::string& mouse, size_t left) {
    return RunEventsUntil([&] {
      Bind(keyboard, workplace, mouse);
      return SelectionScreens() == left;
    });
  }

  static std::unique_ptr<XServer> x_;
  SeatHarness seat_;
  std::optional<TestServer> server_;
  platform::Process manager_;
};
std::unique_ptr<XServer> BindingRun::x_;

TEST_F(BindingRun, BindsAtTheWorkplacesStoresItAndARestartRestoresIt) {
  StartManager();
  ASSERT_TRUE(RunEventsUntil([] { return SelectionScreens() == 2; }))
      << "nothing stored: every workplace shows its selection screen";

  ASSERT_TRUE(BindUntilSeen("k1", "0", "m2", 1)) << "workplace 1 is done";
  // The run has every keyboard it takes now. The PS/2 keyboard takes no part: had its keys
  // counted, they would bind workplace 2 before k2's, which follow three run ticks (100 ms each)
  // later, and workplace 2 would hold kps2 and m1 at the end.
  Bind("kps2", "1", "m1");
  std::this_thread::sleep_for(300ms);
  Bind("k2", "1", "m1");
  ASSERT_TRUE(RunEventsUntil([] { return SelectionScreens() == 0; })) << "the run ends by itself";

  EXPECT_EQ(Stored("DUMMY1"), PathOf("keyboard", "k1") + " " + PathOf("mouse", "m2"));
  EXPECT_EQ(Stored("DUMMY2"), PathOf("keyboard", "k2") + " " + PathOf("mouse", "m1"));

  // Ctrl+Alt+Del on workplace 1's new keyboard connects it.
  EXPECT_TRUE(RunEventsUntil([&] {
    CtrlAltDel("k1");
    return ShowsArrowAt(800 + 100, 80);
  })) << "workplace 1 shows its session";

  // Closing while workplace 1 is connected asks first; the log answers Yes.
  StopManager();
  const auto dialogs = seat_.DialogLines();
  ASSERT_FALSE(dialogs.empty()) << "closing asked nothing";
  EXPECT_EQ(dialogs.back(),
            "Confirmation\tYes,No\tSome client windows are connected to terminal server.\\n"
            "Closing application will disconnect them.\\nDo you really want to exit?");
  StartManager();
  ASSERT_TRUE(RunEventsUntil([] { return MappedWindows("TermWindow").size() == 2; }));
  // The first tick sends the window to the tray only when the stored bindings were restored
  // instead of a run.
  ASSERT_TRUE(RunEventsUntil([] { return !MappedWindows("Quillory").empty(); }));
  ASSERT_TRUE(RunEventsUntil([] { return MappedWindows("Quillory").empty(); }));
  EXPECT_EQ(SelectionScreens(), 0u) << "stored bindings: no run";
  EXPECT_EQ(Stored("DUMMY1"), PathOf("keyboard", "k1") + " " + PathOf("mouse", "m2"));
  EXPECT_EQ(seat_.DialogLines(), dialogs);
}

TEST_F(BindingRun, AStoreThatFailsStillGivesEveryWorkplaceItsDevicesAndSaysWhatWasNotStored) {
  StartManager();
  ASSERT_TRUE(RunEventsUntil([] { return SelectionScreens() == 2; }));
  // A folder where DUMMY1's value file goes makes its write fail at the end of the run.
  std::filesystem::create_directories(std::filesystem::path(platform::RegistryRoot()) /
                                      "Software/Brackenholt/Vorlix/Links" /
                                      platform::registry_names::ValueFileName("DUMMY1"));
  ASSERT_TRUE(BindUntilSeen("k1", "0", "m2", 1));
  ASSERT_TRUE(BindUntilSeen("k2", "1", "m1", 0)) << "both workplaces leave their selection screens";
  ASSERT_TRUE(RunEventsUntil([&] { return !seat_.DialogLines().empty(); }));
  EXPECT_EQ(seat_.DialogLines().front().rfind("Error\tOK\tCan't store the bindings of DUMMY1 in "
                                              "Software\\Brackenholt\\Vorlix\\Links.",
                                              0),
            0u)
      << seat_.DialogLines().front();
  EXPECT_EQ(Stored("DUMMY2"), PathOf("keyboard", "k2") + " " + PathOf("mouse", "m1"));
  EXPECT_TRUE(RunEventsUntil([&] {
    CtrlAltDel("k1");
    return ShowsArrowAt(800 + 100, 80);
  })) << "workplace 1 has its keyboard";
  EXPECT_TRUE(RunEventsUntil([&] {
    CtrlAltDel("k2");
    return ShowsArrowAt(1440 + 100, 80);
  })) << "workplace 2 has its keyboard";
}

TEST_F(BindingRun, AManagerStartedBeforeTheInputServiceSaysSoAndTakesItUpWhenItComes) {
  RunTool(std::string(BIN_DIR) +
          "/vorlixreg add 'HKLM\\Software\\Brackenholt\\Vorlix\\Links' /v DUMMY1 /t REG_SZ /d '" +
          PathOf("keyboard", "k1") + " " + PathOf("mouse", "m1") + "' /f");
  StopService();
  StartManager();
  ASSERT_TRUE(RunEventsUntil([&] { return !seat_.DialogLines().empty(); }));
  EXPECT_EQ(seat_.DialogLines().front().rfind(
                "Warning\tOK\tThe input service vorlixinputd is not running", 0),
            0u)
      << seat_.DialogLines().front();
  // Row 2's mouse is the last cell written.
  EXPECT_TRUE(RunEventsUntil([&] { return seat_.GridCell(2, 3) == "no input service"; }));
  EXPECT_EQ(seat_.GridCell(1, 2), "no input service");

  StartService();
  for (const char* name : {"k1", "k2"}) Tool(std::string("plug keyboard ") + name);
  for (const char* name : {"m1", "m2"}) Tool(std::string("plug mouse ") + name);
  // The cells are written one by one: wait for the whole row.
  ASSERT_TRUE(RunEventsUntil([&] {
    return seat_.GridCell(1, 2) == "k1" && seat_.GridCell(1, 3) == "m1";
  })) << seat_.GridCell(1, 2)
      << " / " << seat_.GridCell(1, 3);
  EXPECT_EQ(SelectionScreens(), 0u) << "the stored binding applies: no run";
  EXPECT_TRUE(RunEventsUntil([&] {
    CtrlAltDel("k1");
    return ShowsArrowAt(800 + 100, 80);
  })) << "workplace 1 connects without a restart";
  EXPECT_EQ(seat_.DialogLines().size(), 1u) << "said once";
}

}  // namespace
}  // namespace vorlix::test
