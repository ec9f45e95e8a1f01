#include "platform/src/display.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_syswm.h>

#if !defined(_WIN32)
#include <netdb.h>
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

// Set by the display library's handlers once the connection itself broke;
// read by a fault handler on any thread.
std::atomic<bool> BROKEN{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void fail(const char* why) {
    if (!LOST.exchange(true)) std::snprintf(WHY, sizeof WHY, "%s", why);
}

#if !defined(_WIN32)

int FD_LIMIT = 1024; // descriptors looked at for the connection

// Where the server DISPLAY names listens, worked out before the window opens
// (a fault handler may neither allocate nor look a name up): the names of
// its local socket, and the addresses and port it answers on over TCP.
struct Local {
    bool abstract = false; // a name with no file, which starts with a NUL
    char path[sizeof(sockaddr_un::sun_path)] = {};
};
struct Remote {
    int family = AF_UNSPEC;
    unsigned char bytes[16] = {};
};
struct Server {
    std::array<Local, 4> locals;
    std::size_t local_count = 0;
    int port = -1;
    std::array<Remote, 16> remotes;
    std::size_t remote_count = 0;
};
Server SERVER;
// Set once SERVER is written, which is then never written again.
std::atomic<bool> FOUND{false};
// The window's own connection once it is watched; then only it counts.
std::atomic<int> WATCHED_FD{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void add_local(bool abstract, std::string_view path) {
    if (SERVER.local_count == SERVER.locals.size() || path.empty() ||
        path.size() >= sizeof(Local::path) - 1)
        return;
    Local& l = SERVER.locals[SERVER.local_count];
    l.abstract = abstract;
    std::memcpy(l.path, path.data(), path.size());
    l.path[path.size()] = 0;
    ++SERVER.local_count;
}

// An IPv4 address mapped into IPv6 is kept as the IPv4 one it is.
std::optional<Remote> remote_of(const sockaddr* a) {
    Remote r;
    if (a->sa_family == AF_INET) {
        r.family = AF_INET;
        std::memcpy(r.bytes, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, 4);
        return r;
    }
    if (a->sa_family != AF_INET6) return std::nullopt;
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        r.family = AF_INET;
        std::memcpy(r.bytes, v6.s6_addr + 12, 4);
    } else {
        r.family = AF_INET6;
        std::memcpy(r.bytes, v6.s6_addr, 16);
    }
    return r;
}

void add_remote(const sockaddr* a) {
    const auto r = remote_of(a);
    if (!r || SERVER.remote_count == SERVER.remotes.size()) return;
    SERVER.remotes[SERVER.remote_count++] = *r;
}

void add_host(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return;
    for (const addrinfo* a = found; a; a = a->ai_next) add_remote(a->ai_addr);
    freeaddrinfo(found);
}

// DISPLAY is [protocol/][host]:number[.screen], as the display library reads
// it. With no host, or "unix" as the host or the protocol, the server listens
// on /tmp/.X11-unix/X<number>, abstract (tried first) or a file; with neither
// a host nor a protocol the library tries TCP on this machine when that
// socket does not answer. A host is served on TCP port 6000 + number at its
// addresses. A DISPLAY that is a path names the socket itself (the screen's
// ".S" may follow).
void read_display() {
    const char* env = std::getenv("DISPLAY");
    if (!env || !*env) return;
    std::string_view d = env;
    if (d.front() == '/') {
        for (const bool abstract : {true, false}) add_local(abstract, d);
        const auto dot = d.rfind('.');
        if (dot != std::string_view::npos && dot > d.rfind('/'))
            for (const bool abstract : {true, false}) add_local(abstract, d.substr(0, dot));
        return;
    }
    std::string_view protocol;
    if (const auto slash = d.rfind('/'); slash != std::string_view::npos) {
        protocol = d.substr(0, slash);
        d = d.substr(slash + 1);
    }
    const auto colon = d.rfind(':');
    if (colon == std::string_view::npos) return;
    std::string host(d.substr(0, colon));
    const std::string_view tail = d.substr(colon + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), number);
    if (ec != std::errc() || end == tail.data() || number < 0 || number > 65535 - 6000 ||
        (end != tail.data() + tail.size() && *end != '.'))
        return;
    if (protocol == "unix" || host.empty() || host == "unix") {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        for (const bool abstract : {true, false}) add_local(abstract, name);
        if (!protocol.empty() || !host.empty()) return;
        // This machine: its loopback addresses, not looked up.
        SERVER.port = 6000 + number;
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        add_remote(reinterpret_cast<const sockaddr*>(&v4));
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        add_remote(reinterpret_cast<const sockaddr*>(&v6));
        return;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    SERVER.port = 6000 + number;
    add_host(host);
}

void read_fd_limit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
        FD_LIMIT = static_cast<int>(std::min<rlim_t>(r.rlim_cur, 4096));
}

// The socket's peer is the server DISPLAY names. Async-signal-safe.
bool x_peer(int fd) {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return false;
    if (a.ss_family == AF_UNIX) {
        const auto* u = reinterpret_cast<const sockaddr_un*>(&a);
        const std::size_t head = offsetof(sockaddr_un, sun_path);
        if (n <= head) return false; // unnamed
        const std::size_t len = std::min<std::size_t>(n - head, sizeof u->sun_path);
        // The name runs to its first NUL (an abstract one after the leading one).
        const bool abstract = u->sun_path[0] == 0;
        const char* name = u->sun_path + (abstract ? 1 : 0);
        const std::size_t name_len = strnlen(name, len - (abstract ? 1 : 0));
        for (std::size_t i = 0; i < SERVER.local_count; ++i) {
            const Local& l = SERVER.locals[i];
            if (l.abstract == abstract && std::strlen(l.path) == name_len &&
                std::memcmp(l.path, name, name_len) == 0)
                return true;
        }
        return false;
    }
    if (SERVER.port < 0) return false;
    int port = -1;
    if (a.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port);
    if (a.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port);
    const auto r = remote_of(reinterpret_cast<const sockaddr*>(&a));
    if (port != SERVER.port || !r) return false;
    for (std::size_t i = 0; i < SERVER.remote_count; ++i) {
        const Remote& s = SERVER.remotes[i];
        if (s.family == r->family &&
            std::memcmp(s.bytes, r->bytes, s.family == AF_INET ? 4 : 16) == 0)
            return true;
    }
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
    BROKEN = true;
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
    BROKEN = true;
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
    read_fd_limit();
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
    END = end;
    install();
#else
    (void)end;
#endif
}

void find_server() {
#if !defined(_WIN32)
    if (FOUND) return;
    read_display();
    FOUND.store(true, std::memory_order_release);
#endif
}

void watch(SDL_Window* window) {
    LOST = false;
    BROKEN = false;
    WHY[0] = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    install();
    WATCHED = info.info.x11.display;
    XSetIOErrorExitHandler(WATCHED, on_io_exit, nullptr);
    WATCHED_FD = ConnectionNumber(WATCHED);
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
    // Before the display library closes it, and the number is reused.
    WATCHED_FD = -1;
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
    if (const int fd = WATCHED_FD; fd >= 0) return hung_up(fd);
    // Before the window is up its connection is not known by number.
    if (!FOUND.load(std::memory_order_acquire)) return false;
    for (int fd = 0; fd < FD_LIMIT; ++fd)
        if (x_peer(fd) && hung_up(fd)) return true;
#endif
    return false;
}

} // namespace pool_platform::display
