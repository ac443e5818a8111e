#include <array>
#include <string_view>

#include "platform/surface/VorlixBitmap.h"
#include "platform/surface/VorlixCursor.h"

namespace vorlix::platform {
namespace {

constexpr int kMaxCursorSide = 256;
constexpr int kSystemCursorSide = 32;

thread_local HCURSOR currentCursor = nullptr;

// The standard arrow, 12 x 19: 'X' black, '.' white, ' ' clear.
constexpr std::array<std::string_view, 19> kArrow = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.........X ", "X......XXXXX", "X...X..X    ", "X..XX..X    ", "X.X  X..X   ",
    "XX   X..X   ", "X     X..X  ", "      X..X  ", "       XX   ",
};

VorlixCursor MakeArrow() {
  VorlixCursor arrow{12, 19, 0, 0, true, false, {}};
  for (const std::string_view row : kArrow) {
    for (const char pixel : row) {
      arrow.argb.push_back(pixel == 'X' ? 0xFF000000 : pixel == '.' ? 0xFFFFFFFF : 0);
    }
  }
  return arrow;
}

bool GoodImage(int width, int height, const uint32_t* argb) {
  return argb != nullptr && width > 0 && height > 0 && width <= kMaxCursorSide &&
         height <= kMaxCursorSide;
}

HCURSOR MakeCursor(int width, int height, int hotX, int hotY, bool icon, const uint32_t* argb) {
  if (!GoodImage(width, height, argb)) return nullptr;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  return new VorlixCursor{width, height, hotX, hotY, false, icon, {argb, argb + count}};
}

HBITMAP MaskOf(const VorlixCursor& image) {
  auto* mask = new VorlixBitmap{image.width, image.height, {}};
  mask->words.reserve(image.argb.size());
  for (const uint32_t pixel : image.argb) mask->words.push_back(pixel >> 24 == 0 ? 1 : 0);
  return mask;
}

}  // namespace

extern "C" {

HCURSOR CreateArgbCursor(int width, int height, int hotX, int hotY, const uint32_t* argb) {
  return MakeCursor(width, height, hotX, hotY, false, argb);
}

HICON CreateArgbIcon(int width, int height, const uint32_t* argb) {
  return MakeCursor(width, height, width / 2, height / 2, true, argb);
}

HCURSOR LoadCursorA(void*, const char* name) {
  static VorlixCursor arrow = MakeArrow();
  return name == IDC_ARROW ? &arrow : nullptr;
}

HICON CopyIcon(HICON icon) {
  if (icon == nullptr) return nullptr;
  auto* copy = new VorlixCursor(*icon);
  copy->shared = false;
  return copy;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  if (icon == nullptr || info == nullptr) return 0;
  info->fIcon = icon->icon ? 1 : 0;
  info->xHotspot = static_cast<uint32_t>(icon->hotX);
  info->yHotspot = static_cast<uint32_t>(icon->hotY);
  info->hbmMask = MaskOf(*icon);
  info->hbmColor = new VorlixBitmap{icon->width, icon->height, icon->argb};
  return 1;
}

BOOL DeleteObject(HBITMAP bitmap) {
  delete bitmap;
  return bitmap != nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = currentCursor;
  currentCursor = cursor;
  return previous;
}

HCURSOR GetCursor() { return currentCursor; }

int GetSystemMetrics(int index) {
  return index == SM_CXCURSOR || index == SM_CYCURSOR ? kSystemCursorSide : 0;
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (cursor == nullptr) return 0;
  if (cursor->shared) return 1;
  if (cursor == currentCursor) currentCursor = nullptr;
  delete cursor;
  return 1;
}
}
}  // namespace vorlix::platform
