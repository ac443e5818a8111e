// Before Xlib, whose macros break Qt.
#include "tests/support/EventLoop.h"

#include "tests/platform/surface/XServerSuite.h"

#include <X11/Xutil.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/surface/Cursor.h"
#include "platform/surface/PutBatch.h"
#include "platform/surface/Surface.h"
#include "tests/platform/surface/TestPixels.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace vorlix::platform {
namespace {

using test::Memory;
using test::TestPixels;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The SysV segment holding `address` in this process; -1 when it is in none.
int SegmentAt(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, path;
    unsigned long inode = 0;
    fields >> range >> perms >> offset >> device >> inode >> path;
    const uintptr_t start = std::stoul(range, nullptr, 16);
    const uintptr_t end = std::stoul(range.substr(range.find('-') + 1), nullptr, 16);
    if (at >= start && at < end) return path.starts_with("/SYSV") ? static_cast<int>(inode) : -1;
  }
  return -1;
}

// How many attachments segment `id` has (this process, an X server); 0 once it is gone.
int AttachmentsOf(int id) {
  std::ifstream segments("/proc/sysvipc/shm");
  std::string line;
  std::getline(segments, line);
  while (std::getline(segments, line)) {
    std::istringstream fields(line);
    long key = 0, shmid = 0, perms = 0, size = 0, creator = 0, last = 0, attached = 0;
    fields >> key >> shmid >> perms >> size >> creator >> last >> attached;
    if (shmid == id) return static_cast<int>(attached);
  }
  return 0;
}

class WindowSurfaceTest : public test::XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    if (HasFatalFailure()) return;
    window_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
  }

  // The window's pixels, row by row. Read after ReleaseDC, whose closing connection waits for
  // the server to carry out its copies.
  std::vector<uint32_t> Screen() {
    XImage* image = XGetImage(display_, window_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  Window window_ = 0;
};

TEST_F(WindowSurfaceTest, PixelsReachTheWindowAtTheirPlaceWithAndWithoutMitShm) {
  const struct {
    int x, y, w, h, xSrc, ySrc;
  } copies[] = {
      {10, 20, 4, 4, 2, 3},
      {-3, 40, 10, 20, 0, 0},  // over the window's left and bottom edges
      {60, 0, 8, 8, 6, 6},     // over the source's edges
  };
  for (const bool noShm : {false, true}) {
    for (const Memory memory : {Memory::kShared, Memory::kCaller}) {
      XClearWindow(display_, window_);
      XSync(display_, False);
      // VORLIX_NO_XSHM for the surfaces made while it lives.
      const vorlix::test::ScopedEnvironmentVariable setting("VORLIX_NO_XSHM",
                                                            noShm ? "1" : nullptr);
      const HDC dc = GetDC(window_);
      ASSERT_NE(dc, nullptr);
      EXPECT_EQ(WindowFromDC(dc), window_);
      const TestPixels from(8, 8, 0x102030, memory);
      std::vector<uint32_t> expected(kWidth * kHeight, 0);
      for (const auto& c : copies) {
        ASSERT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, from.dc, c.xSrc, c.ySrc, SRCCOPY));
        for (int y = std::max(c.y, 0); y < std::min(c.y + c.h, kHeight); ++y) {
          for (int x = std::max(c.x, 0); x < std::min(c.x + c.w, kWidth); ++x) {
            const int sx = x - c.x + c.xSrc, sy = y - c.y + c.ySrc;
            if (sx < 8 && sy < 8) expected[y * kWidth + x] = from.At(sx, sy);
          }
        }
      }
      if (memory == Memory::kShared) {
        EXPECT_EQ(AttachmentsOf(SegmentAt(from.data)), noShm ? 1 : 2)
            << "the server reads the shared pixels in place unless told not to";
      }
      ASSERT_EQ(ReleaseDC(window_, dc), 1);
      EXPECT_EQ(Screen(), expected)
          << (noShm ? "without" : "with") << " MIT-SHM, "
          << (memory == Memory::kShared ? "shared" : "caller's") << " pixels";
    }
  }
}

