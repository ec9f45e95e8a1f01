#pragma once
// Notices the loss of the window's display connection (the X server ended or
// dropped us) instead of letting the display library end the process from
// inside a call, so the frame loop can end as a closed window ends it.
// UI thread only, apart from the handlers the display library calls.

#include <string>

struct SDL_Window;

namespace pool_platform::display {

// Watches the connection `window` was made on; nothing to watch off X11.
void watch(SDL_Window* window);
// Restores the display library's own handlers.
void unwatch();
// The connection broke, or a request failed (Xlib's default would end the
// process there); every later call on a broken one returns at once.
bool lost();
// What happened, for the log: the first failure seen.
std::string why();

} // namespace pool_platform::display
