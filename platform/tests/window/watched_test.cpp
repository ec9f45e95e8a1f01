// Once the window is up, its own connection alone tells whether the display
// is gone: another connection to the same server that closed does not. Death
// tests, each in a process started afresh with a window of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/src/display.h"
#include "platform/src/fault.h"
#include "platform/src/platform.h"

// After ours: Xlib's macros (Status) would rename our names.
#include "platform/tests/window/child.h"
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace display = pool_platform::display;
namespace fault = pool_platform::fault;
namespace window = pool_platform::window;

namespace {

using pool_platform::test::fail;

void lost() {
    constexpr char LINE[] = "display lost\n";
    (void)!write(2, LINE, sizeof LINE - 1);
    _Exit(5);
}

int window_connection() {
    return ConnectionNumber(pool_platform::test::x_display());
}

// Our end stops reading: the connection reads as hung up, as one whose
// server went away does, while the server and the window's other requests
// go on.
void its_own() {
    if (shutdown(window_connection(), SHUT_RD) != 0) fail("no shutdown");
}
// A second connection to the window's server, by the name the window's own
// connection reached it at.
void another_to_the_same_server() {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getpeername(window_connection(), reinterpret_cast<sockaddr*>(&a), &n) != 0) fail("no peer");
    const int fd = socket(a.ss_family, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || shutdown(fd, SHUT_RD) != 0)
        fail("no second connection");
}

// An address in the first page, never mapped, and not null (the sanitizers
// check null themselves).
char* volatile NOWHERE = reinterpret_cast<char*>(16);

// As the game starts: the guards, then the window, then a fault in its code.
void fault_after(void (*close_one)()) {
    alarm(60);
    display::guard(nullptr);
    fault::guard(lost);
    if (!window::open(window::Config{})) fail("no window");
    close_one();
    *NOWHERE = 1;
    fail("no fault");
}

// The crash as it was (a sanitizer reports it and exits with its own code).
bool crashed(int status) {
#if defined(__SANITIZE_ADDRESS__)
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 5) return true;
#endif
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

} // namespace

TEST(WindowDeathTest, OnceTheWindowIsUpOnlyItsConnectionCounts) {
    // A process started afresh: the parent's window tests keep their display.
    const std::string style = testing::FLAGS_gtest_death_test_style;
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(fault_after(its_own), testing::ExitedWithCode(5), "display lost");
    EXPECT_EXIT(fault_after(another_to_the_same_server), crashed, "");
    testing::FLAGS_gtest_death_test_style = style;
}
