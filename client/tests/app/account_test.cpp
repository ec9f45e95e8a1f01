#include "client/src/app/signin.h"
#include "client/src/kit/account.h"
#include "client/src/kit/settings.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/layouts.h"
#include "client/src/table/coach.h"
#include "client/src/table/seat.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace store = pool_client::account::store;

// Points the data folder at a fresh temporary folder; restores the environment after.
// A socket bound at `at`, as a stray program could leave in the data folder;
// its descriptor, or -1.
int bound_socket(const fs::path& at) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = at.string();
    if (sock < 0 || path.size() >= sizeof addr.sun_path) return -1;
    path.copy(addr.sun_path, path.size());
    if (::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return sock;
    ::close(sock);
    return -1;
}

struct Store : ::testing::Test {
    fs::path root;
    std::optional<std::string> saved[3];
    static constexpr const char* VARS[3] = {"POOL_HOME", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(VARS[i])) saved[i] = v;
        }
        root = fs::temp_directory_path() /
               ("pool-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        ::setenv("POOL_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved[i]) {
                ::setenv(VARS[i], saved[i]->c_str(), 1);
            } else {
                ::unsetenv(VARS[i]);
            }
        }
        fs::remove_all(root);
    }
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / name, std::ios::binary) << bytes;
    }
};

TEST_F(Store, WritesCreateTheFolderAndReadsComeBackTrimmed) {
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_TRUE(store::write("lang", "zh\n"));
    EXPECT_EQ(store::read("lang", 1024), "zh");
    std::ifstream f(root / "data" / "lang", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "zh\n"); // stored as given
    EXPECT_FALSE(fs::exists(root / "data" / "lang.tmp"));

    EXPECT_TRUE(store::write("lang", "en"));
    EXPECT_EQ(store::read("lang", 1024), "en");

    const std::string nul("a\0b", 3);
    EXPECT_TRUE(store::write("nul", nul));
    EXPECT_EQ(store::read("nul", 1024), nul);

    put("seat", " \t\n\u3000ABC 123\u00A0\r\n");
    EXPECT_EQ(store::read("seat", 1024), "ABC 123");
    put("blank", "  \n\t \u2029 ");
    EXPECT_EQ(store::read("blank", 1024), std::nullopt);
}

TEST_F(Store, MissingEntriesAreSilent) {
    pool_platform::log::Sink sink;
    EXPECT_EQ(store::read("nothing", 1024), std::nullopt);
    store::remove("nothing");
    EXPECT_EQ(sink.take(), "");

    put("gone", "x");
    store::remove("gone");
    EXPECT_FALSE(fs::exists(root / "data" / "gone"));
}

