// A fault raised by an instruction, or an abort the process raised itself,
// once the display is gone ends as a lost display; every other fault still
// crashes, and the guard never hangs. Death tests: each case runs in a process
// of its own, which an alarm ends if it hangs.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/src/fault.h"

extern "C" void __register_frame(void* begin);

namespace fault = pool_platform::fault;

namespace {

// A local "X server" of this process: a socket listening where X servers
// listen, and one connection to it. Closing the server's end is what a
// server that ends does to its clients.
struct FakeDisplay {
    int listener = -1, client = -1, server = -1;
    FakeDisplay() {
        for (int m = 600; m < 1000 && listener < 0; ++m) {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(m);
            std::memcpy(a.sun_path + 1, name.data(), name.size()); // abstract: starts with NUL
            const auto len =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            if (bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
                listen(listener, 1) != 0) {
                close(listener);
                listener = -1;
                continue;
            }
            client = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(client, reinterpret_cast<sockaddr*>(&a), len) == 0)
                server = accept(listener, nullptr, nullptr);
        }
    }
    void end() {
        close(server);
        server = -1;
    }
    ~FakeDisplay() {
        for (int fd : {listener, client, server})
            if (fd >= 0) close(fd);
    }
};

void lost() {
    constexpr char LINE[] = "display lost\n";
    (void)!write(2, LINE, sizeof LINE - 1);
    _Exit(5);
}

// Where the fault happens. An address in the first page, never mapped, and
// not null: the sanitizers check for null themselves and end the process
// before it faults.
const char* volatile NOWHERE = reinterpret_cast<const char*>(16);
void in_xlib() {
    fault::guard(lost);
    XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
}
void in_libc_from_sdl() {
    fault::guard(lost);
    SDL_free(SDL_strdup(NOWHERE));
}
void in_our_code() {
    fault::guard(lost);
    *const_cast<char*>(NOWHERE) = 1;
}
void in_libc_from_our_code() {
    fault::guard(lost);
    std::printf("%zu\n", std::strlen(NOWHERE));
}
void on_another_thread() {
    fault::guard(lost);
    std::thread([] { *const_cast<char*>(NOWHERE) = 1; }).join();
}
// Xlib asserts when asked for a reply it never read.
void abort_in_xlib() {
    fault::guard(lost);
    static char nothing[4096] = {};
    static _XDisplay d{};
    d.xcb = reinterpret_cast<_X11XCBPrivate*>(nothing);
    char reply[4];
    _XRead(&d, reply, sizeof reply);
}
void abort_in_our_code() {
    fault::guard(lost);
    std::abort();
}

// Signals sent, not raised by an instruction.
void raised_by_us() {
    fault::guard(lost);
    raise(SIGSEGV);
}
// To a thread asleep in a window library.
void sent_to_a_window_library_thread() {
    fault::guard(lost);
    std::atomic<pid_t> tid{0};
    std::thread t([&] {
        tid = static_cast<pid_t>(syscall(SYS_gettid));
        SDL_Delay(60000);
    });
    // Until it sleeps: its state in /proc reads "S".
    for (char state = 0; state != 'S'; SDL_Delay(1)) {
        std::ifstream stat("/proc/self/task/" + std::to_string(tid.load()) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto paren = line.rfind(") ");
        state = tid && paren != std::string::npos ? line[paren + 2] : 0;
    }
    pthread_kill(t.native_handle(), SIGSEGV);
    t.join();
}
template <int SIG> void sent_from_outside() {
    fault::guard(lost);
    if (fork() == 0) {
        kill(getppid(), SIG);
        _exit(0);
    }
    for (;;) SDL_Delay(1000);
}

// Generated code registered with the unwinder, as a software renderer does:
// a CIE, FDES functions of 16 bytes each, and the terminating zero word. The
// unwinder sorts them on its first look-up, in a table too big for the
// thread's own cache of small blocks: it takes the heap's lock.
constexpr std::size_t FDES = 256;
void register_generated_code() {
    static unsigned char code[16 * FDES];
    static std::array<unsigned char, 16 + 24 * FDES + 4> eh{};
    const auto put32 = [](std::size_t at, std::uint32_t v) { std::memcpy(&eh[at], &v, 4); };
    const auto put64 = [](std::size_t at, std::uint64_t v) { std::memcpy(&eh[at], &v, 8); };
    // CIE: length, id 0, version 1, no augmentation, code alignment 1, data
    // alignment -8, the return address's register; three DW_CFA_nop.
    put32(0, 12);
    put32(4, 0);
    eh[8] = 1;
    eh[9] = 0;
    eh[10] = 1;
    eh[11] = 0x78;
#if defined(__aarch64__)
    eh[12] = 30;
#else
    eh[12] = 16;
#endif
    // Each FDE: length, the distance back to the CIE, start and size (absolute).
    for (std::size_t i = 0; i < FDES; ++i) {
        const std::size_t at = 16 + 24 * i;
        put32(at, 20);
        put32(at + 4, static_cast<std::uint32_t>(at + 4));
        put64(at + 8, reinterpret_cast<std::uintptr_t>(code + 16 * i));
        put64(at + 16, 16);
    }
    __register_frame(eh.data());
}

// A driver that wrote over the heap: the C library finds it inside free(),
// holding the heap's lock, and aborts there.
void corrupted_heap() {
    fault::guard(lost);
    // The heap is locked only once the process has had a second thread.
    std::thread([] {}).join();
    register_generated_code();
    void* volatile block = std::malloc(4096); // past the thread cache and the fast bins
    XFree(block);
    XFree(block);
}

// lost() itself fails.
void lost_aborts() {
    std::abort();
}
void lost_aborts_after_a_fault() {
    fault::guard(lost_aborts);
    XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
}
// lost() never ends on one thread while another faults.
std::atomic<bool> STUCK{false};
void lost_stuck() {
    STUCK = true;
    for (;;) pause();
}
void fault_while_another_thread_is_stuck() {
    fault::guard(lost_stuck);
    std::thread([] {
        XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
    }).detach();
    while (!STUCK) SDL_Delay(1);
    *const_cast<char*>(NOWHERE) = 1;
}

// Each child ends, even when the guard hangs: the limit leaves room for a
// sanitizer's report on a busy machine.
void soon(void (*f)()) {
    alarm(30);
    f();
}

[[maybe_unused]] bool hung(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
}

// A crash as it was: killed by the fault's signal (a sanitizer reports a
// fault and exits with its own code instead), never the lost display's end.
auto crashed_by(int sig) {
    return [sig](int status) {
#if defined(__SANITIZE_ADDRESS__)
        if (sig == SIGSEGV)
            return !hung(status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 5);
#endif
        return WIFSIGNALED(status) && WTERMSIG(status) == sig;
    };
}

struct Row {
    const char* what;
    void (*fault)();
    int sig; // what it crashes with, when it does
};

} // namespace