// The server sees a batch's copies only when the outermost batch ends, and then all of them.
TEST_F(WindowSurfaceTest, ABatchsCopiesReachTheWindowTogetherWhenItEnds) {
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  const TestPixels from(8, 8, 0x102030, Memory::kShared);
  const auto shows = [&](int x) { return Screen()[x] == from.At(0, 0); };
  {
    const PutBatch outer;
    {
      const PutBatch inner;
      ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 8, from.dc, 0, 0, SRCCOPY));
    }
    ASSERT_TRUE(BitBlt(dc, 16, 0, 8, 8, from.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(shows(0) || shows(16)) << "held back until the outer batch ends";
  }
  EXPECT_TRUE(vorlix::test::RunEventsUntil([&] { return shows(0) && shows(16); }));
  ASSERT_TRUE(BitBlt(dc, 32, 0, 8, 8, from.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(vorlix::test::RunEventsUntil([&] { return shows(32); })) << "no batch: at once";
  ReleaseDC(window_, dc);
}

TEST_F(WindowSurfaceTest, TheServerLetsGoOfASegmentWhenItsSurfaceGoesWhileTheWindowStays) {
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  void* pixels = nullptr;
  const HDC source = CreateSharedPixelSurface(8, 8, &pixels);
  const int segment = SegmentAt(pixels);
  ASSERT_GE(segment, 0);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 8, source, 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(dc, 8, 0, 8, 8, source, 0, 0, SRCCOPY));
  EXPECT_EQ(AttachmentsOf(segment), 2) << "attached once";
  ASSERT_TRUE(DeleteDC(source));
  EXPECT_TRUE(vorlix::test::RunEventsUntil([&] { return AttachmentsOf(segment) == 0; }));
  ReleaseDC(window_, dc);
}

TEST_F(WindowSurfaceTest, ExcludedAreasKeepWhatTheyShowedUntilTheClipIsRemoved) {
  for (const bool noShm : {false, true}) {
    // VORLIX_NO_XSHM for the surfaces made while it lives.
    const vorlix::test::ScopedEnvironmentVariable setting("VORLIX_NO_XSHM", noShm ? "1" : nullptr);
    const HDC dc = GetDC(window_);
    ASSERT_NE(dc, nullptr);
    const TestPixels before(kWidth, kHeight, 0x100000, Memory::kShared);
    const TestPixels after(kWidth, kHeight, 0x200000, Memory::kShared);
    ASSERT_TRUE(BitBlt(dc, 0, 0, kWidth, kHeight, before.dc, 0, 0, SRCCOPY));
    const RECT excluded[] = {{10, 10, 20, 15}, {40, 30, 80, 60}};
    for (const RECT& r : excluded) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    ASSERT_TRUE(BitBlt(dc, 0, 0, kWidth, kHeight, after.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectClipRgn(dc, nullptr), kSimpleRegion);
    // Once removed, all of the window is drawable again.
    const RECT again{12, 12, 14, 14};
    ASSERT_TRUE(BitBlt(dc, again.left, again.top, 2, 2, after.dc, again.left, again.top, SRCCOPY));
    ASSERT_EQ(ReleaseDC(window_, dc), 1);

    const auto inside = [](const RECT& r, int x, int y) {
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    const std::vector<uint32_t> shown = Screen();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool kept =
            (inside(excluded[0], x, y) || inside(excluded[1], x, y)) && !inside(again, x, y);
        ASSERT_EQ(shown[y * kWidth + x], kept ? before.At(x, y) : after.At(x, y))
            << "at " << x << "," << y << (noShm ? " without" : " with") << " MIT-SHM";
      }
    }
  }
}

TEST_F(WindowSurfaceTest, ExclusionsAddUpToTheRegionLeft) {
  const struct {
    const char* name;
    std::vector<RECT> cuts;
    int kind;
    RECT box;
  } cases[] = {
      {"a hole", {{10, 10, 20, 20}}, kComplexRegion, {0, 0, kWidth, kHeight}},
      {"a band across", {{-5, 10, 100, 20}}, kComplexRegion, {0, 0, kWidth, kHeight}},
      {"the left part", {{-5, -5, 30, 60}}, kSimpleRegion, {30, 0, kWidth, kHeight}},
      {"nothing of it", {{100, 100, 120, 120}}, kSimpleRegion, {0, 0, kWidth, kHeight}},
      {"all of it", {{0, 0, kWidth, kHeight}}, kNullRegion, {0, 0, 0, 0}},
      {"both halves", {{0, 0, 32, kHeight}, {32, 0, kWidth, kHeight}}, kNullRegion, {0, 0, 0, 0}},
      {"two corners",
       {{0, 0, 10, 10}, {54, 38, kWidth, kHeight}},
       kComplexRegion,
       {0, 0, kWidth, kHeight}},
  };
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  for (const auto& c : cases) {
    int kind = kRegionError;
    for (const RECT& r : c.cuts) kind = ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(kind, c.kind) << c.name;
    RECT box{-1, -1, -1, -1};
    EXPECT_EQ(GetClipBox(dc, &box), c.kind) << c.name;
    EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}),
              std::vector<int>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
        << c.name;
    EXPECT_EQ(SelectClipRgn(dc, nullptr), kSimpleRegion) << c.name;
    EXPECT_EQ(GetClipBox(dc, &box), kSimpleRegion) << c.name;
    EXPECT_EQ(box.right, kWidth) << c.name;
  }
  int region = 0;
  EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(&region)), kRegionError);
  ReleaseDC(window_, dc);
}