TEST_F(Store, UnreadableAndUnwritableEntriesSayWhy) {
    put("bad", "ok\xC3\x28");
    pool_platform::log::Sink sink;
    EXPECT_EQ(store::read("bad", 1024), std::nullopt);
    std::string err = sink.take();
    EXPECT_EQ(err.rfind("файл " + (root / "data" / "bad").string() + ": ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');

    fs::create_directories(root / "data" / "taken" / "inner");
    EXPECT_FALSE(store::write("taken", "x"));
    EXPECT_EQ(store::read("taken", 1024), std::nullopt);
    store::remove("taken");
    err = sink.take();
    const std::string line = "файл " + (root / "data" / "taken").string() + ": ";
    std::size_t lines = 0;
    for (auto at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u) << err;
    EXPECT_TRUE(fs::is_directory(root / "data" / "taken" / "inner"));
}

// What cannot be read whole is kept as "<name>.bad" before anything can be
// written over it: copied when its bytes were read, moved when not; what is
// not a file is left where it is. Each says why in one line.
TEST_F(Store, UnreadableEntriesAreKeptAside) {
    const fs::path data = root / "data";
    put("big", std::string(65, 'x'));
    fs::permissions(data / "big", fs::perms(0644));
    put("latin1", "caf\xe9");
    put("fine", std::string(64, 'x'));
    fs::create_directories(data / "folder");
    ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0600), 0);
    // A socket refuses the open itself, unlike a pipe.
    const int sock = bound_socket(data / "sock");
    ASSERT_GE(sock, 0);
    fs::create_symlink("loop", data / "loop");
    pool_platform::log::Sink sink;
    EXPECT_EQ(store::read("fine", 64), std::string(64, 'x'));
    for (const char* name : {"big", "latin1", "folder", "pipe", "sock", "loop"})
        EXPECT_EQ(store::read(name, 64), std::nullopt) << name;
    const std::string err = sink.take();
    std::size_t lines = 0;
    for (char c : err) lines += c == '\n';
    EXPECT_EQ(lines, 6u) << err;
    const auto said = [&](const std::string& what) { return err.find(what) != std::string::npos; };
    EXPECT_TRUE(said("файл " + (data / "big").string() +
                     ": 65 байт, больше предела 64 — перенесён в " + (data / "big.bad").string()))
        << err;
    EXPECT_TRUE(said("файл " + (data / "latin1").string() +
                     ": не текст UTF-8 — копия сохранена как " + (data / "latin1.bad").string()))
        << err;
    EXPECT_TRUE(said("файл " + (data / "folder").string() + ": это папка\n")) << err;
    EXPECT_TRUE(said("файл " + (data / "pipe").string() + ": не обычный файл\n")) << err;
    EXPECT_TRUE(said("файл " + (data / "sock").string() + ": не обычный файл\n")) << err;
    EXPECT_TRUE(said("перенесён в " + (data / "loop.bad").string())) << err;

    EXPECT_FALSE(fs::exists(data / "big"));
    EXPECT_EQ(fs::file_size(data / "big.bad"), 65u);
    EXPECT_TRUE(fs::exists(data / "latin1"));
    std::ifstream copy(data / "latin1.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "caf\xe9");
    // A copy may hold a credential: it is the owner's alone.
    EXPECT_EQ(fs::status(data / "latin1.bad").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data / "loop.bad")));
    EXPECT_TRUE(fs::is_directory(data / "folder"));
    EXPECT_FALSE(fs::exists(data / "folder.bad"));
    EXPECT_FALSE(fs::exists(data / "pipe.bad"));
    EXPECT_TRUE(fs::is_socket(data / "sock"));
    EXPECT_FALSE(fs::exists(data / "sock.bad"));

    // Moved rather than copied, it is the owner's alone as well.
    EXPECT_EQ(fs::status(data / "big.bad").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The next write puts a fresh file in place; the kept copy stays.
    EXPECT_TRUE(store::write("big", "new"));
    EXPECT_EQ(store::read("big", 64), "new");
    EXPECT_EQ(fs::file_size(data / "big.bad"), 65u);

    // A pipe or a socket in a file's place is not saved over either.
    sink.take();
    EXPECT_FALSE(store::write("pipe", "x"));
    EXPECT_FALSE(store::write("sock", "x"));
    const std::string refused = sink.take();
    ::close(sock);
    EXPECT_TRUE(fs::is_fifo(data / "pipe"));
    EXPECT_TRUE(fs::is_socket(data / "sock"));
    EXPECT_NE(refused.find("файл " + (data / "sock").string() + ": не обычный файл\n"),
              std::string::npos)
        << refused;

    // Previews leave the folder as it is, damaged files included.
    put("latin1", "caf\xe9");
    fs::remove(data / "latin1.bad");
    store::keep_in_memory(true);
    EXPECT_EQ(store::read("big", 2), std::nullopt);
    EXPECT_EQ(store::read("latin1", 64), std::nullopt);
    EXPECT_EQ(store::keep_aside("latin1", 64), std::nullopt);
    store::keep_in_memory(false);
    EXPECT_TRUE(fs::exists(data / "big"));
    EXPECT_FALSE(fs::exists(data / "latin1.bad"));
}