TEST(FaultDeathTest, AFaultOrAnAbortWithTheDisplayGoneEndsAsALostDisplay) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
    for (void (*f)() : {in_xlib, in_libc_from_sdl, in_our_code, in_libc_from_our_code,
                        on_another_thread, abort_in_xlib, abort_in_our_code})
        EXPECT_EXIT(soon(f), testing::ExitedWithCode(5), "display lost");
}

TEST(FaultDeathTest, ACorruptedHeapWithGeneratedCodeRegisteredEndsAsALostDisplay) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reports the double free itself, and ends.
    EXPECT_EXIT(
        soon(corrupted_heap), [](int status) { return !hung(status); }, "");
#else
    EXPECT_EXIT(soon(corrupted_heap), testing::ExitedWithCode(5), "display lost");
#endif
}

TEST(FaultDeathTest, WithTheDisplayAliveEveryFaultStillCrashes) {
    const Row rows[] = {{"in Xlib", in_xlib, SIGSEGV},
                        {"in libc from SDL", in_libc_from_sdl, SIGSEGV},
                        {"in our code", in_our_code, SIGSEGV},
                        {"Xlib's abort", abort_in_xlib, SIGABRT},
                        {"our abort", abort_in_our_code, SIGABRT}};
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    for (const Row& r : rows) EXPECT_EXIT(soon(r.fault), crashed_by(r.sig), "") << r.what;
    // Events waiting to be read on the display's connection.
    ASSERT_EQ(write(x.server, "event", 5), 5);
    EXPECT_EXIT(soon(in_xlib), crashed_by(SIGSEGV), "") << "events waiting";
    // Another local socket whose far end closed.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    EXPECT_EXIT(soon(in_xlib), crashed_by(SIGSEGV), "") << "a closed socket pair";
    close(pair[0]);
}

TEST(FaultDeathTest, WithTheDisplayGoneASignalSentStillCrashes) {
    const Row rows[] = {{"raised", raised_by_us, SIGSEGV},
                        {"to a window library's thread", sent_to_a_window_library_thread, SIGSEGV},
                        {"from outside", sent_from_outside<SIGSEGV>, SIGSEGV},
                        {"an abort from outside", sent_from_outside<SIGABRT>, SIGABRT}};
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
    for (const Row& r : rows) EXPECT_EXIT(soon(r.fault), crashed_by(r.sig), "") << r.what;
}

TEST(FaultDeathTest, TheGuardNeverWaitsForItself) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
    // Again on the same thread: passed on at once.
    EXPECT_EXIT(soon(lost_aborts_after_a_fault), crashed_by(SIGABRT), "");
    // Another thread's: waited for a while, then passed on.
    EXPECT_EXIT(soon(fault_while_another_thread_is_stuck), crashed_by(SIGSEGV), "");
}