TEST_F(WindowSurfaceTest, TheClipBoxFollowsAResizeWithoutACopy) {
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), kSimpleRegion);
  EXPECT_EQ(box.right, kWidth);
  EXPECT_EQ(box.bottom, kHeight);
  XResizeWindow(display_, window_, 100, 30);
  XSync(display_, False);
  EXPECT_TRUE(vorlix::test::RunEventsUntil([&] {
    GetClipBox(dc, &box);
    return box.right == 100 && box.bottom == 30;
  }));
  ReleaseDC(window_, dc);
}

TEST_F(WindowSurfaceTest, RefusesWhatOnlyPixelSurfacesDo) {
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  const uint32_t argb = 0xFFFFFFFF;
  const HICON dot = CreateArgbIcon(1, 1, &argb);
  EXPECT_FALSE(DrawIconEx(dc, 0, 0, dot, 0, 0, 0, nullptr, DI_NORMAL));
  DestroyCursor(dot);
  EXPECT_FALSE(DeleteDC(dc)) << "windows are released";
  const TestPixels pixels(2, 2, 0);
  EXPECT_FALSE(BitBlt(pixels.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY)) << "nothing is read back";
  EXPECT_EQ(ReleaseDC(window_ + 1, dc), 0) << "not that window's";
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
  EXPECT_EQ(ReleaseDC(window_, dc), 0) << "released once only";
}

TEST_F(WindowSurfaceTest, AWindowThatWentAwayFailsQuietly) {
  EXPECT_EQ(GetDC(window_ + 12345), nullptr);
  const HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  const TestPixels from(8, 8, 1, Memory::kShared);
  BitBlt(dc, 0, 0, 8, 8, from.dc, 0, 0, SRCCOPY);
  RECT box{1, 1, 1, 1};
  EXPECT_TRUE(vorlix::test::RunEventsUntil([&] { return GetClipBox(dc, &box) == kNullRegion; }));
  EXPECT_EQ(ReleaseDC(window_, dc), 1) << "and the process is still here";
}

TEST_F(WindowSurfaceTest, ReleasingWhileAnotherThreadCopiesIsSafe) {
  // Large copies that travel in their requests: a release most likely lands in one.
  XResizeWindow(display_, window_, 640, 480);
  XSync(display_, False);
  const TestPixels from(640, 480, 0);
  std::atomic<HDC> victim{nullptr};
  std::atomic<int> copies{0};
  std::atomic<bool> done{false};
  std::thread copier([&] {
    while (!done) {
      BitBlt(victim.load(), 0, 0, 640, 480, from.dc, 0, 0, SRCCOPY);
      ++copies;
    }
  });
  for (int round = 0; round < 20; ++round) {
    const HDC dc = GetDC(window_);
    if (dc == nullptr) {
      ADD_FAILURE() << "no surface";
      break;
    }
    victim = dc;
    for (const int seen = copies; copies < seen + 2;) std::this_thread::yield();
    EXPECT_EQ(ReleaseDC(window_, dc), 1);
  }
  done = true;
  copier.join();
}

}  // namespace
}  // namespace vorlix::platform
