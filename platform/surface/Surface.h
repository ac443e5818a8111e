#pragma once

#include <cstdint>

#include "platform/display/Rect.h"

// Device contexts of this platform: the surfaces a program draws on. A window surface draws on
// an X window through a display connection of its own; a pixel surface is a block of 32-bit
// pixels (blue, green, red, unused; rows `stride` bytes apart).
//
// These are C functions of the shared platform library: a module that calls them binds each
// name to the library version node of the original platform ("gdi32.dll", "user32.dll"), so
// that a program can find and divert those imports in the module's import table.
//
// Handles: an HDC names one surface for the life of the process. Once the surface is deleted or
// released every function refuses its handle (0, kRegionError or null, touching nothing), and
// no later surface gets the same value, so a handle kept by another thread cannot reach freed
// pixels or another surface.
//
// Threads: any function from any thread, also on a surface that another thread is using (two
// copies to the same pixels at once leave either's). DeleteDC and ReleaseDC wait until the calls
// under way on that surface have ended.
namespace vorlix::platform {

// Opaque: a handle is a number, never an address.
struct VorlixSurface;
using HDC = VorlixSurface*;
// Only null: a region as a clip is not supported.
using HRGN = struct VorlixRegion*;
// An X window.
using HWND = unsigned long;
using BOOL = int;

// The original platform's name for the one rectangle type.
using RECT = Rect;

inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// Region kinds (ERROR, NULLREGION, SIMPLEREGION, COMPLEXREGION).
inline constexpr int kRegionError = 0;
inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
inline constexpr int kComplexRegion = 3;

extern "C" {

// user32.dll

// A surface of `window`; null when the window does not exist or is not a 24/32-bit true-colour
// window on the display of $DISPLAY. Copies from a shared pixel surface reach the window through
// MIT-SHM when its server offers it, unless VORLIX_NO_XSHM=1 was set when the surface was made.
HDC GetDC(HWND window);
// Frees a surface got from GetDC; 1, or 0 when `dc` is not a live surface of `window`.
int ReleaseDC(HWND window, HDC dc);
// The window of a window surface; 0 for a pixel surface or a dead handle.
HWND WindowFromDC(HDC dc);

// gdi32.dll

// A surface over `pixels` (width x height, rows `stride` bytes apart, at least width * 4);
// the pixels stay the caller's and must outlive the surface. Null for bad sizes.
HDC CreatePixelSurface(int width, int height, int stride, void* pixels);
// A surface over pixels of its own, zeroed, rows width * 4 bytes apart, their address in
// `*pixels`; kept in shared memory when the system allows, so that a window can take them
// without a copy. They are freed by DeleteDC. Null for bad sizes or without memory.
HDC CreateSharedPixelSurface(int width, int height, void** pixels);
// Frees a pixel surface (and the pixels it owns); 0 for anything else.
BOOL DeleteDC(HDC dc);
// Copies a width x height block from `src` at (xSrc, ySrc) to `dst` at (x, y), clipped to both
// surfaces and to `dst`'s clip. Only SRCCOPY; pixel to window and pixel to pixel. Non-zero on
// success. A window gets the pixels as they are when its server reads them, shortly after.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
            uint32_t rop);
// The bounding box of what can be drawn on `dc` (the pixels' area; a window's area, or its clip
// when one is set) and that region's kind. A window's size is followed without asking the
// server: it lags a resize by about 10 ms, longer only while a copy to the window is under way.
int GetClipBox(HDC dc, RECT* rect);
// Takes the rectangle out of what later copies to the window of `dc` may draw; exclusions add
// up. The kind of the region left; kRegionError for a pixel surface or a dead handle.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// With null, makes the whole window of `dc` drawable again: kSimpleRegion. A region, a pixel
// surface or a dead handle: kRegionError.
int SelectClipRgn(HDC dc, HRGN region);
// Waits until the X server has carried out every copy made so far to any window; 1.
BOOL GdiFlush();
// Between these, the calling thread's copies to windows are held back (until Xlib's buffer
// fills) and go to the X server together at the end, which saves waking the server for every
// block. Batches nest; the outermost end sends.
void BeginPutBatch();
void EndPutBatch();
}

}  // namespace vorlix::platform
