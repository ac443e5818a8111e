#include "client/CursorDrawing.h"

#include <algorithm>

#include "client/Rects.h"
#include "common/ChannelProtocol.h"

namespace vorlix {

namespace {

std::atomic<CursorDrawing*> current{nullptr};

// Copies `rect` of `from` to `to` at the same place.
void CopyArea(platform::HDC to, platform::HDC from, const platform::RECT& rect) {
  platform::BitBlt(to, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, from,
                   rect.left, rect.top, platform::SRCCOPY);
}

// The copy of a job, leaving out the cursor's area, which the job then has to compose.
void CopyAroundCursor(CursorDrawing& drawing, DrawJob& job) REQUIRES(drawing.Cursor.CursorLock) {
  const SoftCursor& cursor = drawing.Cursor;
  // The analysis does not follow the reference.
  cursor.CursorLock.AssertHeld();
  const platform::HDC window = drawing.Surfaces.windowDC;
  platform::RECT covered{};
  const bool excluded =
      cursor.Visible && cursor.Image != nullptr && IntersectRect(covered, cursor.Rect, job.Rect);
  if (excluded) {
    platform::ExcludeClipRect(window, covered.left, covered.top, covered.right, covered.bottom);
  }
  CopyArea(window, drawing.backDC, job.Rect);
  if (excluded) {
    platform::SelectClipRgn(window, nullptr);
    job.Flags |= djCursor | djBackground;
  }
}

// The cursor's area, composed in the small surface and put on the window in one copy.
void ComposeCursor(CursorDrawing& drawing, const DrawJob& job) REQUIRES(drawing.Cursor.CursorLock) {
  const SoftCursor& cursor = drawing.Cursor;
  cursor.CursorLock.AssertHeld();
  const platform::RECT& r = cursor.Rect;
  const platform::HDC composition = drawing.Surfaces.cursorDC;
  bool composed = false;
  if ((job.Flags & djBackground) != 0) {
    platform::BitBlt(composition, 0, 0, r.right - r.left, r.bottom - r.top, drawing.backDC, r.left,
                     r.top, platform::SRCCOPY);
    composed = true;
  }
  if ((job.Flags & djCursor) != 0 && cursor.Visible) {
    cursor.DrawImage(composition);
    composed = true;
  }
  if (composed) {
    platform::BitBlt(drawing.Surfaces.windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     composition, 0, 0, platform::SRCCOPY);
  }
}

void CarryOut(CursorDrawing& drawing, DrawJob job) REQUIRES(drawing.Cursor.CursorLock) {
  if ((job.Flags & djCopy) != 0 && !IsRectEmpty(job.Rect)) CopyAroundCursor(drawing, job);
  if (IsRectEmpty(drawing.Cursor.Rect)) return;
  ComposeCursor(drawing, job);
}

}  // namespace

CursorDrawing::CursorDrawing() { current = this; }

CursorDrawing::~CursorDrawing() {
  CursorDrawing* self = this;
  current.compare_exchange_strong(self, nullptr);
}

CursorDrawing* CursorDrawing::Instance() { return current; }

bool CursorDrawing::Attach(platform::HWND window) {
  const MutexLock lock(Cursor.CursorLock);
  return Surfaces.Attach(window, Cursor.Width, Cursor.Height);
}

bool CursorDrawing::Attached() {
  const MutexLock lock(Cursor.CursorLock);
  return Surfaces.Attached();
}

// The surfaces go under CursorLock, so that no flush or diverted copy is using them; backDC
// goes too, since the control makes a new image for every connection.
void CursorDrawing::Detach() {
  ResetCursor();
  const MutexLock lock(Cursor.CursorLock);
  Surfaces.Release();
  backDC = nullptr;
  Queue.Clear();
}

void CursorDrawing::ApplyPointerSettings(const std::array<int32_t, 4>& settings) {
  const MutexLock lock(Cursor.CursorLock);
  Cursor.Threshold1 = settings[0];
  Cursor.Threshold2 = settings[1];
  Cursor.Acceleration = settings[2];
  Cursor.Speed = settings[3];
}

void CursorDrawing::ApplyCursorState(uint32_t processedSequence, uint32_t cursorWord) {
  const MutexLock lock(Cursor.CursorLock);
  DrawJob job;
  const bool visible = (cursorWord & kCursorVisible) != 0;
  if (visible != Cursor.Visible) Cursor.VisibilityChanged = true;
  Cursor.Visible = visible;
  if ((cursorWord & kCursorRedraw) != 0)
    job.Flags |= visible ? djBackground | djCursor : djBackground;
  const auto x = static_cast<int32_t>(cursorWord & kCursorXMask);
  const auto y = static_cast<int32_t>((cursorWord >> kCursorYShift) & kCursorXMask);
  // Until the agent has carried out every move sent, the client's own position stands.
  if (processedSequence >= inputSequence && Cursor.GetPosition() != std::pair{x, y}) {
    Cursor.SetPosition(x, y);
  }
  if (Cursor.CollectJob(job)) Queue.Push(job);
}

void CursorDrawing::ShowCursorAt(int32_t x, int32_t y) {
  const MutexLock lock(Cursor.CursorLock);
  const bool shaped =
      Cursor.ImagePending ? Cursor.PendingImage != nullptr : Cursor.Image != nullptr;
  if (!shaped) Cursor.RequestImage(platform::LoadCursorA(nullptr, platform::IDC_ARROW));
  if (!Cursor.Visible) Cursor.VisibilityChanged = true;
  Cursor.Visible = true;
  Cursor.SetPosition(x, y);
  DrawJob job{.Flags = djBackground | djCursor};
  if (Cursor.CollectJob(job)) Queue.Push(job);
}

void CursorDrawing::MoveCursorTo(int32_t x, int32_t y) {
  const MutexLock lock(Cursor.CursorLock);
  if (Cursor.GetPosition() == std::pair{x, y}) return;
  Cursor.SetPosition(std::max(x, 0), std::max(y, 0));
  DrawJob job;
  if (Cursor.CollectJob(job)) Queue.Push(job);
}

void ResetCursor() {
  CursorDrawing* drawing = CursorDrawing::Instance();
  if (drawing == nullptr) return;
  SoftCursor& cursor = drawing->Cursor;
  const MutexLock lock(cursor.CursorLock);
  cursor.SetPosition(-1, -1);
  if (cursor.Visible) cursor.VisibilityChanged = true;
  cursor.Visible = false;
  cursor.RequestImage(nullptr);
  drawing->inputSequence = 0;
}

void CursorDrawing::DrawNow(const DrawJob& job) {
  if (Surfaces.windowDC != nullptr && backDC != nullptr) CarryOut(*this, job);
}

// Jobs that find no surfaces are dropped: they belong to a display that is gone or not yet
// drawn, and left queued they would keep the input thread awake.
void FlushDrawQueue() {
  CursorDrawing* drawing = CursorDrawing::Instance();
  if (drawing == nullptr) return;
  const MutexLock lock(drawing->Cursor.CursorLock);
  if (drawing->Surfaces.windowDC == nullptr || drawing->backDC == nullptr) {
    drawing->Queue.Clear();
    return;
  }
  DrawJob job;
  while (drawing->Queue.Pop(job)) CarryOut(*drawing, job);
}

}  // namespace vorlix
