#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/MouseFrame.h"
#include "client/MouseSelectForm.h"
#include "client/TClientMsgForm.h"
#include "client/ZephClntMain.h"
#include "common/PipeProtocol.h"
#include "inputdev/TZephKbd.h"
#include "inputdev/TZephKbdMgr.h"
#include "platform/system/ErrorNumbers.h"
#include "tests/support/InputServiceFixture.h"

namespace vorlix {
namespace {

struct Place {
  std::string name;
  int left;
  int top;
};

std::vector<Place> PlacesOf(const TMouseSelect& select) {
  std::vector<Place> places;
  for (const TMouseFrm* image : select.MouseImageFrames()) {
    places.push_back({image->objectName().toStdString(), image->x(), image->y()});
  }
  return places;
}

std::string CaptionsOf(const TMouseSelect& select) {
  std::string captions;
  for (const TMouseFrm* image : select.MouseImageFrames()) {
    captions += image->MouseSym().text().toStdString();
  }
  return captions;
}

// Left, middle and right lamps as 'x' for lit, '.' for dark.
std::string LampsOf(const TMouseFrm& image) {
  std::string lamps;
  for (const TALed* lamp : {&image.LedLeft(), &image.LedMidle(), &image.LedRight()}) {
    lamps += lamp->Active() ? 'x' : '.';
  }
  return lamps;
}

std::vector<std::string> LampsOfAll(const TMouseSelect& select) {
  std::vector<std::string> lamps;
  for (const TMouseFrm* image : select.MouseImageFrames()) lamps.push_back(LampsOf(*image));
  return lamps;
}

TEST(MouseSelectTest, ImagesFillRowsInSymbolOrderAndTheWindowFitsThem) {
  const struct {
    std::string symbols;
    std::vector<Place> places;
    int height;
  } cases[] = {
      {"ABCDEFGHIJK",
       {{"MouseFrm1", 10, 20},
        {"MouseFrm2", 63, 20},
        {"MouseFrm3", 116, 20},
        {"MouseFrm4", 169, 20},
        {"MouseFrm5", 222, 20},
        {"MouseFrm6", 275, 20},
        {"MouseFrm7", 328, 20},
        {"MouseFrm8", 381, 20},
        {"MouseFrm9", 434, 20},
        {"MouseFrm10", 487, 20},
        {"MouseFrm11", 10, 100}},
       310},
      {"0123",
       {{"MouseFrm1", 10, 20},
        {"MouseFrm2", 63, 20},
        {"MouseFrm3", 116, 20},
        {"MouseFrm4", 169, 20}},
       230},
      {"", {}, 170},
  };
  // One form for all cases: each build must take away the images of the one before.
  TMouseSelect select;
  for (const auto& c : cases) {
    select.BuildMouseImages(c.symbols);
    const std::vector<Place> places = PlacesOf(select);
    ASSERT_EQ(places.size(), c.places.size()) << c.symbols;
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].name, c.places[i].name) << c.symbols;
      EXPECT_EQ(places[i].left, c.places[i].left) << places[i].name;
      EXPECT_EQ(places[i].top, c.places[i].top) << places[i].name;
    }
    EXPECT_EQ(CaptionsOf(select), c.symbols);
    EXPECT_EQ(select.height(), c.height) << c.symbols;
    EXPECT_EQ(select.MouseImages().findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
              static_cast<qsizetype>(c.symbols.size()))
        << "nothing left of an earlier build";
  }
}

TEST(MouseFrmTest, LampsFollowButtonTransitionsAndKeepTheirStateOtherwise) {
  const struct {
    uint32_t flags;
    const char* lamps;
  } steps[] = {
      {0x0A, "x.x"},  // left and right down
      {0x20, "xxx"},  // middle down
      {0x14, ".x."},  // left and right up
      {0x00, ".x."},  // no transition
      {0x40, "..."},  // middle up
      {0x06, "x.."},  // left down and up: down wins
      {0x78, "xxx"},  // middle and right down and up
  };
  TMouseFrm image(nullptr);
  EXPECT_EQ(LampsOf(image), "...");
  for (const auto& step : steps) {
    image.SetButtonLamps(step.flags);
    EXPECT_EQ(LampsOf(image), step.lamps) << std::hex << step.flags;
  }
}

TEST(MouseSelectTest, ButtonsAndRemovalReachOnlyTheFirstImageOfTheirSymbol) {
  TMouseSelect select;
  select.BuildMouseImages("0110");
  select.ShowMouseButtons('1', 0x102);
  select.ShowMouseButtons('9', 0x08);
  EXPECT_EQ(LampsOfAll(select), (std::vector<std::string>{"...", "x..", "...", "..."}))
      << "bits above the low byte are no buttons";

  select.RemoveMouseImage('1');
  select.RemoveMouseImage('9');
  EXPECT_EQ(CaptionsOf(select), "010");
  select.ShowMouseButtons('1', 0x08);
  EXPECT_EQ(LampsOfAll(select), (std::vector<std::string>{"...", "..x", "..."}));
  const std::vector<Place> places = PlacesOf(select);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[1].name, "MouseFrm3");
  EXPECT_EQ(places[1].left, 116) << "the others keep their places";
}