// Read and save agree on every kind of entry: a link that leads nowhere goes
// aside as "<name>.bad" (a link still) at whichever comes first, and the save
// then puts a fresh file in its place; a folder, pipe, socket or device, or a
// link to one, stays where it is and cannot be saved.
TEST_F(Store, ReadAndSaveAgreeOnEveryKindOfEntry) {
    const fs::path data = root / "data";
    struct Row {
        const char* name;
        const char* target; // a link to it; none for the entry itself
        bool aside;
    };
    const Row rows[] = {
        {"dangling", "nowhere", true}, {"loop", "loop", true},     {"to_null", "/dev/null", false},
        {"to_pipe", "pipe", false},    {"to_sock", "sock", false}, {"to_folder", "folder", false},
        {"pipe", nullptr, false},      {"sock", nullptr, false},   {"folder", nullptr, false},
    };
    for (const bool read_first : {true, false}) {
        SCOPED_TRACE(read_first ? "read, then saved" : "saved unread");
        fs::remove_all(data);
        fs::create_directories(data / "folder");
        ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0600), 0);
        const int sock = bound_socket(data / "sock");
        ASSERT_GE(sock, 0);
        for (const Row& r : rows)
            if (r.target) fs::create_symlink(r.target, data / r.name);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            const fs::path p = data / r.name;
            const fs::file_type kind = fs::symlink_status(p).type();
            std::error_code ec;
            pool_platform::log::Sink sink;
            if (read_first) {
                EXPECT_EQ(store::read(r.name, 64), std::nullopt);
            }
            const bool saved = store::write(r.name, "fresh");
            const std::string err = sink.take();
            EXPECT_EQ(saved, r.aside);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), read_first && !r.aside ? 2 : 1)
                << err;
            if (r.aside) {
                EXPECT_NE(err.find("файл " + p.string() + ": "), std::string::npos) << err;
                EXPECT_NE(err.find(" — перенесён в " + p.string() + ".bad\n"), std::string::npos)
                    << err;
                EXPECT_EQ(fs::read_symlink(data / (std::string(r.name) + ".bad"), ec), r.target);
                EXPECT_EQ(store::read(r.name, 64), "fresh");
            } else {
                EXPECT_EQ(fs::symlink_status(p).type(), kind);
                if (r.target) {
                    EXPECT_EQ(fs::read_symlink(p, ec), r.target);
                }
                EXPECT_FALSE(fs::exists(fs::symlink_status(data / (std::string(r.name) + ".bad"))));
            }
        }
        ::close(sock);
    }
    EXPECT_FALSE(fs::exists(data / "nowhere"));
}

// A file its reader may not open. Root is never refused by access rights, so as
// root the read runs in a child process that becomes another user.
TEST_F(Store, AFileWithoutReadPermissionIsMovedAside) {
    const fs::path data = root / "data";
    put("secret", "tok");
    fs::permissions(data / "secret", fs::perms::none);
    if (::geteuid() != 0) {
        pool_platform::log::Sink sink;
        EXPECT_EQ(store::read("secret", 64), std::nullopt);
        const std::string err = sink.take();
        EXPECT_NE(err.find("Permission denied — перенесён в "), std::string::npos) << err;
    } else {
        fs::permissions(root, fs::perms::all);
        fs::permissions(data, fs::perms::all); // the other user renames in it
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
            const bool read = store::read("secret", 64).has_value();
            ::_exit(read ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no other user to read as";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_FALSE(fs::exists(data / "secret"));
    ASSERT_TRUE(fs::exists(data / "secret.bad"));
    fs::permissions(data / "secret.bad", fs::perms::owner_read);
    std::ifstream kept(data / "secret.bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "tok");
}

// Saves killed halfway, again and again: the file is always whole (the old one
// or the new one), and the next start leaves no side file behind.
TEST_F(Store, KilledDuringSavesNothingIsCutOrLeftBehind) {
    const fs::path data = root / "data";
    ASSERT_TRUE(pool_client::settings::store(pool_client::settings::Settings{}));
    ASSERT_TRUE(pool_client::seat::save("G0", "t0"));
    std::set<std::string> left; // side files seen after a kill
    std::size_t kills = 0;
    for (int round = 0; round < 40; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            pool_client::settings::Settings s;
            for (std::uint32_t i = 0;; ++i) {
                s.fine_deg = 1.0 + i % 300;
                s.kids.salt = i;
                pool_client::settings::store(s);
                pool_client::seat::save("G" + std::to_string(i), "tok" + std::to_string(i));
                if (::write(pipe_fds[1], "s", 1) != 1) ::_exit(0);
            }
        }
        ::close(pipe_fds[1]);
        // The child has saved a few times; the kill lands wherever it is then.
        char got = 0;
        for (int i = 0; i < 1 + round % 5; ++i) ASSERT_EQ(::read(pipe_fds[0], &got, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipe_fds[0]);
        ++kills;

        std::string why;
        const auto text = store::read(pool_client::settings::FILE, pool_client::settings::MAX_FILE);
        ASSERT_TRUE(text) << "round " << round;
        pool_client::settings::parse(*text, &why);
        EXPECT_EQ(why, "") << "round " << round << ": " << *text;
        EXPECT_TRUE(pool_client::seat::load()) << "round " << round;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(".tmp.") != std::string::npos)
                left.insert(e.path().filename().string());
    }
    // The next start sweeps what the dead saves left.
    pool_platform::log::Sink sink;
    store::sweep();
    const std::string err = sink.take();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"seat", "settings.json"}));
    if (!left.empty()) {
        EXPECT_NE(err.find("убраны брошенные файлы записи"), std::string::npos) << err;
    }
    std::cout << "[ FIGURE   ] " << kills
              << " kills during saves, side files seen after them: " << left.size() << "\n";
}

