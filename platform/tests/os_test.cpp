#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/os.h"

namespace os = pool_platform::os;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope, restoring it afterwards.
struct EnvVar {
    std::string name;
    std::optional<std::string> old;
    EnvVar(const char* n, const char* v) : name(n), old(os::env(n)) {
        if (v) {
            setenv(n, v, 1);
        } else {
            unsetenv(n);
        }
    }
    ~EnvVar() {
        if (old) {
            setenv(name.c_str(), old->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

fs::path scratch() {
    auto d = fs::temp_directory_path() / ("pool_platform_os_" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

// From now on every rename of the calling thread fails with EACCES, and nothing
// else changes; the filter ends with the thread. False where the kernel takes
// no filter.
bool refuse_renames() {
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#else
    constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#endif
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    const std::vector<long> calls = {
#ifdef SYS_rename
        SYS_rename,
#endif
        SYS_renameat, SYS_renameat2};
    for (const long nr : calls) {
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), 0, 1));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES));
    }
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
#else
    return false;
#endif
}

} // namespace

TEST(Os, DataFolderFollowsXdgThenHome) {
    {
        EnvVar xdg("XDG_DATA_HOME", "/tmp/xdg");
        EnvVar home("HOME", "/home/u");
        EXPECT_EQ(os::data_dir(), fs::path("/tmp/xdg/Vorlane"));
    }
    {
        EnvVar xdg("XDG_DATA_HOME", "");
        EnvVar home("HOME", "/home/u");
        EXPECT_EQ(os::data_dir(), fs::path("/home/u/.local/share/Vorlane"));
    }
    {
        // A relative XDG path is invalid by its own rules and ignored.
        EnvVar xdg("XDG_DATA_HOME", "rel/dir");
        EnvVar home("HOME", "/home/u");
        EXPECT_EQ(os::data_dir(), fs::path("/home/u/.local/share/Vorlane"));
    }
    EnvVar gone("POOL_PLATFORM_TEST_UNSET", nullptr);
    EXPECT_FALSE(os::env("POOL_PLATFORM_TEST_UNSET"));
    EnvVar empty("POOL_PLATFORM_TEST_EMPTY", "");
    EXPECT_EQ(os::env("POOL_PLATFORM_TEST_EMPTY"), std::optional<std::string>(""));
}

TEST(Os, WholeFilesAreWrittenReadAndRemoved) {
    const fs::path dir = scratch();
    const fs::path file = dir / "a" / "b" / "settings.json";
    // Reading a missing file says so, removing one is done already.
    auto r = os::read_file(file, 1024);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, os::FileError::Kind::missing);
    EXPECT_TRUE(os::remove_file(file).ok());

    ASSERT_TRUE(os::write_file(file, std::string("{\"x\":1}\0tail", 12)).ok());
    r = os::read_file(file, 1024);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, std::string("{\"x\":1}\0tail", 12));
    // A second write replaces the whole file and leaves no side file.
    ASSERT_TRUE(os::write_file(file, "2").ok());
    EXPECT_EQ(*os::read_file(file, 1024), "2");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);

    EXPECT_TRUE(os::remove_file(file).ok());
    EXPECT_FALSE(fs::exists(file));
    // A folder where the file should be is a failure, not a silent success.
    fs::create_directories(dir / "taken");
    EXPECT_FALSE(os::write_file(dir / "taken", "x").ok());
    auto rd = os::read_file(dir / "taken", 1024);
    ASSERT_FALSE(rd.ok());
    EXPECT_EQ(rd.error().kind, os::FileError::Kind::folder);
    fs::remove_all(dir);
}

// Whatever stands in a file's place, a read answers at once, never reads past its
// limit and says what it found.
TEST(Os, ReadsRefuseWhatIsNotASmallRegularFile) {
    using Kind = os::FileError::Kind;
    const fs::path dir = scratch();
    fs::create_directories(dir);
    const auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    put("exact", std::string(64, 'x'));
    put("over", std::string(65, 'x'));
    put("empty", "");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0); // an open would block on it
    fs::create_symlink(dir / "loop", dir / "loop");       // unreadable even for root
    fs::create_symlink(dir / "exact", dir / "link");

    EXPECT_EQ(*os::read_file(dir / "exact", 64), std::string(64, 'x'));
    EXPECT_EQ(*os::read_file(dir / "link", 64), std::string(64, 'x'));
    EXPECT_EQ(*os::read_file(dir / "empty", 0), "");
    const std::pair<const char*, Kind> refused[] = {
        {"over", Kind::too_large},   {"folder", Kind::folder}, {"pipe", Kind::special},
        {"loop", Kind::broken_link}, {"none", Kind::missing},
    };
    for (const auto& [name, kind] : refused) {
        auto r = os::read_file(dir / name, 64);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().kind, kind) << name << ": " << r.error().text;
        EXPECT_FALSE(r.error().text.empty()) << name;
    }
    EXPECT_EQ(os::read_file(dir / "over", 64).error().text, "65 байт, больше предела 64");
    fs::remove_all(dir);
}

