#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/surface/Cursor.h"
#include "platform/surface/Surface.h"
#include "tests/platform/surface/TestPixels.h"

namespace vorlix::platform {
namespace {

using test::Memory;
using test::TestPixels;

TEST(PixelSurfaceTest, CopiesAreClippedToBothSurfaces) {
  const struct {
    const char* name;
    int x, y, w, h, xSrc, ySrc;
  } cases[] = {
      {"inside", 1, 1, 2, 2, 0, 0},
      {"over the right and bottom edge", 2, 1, 5, 5, 0, 0},
      {"from left of the source", 0, 0, 3, 3, -2, -1},
      {"to left of the destination", -1, -2, 3, 3, 0, 0},
      {"wholly outside", 10, 10, 2, 2, 0, 0},
      {"empty", 0, 0, 0, 3, 0, 0},
  };
  for (const Memory memory : {Memory::kCaller, Memory::kShared}) {
    for (const auto& c : cases) {
      TestPixels to(4, 3, 1000);
      const TestPixels from(3, 3, 1, memory);
      ASSERT_TRUE(BitBlt(to.dc, c.x, c.y, c.w, c.h, from.dc, c.xSrc, c.ySrc, SRCCOPY)) << c.name;
      for (int y = 0; y < to.height; ++y) {
        for (int x = 0; x < to.width; ++x) {
          const int sx = x - c.x + c.xSrc, sy = y - c.y + c.ySrc;
          const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                              sx < from.width && sy >= 0 && sy < from.height;
          EXPECT_EQ(to.At(x, y), copied ? from.At(sx, sy) : 1000u + y * 4 + x)
              << c.name << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(PixelSurfaceTest, ASharedSurfaceStartsBlackAndOwnsItsPixels) {
  void* pixels = nullptr;
  const HDC shared = CreateSharedPixelSurface(3, 2, &pixels);
  ASSERT_NE(shared, nullptr);
  const auto* words = static_cast<const uint32_t*>(pixels);
  EXPECT_EQ(std::vector<uint32_t>(words, words + 6), std::vector<uint32_t>(6, 0));
  RECT box{};
  EXPECT_EQ(GetClipBox(shared, &box), kSimpleRegion);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 2);
  EXPECT_TRUE(DeleteDC(shared));
  EXPECT_EQ(CreateSharedPixelSurface(0, 2, &pixels), nullptr);
  EXPECT_EQ(CreateSharedPixelSurface(3, 2, nullptr), nullptr);
}

TEST(PixelSurfaceTest, RefusesWhatItCannotDo) {
  TestPixels to(4, 3, 0);
  const TestPixels from(3, 3, 1);
  EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, 0x00EE0086)) << "only SRCCOPY";
  EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  uint32_t pixel = 0;
  EXPECT_EQ(CreatePixelSurface(2, 1, 4, &pixel), nullptr) << "stride below the width";
  EXPECT_EQ(CreatePixelSurface(0, 1, 4, &pixel), nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(to.dc, &box), kSimpleRegion);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  EXPECT_EQ(WindowFromDC(to.dc), 0u);
  EXPECT_EQ(ReleaseDC(0, to.dc), 0) << "not a window's";
  EXPECT_EQ(ExcludeClipRect(to.dc, 0, 0, 1, 1), kRegionError) << "clips are for windows";
  EXPECT_EQ(SelectClipRgn(to.dc, nullptr), kRegionError);
  EXPECT_EQ(GetDC(0), nullptr);
}

TEST(SurfaceHandleTest, ADeletedHandleIsRefusedEverywhereAndNeverComesBack) {
  TestPixels to(4, 3, 1000);
  const std::vector<uint32_t> before(to.data, to.data + 12);
  std::vector<uint32_t> pixels(9, 7);
  const HDC gone = CreatePixelSurface(3, 3, 12, pixels.data());
  ASSERT_TRUE(DeleteDC(gone));

  EXPECT_FALSE(BitBlt(to.dc, 0, 0, 3, 3, gone, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(gone, 0, 0, 3, 3, to.dc, 0, 0, SRCCOPY));
  const uint32_t argb = 0xFF123456;
  const HCURSOR dot = CreateArgbCursor(1, 1, 0, 0, &argb);
  EXPECT_FALSE(DrawIconEx(gone, 0, 0, dot, 0, 0, 0, nullptr, DI_NORMAL));
  DestroyCursor(dot);
  EXPECT_EQ(std::vector<uint32_t>(to.data, to.data + 12), before);
  EXPECT_EQ(pixels, std::vector<uint32_t>(9, 7));

  RECT box{};
  EXPECT_EQ(GetClipBox(gone, &box), kRegionError);
  EXPECT_EQ(WindowFromDC(gone), 0u);
  EXPECT_EQ(ExcludeClipRect(gone, 0, 0, 1, 1), kRegionError);
  EXPECT_EQ(SelectClipRgn(gone, nullptr), kRegionError);
  EXPECT_FALSE(DeleteDC(gone)) << "deleted once only";

  const TestPixels next(3, 3, 1);
  EXPECT_NE(next.dc, gone) << "handles are not reused";
  EXPECT_FALSE(BitBlt(to.dc, 0, 0, 3, 3, gone, 0, 0, SRCCOPY));
}

// Pixels in a mapping of their own. Revoked, they fault on any touch; the mapping is kept, so
// that no later one takes its place.
class MappedPixels {
 public:
  explicit MappedPixels(size_t size)
      : size_(size),
        data_(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~MappedPixels() { munmap(data_, size_); }
  MappedPixels(const MappedPixels&) = delete;
  MappedPixels& operator=(const MappedPixels&) = delete;
  void* Data() const { return data_; }
  void Revoke() { mprotect(data_, size_, PROT_NONE); }

 private:
  size_t size_;
  void* data_;
};

// The engine frees its image right after DeleteDC while the client's thread may still copy
// from it (or a program into it) with the handle it kept.
TEST(SurfaceHandleTest, PixelsMayBeFreedRightAfterDeleteWhileAnotherThreadCopies) {
  constexpr int kSide = 512;
  for (const bool victimIsSource : {true, false}) {
    std::vector<uint32_t> other(kSide * kSide);
    const HDC otherDc = CreatePixelSurface(kSide, kSide, kSide * 4, other.data());
    std::atomic<HDC> victim{nullptr};
    std::atomic<int> copies{0};
    std::atomic<bool> done{false};
    std::thread copier([&] {
      while (!done) {
        const HDC dc = victim.load();
        if (victimIsSource) {
          BitBlt(otherDc, 0, 0, kSide, kSide, dc, 0, 0, SRCCOPY);
        } else {
          BitBlt(dc, 0, 0, kSide, kSide, otherDc, 0, 0, SRCCOPY);
        }
        ++copies;
      }
    });
    std::vector<std::unique_ptr<MappedPixels>> freed;
    for (int round = 0; round < 40; ++round) {
      auto& pixels = *freed.emplace_back(std::make_unique<MappedPixels>(kSide * kSide * 4));
      victim = CreatePixelSurface(kSide, kSide, kSide * 4, pixels.Data());
      if (pixels.Data() == MAP_FAILED || victim == nullptr) {
        ADD_FAILURE() << "no pixels";
        break;
      }
      // Deleted while the next copy is most likely under way.
      for (const int seen = copies; copies < seen + 2;) std::this_thread::yield();
      EXPECT_TRUE(DeleteDC(victim));
      pixels.Revoke();
    }
    done = true;
    copier.join();
    DeleteDC(otherDc);
  }
}

}  // namespace
}  // namespace vorlix::platform
