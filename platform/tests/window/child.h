#pragma once
// For rows that run in a process of their own: a failure that ends it with
// code 1 and a line, and the X connection of the window it opened.
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace pool_platform::test {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

inline Display* x_display() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) || info.subsystem != SDL_SYSWM_X11)
        fail("no X window");
    return info.info.x11.display;
}

} // namespace pool_platform::test