// What stands in a file's place, links followed, decides a read and a save
// alike: neither opens nor replaces a folder, pipe, socket or device, or a link
// to one, nor a link that leads nowhere. A pipe is not even opened to look at
// it, which would wake a writer waiting on it.
TEST(Os, ReadAndSaveAgreeOnWhatStandsInAFilesPlace) {
    using Kind = os::FileError::Kind;
    const fs::path dir = scratch();
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = (dir / "sock").string();
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    sock_path.copy(addr.sun_path, sock_path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    fs::create_symlink("/dev/null", dir / "to_null");
    fs::create_symlink("pipe", dir / "to_pipe");
    fs::create_symlink("sock", dir / "to_sock");
    fs::create_symlink("folder", dir / "to_folder");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "pipe").c_str(), IN_OPEN), 0);

    const std::pair<const char*, Kind> rows[] = {
        {"dangling", Kind::broken_link}, {"loop", Kind::broken_link}, {"to_null", Kind::special},
        {"to_pipe", Kind::special},      {"to_sock", Kind::special},  {"pipe", Kind::special},
        {"sock", Kind::special},         {"folder", Kind::folder},    {"to_folder", Kind::folder},
    };
    for (const auto& [name, kind] : rows) {
        SCOPED_TRACE(name);
        const fs::path p = dir / name;
        const fs::file_type before = fs::symlink_status(p).type();
        const auto read = os::read_file(p, 64);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, kind) << read.error().text;
        const auto head = os::read_head(p, 64);
        ASSERT_FALSE(head.ok());
        EXPECT_EQ(head.error().kind, kind);
        const auto saved = os::write_file(p, "x");
        EXPECT_EQ(saved.ok() ? "saved" : saved.error(), read.error().text); // one reason, both ways
        EXPECT_EQ(fs::symlink_status(p).type(), before);
    }
    // Not one open of the pipe, through its name or a link.
    char events[256];
    EXPECT_EQ(::read(watch, events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN);
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(dir / "dangling", ec), dir / "nowhere");
    EXPECT_EQ(fs::read_symlink(dir / "to_null", ec), "/dev/null");
    const auto broken = os::read_file(dir / "dangling", 64);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().text, "ссылка никуда не ведёт");
    EXPECT_EQ(os::read_file(dir / "nowhere", 64).error().kind, Kind::missing);
    ASSERT_TRUE(os::write_file(dir / "nowhere", "x").ok()); // the link leads somewhere now
    EXPECT_EQ(*os::read_file(dir / "dangling", 64), "x");
    ::close(watch);
    ::close(sock);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 10);
    fs::remove_all(dir);
}

// Side files of a writer that died are removed; a live writer's and other names stay.
TEST(Os, SideFilesOfDeadWritersAreSwept) {
    const fs::path dir = scratch();
    fs::create_directories(dir);
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead); // reaped: its id names no process now
    const std::string d = std::to_string(dead), live = std::to_string(::getppid());
    const std::vector<std::string> swept = {"settings.json.tmp." + d + ".0",
                                            "seat.tmp." + d + ".17",
                                            "session-h_1.tmp." + std::to_string(::getpid()) + ".3"};
    const std::vector<std::string> kept = {
        "settings.json",           "settings.json.tmp",
        "lang.tmp." + live + ".0", "x.tmp." + d,
        "x.tmp." + d + ".",        "x.tmp.1a.0",
        ".tmp." + d + ".0",        "x.tmp.99999999999999999999.0"};
    for (const auto& n : swept) std::ofstream(dir / n) << "cut";
    for (const auto& n : kept) std::ofstream(dir / n) << "kept";
    fs::create_directories(dir / ("folder.tmp." + d + ".1"));
    EXPECT_EQ(os::remove_dead_side_files(dir), swept.size());
    for (const auto& n : swept) EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp." + d + ".1")));
    EXPECT_EQ(os::remove_dead_side_files(dir / "missing"), 0u);
    fs::remove_all(dir);
}

