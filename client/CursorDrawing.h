#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "client/DisplaySurfaces.h"
#include "client/DrawQueue.h"
#include "client/SoftCursor.h"

namespace vorlix {

// The process's software cursor, its draw queue and the surfaces it is drawn with: one per
// client process, made before any window and destroyed after the last one (while it exists it
// is Instance()). Three threads meet here: the control's drawing thread (the diverted BitBlt and
// SetCursor), the main thread (the agent's cursor messages, attaching and detaching the display)
// and the input thread (moves and FlushDrawQueue). Cursor.CursorLock guards everything but the
// queue, which has its own lock, always taken inside CursorLock.
struct CursorDrawing {
  CursorDrawing();
  ~CursorDrawing();
  CursorDrawing(const CursorDrawing&) = delete;
  CursorDrawing& operator=(const CursorDrawing&) = delete;

  // The one that exists, or null.
  static CursorDrawing* Instance();

  // Takes the surfaces of the control's display window (0: not found); true when they exist.
  bool Attach(platform::HWND window) EXCLUDES(Cursor.CursorLock);
  bool Attached() EXCLUDES(Cursor.CursorLock);
  // ResetCursor, then the surfaces are released and queued jobs dropped.
  void Detach() EXCLUDES(Cursor.CursorLock);
  // chPointerSettings: Threshold1, Threshold2, Acceleration, Speed.
  void ApplyPointerSettings(const std::array<int32_t, 4>& settings) EXCLUDES(Cursor.CursorLock);
  // chCursorState; the caller has checked that the display is attached.
  void ApplyCursorState(uint32_t processedSequence, uint32_t cursorWord)
      EXCLUDES(Cursor.CursorLock);
  // A session without an agent: the cursor shows at (x, y), in the shape the server selected,
  // else the arrow.
  void ShowCursorAt(int32_t x, int32_t y) EXCLUDES(Cursor.CursorLock);
  // The server moved its pointer.
  void MoveCursorTo(int32_t x, int32_t y) EXCLUDES(Cursor.CursorLock);
  // Carries out `job` on the calling thread, as a flush would; dropped without surfaces.
  void DrawNow(const DrawJob& job) REQUIRES(Cursor.CursorLock);

  SoftCursor Cursor;
  DrawQueue Queue;
  DisplaySurfaces Surfaces GUARDED_BY(Cursor.CursorLock);
  // The control's off-screen surface: the source of its latest copy to the display window.
  platform::HDC backDC GUARDED_BY(Cursor.CursorLock) = nullptr;
  // Mouse input messages sent since the display was attached: advanced under CursorLock, read
  // by keyboard messages without it.
  std::atomic<uint32_t> inputSequence{0};
};

// Forgets the cursor's position, hides it, drops its image at the next job and restarts the
// input sequence. Main thread.
void ResetCursor();
// Carries out the queued jobs. Input thread only.
void FlushDrawQueue();

}  // namespace vorlix
