#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/surface/Surface.h"

namespace vorlix {

// The control's display window and the surfaces the software cursor draws with while a
// session's display is attached: displayWindow, windowDC (its surface), cursorDC (the
// composition surface, the system cursor's size) and cursorBitmap (its pixels).
class DisplaySurfaces {
 public:
  DisplaySurfaces() = default;
  ~DisplaySurfaces() { Release(); }
  DisplaySurfaces(const DisplaySurfaces&) = delete;
  DisplaySurfaces& operator=(const DisplaySurfaces&) = delete;

  // Takes the surfaces of `window` (0: none found) with a composition surface of width x
  // height; true when all of them exist. Does nothing and answers true when a window is
  // attached already.
  bool Attach(platform::HWND window, int width, int height);
  bool Attached() const { return displayWindow != 0; }
  // Releases whatever exists; safe when nothing is attached.
  void Release();

  platform::HWND displayWindow = 0;
  platform::HDC windowDC = nullptr;
  platform::HDC cursorDC = nullptr;
  std::vector<uint32_t> cursorBitmap;
};

}  // namespace vorlix
