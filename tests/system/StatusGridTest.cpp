// The manager's face on a real desktop: the status grid follows the workplaces' connections, the
// window goes to a real system tray (trayer) at the first tick and a double click brings it back,
// and the icon animates exactly while a workplace is busy.

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hooks/XTestDriver.h"
#include "tests/support/InputServiceFixture.h"
#include "tests/support/ListedDevices.h"
#include "tests/support/ScreenSamples.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/XServer.h"
#include "tests/system/SeatHarness.h"

namespace vorlix::test {
namespace {

using namespace std::chrono_literals;

// trayer's strip: bottom left of the 600 pixels high screen, 24 pixels high; the icon sits first.
constexpr int kIconX = 12;
constexpr int kIconY = 588;

class StatusGrid : public InputServiceFixture {
 protected:
  static void SetUpTestSuite() {
    x_ = std::make_unique<XServer>("800x600+0+0*,640x480+800+0,640x480+1440+0,640x480+2080+0");
  }
  static void TearDownTestSuite() { x_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(x_->Ok()) << x_->Error();
    x_->Use();
    tray_.emplace(
        "trayer --edge bottom --align left --widthtype pixel --width 120 --heighttype pixel "
        "--height 24");
    InputServiceFixture::SetUp();
    server_.emplace(root_.Path(), "--cursor 100,80");
    ASSERT_TRUE(server_->Ok());
    const std::u16string address = server_->Address();
    seat_.SetRegistryValue("TsHostName", "REG_SZ", std::string(address.begin(), address.end()));
    // Workplaces 1 and 2 have stored devices, workplace 3 none.
    for (const char* n : {"1", "2"}) {
      Tool(std::string("plug keyboard k") + n);
      Tool(std::string("plug mouse m") + n);
      RunTool(std::string(BIN_DIR) +
              "/vorlixreg add 'HKLM\\Software\\Brackenholt\\Vorlix\\Links' /v DUMMY" + n +
              " /t REG_SZ /d '" + FindListed("keyboard", std::string("k") + n).path + " " +
              FindListed("mouse", std::string("m") + n).path + "' /f");
    }
  }
  void TearDown() override {
    if (manager_.IsValid()) {
      ::kill(manager_.Pid(), SIGTERM);
      // A real question box left open would hold it.
      if (manager_.Wait(20000) != 0) ::kill(manager_.Pid(), SIGKILL);
    }
    InputServiceFixture::TearDown();
    tray_.reset();
  }

  // The state column, a text per workplace.
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    const auto lines = seat_.GridLines();
    for (size_t row = 1; row < lines.size(); ++row) {
      std::istringstream cells(lines[row]);
      std::string monitor, state;
      std::getline(cells, monitor, '\t');
      std::getline(cells, state, '\t');
      states.push_back(state);
    }
    return states;
  }
  // The main window, or a message box: both bear the program's name.
  static bool WindowShown() { return !MappedWindows("Quillory").empty(); }
  // The keyboard and mouse cells of every workplace.
  std::vector<std::string> DeviceCells() const {
    std::vector<std::string> cells;
    for (size_t row = 1; row <= 3; ++row) {
      cells.push_back(seat_.GridCell(row, 2));
      cells.push_back(seat_.GridCell(row, 3));
    }
    return cells;
  }
  static std::vector<unsigned long> Icon() {
    return ScreenSamples(kIconX - 8, kIconY - 8, 16, 16, 1);
  }
  // Drawn in the tray: a blank strip would pass for an icon that never moves.
  static bool IconDrawn() {
    const auto icon = Icon();
    return std::adjacent_find(icon.begin(), icon.end(), std::not_equal_to<>()) != icon.end();
  }
  // Two frames after this one: a single repaint is not an animation.
  static bool IconAnimates() {
    auto shown = Icon();
    const auto nextFrame = [&] {
      const auto now = Icon();
      if (now == shown) return false;
      shown = now;
      return true;
    };
    return RunEventsUntil(nextFrame) && RunEventsUntil(nextFrame);
  }
  // Watched without a break for one and a half animation steps, the icon stays as it is.
  static bool IconStill() {
    const auto before = Icon();
    return !RunEventsUntil([&] { return Icon() != before; }, 1500ms);
  }
  // Starts the manager and waits for its first tick, which sends the window to the tray.
  void StartInTheTray() {
    manager_ = seat_.Start("Quillory");
    const std::vector<std::string> idle(3, "DISCONNECTED");
    ASSERT_TRUE(RunEventsUntil([&] { return States() == idle; }))
        << ::testing::PrintToString(States());
    ASSERT_TRUE(RunEventsUntil([] { return !WindowShown(); }));
  }
  void CtrlAltDel(const std::string& keyboard) {
    Tool("key " + keyboard + " 0x1d");
    Tool("key " + keyboard + " 0x38");
    Tool("key " + keyboard + " 0x53 --e0");
  }