// A folder that may be written but not listed cannot be opened to flush it after
// a rename. The rename decides: a save in place says so, and the old file kept
// aside stays kept. As root, another user's child writes in a folder of its own.
TEST(Os, SavesStandInAFolderThatCannotBeListed) {
    const fs::path dir = scratch();
    const fs::path file = dir / "settings.json", kept = dir / "settings.json.bad";
    fs::create_directories(dir);
    std::ofstream(file) << "old";
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0) {
        ASSERT_TRUE(::chown(dir.c_str(), nobody, nobody) == 0 &&
                    ::chown(file.c_str(), nobody, nobody) == 0);
    }
    fs::permissions(dir, fs::perms(0300));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        ::alarm(60);
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(77);
        // Which of the three calls reported an error, one bit each.
        ::_exit((os::write_file(dir / "new", "fresh").ok() ? 0 : 1) |
                (os::write_file(file, "second").ok() ? 0 : 2) |
                (os::replace_keeping(file, "third", kept).ok() ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(dir, fs::perms(0755));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no other user to write as";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(os::read_file(dir / "new", 64).value_or(""), "fresh");
    EXPECT_EQ(os::read_file(file, 64).value_or(""), "third");
    EXPECT_EQ(os::read_file(kept, 64).value_or(""), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
    fs::remove_all(dir);
}

// The old file gets its second name by a hard link; when the new bytes then
// cannot be renamed into place, that name goes again and nothing else is left.
TEST(Os, AReplaceThatCannotRenameDropsTheLinkItMade) {
    const fs::path dir = scratch();
    const fs::path file = dir / "settings.json", kept = dir / "settings.json.bad";
    fs::create_directories(dir);
    std::ofstream(file) << "old";
    std::error_code ec;
    fs::create_hard_link(file, dir / "probe", ec);
    if (ec) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    fs::remove(dir / "probe");
    bool filtered = false;
    pool_core::Status put;
    std::thread([&] {
        filtered = refuse_renames();
        if (filtered) put = os::replace_keeping(file, "new", kept);
    }).join();
    if (!filtered) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no system call filter here";
    }
    EXPECT_FALSE(put.ok());
    EXPECT_EQ(os::read_file(file, 64).value_or(""), "old");
    EXPECT_EQ(fs::hard_link_count(file), 1u);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(Os, OwnerOnlyFilesAreNeverReadableByOthers) {
    const fs::path dir = scratch();
    const fs::path file = dir / "token";
    const mode_t old = ::umask(022);
    // Replacing a shared file with an owner-only one narrows it, and back.
    ASSERT_TRUE(os::write_file(file, "public").ok());
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
    ASSERT_TRUE(os::write_file(file, "secret", os::Access::owner_only).ok());
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    EXPECT_EQ(*os::read_file(file, 1024), "secret");
    // A side file planted under the old fixed name is neither followed nor reused.
    fs::create_symlink(dir / "elsewhere", dir / "token.tmp");
    ASSERT_TRUE(os::write_file(file, "again", os::Access::owner_only).ok());
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    ::umask(old);
    fs::remove_all(dir);
}

TEST(Os, InterfaceLanguageFromLocale) {
    struct Row {
        const char* locale;
        std::optional<std::uint16_t> primary;
    };
    const Row rows[] = {
        {"ru_RU.UTF-8", 0x19},
        {"en_US", 0x09},
        {"zh_CN.GB2312", 0x04},
        {"es", 0x0A},
        {"fr_CA.UTF-8@euro", 0x0C},
        {"ar_EG", 0x01},
        {"be_BY", 0x23},
        {"kk_KZ", 0x3F},
        {"ky_KG", 0x40},
        {"de_DE", 0x07},
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"xx_YY", std::nullopt},
    };
    for (const Row& r : rows) {
        const auto id = os::language_id(r.locale);
        ASSERT_EQ(id.has_value(), r.primary.has_value()) << r.locale;
        if (id) {
            EXPECT_EQ(*id & 0x3FF, *r.primary) << r.locale;
        }
    }
    EnvVar language("LANGUAGE", "fr:en");
    EnvVar all("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(*os::ui_language() & 0x3FF, 0x0C);
    EnvVar language_off("LANGUAGE", nullptr);
    EXPECT_EQ(*os::ui_language() & 0x3FF, 0x19);
}

TEST(Os, OnlyWebAndMailAddressesMayOpen) {
    struct Row {
        const char* url;
        bool allowed;
    };
    const Row rows[] = {
        {"https://example.org/app/Vorlane/privacy.html#stats", true},
        {"http://127.0.0.1:8080/x?a=1&b=2", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:help@example.org?subject=Vorlane", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-https://x", false},
        {"https:", false},
        {"mailto:", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"https://a\"b", false},
        {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(os::url_allowed(r.url), r.allowed) << r.url;
    EXPECT_FALSE(os::open_url("file:///etc/passwd"));
}
