// The software cursor composed into the control's copies on a real X window.

// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "client/CursorDrawing.h"
#include "client/CursorHooks.h"
#include "common/ChannelProtocol.h"

namespace vorlix {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr uint32_t kRed = 0xFF0000;
// A 4 x 4 cursor: red, with a clear pixel in its last corner.
constexpr int kShapeSide = 4;

// The control's image: every pixel tells where it is, and none is red.
uint32_t Background(int x, int y) { return static_cast<uint32_t>((x & 0xFF) << 8 | (y & 0xFF)); }
// The image the control paints next, just as red-free.
uint32_t Repainted(int x, int y) { return static_cast<uint32_t>((y & 0xFF) << 8 | (x & 0xFF)); }

uint32_t CursorWord(int x, int y, bool visible, bool redraw = true) {
  return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << kCursorYShift |
         (visible ? kCursorVisible : 0) | (redraw ? kCursorRedraw : 0);
}

// A display window with the control's own surface of it (`controlDC`) and its image (`backDC`),
// attached to the process's cursor drawing, which the window tests' main made.
class CursorFlushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = CursorDrawing::Instance();
    ASSERT_NE(drawing_, nullptr);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 20, 20, kWidth, kHeight, 0,
                                  0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
    Paint(Background);
    backDC_ = platform::CreatePixelSurface(kWidth, kHeight, kWidth * 4, image_.data());
    controlDC_ = platform::GetDC(window_);
    ASSERT_NE(controlDC_, nullptr);
    std::vector<uint32_t> argb(kShapeSide * kShapeSide, 0xFF000000 | kRed);
    argb.back() = 0;
    shape_ = platform::CreateArgbCursor(kShapeSide, kShapeSide, 0, 0, argb.data());
    drawing_->Cursor.LimitX = kWidth;
    drawing_->Cursor.LimitY = kHeight;
    ASSERT_TRUE(drawing_->Attach(window_));
  }
  void TearDown() override {
    if (drawing_ != nullptr) drawing_->Detach();
    platform::DestroyCursor(shape_);
    platform::ReleaseDC(window_, controlDC_);
    platform::DeleteDC(backDC_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // The control's image becomes `picture`.
  void Paint(uint32_t (*picture)(int, int)) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) image_[y * kWidth + x] = picture(x, y);
    }
  }
  // What the control does when its image changed in an area.
  platform::BOOL ControlCopies(int x, int y, int width, int height) {
    return HookedBitBlt(controlDC_, x, y, width, height, backDC_, x, y, platform::SRCCOPY);
  }
  // The agent's cursor at (x, y), drawn with the control's shape.
  void AgentShows(int x, int y, bool visible = true) {
    HookedSetCursor(shape_);
    drawing_->ApplyCursorState(drawing_->inputSequence, CursorWord(x, y, visible));
  }
  void Flush() {
    FlushDrawQueue();
    EXPECT_FALSE(drawing_->Queue.QueueEvent().IsSet());
  }

  uint32_t Pixel(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFF;
    const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  // Whether the cursor's shape is on the window with its hot spot at (x, y). The server shows what
  // a flush put there only once it has taken it, so tests wait for this.
  bool ShowsCursorAt(int x, int y) {
    return Pixel(x, y) == kRed && Pixel(x + 2, y + 1) == kRed &&
           Pixel(x + kShapeSide - 1, y + kShapeSide - 1) ==
               Background(x + kShapeSide - 1, y + kShapeSide - 1);
  }
  // Whether the whole window shows `picture` with the cursor's shape at (x, y) over it.
  bool ShowsPictureWithCursorAt(uint32_t (*picture)(int, int), int x, int y) {
    XImage* image = XGetImage(display_, window_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool shows = true;
    for (int py = 0; py < kHeight && shows; ++py) {
      for (int px = 0; px < kWidth && shows; ++px) {
        const bool clearCorner = px == x + kShapeSide - 1 && py == y + kShapeSide - 1;
        const bool onCursor = px >= x && px < x + kShapeSide && py >= y && py < y + kShapeSide;
        const uint32_t expected = onCursor && !clearCorner ? kRed : picture(px, py);
        shows = (static_cast<uint32_t>(XGetPixel(image, px, py)) & 0xFFFFFF) == expected;
      }
    }
    XDestroyImage(image);
    return shows;
  }
  bool ShowsBackgroundAt(int x, int y) {
    for (int dy = 0; dy < kShapeSide; ++dy) {
      for (int dx = 0; dx < kShapeSide; ++dx) {
        if (Pixel(x + dx, y + dy) != Background(x + dx, y + dy)) return false;
      }
    }
    return true;
  }
  CursorDrawing* drawing_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
  std::vector<uint32_t> image_ = std::vector<uint32_t>(kWidth * kHeight);
  platform::HDC backDC_ = nullptr;
  platform::HDC controlDC_ = nullptr;
  platform::HCURSOR shape_ = nullptr;
};

TEST_F(CursorFlushTest, ACopyOverTheCursorShowsTheCursorComposedOverThePicture) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  ControlCopies(0, 0, kWidth, kHeight);
  Flush();
  EXPECT_TRUE(test::RunEventsUntil([&] { return ShowsCursorAt(50, 40); }));
  EXPECT_TRUE(ShowsBackgroundAt(100, 100));
  EXPECT_TRUE(ShowsBackgroundAt(46, 36)) << "the picture right up to the cursor";
}