  static std::unique_ptr<XServer> x_;
  std::optional<ToolProcess> tray_;
  SeatHarness seat_;
  std::optional<TestServer> server_;
  platform::Process manager_;
};
std::unique_ptr<XServer> StatusGrid::x_;

TEST_F(StatusGrid, ShowsEveryWorkplacesStateAndAnimatesTheIconWhileOneIsBusy) {
  manager_ = seat_.Start("Quillory");
  const std::vector<std::string> idle(3, "DISCONNECTED");
  ASSERT_TRUE(RunEventsUntil([&] { return States() == idle; }))
      << ::testing::PrintToString(States());
  EXPECT_TRUE(RunEventsUntil([] { return !WindowShown(); }))
      << "the first tick sends it to the tray";
  // That tick also told the icon whether to animate.
  ASSERT_TRUE(RunEventsUntil(IconDrawn));
  EXPECT_TRUE(IconStill()) << "nobody is busy";

  CtrlAltDel("k1");
  CtrlAltDel("k2");
  const std::vector<std::string> two = {"LOGGEDON", "LOGGEDON", "DISCONNECTED"};
  ASSERT_TRUE(RunEventsUntil([&] { return States() == two; }))
      << ::testing::PrintToString(States());
  EXPECT_TRUE(IconAnimates()) << "busy workplaces animate the icon";

  const auto clients = ChildrenOf(manager_.Pid());
  ASSERT_FALSE(clients.empty());
  ::kill(clients.front(), SIGKILL);
  EXPECT_TRUE(RunEventsUntil([&] {
    const auto states = States();
    return std::count(states.begin(), states.end(), "UNKNOWN") == 1;
  })) << ::testing::PrintToString(States());
}

TEST_F(StatusGrid, AClientThatStopsAnsweringNeitherFreezesTheGridNorLingers) {
  manager_ = seat_.Start("Quillory");
  const std::vector<std::string> idle(3, "DISCONNECTED");
  ASSERT_TRUE(RunEventsUntil([&] { return States() == idle; }))
      << ::testing::PrintToString(States());
  // The first workplace's client: its command line starts with the workplace number.
  const auto first = ChildrenRunning(manager_.Pid(), "vorlixcln 0 ");
  ASSERT_EQ(first.size(), 1u);
  ::kill(first.front(), SIGSTOP);

  CtrlAltDel("k2");
  const std::vector<std::string> expected = {"UNKNOWN", "LOGGEDON", "DISCONNECTED"};
  EXPECT_TRUE(RunEventsUntil([&] { return States() == expected; }))
      << ::testing::PrintToString(States());
  ::kill(first.front(), SIGCONT);
  EXPECT_TRUE(RunEventsUntil([&] { return !IsAlive(first.front()); }))
      << "the manager let go of it, so once it runs again it ends";
  EXPECT_TRUE(IsAlive(manager_.Pid()));
}

TEST_F(StatusGrid, ADoubleClickOnTheTrayIconBringsTheWindowBack) {
  manager_ = seat_.Start("Quillory");
  ASSERT_TRUE(RunEventsUntil([] { return !WindowShown(); }))
      << "the first tick sends it to the tray";
  XTestDriver pointer;
  ASSERT_TRUE(pointer.Ok());
  pointer.WarpTo(kIconX, kIconY);
  pointer.Click(1);
  pointer.Click(1);
  EXPECT_TRUE(RunEventsUntil(WindowShown));
}

// Real boxes, answered with keys as an operator answers them (the dialog log is off).
TEST_F(StatusGrid, NoToTheCloseQuestionKeepsTheManagerItsClientsAndTheSession) {
  ::unsetenv("VORLIX_DIALOG_LOG");
  StartInTheTray();
  CtrlAltDel("k1");
  ASSERT_TRUE(RunEventsUntil([&] { return States().front() == "LOGGEDON"; }))
      << ::testing::PrintToString(States());
  const auto clients = ChildrenOf(manager_.Pid());
  ASSERT_EQ(clients.size(), 3u);

  ::kill(manager_.Pid(), SIGTERM);
  ASSERT_TRUE(RunEventsUntil(WindowShown)) << "the question";
  ASSERT_TRUE(AnswerWindow("Quillory", XK_Escape)) << "No";
  ASSERT_TRUE(RunEventsUntil([] { return !WindowShown(); }));
  // Asking again shows that the manager still serves; its clients and the session stayed.
  ::kill(manager_.Pid(), SIGTERM);
  ASSERT_TRUE(RunEventsUntil(WindowShown)) << "asked again";
  for (const int pid : clients) EXPECT_TRUE(IsAlive(pid));
  EXPECT_EQ(States().front(), "LOGGEDON");

  ASSERT_TRUE(AnswerWindow("Quillory", XK_Return)) << "Yes";
  EXPECT_EQ(manager_.Wait(20000), 0u);
  manager_ = {};
  for (const int pid : clients) {
    EXPECT_TRUE(RunEventsUntil([pid] { return !IsAlive(pid); })) << pid;
  }
}

TEST_F(StatusGrid, TheInputServiceGoingWhileTheWindowIsInTheTrayIsToldAndTakenUpWhenItComes) {
  ::unsetenv("VORLIX_DIALOG_LOG");
  StartInTheTray();
  StopService();
  ASSERT_TRUE(RunEventsUntil(WindowShown)) << "the word about the input service";
  // The cells are written one by one after the word.
  EXPECT_TRUE(RunEventsUntil([&] {
    return DeviceCells() == std::vector<std::string>(6, "no input service");
  })) << ::testing::PrintToString(DeviceCells());
  ASSERT_TRUE(AnswerWindow("Quillory", XK_Escape)) << "closed";
  ASSERT_TRUE(RunEventsUntil([] { return !WindowShown(); }));

  StartService();
  for (const char* n : {"1", "2"}) {
    Tool(std::string("plug keyboard k") + n);
    Tool(std::string("plug mouse m") + n);
  }
  const std::vector<std::string> named = {"k1", "m1", "k2", "m2", "", ""};
  EXPECT_TRUE(RunEventsUntil([&] { return DeviceCells() == named; }))
      << "the manager ran on: " << ::testing::PrintToString(DeviceCells());
}

}  // namespace
}  // namespace vorlix::test
