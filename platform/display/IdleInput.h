#pragma once

namespace vorlix::platform {

// Tells the X server of $DISPLAY that the user is there: one mouse motion of 0, 0 through XTest,
// which the server counts as input (its screen saver's idle time starts again) and which moves
// nothing. False when the display or XTest is not there. Any thread.
bool InjectIdleInput();

}  // namespace vorlix::platform
