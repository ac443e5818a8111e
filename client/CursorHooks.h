#pragma once

#include "platform/surface/Cursor.h"
#include "platform/surface/Surface.h"

// The replacements of the control module's imports of SetCursor and BitBlt: they let the
// software cursor learn the shape the control selects and defer the control's copies to its
// display window into the draw queue. Both run on the control's drawing thread (and BitBlt also
// on the GUI thread when a window is exposed) with exactly the parameters and results of the
// calls they replace.
namespace vorlix {

platform::HCURSOR HookedSetCursor(platform::HCURSOR cursor);
platform::BOOL HookedBitBlt(platform::HDC dst, int x, int y, int width, int height,
                            platform::HDC src, int xSrc, int ySrc, uint32_t rop);

// Diverts the imports of the loaded control module "msrdp.ocx" to the two replacements and keeps
// the entries found there as the calls to pass on to. Nothing happens when the module is not
// loaded or does not import them; a second call keeps the entries of the first. Main thread,
// before the client's other threads exist.
void InstallCursorHooks();

}  // namespace vorlix
