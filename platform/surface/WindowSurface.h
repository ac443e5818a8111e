#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/surface/ClipRects.h"
#include "platform/surface/DrawingSurface.h"
#include "platform/surface/PixelSurface.h"

namespace vorlix::platform {

// An X window drawn on through a display connection of its own, so that any thread can draw
// without touching the connections of the toolkit or of other surfaces. Pixels from a shared
// segment go to the server through MIT-SHM, attached once per segment; others travel in the
// request (faster for small blocks, and as fast as copying them into a segment for large ones).
// The window's size is followed through its StructureNotify events, read when convenient.
class WindowSurface final : public DrawingSurface {
 public:
  // Null when the window cannot be drawn on (see GetDC).
  static std::unique_ptr<WindowSurface> Open(HWND window);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  int ClipBox(RECT& box) override;
  HWND Window() const override { return window_; }
  void Forget(int segmentId) override;
  void Sync() override;
  void Send() override;
  // Puts the block `from` of `source` at (x, y) of the window; false when X refused it. With
  // `send` false the request may wait in the connection's buffer until Send.
  bool Put(const PixelSurface& source, const RECT& from, int x, int y, bool send);
  // The region kind left.
  int ExcludeClip(const RECT& cut);
  void RemoveClip();

 private:
  WindowSurface(Display* display, HWND window, const XWindowAttributes& attributes, bool shm);
  // These run under xLock_.
  void ReadEventsWhenDue();
  void ApplyClip();
  // The source's segment as attached to this connection; null to put without MIT-SHM.
  XShmSegmentInfo* SegmentOf(const PixelSurface& source);

  Display* const display_;
  const HWND window_;
  const int depth_;
  // Guards the connection and what lives on the server.
  std::mutex xLock_;
  GC gc_;
  bool shm_;
  std::vector<XShmSegmentInfo> attached_;
  std::vector<XRectangle> xClip_;
  std::chrono::steady_clock::time_point lastRead_;
  // Puts were made since the last Sync.
  bool unsynced_ = false;
  // Puts wait in the buffer.
  bool unsent_ = false;
  // Guards the size and the clip: held only briefly, so GetClipBox never waits for a copy.
  std::mutex stateLock_;
  RECT size_;
  ClipRects clip_;
  bool clipChanged_ = false;
};

}  // namespace vorlix::platform
