#include <climits>
#include <cstring>
#include <memory>

#include "platform/surface/CopyArea.h"
#include "platform/surface/PixelSurface.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceTable.h"
#include "platform/surface/WindowSurface.h"

namespace vorlix::platform {
namespace {

// Sides up to this keep every byte count of a surface within an int.
constexpr int kMaxSide = 16384;

// X clips a window's drawing itself.
constexpr RECT kAnywhere{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

SurfaceTable& Table() { return SurfaceTable::Instance(); }

void CopyPixels(const PixelSurface& to, const PixelSurface& from, const CopyArea& copy) {
  const size_t rowBytes = static_cast<size_t>(copy.width) * 4;
  for (int row = 0; row < copy.height; ++row) {
    std::memmove(to.At(copy.x, copy.y + row), from.At(copy.xSrc, copy.ySrc + row), rowBytes);
  }
}

// Open put batches of this thread.
thread_local int putBatches = 0;

BOOL CopyToWindow(WindowSurface& window, const PixelSurface& from, CopyArea copy) {
  if (!copy.ClipTo(kAnywhere, from.Bounds())) return 1;
  const RECT block{copy.xSrc, copy.ySrc, copy.xSrc + copy.width, copy.ySrc + copy.height};
  return window.Put(from, block, copy.x, copy.y, putBatches == 0);
}

bool GoodSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

extern "C" {

HDC GetDC(HWND window) { return Table().Add(WindowSurface::Open(window)); }

int ReleaseDC(HWND window, HDC dc) {
  {
    const SurfaceTable::Held held = Table().Hold(dc);
    if (window == 0 || !held || held->Window() != window) return 0;
  }
  return Table().Remove(dc) != nullptr;
}

HWND WindowFromDC(HDC dc) {
  const SurfaceTable::Held held = Table().Hold(dc);
  return held ? held->Window() : 0;
}

HDC CreatePixelSurface(int width, int height, int stride, void* pixels) {
  if (pixels == nullptr || !GoodSize(width, height) || stride / 4 < width) return nullptr;
  return Table().Add(std::make_unique<PixelSurface>(width, height, stride, pixels));
}

HDC CreateSharedPixelSurface(int width, int height, void** pixels) {
  if (pixels == nullptr || !GoodSize(width, height)) return nullptr;
  auto own = std::make_unique<SharedPixels>(static_cast<size_t>(width) * height * 4);
  if (own->Data() == nullptr) return nullptr;
  *pixels = own->Data();
  return Table().Add(std::make_unique<PixelSurface>(width, height, std::move(own)));
}

BOOL DeleteDC(HDC dc) {
  {
    const SurfaceTable::Held held = Table().Hold(dc);
    if (dynamic_cast<PixelSurface*>(held.get()) == nullptr) return 0;
  }
  const std::unique_ptr<DrawingSurface> gone = Table().Remove(dc);
  if (gone == nullptr) return 0;
  const int segment = static_cast<const PixelSurface&>(*gone).SegmentId();
  if (segment >= 0) Table().ForgetSegment(segment);
  return 1;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
            uint32_t rop) {
  if (rop != SRCCOPY) return 0;
  const SurfaceTable::Held to = Table().Hold(dst);
  const SurfaceTable::Held from = Table().Hold(src);
  const auto* source = dynamic_cast<const PixelSurface*>(from.get());
  if (!to || source == nullptr) return 0;
  CopyArea copy{x, y, width, height, xSrc, ySrc};
  if (auto* window = dynamic_cast<WindowSurface*>(to.get())) {
    return CopyToWindow(*window, *source, copy);
  }
  const auto& target = static_cast<const PixelSurface&>(*to.get());
  if (copy.ClipTo(target.Bounds(), source->Bounds())) CopyPixels(target, *source, copy);
  return 1;
}

int GetClipBox(HDC dc, RECT* rect) {
  const SurfaceTable::Held held = Table().Hold(dc);
  if (!held || rect == nullptr) return kRegionError;
  return held->ClipBox(*rect);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  const SurfaceTable::Held held = Table().Hold(dc);
  auto* window = dynamic_cast<WindowSurface*>(held.get());
  return window != nullptr ? window->ExcludeClip({left, top, right, bottom}) : kRegionError;
}

int SelectClipRgn(HDC dc, HRGN region) {
  const SurfaceTable::Held held = Table().Hold(dc);
  auto* window = dynamic_cast<WindowSurface*>(held.get());
  if (window == nullptr || region != nullptr) return kRegionError;
  window->RemoveClip();
  return kSimpleRegion;
}

BOOL GdiFlush() {
  Table().SyncAll();
  return 1;
}

void BeginPutBatch() { ++putBatches; }

void EndPutBatch() {
  if (putBatches > 0 && --putBatches == 0) Table().SendAll();
}
}
}  // namespace vorlix::platform
