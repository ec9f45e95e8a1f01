// A fault raised by an instruction, or an abort the process raised itself,
// once the display is gone ends as a lost display; every other fault still
// crashes, and the guard never hangs. Death tests: each case runs in a process
// of its own, which an alarm ends if it hangs. Gone means the display's own
// connection: which closed sockets count is tested on its own at the end.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/src/display.h"
#include "platform/src/fault.h"

extern "C" void __register_frame(void* begin);

namespace display = pool_platform::display;
namespace fault = pool_platform::fault;

namespace {

// Where a stand-in server listens for display number n.
struct Place {
    enum Kind { abstract, file, tcp } kind;
    std::string where; // a folder, or an IPv4 address
    int shift = 0;     // listens for display n + shift
};
Place x_socket() {
    return {Place::abstract, "/tmp/.X11-unix"};
}

// A stand-in server of this process: a socket listening where a server
// listens, and one connection to it. Closing the server's end is what a
// server that ends does to its clients. It takes the first display number
// free there from 600 on, which `number` tells.
struct FakeServer {
    int listener = -1, client = -1, server = -1, number = -1;
    std::string file;
    explicit FakeServer(const Place& at) {
        for (int n = 600; n < 1000 && server < 0; ++n) {
            const int m = n + at.shift;
            sockaddr_storage a{};
            socklen_t len = 0;
            if (at.kind == Place::tcp) {
                auto* in = reinterpret_cast<sockaddr_in*>(&a);
                in->sin_family = AF_INET;
                in->sin_port = htons(static_cast<std::uint16_t>(6000 + m));
                inet_pton(AF_INET, at.where.c_str(), &in->sin_addr);
                len = sizeof *in;
            } else {
                auto* un = reinterpret_cast<sockaddr_un*>(&a);
                un->sun_family = AF_UNIX;
                const std::string name = at.where + "/X" + std::to_string(m);
                const std::size_t skip =
                    at.kind == Place::abstract ? 1 : 0; // abstract: a NUL first
                std::memcpy(un->sun_path + skip, name.data(), name.size());
                len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + name.size());
                if (at.kind == Place::file) file = name;
            }
            listener = socket(a.ss_family, SOCK_STREAM, 0);
            if (bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
                listen(listener, 1) != 0) {
                close(listener);
                listener = -1;
                file.clear();
                continue;
            }
            client = socket(a.ss_family, SOCK_STREAM, 0);
            if (connect(client, reinterpret_cast<sockaddr*>(&a), len) == 0)
                server = accept(listener, nullptr, nullptr);
            if (server < 0) {
                close(client);
                close(listener);
                client = listener = -1;
                if (!file.empty()) unlink(file.c_str());
                file.clear();
                continue;
            }
            number = n;
        }
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;
    void end() {
        close(server);
        server = -1;
    }
    ~FakeServer() {
        for (int fd : {listener, client, server})
            if (fd >= 0) close(fd);
        if (!file.empty()) unlink(file.c_str());
    }
};

// DISPLAY for the test's life; "{n}" stands for a display number.
struct DisplayIs {
    std::optional<std::string> was;
    DisplayIs(std::string value, int n) {
        if (const char* d = std::getenv("DISPLAY")) was = d;
        if (const auto at = value.find("{n}"); at != std::string::npos)
            value.replace(at, 3, std::to_string(n));
        setenv("DISPLAY", value.c_str(), 1);
    }
    DisplayIs(const DisplayIs&) = delete;
    DisplayIs& operator=(const DisplayIs&) = delete;
    ~DisplayIs() {
        if (was) {
            setenv("DISPLAY", was->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
};

// A stand-in server that DISPLAY names.
struct FakeDisplay : FakeServer {
    DisplayIs display;
    explicit FakeDisplay(const Place& at = x_socket(), const char* named = ":{n}")
        : FakeServer(at), display(named, number) {}
};

void lost() {
    constexpr char LINE[] = "display lost\n";
    (void)!write(2, LINE, sizeof LINE - 1);
    _Exit(5);
}

// As the game starts: both guards, then, as the window opens, where the
// display's server is.
void guard(void (*on_lost)() = lost) {
    display::guard(nullptr);
    fault::guard(on_lost);
    display::find_server();
}

// Where the fault happens. An address in the first page, never mapped, and
// not null: the sanitizers check for null themselves and end the process
// before it faults.
const char* volatile NOWHERE = reinterpret_cast<const char*>(16);
void in_xlib() {
    guard();
    XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
}
void in_libc_from_sdl() {
    guard();
    SDL_free(SDL_strdup(NOWHERE));
}
void in_our_code() {
    guard();
    *const_cast<char*>(NOWHERE) = 1;
}
void in_libc_from_our_code() {
    guard();
    std::printf("%zu\n", std::strlen(NOWHERE));
}
void on_another_thread() {
    guard();
    std::thread([] { *const_cast<char*>(NOWHERE) = 1; }).join();
}
// The other faults an instruction raises.
void illegal_instruction() {
    guard();
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("ud2");
#elif defined(__aarch64__)
    asm volatile("udf #0");
#endif
}
#if defined(__x86_64__) || defined(__i386__)
// In the instruction itself: a division the compiler wrote would meet the
// sanitizer's own check first.
void divide_by_zero() {
    guard();
    int quotient = 1;
    const int zero = 0;
    asm volatile("cltd\n\tidivl %[by]" : "+a"(quotient) : [by] "r"(zero) : "edx", "cc");
}
#endif
// A page of a file that was cut to nothing under the mapping.
void read_past_a_cut_file() {
    guard();
    const int fd = memfd_create("cut", 0);
    if (fd < 0 || ftruncate(fd, 4096) != 0) std::_Exit(2);
    const auto* volatile page =
        static_cast<const char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED || ftruncate(fd, 0) != 0) std::_Exit(2);
    std::printf("%d\n", page[0]);
}
// Xlib asserts when asked for a reply it never read.
void abort_in_xlib() {
    guard();
    static char nothing[4096] = {};
    static _XDisplay d{};
    d.xcb = reinterpret_cast<_X11XCBPrivate*>(nothing);
    char reply[4];
    _XRead(&d, reply, sizeof reply);
}
void abort_in_our_code() {
    guard();
    std::abort();
}

// Xlib found the connection broken, though no socket hung up: it calls its
// handler, then the connection's exit handler (one that returns, as on a
// watched window), then a fault.
void xlib_found_it_broken() {
    guard();
    static _XDisplay d{};
    d.exit_handler = [](Display*, void*) {};
    _XIOError(&d);
    *const_cast<char*>(NOWHERE) = 1;
}

// Signals sent, not raised by an instruction.
void raised_by_us() {
    guard();
    raise(SIGSEGV);
}
// To a thread asleep in a window library.
void sent_to_a_window_library_thread() {
    guard();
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
    guard();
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
    guard();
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
    guard(lost_aborts);
    XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
}
// lost() never ends on one thread while another faults.
std::atomic<bool> STUCK{false};
void lost_stuck() {
    STUCK = true;
    for (;;) pause();
}
void fault_while_another_thread_is_stuck() {
    guard(lost_stuck);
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
        if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE)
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

// The process's own faults, raised by an instruction or its own abort().
const Row OWN_FAULTS[] = {
    {"in Xlib", in_xlib, SIGSEGV},
    {"in libc from SDL", in_libc_from_sdl, SIGSEGV},
    {"in our code", in_our_code, SIGSEGV},
    {"in libc from our code", in_libc_from_our_code, SIGSEGV},
    {"on another thread", on_another_thread, SIGSEGV},
    {"an illegal instruction", illegal_instruction, SIGILL},
#if defined(__x86_64__) || defined(__i386__)
    {"a division by zero", divide_by_zero, SIGFPE},
#endif
    {"a read past a file cut short", read_past_a_cut_file, SIGBUS},
    {"Xlib's abort", abort_in_xlib, SIGABRT},
    {"our abort", abort_in_our_code, SIGABRT},
};

} // namespace

TEST(FaultDeathTest, AFaultOrAnAbortWithTheDisplayGoneEndsAsALostDisplay) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
    for (const Row& r : OWN_FAULTS)
        EXPECT_EXIT(soon(r.fault), testing::ExitedWithCode(5), "display lost") << r.what;
}

TEST(FaultDeathTest, XlibFindingTheConnectionBrokenIsEnough) {
    FakeDisplay x; // its socket still open
    ASSERT_GE(x.server, 0);
    EXPECT_EXIT(soon(xlib_found_it_broken), testing::ExitedWithCode(5), "display lost");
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
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    for (const Row& r : OWN_FAULTS) EXPECT_EXIT(soon(r.fault), crashed_by(r.sig), "") << r.what;
    // Events waiting to be read on the display's connection.
    ASSERT_EQ(write(x.server, "event", 5), 5);
    EXPECT_EXIT(soon(in_xlib), crashed_by(SIGSEGV), "") << "events waiting";
    // Another local socket whose far end closed.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    EXPECT_EXIT(soon(in_xlib), crashed_by(SIGSEGV), "") << "a closed socket pair";
    close(pair[0]);
    // Closed links that look like the display's: a socket named like an X
    // server's in another folder, and the display's port at another address.
    const std::pair<Place, const char*> others[] = {
        {{Place::abstract, "/tmp/pool-" + std::to_string(getpid()) + "/.X11-unix"}, ":{n}"},
        {{Place::tcp, "127.0.0.9"}, "localhost:{n}.0"},
    };
    for (const auto& [at, named] : others) {
        FakeDisplay other(at, named);
        ASSERT_GE(other.server, 0) << at.where;
        other.end();
        EXPECT_EXIT(soon(in_our_code), crashed_by(SIGSEGV), "") << at.where;
    }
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

// Which closed connection means the display is gone, for each way DISPLAY
// can name its server. The server is found once for a process: each row
// asks in a process of its own.
TEST(DisplayGoneDeathTest, OnlyTheServerDisplayNamesCounts) {
    char folder[] = "/tmp/pool-display-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder;
    const Place x = x_socket(), x_next{Place::abstract, "/tmp/.X11-unix", 1},
                elsewhere{Place::abstract, dir + "/.X11-unix"}, here{Place::file, dir},
                loopback{Place::tcp, "127.0.0.1"}, loopback_next{Place::tcp, "127.0.0.1", 1},
                other_address{Place::tcp, "127.0.0.9"};
    const struct {
        std::string named;
        Place at;
        bool counts;
    } rows[] = {
        {":{n}", x, true},
        {":{n}.0", x, true},
        {"unix:{n}", x, true},
        {"unix/:{n}", x, true},
        {":{n}", x_next, false},       // another display's
        {":{n}", elsewhere, false},    // not where X servers listen
        {"localhost:{n}", x, false},   // TCP was named
        {":{n}", loopback, true},      // the library's fallback to TCP
        {"unix:{n}", loopback, false}, // none with "unix"
        {"localhost:{n}.0", loopback, true},
        {"127.0.0.1:{n}", loopback, true},
        {"tcp/[127.0.0.1]:{n}", loopback, true},
        {"localhost:{n}", other_address, false},
        {"127.0.0.1:{n}", loopback_next, false},
        {dir + "/X{n}", here, true}, // the socket's own path
        {dir + "/X{n}.0", here, true},
        {dir + "/X{n}", x, false},
        {"", x, false},
    };
    const auto gone = [] {
        alarm(30);
        guard();
        std::_Exit(display::gone() ? 5 : 0);
    };
    for (const auto& r : rows) {
        FakeDisplay d(r.at, r.named.c_str());
        ASSERT_GE(d.server, 0) << r.named;
        const std::string named = std::getenv("DISPLAY");
        EXPECT_EXIT(gone(), testing::ExitedWithCode(0), "")
            << "DISPLAY=" << named << " with the server there";
        d.end();
        EXPECT_EXIT(gone(), testing::ExitedWithCode(r.counts ? 5 : 0), "")
            << "DISPLAY=" << named << ", server at " << r.at.where;
    }
    rmdir(folder);
}
