#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/surface/Cursor.h"
#include "platform/surface/VorlixBitmap.h"
#include "tests/platform/surface/TestPixels.h"

namespace vorlix::platform {
namespace {

using test::TestPixels;

TEST(CursorTest, EachThreadHasItsOwnCurrentCursor) {
  const uint32_t argb[4] = {0xFF000000, 0xFFFFFFFF, 0, 0x80FF0000};
  const HCURSOR mine = CreateArgbCursor(2, 2, 1, 1, argb);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(SetCursor(mine), nullptr);
  HCURSOR seenElsewhere = mine;
  std::thread([&] { seenElsewhere = GetCursor(); }).join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(GetCursor(), mine);

  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(SetCursor(arrow), mine);
  EXPECT_TRUE(DestroyCursor(arrow));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "the shared arrow stays";
  EXPECT_TRUE(DestroyCursor(mine));
  EXPECT_EQ(LoadCursorA(nullptr, "hand"), nullptr);
  EXPECT_EQ(CreateArgbCursor(0, 2, 0, 0, argb), nullptr);
  EXPECT_EQ(CreateArgbCursor(257, 2, 0, 0, argb), nullptr);
  EXPECT_EQ(CreateArgbIcon(2, 0, argb), nullptr);
  SetCursor(nullptr);
}

// A 2 x 2 image: opaque red, clear white, half-clear black, opaque blue.
constexpr uint32_t kImage[4] = {0xFFFF0000, 0x00FFFFFF, 0x80000000, 0xFF0000FF};
constexpr uint32_t kBackground = 0x204060;

// What a 4 x 3 surface of kBackground shows, row by row: '.' the background, 'R' red, 'B' blue,
// 'W' white, 'k' black, 'h' half-clear black over the background.
std::vector<std::string> Shown(const TestPixels& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height; ++y) {
    std::string row;
    for (int x = 0; x < surface.width; ++x) {
      switch (surface.At(x, y)) {
        case kBackground:
          row += '.';
          break;
        case 0xFF0000:
          row += 'R';
          break;
        case 0x0000FF:
          row += 'B';
          break;
        case 0xFFFFFF:
          row += 'W';
          break;
        case 0x000000:
          row += 'k';
          break;
        case 0x102030:
          row += 'h';
          break;
        default:
          row += '?';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawIconTest, DrawsAtItsOwnSizeCutToTheBoxAndTheSurface) {
  const struct {
    const char* name;
    int x, y, width, height;
    uint32_t flags;
    std::vector<std::string> shown;
  } cases[] = {
      {"inside", 1, 1, 2, 2, DI_NORMAL, {"....", ".R..", ".hB."}},
      {"above and left of the surface", -1, -1, 2, 2, DI_NORMAL, {"B...", "....", "...."}},
      {"over the right and bottom edge", 3, 2, 2, 2, DI_NORMAL, {"....", "....", "...R"}},
      {"in a smaller box", 0, 0, 1, 1, DI_NORMAL, {"R...", "....", "...."}},
      {"in a larger box, not stretched", 0, 0, 4, 3, DI_NORMAL, {"R...", "hB..", "...."}},
      {"in a box of its own size", 0, 0, 0, 0, DI_NORMAL, {"R...", "hB..", "...."}},
      {"the image alone", 0, 0, 2, 2, DI_IMAGE, {"RW..", "kB..", "...."}},
      {"the mask alone", 0, 0, 2, 2, DI_MASK, {"k...", "kk..", "...."}},
  };
  const HICON icon = CreateArgbIcon(2, 2, kImage);
  ASSERT_NE(icon, nullptr);
  for (const auto& c : cases) {
    TestPixels surface(4, 3, 0);
    std::fill(surface.data, surface.data + 12, kBackground);
    EXPECT_TRUE(DrawIconEx(surface.dc, c.x, c.y, icon, c.width, c.height, 0, nullptr, c.flags))
        << c.name;
    EXPECT_EQ(Shown(surface), c.shown) << c.name;
  }
  DestroyCursor(icon);
}

TEST(DrawIconTest, RefusesWhatItCannotDo) {
  TestPixels surface(4, 3, 0);
  const HICON icon = CreateArgbIcon(2, 2, kImage);
  int brush = 0;
  EXPECT_FALSE(DrawIconEx(surface.dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawIconEx(surface.dc, 0, 0, icon, 0, 0, 0, nullptr, 0)) << "no flag";
  EXPECT_FALSE(DrawIconEx(surface.dc, 0, 0, icon, 0, 0, 0, &brush, DI_NORMAL)) << "a brush";
  EXPECT_FALSE(DrawIconEx(surface.dc, 0, 0, icon, -1, 2, 0, nullptr, DI_NORMAL));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(surface.data[i], static_cast<uint32_t>(i));
  DestroyCursor(icon);
}

TEST(IconTest, CopiesKeepKindAndHotSpotAndOutliveTheOriginal) {
  const uint32_t wide[8] = {0xFFFF0000, 0, 0, 0, 0, 0, 0, 0xFF0000FF};
  const struct {
    const char* name;
    std::function<HICON()> make;
    BOOL icon;
    uint32_t hotX, hotY;
    // What its top left pixel draws as.
    uint32_t topLeft;
  } cases[] = {
      {"cursor", [&] { return CreateArgbCursor(4, 2, 1, 0, wide); }, 0, 1, 0, 0xFF0000},
      {"icon", [&] { return CreateArgbIcon(4, 2, wide); }, 1, 2, 1, 0xFF0000},
      {"shared arrow", [] { return LoadCursorA(nullptr, IDC_ARROW); }, 0, 0, 0, 0x000000},
  };
  for (const auto& c : cases) {
    const HICON original = c.make();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(original, &info)) << c.name;
    const std::vector<uint32_t> colours = info.hbmColor->words;
    EXPECT_EQ(colours.size(), static_cast<size_t>(info.hbmColor->width * info.hbmColor->height));
    ASSERT_EQ(info.hbmMask->words.size(), colours.size()) << c.name;
    for (size_t i = 0; i < colours.size(); ++i) {
      EXPECT_EQ(info.hbmMask->words[i], colours[i] >> 24 == 0 ? 1u : 0u) << c.name << " " << i;
    }
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_TRUE(DeleteObject(info.hbmColor));

    const HICON copy = CopyIcon(original);
    ASSERT_NE(copy, nullptr) << c.name;
    EXPECT_NE(copy, original) << c.name;
    EXPECT_TRUE(DestroyCursor(original)) << c.name;
    ICONINFO copied{};
    ASSERT_TRUE(GetIconInfo(copy, &copied)) << c.name;
    EXPECT_EQ(copied.fIcon, c.icon) << c.name;
    EXPECT_EQ(copied.xHotspot, c.hotX) << c.name;
    EXPECT_EQ(copied.yHotspot, c.hotY) << c.name;
    EXPECT_EQ(copied.hbmColor->words, colours) << c.name;
    DeleteObject(copied.hbmMask);
    DeleteObject(copied.hbmColor);

    // The copy draws on its own, the original destroyed.
    TestPixels surface(1, 1, 0x123456);
    EXPECT_TRUE(DrawIconEx(surface.dc, 0, 0, copy, 1, 1, 0, nullptr, DI_NORMAL)) << c.name;
    EXPECT_EQ(surface.At(0, 0), c.topLeft) << c.name;
    EXPECT_TRUE(DestroyCursor(copy)) << c.name;
  }
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr) << "the shared arrow stays";
  EXPECT_EQ(CopyIcon(nullptr), nullptr);
  ICONINFO info{};
  EXPECT_FALSE(GetIconInfo(nullptr, &info));
  EXPECT_FALSE(DeleteObject(nullptr));
}

}  // namespace
}  // namespace vorlix::platform
