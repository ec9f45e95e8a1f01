#include "platform/src/display.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>

#if !defined(_WIN32)
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#endif

namespace pool_platform::display {

namespace {

std::atomic<bool> LOST{false};
char WHY[96] = ""; // written once, by the first handler call

// Set by the display library's handlers once the connection itself broke.
volatile std::sig_atomic_t BROKEN = 0;

void fail(const char* why) {
    if (!LOST.exchange(true)) std::snprintf(WHY, sizeof WHY, "%s", why);
}

#if !defined(_WIN32)

int FD_LIMIT = 1024; // descriptors looked at for the connection
int X_PORT = -1;     // the TCP port of DISPLAY's server, when it names a host

// DISPLAY "host:N.S" with a host is served on TCP port 6000 + N; without one
// (or "unix:N") on a local socket, which is told by its name alone.
void read_display() {
    const char* d = std::getenv("DISPLAY");
    const char* colon = d ? std::strrchr(d, ':') : nullptr;
    if (!colon || colon == d || std::strchr(d, '/')) return;
    if (colon - d == 4 && std::strncmp(d, "unix", 4) == 0) return;
    char* end = nullptr;
    const long n = std::strtol(colon + 1, &end, 10);
    if (end != colon + 1 && n >= 0 && n < 1000) X_PORT = 6000 + static_cast<int>(n);
}

void read_fd_limit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
        FD_LIMIT = static_cast<int>(std::min<rlim_t>(r.rlim_cur, 4096));
}

// The socket's peer is an X server: a local one listens on a name in
// /tmp/.X11-unix (the abstract one starts with a NUL), a remote one on its port.
bool x_peer(int fd) {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return false;
    if (a.ss_family == AF_UNIX) {
        const auto* u = reinterpret_cast<const sockaddr_un*>(&a);
        const std::size_t head = offsetof(sockaddr_un, sun_path);
        if (n <= head) return false;
        const std::size_t len = std::min<std::size_t>(n - head, sizeof u->sun_path);
        constexpr char MARK[] = "/.X11-unix/X";
        constexpr std::size_t MARK_LEN = sizeof MARK - 1;
        for (std::size_t i = 0; i + MARK_LEN <= len; ++i)
            if (std::memcmp(u->sun_path + i, MARK, MARK_LEN) == 0) return true;
        return false;
    }
    if (X_PORT < 0) return false;
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port) == X_PORT;
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port) == X_PORT;
    return false;
}

// The peer closed its end: a server that ended, or one that dropped us.
bool hung_up(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) != 1) return false;
    return (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

#endif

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
    BROKEN = 1;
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
    BROKEN = 1;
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
#if !defined(_WIN32)
    read_display();
    read_fd_limit();
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
    END = end;
    install();
#else
    (void)end;
#endif
}

void watch(SDL_Window* window) {
    LOST = false;
    BROKEN = 0;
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

bool gone() {
    if (BROKEN) return true;
#if !defined(_WIN32)
    // The connection is not known by name before the window is up, and the
    // process holds no other one to an X server.
    for (int fd = 0; fd < FD_LIMIT; ++fd)
        if (x_peer(fd) && hung_up(fd)) return true;
#endif
    return false;
}

} // namespace pool_platform::display