TEST(MouseSelectTest, TheFormTakesNoInputYetLooksAsIfItDid) {
  TMouseSelect select;
  select.BuildMouseImages("01");
  select.ShowMouseButtons('1', 0x02);
  EXPECT_FALSE(select.isEnabled());
  const QImage disabled = select.grab().toImage();
  select.setEnabled(true);
  EXPECT_TRUE(disabled == select.grab().toImage());
}

// A standalone terminal window on the second monitor with the selection screen and the message
// window beside it; showing it opens the workplace's keyboard for the Ctrl+Alt+Del watch.
class SelectionScreenTest : public test::InputServiceFixture {
 protected:
  void SetUp() override {
    InputServiceFixture::SetUp();
    Tool("plug keyboard kbd");
    const std::vector<InpDevInfo> keyboards = keyboards_.GetDeviceList();
    ASSERT_EQ(keyboards.size(), 1u);
    kbdId_ = keyboards.front().Id;
    window_.emplace(std::vector<std::string>{"1", "0", "800", "480", "640", "-1", "-1",
                                             std::to_string(kbdId_), "-1"});
    window_->SetMessageForm(&msgForm_);
    window_->SetMouseSelect(&select_);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    InputServiceFixture::TearDown();
  }

  std::string Instruction() const { return select_.LabelMon().text().toStdString(); }

  // Keeps the device ids of this test's service for the whole test.
  TZephKbdMgr keyboards_;
  int32_t kbdId_ = -1;
  TClientMsgForm msgForm_;
  TMouseSelect select_;
  std::optional<TTermWindow> window_;
};

TEST_F(SelectionScreenTest, TheKeyboardStepShowsTheSymbolAndLetsTheDevicesGo) {
  TZephKbd probe;
  ASSERT_EQ(probe.OpenById(kbdId_), ERROR_SHARING_VIOLATION) << "the watch holds the keyboard";
  window_->AppendSymbols('0');
  window_->ShowMsg(kMsgInformation, "Waiting", false);

  EXPECT_EQ(window_->RunCommand(CMD_SHOW_SELECTION, '7'), 0u);
  EXPECT_EQ(Instruction(),
            "1) Press the keyboard symbol '7' and then press <ENTER> to select keyboard device.");
  EXPECT_EQ(probe.OpenById(kbdId_), 0u);
  EXPECT_FALSE(msgForm_.isVisible());
  EXPECT_EQ(window_->Symbols(), "");

  window_->ApplyKeyboardSymbol('8');
  EXPECT_EQ(Instruction(),
            "1) Press the keyboard symbol '8' and then press <ENTER> to select keyboard device.");
  select_.LabelMon().setText("No quote here");
  window_->ApplyKeyboardSymbol('9');
  EXPECT_EQ(Instruction(), "No quote here");
}

TEST_F(SelectionScreenTest, TheMouseStepReplacesTheTerminalWindowWithTheImages) {
  window_->AppendSymbols('A' | 'B' << 8);
  EXPECT_EQ(window_->RunCommand(CMD_MOUSE_SYMBOLS, 0), 0u);
  EXPECT_TRUE(select_.isVisible());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(CaptionsOf(select_), "AB");
  EXPECT_TRUE(select_.geometry().contains(window_->geometry().center()))
      << "the selection covers its monitor's centre";

  EXPECT_EQ(window_->RunCommand(CMD_MOUSE_BUTTONS, 'B' << 16 | 0x0A), 0u);
  EXPECT_EQ(LampsOfAll(select_), (std::vector<std::string>{"...", "x.x"}));
  EXPECT_EQ(window_->RunCommand(CMD_REMOVE_MOUSE, 'A'), 0u);
  EXPECT_EQ(CaptionsOf(select_), "B");

  EXPECT_EQ(window_->RunCommand(CMD_HIDE_SELECTION, 0), 0u);
  EXPECT_FALSE(select_.isVisible());
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(SelectionScreenTest, EndingASelectionShowsTheTerminalWindowEvenIfNoneWasShown) {
  for (const uint32_t command : {CMD_HIDE_SELECTION, CMD_SHOW_SELECTION}) {
    window_->hide();
    EXPECT_EQ(window_->RunCommand(command, 0), 0u);
    EXPECT_TRUE(window_->isVisible()) << command;
    EXPECT_FALSE(select_.isVisible()) << command;
  }
}

}  // namespace
}  // namespace vorlix
