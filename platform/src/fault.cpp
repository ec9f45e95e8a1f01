#include "platform/src/fault.h"

#include "platform/src/display.h"

#if defined(__linux__)
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace pool_platform::fault {

#if defined(__linux__)

namespace {

constexpr std::array<int, 5> FAULTS{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::array<struct sigaction, FAULTS.size()> OLD{};
void (*LOST)() = nullptr;
// The thread judging a fault (its id), 0 for none: one at a time.
std::atomic<pid_t> OWNER{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);
// Another thread's fault waits this long for the one being judged, whose
// `lost` normally ends the process at once.
constexpr time_t WAIT_S = 3;

// The process's own fault, not a signal someone sent: one raised by an
// instruction (only the kernel gives a positive code), or an abort() (raised
// with tgkill) or kill of its own. Which code faulted is not asked: finding
// out would mean unwinding, which locks and allocates, and the heap may be
// what broke.
bool judged(int sig, const siginfo_t* info) {
    if (sig == SIGABRT)
        return (info->si_code == SI_TKILL || info->si_code == SI_USER) && info->si_pid == getpid();
    return info->si_code > 0;
}

// The fault goes where it went before this handler: the previous action runs
// when the instruction faults again on return, or, for a signal raised by a
// call, when it is raised again (it stays blocked until the handler returns).
void pass_on(int sig, const siginfo_t* info) {
    for (std::size_t i = 0; i < FAULTS.size(); ++i) sigaction(FAULTS[i], &OLD[i], nullptr);
    if (info->si_code <= 0) raise(sig);
}

bool past(const timespec& deadline) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec ||
           (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// Owns the judgement for this thread; false when this thread already owns it
// (`lost` failed), or the owner took too long.
bool own(pid_t self) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += WAIT_S;
    for (;;) {
        pid_t owner = 0;
        if (OWNER.compare_exchange_strong(owner, self)) return true;
        if (owner == self || past(deadline)) return false;
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
}

void on_fault(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    const bool mine = own(self);
    if (mine && LOST && display::gone() && judged(sig, info)) LOST();
    pass_on(sig, info);
    if (mine) OWNER = 0;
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
