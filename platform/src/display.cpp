#include "platform/src/display.h"

#include <atomic>
#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>

namespace pool_platform::display {

namespace {

std::atomic<bool> LOST{false};
char WHY[96] = ""; // written once, by the first handler call

void fail(const char* why) {
    if (!LOST.exchange(true)) std::snprintf(WHY, sizeof WHY, "%s", why);
}

#if defined(SDL_VIDEO_DRIVER_X11)

Display* WATCHED = nullptr;
XIOErrorHandler OLD_HANDLER = nullptr;
XErrorHandler OLD_ERROR_HANDLER = nullptr;
bool INSTALLED = false;
void (*END)(const char*) = nullptr; // set by guard()

// Xlib's own handler prints its own line; ours only notes the loss, which the
// frame loop reports in one line of its own.
int on_io_error(Display* d) {
    // No exit handler of ours on this connection yet: Xlib ends the process
    // with status 1 as soon as this returns.
    if (d != WATCHED && END) END("соединение разорвано");
    fail("соединение разорвано");
    return 0;
}

// A server going away fails the requests in flight (a swap on a window it
// already destroyed) before the connection breaks.
int on_error(Display* d, XErrorEvent* e) {
    // While the window is being made, the display library checks what it
    // asks for; a server that went away shows as a broken connection.
    if (d != WATCHED) return 0;
    char why[96];
    std::snprintf(why, sizeof why, "ошибка X %u на запросе %u.%u", unsigned(e->error_code),
                  unsigned(e->request_code), unsigned(e->minor_code));
    fail(why);
    return 0;
}

// Called after the handler above; Xlib's default one exits the process with
// every thread still running. Returning leaves the connection marked broken:
// every later call on it does nothing, and the loop ends at the next frame.
void on_io_exit(Display*, void*) {
    fail("соединение разорвано");
}

void install() {
    if (INSTALLED) return;
    OLD_HANDLER = XSetIOErrorHandler(on_io_error);
    OLD_ERROR_HANDLER = XSetErrorHandler(on_error);
    INSTALLED = true;
}

#endif

} // namespace

void guard(void (*end)(const char* why)) {
#if defined(SDL_VIDEO_DRIVER_X11)
    END = end;
    install();
#else
    (void)end;
#endif
}

void watch(SDL_Window* window) {
    LOST = false;
    WHY[0] = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    install();
    WATCHED = info.info.x11.display;
    XSetIOErrorExitHandler(WATCHED, on_io_exit, nullptr);
#else
    (void)window;
#endif
}

void unwatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!WATCHED) return;
    if (!END) {
        XSetIOErrorHandler(OLD_HANDLER);
        XSetErrorHandler(OLD_ERROR_HANDLER);
        OLD_HANDLER = nullptr;
        OLD_ERROR_HANDLER = nullptr;
        INSTALLED = false;
    }
    if (!LOST) XSetIOErrorExitHandler(WATCHED, nullptr, nullptr); // Xlib's default
    WATCHED = nullptr;
#endif
}

bool lost() {
    return LOST;
}

std::string why() {
    return LOST ? std::string(WHY) : std::string();
}

} // namespace pool_platform::display
