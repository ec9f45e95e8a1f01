#pragma once
// Faults once the display is gone. The window's and GL's libraries do not all
// check what a dead connection answers (GLX reads a reply that never came, a
// driver writes past its buffers), so a display that ends while the window
// opens, or during the first frames, would end the game with a crash instead
// of the lost display's own line and code.

namespace pool_platform::fault {

// For the process's life, before the window: while display::gone(), a fault
// raised by an instruction (SIGSEGV, SIGBUS, SIGILL, SIGFPE) on any thread, or
// a SIGABRT the process raised itself (abort()), calls `lost`, which must be
// async-signal-safe and never return. Any other fault meets the action that
// was there before, as if this were never installed: a crash stays a crash,
// with its core dump; so does a signal sent, from outside or raised. The
// handler neither locks nor allocates, and never waits for itself: a fault
// inside `lost` passes on at once, another thread's after a few seconds. The
// calling thread gets a stack of its own for the handler, so a stack overflow
// still crashes as one.
void guard(void (*lost)());

} // namespace pool_platform::fault
