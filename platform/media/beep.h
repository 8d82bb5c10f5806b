#pragma once
// The warning sound of a refused request: the display's bell, at the
// volume the user set for it. Headless, nothing sounds. Any thread.

namespace platform {

// True when the display rang its bell.
bool Beep();

}  // namespace platform
