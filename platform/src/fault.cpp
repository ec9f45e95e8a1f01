#include "platform/src/fault.h"

#include "platform/src/display.h"

#if defined(__linux__)
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace pool_platform::fault {

bool display_library(std::string_view file) {
    // Xlib and its extensions start "libX"; GL's are "libGL", "libGLX_mesa",
    // "libGLdispatch", "libGLESv2" and the drivers' "*_dri.so".
    for (std::string_view head : {"libSDL2-", "libX", "libxcb", "libxshmfence", "libxkbcommon",
                                  "libGL", "libEGL", "libOpenGL", "libglapi", "libgbm", "libdrm",
                                  "libgallium", "libepoxy", "libnvidia-", "libwayland-"})
        if (file.substr(0, head.size()) == head) return true;
    return file.find("_dri.so") != std::string_view::npos;
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))

namespace {

constexpr std::array<int, 5> FAULTS{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::array<struct sigaction, FAULTS.size()> OLD{};
void (*LOST)() = nullptr;
std::atomic<bool> BUSY{false}; // one thread judges at a time
static_assert(std::atomic<bool>::is_always_lock_free);

// Where an address lies, as /proc/self/maps says: read with open() and
// read() alone, which a signal handler may call.
struct Mapping {
    bool found = false;
    bool readable = false;
    bool executable = false;
    char file[128] = ""; // the file name without its folder; empty when cut
};

const char* hex(const char* s, std::uintptr_t& v) {
    v = 0;
    for (;; ++s) {
        const char c = *s;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else
            return s;
    }
}

// One line: "start-end perms offset device inode   path".
bool holds(const char* s, bool whole, std::uintptr_t addr, Mapping& m) {
    std::uintptr_t lo = 0, hi = 0;
    s = hex(s, lo);
    if (*s != '-') return false;
    s = hex(s + 1, hi);
    if (*s != ' ' || addr < lo || addr >= hi) return false;
    ++s;
    m.found = true;
    m.readable = s[0] == 'r';
    m.executable = s[0] && s[1] && s[2] == 'x';
    for (int field = 0; field < 4; ++field) {
        while (*s && *s != ' ') ++s;
        while (*s == ' ') ++s;
    }
    if (!whole) return true;
    const char* slash = std::strrchr(s, '/');
    const char* name = slash ? slash + 1 : s;
    std::size_t n = std::strlen(name);
    if (n >= sizeof m.file) return true;
    std::memcpy(m.file, name, n);
    m.file[n] = 0;
    return true;
}

Mapping mapping_of(std::uintptr_t addr) {
    Mapping m;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return m;
    char buf[4096];
    char line[512];
    std::size_t len = 0;
    bool whole = true; // the line fitted
    for (bool done = false; !done;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && !done; ++i) {
            if (buf[i] != '\n') {
                if (len + 1 < sizeof line)
                    line[len++] = buf[i];
                else
                    whole = false;
                continue;
            }
            line[len] = 0;
            done = holds(line, whole, addr, m);
            len = 0;
            whole = true;
        }
    }
    ::close(fd);
    return m;
}

bool c_library(const char* file) {
    return std::strncmp(file, "libc.so", 7) == 0 || std::strncmp(file, "libc-", 5) == 0;
}

// Code that runs on behalf of its caller: the C library, and the sanitizers'
// wrappers of its functions.
bool on_behalf(const char* file) {
    for (const char* head : {"libasan", "libubsan", "libtsan", "liblsan"})
        if (std::strncmp(file, head, std::strlen(head)) == 0) return true;
    return c_library(file);
}

std::uintptr_t word_at(std::uintptr_t addr) {
    if (addr % sizeof(std::uintptr_t) != 0 || !mapping_of(addr).readable) return 0;
    return *reinterpret_cast<const std::uintptr_t*>(addr);
}

bool display_code(std::uintptr_t addr) {
    if (addr == 0) return false;
    const Mapping m = mapping_of(addr);
    return m.executable && display_library(m.file);
}

// The software renderer's rasterising threads ("llvmpipe-N") run shader code
// it generated, which belongs to no file.
bool renderer_thread() {
    const int fd = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char name[16] = "";
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    return n >= 8 && std::strncmp(name, "llvmpipe", 8) == 0;
}

bool in_display_library(const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    const auto pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    const auto fp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    // A leaf function's return address, or a call's to nowhere.
    const std::uintptr_t leaf = word_at(sp);
#else
    const auto pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    const auto fp = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
    const auto leaf = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[30]);
#endif
    const Mapping at = mapping_of(pc);
    if (at.found && display_library(at.file)) return true;
    // A call through a null pointer, or a bad pointer handed to the C library
    // (through a sanitizer's wrapper, which keeps a frame pointer): the
    // caller says whose fault it is.
    if (at.found && !on_behalf(at.file)) return false;
    return display_code(leaf) || (fp != 0 && display_code(word_at(fp + sizeof(std::uintptr_t))));
}

