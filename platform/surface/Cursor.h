#pragma once

#include <cstdint>

#include "platform/surface/Surface.h"

// Cursors and icons of this platform: a 32-bit image with alpha and a hot spot. Each thread has a
// current cursor, the shape its windows ask for (SetCursor, GetCursor), as on the original
// platform. A cursor or icon may be used from any thread, but not after it was destroyed.
namespace vorlix::platform {

struct VorlixCursor;
using HCURSOR = VorlixCursor*;
// Icons are cursors whose hot spot is their centre.
using HICON = HCURSOR;
// width x height 32-bit words, row by row: see ICONINFO.
using HBITMAP = struct VorlixBitmap*;

// GetSystemMetrics indexes: the size of the platform's cursor images.
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;

// MAKEINTRESOURCE(32512)
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);

// DrawIconEx: the mask (black where the image is not clear), the image (its colour, opaque), or
// both: the image blended over what is there by its alpha.
inline constexpr uint32_t DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3;

// SystemParametersInfoA actions.
inline constexpr uint32_t SPI_GETMOUSE = 3, SPI_GETMOUSESPEED = 0x70;

struct ICONINFO {
  BOOL fIcon;
  uint32_t xHotspot;
  uint32_t yHotspot;
  // 1 where the image is clear (alpha 0), else 0.
  HBITMAP hbmMask;
  // The image's 0xAARRGGBB pixels.
  HBITMAP hbmColor;
};

extern "C" {

// user32.dll

// A cursor from width x height pixels 0xAARRGGBB, row by row; null for bad sizes.
HCURSOR CreateArgbCursor(int width, int height, int hotX, int hotY, const uint32_t* argb);
// An icon of the same pixels, its hot spot in the centre; null for bad sizes.
HICON CreateArgbIcon(int width, int height, const uint32_t* argb);
// The shared arrow for IDC_ARROW; null for any other name. Shared cursors are never freed.
HCURSOR LoadCursorA(void* instance, const char* name);
// A private copy of a cursor or icon (also of a shared one), of the same kind and hot spot; the
// caller destroys it. Null for null.
HICON CopyIcon(HICON icon);
// Kind, hot spot and two new bitmaps of `icon`, which the caller frees with DeleteObject.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Makes `cursor` (null: none) the calling thread's current cursor; the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Frees a cursor, icon or copy; shared cursors stay. 0 for null.
BOOL DestroyCursor(HCURSOR cursor);
// SM_CXCURSOR and SM_CYCURSOR: 32; 0 for any other index.
int GetSystemMetrics(int index);
// Draws `icon` on the pixel surface `dc` with its top left corner at (x, y), at its own size,
// cut to the width x height box at (x, y) (0: the icon's own width or height) and to the
// surface. `step` is ignored (no animated cursors); `brush` must be null. 0 for a window
// surface, a dead handle, no icon or no DI_ flag.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, uint32_t step, void* brush,
                uint32_t flags);
// The mouse settings, from the pointer control of the X server of $DISPLAY. SPI_GETMOUSE fills
// int[3]: {threshold1, threshold2, level}. Motion is not accelerated (level 0, thresholds 0) when
// X's acceleration is at most 1; else threshold1 is X's threshold, threshold2 twice that, and
// the level 1 below an acceleration of 4 and 2 from it. Without a display: {6, 10, 1}.
// SPI_GETMOUSESPEED fills one int: always 10, the middle of 1..20, since X has no such speed.
// 0 for any other action or no `value`.
BOOL SystemParametersInfoA(uint32_t action, uint32_t param, void* value, uint32_t winIni);

// gdi32.dll

// Frees a bitmap from GetIconInfo; 0 for null.
BOOL DeleteObject(HBITMAP bitmap);
}

}  // namespace vorlix::platform