TEST_F(Store, NamesThatLeaveTheFolderAreRefused) {
    {
        const pool_platform::log::Sink sink;
        for (const char* name : {"../escape", "a/b", "..", ".", "", "c:\\x"}) {
            EXPECT_FALSE(store::write(name, "x")) << name;
            EXPECT_EQ(store::read(name, 1024), std::nullopt) << name;
        }
    }
    EXPECT_FALSE(fs::exists(root / "escape"));
}

TEST_F(Store, FolderChoice) {
    EXPECT_EQ(store::dir(), fs::path(root / "data"));
    ::setenv("POOL_HOME", "rel/dir", 1);
    EXPECT_EQ(store::dir(), fs::path("rel/dir")); // used as given
    ::setenv("POOL_HOME", "", 1);                 // empty counts as not set
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    EXPECT_EQ(store::dir(), root / "Vorlane");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(store::dir(), fs::path("/home/someone/.local/share/Vorlane"));
}

TEST_F(Store, WithoutAFolderOnlyWritesComplain) {
    ::unsetenv("POOL_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(store::dir(), std::nullopt);
    pool_platform::log::Sink sink;
    EXPECT_EQ(store::read("lang", 1024), std::nullopt);
    store::remove("lang");
    EXPECT_FALSE(store::write("lang", "ru"));
    EXPECT_EQ(sink.take(), "некуда сохранить lang: нет папки игры\n");
}

TEST_F(Store, SecretEntriesAreTheOwnersAlone) {
    EXPECT_TRUE(store::write("token", "abc", true));
    EXPECT_EQ(fs::status(root / "data" / "token").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// While a preview runs, no record reaches the disk, yet the run reads back
// what it wrote; afterwards the folder is as it was.
TEST_F(Store, PreviewsWriteOnlyToMemory) {
    put("lang", "fr");
    put("lessons.json", "3");
    store::keep_in_memory(true);
    EXPECT_TRUE(pool_client::party::save({}));
    EXPECT_TRUE(pool_client::practice::save_layouts({}));
    EXPECT_TRUE(pool_client::coach::store(5));
    EXPECT_TRUE(pool_client::settings::store(pool_client::settings::Settings{}));
    EXPECT_TRUE(pool_client::seat::save("G1", "tok"));
    EXPECT_TRUE(pool_client::account::keep_token("ws://127.0.0.1:1/ws", "secret"));
    store::remove("lang");
    EXPECT_EQ(store::read("seat", 1024), "G1 tok");
    EXPECT_EQ(pool_client::coach::load(), 5u);
    EXPECT_EQ(store::read("lang", 1024), std::nullopt);
    store::keep_in_memory(false);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / "data"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lang", "lessons.json"}));
    EXPECT_EQ(store::read("lang", 1024), "fr");
    EXPECT_EQ(pool_client::coach::load(), 3u);
}

} // namespace