TEST_F(CursorFlushTest, TheAgentsMovesLeaveNoTrailAndHidingRestoresThePicture) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  Flush();
  ASSERT_TRUE(test::RunEventsUntil([&] { return ShowsCursorAt(50, 40); }));

  AgentShows(120, 90);
  Flush();
  EXPECT_TRUE(test::RunEventsUntil([&] { return ShowsCursorAt(120, 90); }));
  EXPECT_TRUE(ShowsBackgroundAt(50, 40)) << "no trail";

  AgentShows(120, 90, false);
  Flush();
  EXPECT_TRUE(test::RunEventsUntil([&] { return ShowsBackgroundAt(120, 90); }));
}

TEST_F(CursorFlushTest, CopiesAreQueuedByWhatTheyTouch) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  Flush();
  DrawJob job;
  const struct {
    const char* name;
    int x, y, width, height;
    bool queued;
    uint32_t flags;
  } cases[] = {
      {"away from the cursor", 100, 100, 20, 20, false, 0},
      {"over the cursor", 40, 30, 30, 30, true, djCopy | djCursor | djBackground},
      {"wholly outside the window", kWidth + 10, 0, 20, 20, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlCopies(c.x, c.y, c.width, c.height), 1) << c.name << ": done, for the control";
    ASSERT_EQ(drawing_->Queue.Pop(job), c.queued) << c.name;
    if (c.queued) {
      EXPECT_EQ(job.Flags, c.flags) << c.name;
    }
  }
}

// The copies the cursor has no part in go to the window from the control's thread, at once, with
// no job that would wake the input thread; the cursor stays as it was drawn.
TEST_F(CursorFlushTest, ACopyAwayFromTheCursorReachesTheWindowWithoutAFlush) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  Flush();
  ASSERT_TRUE(test::RunEventsUntil([&] { return ShowsCursorAt(50, 40); }));
  Paint(Repainted);
  ControlCopies(100, 100, 20, 20);
  EXPECT_FALSE(drawing_->Queue.QueueEvent().IsSet());
  EXPECT_TRUE(test::RunEventsUntil([&] { return Pixel(119, 119) == Repainted(119, 119); }));
  EXPECT_EQ(Pixel(100, 100), Repainted(100, 100));
  EXPECT_EQ(Pixel(120, 120), Background(120, 120)) << "only the copy's area";
  EXPECT_TRUE(ShowsCursorAt(50, 40)) << "the cursor stays";
}

// The control frees its shapes whenever its pointer cache lets one go, the one it shows too.
TEST_F(CursorFlushTest, AShapeTheControlFreesRightAfterSelectingItIsStillDrawn) {
  ControlCopies(0, 0, kWidth, kHeight);
  std::vector<uint32_t> argb(kShapeSide * kShapeSide, 0xFF000000 | kRed);
  argb.back() = 0;
  const platform::HCURSOR cached =
      platform::CreateArgbCursor(kShapeSide, kShapeSide, 0, 0, argb.data());
  HookedSetCursor(cached);
  platform::DestroyCursor(cached);
  drawing_->ApplyCursorState(drawing_->inputSequence, CursorWord(50, 40, true));
  Flush();
  EXPECT_TRUE(test::RunEventsUntil([&] { return ShowsCursorAt(50, 40); }));
}

// An input thread that does not come to flush: the control's copies merge in a queue that stays
// small, and the flush that comes at last leaves the control's latest picture, the cursor on top.
TEST_F(CursorFlushTest, CopiesWaitingForAStarvedFlushMergeAndLeaveTheLatestPicture) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  Flush();
  constexpr int kTile = 10;
  constexpr int kTiles = (kWidth / kTile) * (kHeight / kTile);
  constexpr int kCopies = 100000;
  for (int i = 0; i < kCopies; ++i) {
    if (i == kCopies / 2) Paint(Repainted);
    const int tile = i % kTiles;
    ControlCopies(tile % (kWidth / kTile) * kTile, tile / (kWidth / kTile) * kTile, kTile, kTile);
    ASSERT_LE(drawing_->Queue.Count(), DrawQueue::kCapacity) << "after copy " << i;
  }
  Flush();
  EXPECT_TRUE(test::RunEventsUntil([&] { return ShowsPictureWithCursorAt(Repainted, 50, 40); }));
}

TEST_F(CursorFlushTest, AnOldSequenceLeavesTheClientsPositionButNotItsVisibility) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  drawing_->inputSequence = 7;
  drawing_->ApplyCursorState(6, CursorWord(120, 90, false));
  EXPECT_EQ(drawing_->Cursor.GetPosition(), std::pair(50, 40));
  EXPECT_FALSE(drawing_->Cursor.Visible);
  drawing_->ApplyCursorState(7, CursorWord(120, 90, true));
  EXPECT_EQ(drawing_->Cursor.GetPosition(), std::pair(120, 90));
}

TEST_F(CursorFlushTest, DetachingForgetsTheCursorAndDropsWhatIsQueued) {
  ControlCopies(0, 0, kWidth, kHeight);
  AgentShows(50, 40);
  drawing_->inputSequence = 3;
  drawing_->Detach();
  EXPECT_EQ(drawing_->Cursor.GetPosition(), std::pair(-1, -1));
  EXPECT_FALSE(drawing_->Cursor.Visible);
  EXPECT_EQ(drawing_->inputSequence, 0u);
  EXPECT_FALSE(drawing_->Queue.QueueEvent().IsSet());
  ControlCopies(0, 0, kWidth, kHeight);
  DrawJob job;
  EXPECT_FALSE(drawing_->Queue.Pop(job)) << "no display: the control's copy goes on unchanged";
}

}  // namespace
}  // namespace vorlix
