// A fault in the window's libraries once the display is gone ends as a lost
// display; every other fault still crashes. Death tests: each case runs in a
// process of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/src/fault.h"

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

// Where the fault happens.
const char* volatile NOWHERE = nullptr;
void in_xlib() {
    fault::guard(lost);
    XConnectionNumber(reinterpret_cast<Display*>(const_cast<char*>(NOWHERE)));
}
// In the C library, called from a window library: the caller counts.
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
void sent_to_us() {
    fault::guard(lost);
    raise(SIGSEGV);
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

// A crash as it was: killed by the fault's signal (a sanitizer reports a
// fault and exits with its own code instead), never the lost display's end.
bool crashed(int status) {
#if defined(__SANITIZE_ADDRESS__)
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 5);
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
#endif
}

} // namespace

TEST(FaultDeathTest, WindowLibraryFaultWithTheDisplayGoneEndsAsALostDisplay) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    x.end();
    EXPECT_EXIT(in_xlib(), testing::ExitedWithCode(5), "display lost");
    EXPECT_EXIT(in_libc_from_sdl(), testing::ExitedWithCode(5), "display lost");
    EXPECT_EXIT(abort_in_xlib(), testing::ExitedWithCode(5), "display lost");
}

TEST(FaultDeathTest, EveryOtherFaultStillCrashes) {
    FakeDisplay x;
    ASSERT_GE(x.server, 0);
    // The display is still there.
    EXPECT_EXIT(in_xlib(), crashed, "");
    EXPECT_EXIT(in_libc_from_sdl(), crashed, "");
    EXPECT_EXIT(abort_in_xlib(), testing::KilledBySignal(SIGABRT), "");
    x.end();
    // Not the window's libraries, or not a fault at all.
    EXPECT_EXIT(in_our_code(), crashed, "");
    EXPECT_EXIT(in_libc_from_our_code(), crashed, "");
    EXPECT_EXIT(sent_to_us(), crashed, "");
    EXPECT_EXIT(abort_in_our_code(), testing::KilledBySignal(SIGABRT), "");
}

TEST(Fault, WindowLibrariesByName) {
    for (const char* yes : {"libX11.so.6.4.0", "libxcb.so.1.1.0", "libXext.so.6", "libGL.so.1",
                            "libGLX_mesa.so.0.0.0", "libGLdispatch.so.0", "libEGL.so.1",
                            "swrast_dri.so", "libgallium-24.2.so", "libSDL2-2.0.so.0.2600.5",
                            "libepoxy.so.0", "libnvidia-glcore.so.535"})
        EXPECT_TRUE(fault::display_library(yes)) << yes;
    for (const char* no :
         {"libc.so.6", "libstdc++.so.6", "vorlane", "platform_tests", "libSDL2_mixer-2.0.so.0",
          "libxml2.so.2", "libasound.so.2", "libcurl.so.4", "libLLVM-15.so.1", ""})
        EXPECT_FALSE(fault::display_library(no)) << no;
}
