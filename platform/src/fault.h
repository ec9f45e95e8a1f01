#pragma once
// Faults in the window's and GL's libraries once the display is gone. Those
// libraries do not all check what a dead connection answers (GLX reads a
// reply that never came), so a display that ends while the window opens, or
// during the first frames, would end the game with a crash instead of the
// lost display's own line and code.

#include <string_view>

namespace pool_platform::fault {

// For the process's life, before the window: a fault (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE) whose instruction lies in one of those libraries (or in the
// C library, called from one; or on the software renderer's own threads), or
// an abort() one of them called (SIGABRT), taken while display::gone(), calls
// `lost`, which must be async-signal-safe and never return. Any other fault meets the action that
// was there before, as if this were never installed: a crash stays a crash, with its core dump. The
// calling thread gets a stack of its own for the handler, so a stack overflow still crashes as one.
void guard(void (*lost)());

// A shared object's file name is one of the window's or GL's libraries.
bool display_library(std::string_view file);

} // namespace pool_platform::fault
