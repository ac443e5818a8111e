#pragma once

#include "platform/surface/Surface.h"

namespace vorlix::platform {

// What every device context is: an area that can be drawn on.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  // The drawable area, from (0, 0), and its kind; empty when it cannot be told.
  virtual int ClipBox(RECT& box) = 0;
  virtual HWND Window() const { return 0; }
  // The shared-memory segment `segmentId` is going away: let go of it.
  virtual void Forget(int /*segmentId*/) {}
  // Waits until what was drawn on it has been carried out.
  virtual void Sync() {}
  // Sends what was drawn on it and is still held back, without waiting.
  virtual void Send() {}
};

}  // namespace vorlix::platform
