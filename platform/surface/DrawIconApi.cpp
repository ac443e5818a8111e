#include <cstring>

#include "platform/surface/CopyArea.h"
#include "platform/surface/PixelSurface.h"
#include "platform/surface/SurfaceTable.h"
#include "platform/surface/VorlixCursor.h"

namespace vorlix::platform {
namespace {

uint32_t Channel(uint32_t pixel, int shift) { return pixel >> shift & 0xFF; }

// `argb` over `under` by its alpha, channel by channel, rounded.
uint32_t Blend(uint32_t argb, uint32_t under) {
  const uint32_t alpha = argb >> 24;
  uint32_t out = 0;
  for (const int shift : {0, 8, 16}) {
    const uint32_t mixed =
        (Channel(argb, shift) * alpha + Channel(under, shift) * (255 - alpha) + 127) / 255;
    out |= mixed << shift;
  }
  return out;
}

// One pixel of the icon drawn on `under` as `flags` ask.
uint32_t Draw(uint32_t argb, uint32_t under, uint32_t flags) {
  switch (flags & DI_NORMAL) {
    case DI_MASK:
      return argb >> 24 == 0 ? under : 0;
    case DI_IMAGE:
      return argb & 0xFFFFFF;
    default:
      return Blend(argb, under);
  }
}

void DrawPixels(const PixelSurface& to, const VorlixCursor& icon, const CopyArea& area,
                uint32_t flags) {
  for (int row = 0; row < area.height; ++row) {
    const uint32_t* from = &icon.argb[static_cast<size_t>(area.ySrc + row) * icon.width];
    uint8_t* line = to.At(area.x, area.y + row);
    for (int column = 0; column < area.width; ++column) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, line + column * 4, 4);
      pixel = Draw(from[area.xSrc + column], pixel, flags);
      std::memcpy(line + column * 4, &pixel, 4);
    }
  }
}

}  // namespace

extern "C" {

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, uint32_t, void* brush,
                uint32_t flags) {
  if (icon == nullptr || brush != nullptr || width < 0 || height < 0 || (flags & DI_NORMAL) == 0) {
    return 0;
  }
  const SurfaceTable::Held held = SurfaceTable::Instance().Hold(dc);
  const auto* surface = dynamic_cast<const PixelSurface*>(held.get());
  if (surface == nullptr) return 0;
  // The icon at its own size, cut to the box and to the surface.
  CopyArea area{x, y, width == 0 ? icon->width : width, height == 0 ? icon->height : height, 0, 0};
  if (area.ClipTo(surface->Bounds(), {0, 0, icon->width, icon->height})) {
    DrawPixels(*surface, *icon, area, flags);
  }
  return 1;
}
}
}  // namespace vorlix::platform
