#include "client/CursorHooks.h"

#include <atomic>

#include "client/CursorDrawing.h"
#include "client/Rects.h"
#include "client/imports/ImportPatches.h"

namespace vorlix {

namespace {

using SetCursorEntry = decltype(&platform::SetCursor);
using BitBltEntry = decltype(&platform::BitBlt);

// The control's import entries before they were replaced; never restored.
std::atomic<SetCursorEntry> SavedSetCursor{nullptr};
std::atomic<BitBltEntry> SavedBitBlt{nullptr};

platform::BOOL PassOn(platform::HDC dst, int x, int y, int width, int height, platform::HDC src,
                      int xSrc, int ySrc, uint32_t rop) {
  const BitBltEntry saved = SavedBitBlt;
  return saved != nullptr ? saved(dst, x, y, width, height, src, xSrc, ySrc, rop) : 0;
}

// A copy to the display window that touches the cursor becomes a job, whose flush composes the
// cursor's area. One that cannot touch it is made at once, from this thread, through the same
// surface as the flushes, so that the server takes the window's updates in the order made:
// waking the input thread for every update of the session's picture would cost more.
void Divert(CursorDrawing& drawing, platform::HDC dst, const platform::RECT& area)
    REQUIRES(drawing.Cursor.CursorLock) {
  SoftCursor& cursor = drawing.Cursor;
  // The analysis does not follow the reference.
  cursor.CursorLock.AssertHeld();
  // A thread that never selected a shape (the GUI thread's repaints) has none to offer.
  if (cursor.Image == nullptr && !cursor.ImagePending) {
    if (const platform::HCURSOR current = platform::GetCursor()) cursor.RequestImage(current);
  }
  DrawJob job;
  platform::RECT clip{};
  platform::RECT r{};
  if (platform::GetClipBox(dst, &clip) != platform::kRegionError && IntersectRect(r, area, clip)) {
    job.Flags = djCopy;
    job.Rect = r;
  }
  platform::RECT touched{};
  if (!IntersectRect(touched, cursor.Rect, r)) {
    drawing.DrawNow(job);
    return;
  }
  cursor.CollectJob(job);
  drawing.Queue.Push(job);
}

}  // namespace

platform::HCURSOR HookedSetCursor(platform::HCURSOR cursor) {
  if (CursorDrawing* drawing = CursorDrawing::Instance()) {
    const MutexLock lock(drawing->Cursor.CursorLock);
    drawing->Cursor.RequestImage(cursor);
  }
  const SetCursorEntry saved = SavedSetCursor;
  return saved != nullptr ? saved(cursor) : nullptr;
}

platform::BOOL HookedBitBlt(platform::HDC dst, int x, int y, int width, int height,
                            platform::HDC src, int xSrc, int ySrc, uint32_t rop) {
  if (CursorDrawing* drawing = CursorDrawing::Instance()) {
    const MutexLock lock(drawing->Cursor.CursorLock);
    const platform::HWND display = drawing->Surfaces.displayWindow;
    const bool toBack = dst != nullptr && dst == drawing->backDC;
    if (!toBack && display != 0 && platform::WindowFromDC(dst) == display) {
      drawing->backDC = src;
      Divert(*drawing, dst, {x, y, x + width, y + height});
      return 1;
    }
  }
  return PassOn(dst, x, y, width, height, src, xSrc, ySrc, rop);
}

void InstallCursorHooks() {
  const SavedImports saved =
      InstallImportPatches("msrdp.ocx", reinterpret_cast<void*>(&HookedSetCursor),
                           reinterpret_cast<void*>(&HookedBitBlt));
  const auto setCursor = reinterpret_cast<SetCursorEntry>(saved.SavedSetCursor);
  const auto bitBlt = reinterpret_cast<BitBltEntry>(saved.SavedBitBlt);
  // Patching again finds the replacements themselves; the entries to pass on to stay the first.
  if (setCursor != nullptr && setCursor != &HookedSetCursor) SavedSetCursor = setCursor;
  if (bitBlt != nullptr && bitBlt != &HookedBitBlt) SavedBitBlt = bitBlt;
}

}  // namespace vorlix