// abort() called by one of those libraries: Xlib asserts on a reply that a
// broken connection cut short. The first caller beyond the C library (and
// the sanitizers' wrappers) on the way out of the signal's frame says whose
// abort it is. abort() is a call, not an interruption anywhere, so the
// unwinder (loaded by guard) may run here.
bool aborted_by_display_library() {
    void* frames[32];
    const int n = backtrace(frames, 32);
    bool handler = true; // this handler's own frames, up to the signal's return
    for (int i = 0; i < n; ++i) {
        // A return address may lie just past the end of its function.
        const Mapping m = mapping_of(reinterpret_cast<std::uintptr_t>(frames[i]) - 1);
        if (handler) {
            handler = !(m.found && c_library(m.file));
            continue;
        }
        if (!(m.found && on_behalf(m.file))) return m.found && display_library(m.file);
    }
    return false;
}

bool judged(int sig, const siginfo_t* info, const void* context) {
    if (sig == SIGABRT)
        return info->si_code == SI_TKILL && info->si_pid == getpid() &&
               aborted_by_display_library();
    // Only a fault raised by an instruction, not one someone sent.
    return info->si_code > 0 && (in_display_library(context) || renderer_thread());
}

// The fault goes where it went before this handler: the previous action runs
// when the instruction faults again on return, or, for a signal raised by a
// call, when it is raised again (it stays blocked until the handler returns).
void pass_on(int sig, const siginfo_t* info) {
    for (std::size_t i = 0; i < FAULTS.size(); ++i) sigaction(FAULTS[i], &OLD[i], nullptr);
    if (info->si_code <= 0) raise(sig);
}

void on_fault(int sig, siginfo_t* info, void* context) {
    const int saved = errno;
    // One thread at a time.
    while (BUSY.exchange(true)) {
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    if (LOST && display::gone() && judged(sig, info, context)) LOST();
    pass_on(sig, info);
    BUSY = false;
    errno = saved;
}

} // namespace

void guard(void (*lost)()) {
    static bool installed = false;
    LOST = lost;
    if (installed) return;
    installed = true;
    // A stack overflow leaves no room on the stack for the handler.
    static char stack[64 * 1024];
    stack_t now{};
    if (sigaltstack(nullptr, &now) == 0 && (now.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = stack;
        ours.ss_size = sizeof stack;
        sigaltstack(&ours, nullptr);
    }
    // The first backtrace() loads the unwinder, which a signal handler may not.
    void* frame = nullptr;
    backtrace(&frame, 1);
    struct sigaction sa {};
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // A stop signal meanwhile would write a second line.
    for (const int s : FAULTS) sigaddset(&sa.sa_mask, s);
    for (const int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&sa.sa_mask, s);
    for (std::size_t i = 0; i < FAULTS.size(); ++i) sigaction(FAULTS[i], &sa, &OLD[i]);
}

#else

void guard(void (*lost)()) {
    (void)lost;
}

#endif

} // namespace pool_platform::fault
