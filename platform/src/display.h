#pragma once
// Notices the loss of the window's display connection (the X server ended or
// dropped us) instead of letting the display library end the process from
// inside a call, so the frame loop can end as a closed window ends it.
// UI thread only, apart from the handlers the display library calls.

#include <string>

struct SDL_Window;

namespace pool_platform::display {

// Takes the display library's fatal handlers before any connection exists,
// for the process's life. On a connection not watched (yet), Xlib ends the
// process after a broken connection whatever its handler does, so `end` is
// called first with what broke (it may end the process itself); failed
// requests there meet the display library's own checks.
void guard(void (*end)(const char* why));
// Learns where the server DISPLAY names listens, for gone(); once for the
// process, before the display is opened. A host's name is looked up, which
// may wait: call it where a stop signal still ends the process at once.
void find_server();
// Watches the connection `window` was made on; nothing to watch off X11.
void watch(SDL_Window* window);
// Stops watching; without guard(), restores the display library's handlers.
void unwatch();
// The connection broke, or a request failed (Xlib's default would end the
// process there); every later call on a broken one returns at once.
bool lost();
// What happened, for the log: the first failure seen.
std::string why();
// The connection to the display is gone: the display library found it
// broken, or the server has closed its end (it ended, or dropped us) though
// nothing read that yet. Unlike lost(), a failed request does not count.
// Only the display's own connection counts: the watched window's, or before
// that a socket to the server find_server() found (not one to another
// display, nor to another address on the same port).
// Async-signal-safe, for a fault handler.
bool gone();

} // namespace pool_platform::display
