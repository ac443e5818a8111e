#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "client/DrawJob.h"
#include "platform/surface/Cursor.h"
#include "platform/surface/Surface.h"

namespace vorlix {

// The workplace's own cursor: its image (a private copy of the shape the control last selected),
// hot spot, position in window pixels, visibility and the areas still to be repainted. All
// workplaces share one X pointer, so each client moves and draws this one itself.
//
// Every operation but GetRect and ComputeRect is called with CursorLock held; CursorLock also
// guards the process's drawing surfaces (CursorDrawing). LimitX and LimitY are set once at
// start-up, before any thread uses the cursor.
struct SoftCursor {
  // Pointer settings from the local mouse settings, size from the system cursor size.
  SoftCursor();
  ~SoftCursor();
  SoftCursor(const SoftCursor&) = delete;
  SoftCursor& operator=(const SoftCursor&) = delete;

  std::pair<int32_t, int32_t> GetPosition() const { return {X, Y}; }
  // An absolute position (the agent's, or -1, -1 for none), held inside the window.
  void SetPosition(int32_t x, int32_t y);
  // Relative device motion through the pointer ballistics; nothing while there is no position.
  void MoveBy(int32_t dx, int32_t dy);
  // The image's area with its hot spot at (x, y), cut to the window.
  platform::RECT ComputeRect(int32_t x, int32_t y) const;
  // Rect, and whether it has an area.
  bool GetRect(platform::RECT& rect) const;
  // Notes a shape to take at the next CollectJob; `cursor` is not owned.
  void RequestImage(platform::HCURSOR cursor);
  // Replaces Image by a private copy of `cursor` (none: drops it).
  void ApplyImage(platform::HCURSOR cursor);
  // Adds what the cursor's changes need to `job`; true when the job has any flag then.
  bool CollectJob(DrawJob& job);
  // Draws Image into the composition surface, whose origin is Rect's top-left corner.
  void DrawImage(platform::HDC dc) const;

  int32_t Threshold1 = 6;
  int32_t Threshold2 = 10;
  int32_t Acceleration = 1;
  int32_t Speed = 10;
  bool Visible = false;
  platform::HCURSOR Image = nullptr;
  platform::HCURSOR PendingImage = nullptr;
  bool ImagePending = false;
  platform::RECT Rect{0, 0, 0, 0};
  platform::RECT DirtyRect{0, 0, 0, 0};
  bool Dirty = false;
  bool ImageChanged = false;
  bool VisibilityChanged = false;
  std::mutex CursorLock;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HotX = 0;
  int32_t HotY = 0;
  int32_t X = -1;
  int32_t Y = -1;
  int32_t LimitX = 0;
  int32_t LimitY = 0;

 private:
  // Remembers the area the cursor leaves, before Rect moves.
  void AccumulateOldArea();
  void DropImage();
};

}  // namespace vorlix
