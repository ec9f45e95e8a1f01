#include "client/src/kit/options.h"
#include "client/src/kit/settings.h"

#include "client/tests/app/home.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using pool_client::kidslock::KidsLock;
using pool_client::settings::Settings;
namespace settings = pool_client::settings;

namespace {

Settings read(const std::string& text, std::string* error = nullptr) {
    std::string e;
    Settings s = settings::parse(text, &e);
    if (error) *error = e;
    return s;
}

constexpr uid_t NOBODY = 65534;

const std::string DEFAULTS =
    R"({"fine_deg":20.0,"swing":1.0,"sound":true,"power_tap":false,"contrast":0,"lines":true,)"
    R"("kids":{"salt":0,"hash":0,"on":false,"fails":0,"until":0.0},"ver":2})";

// How a start's writes go.
enum class Fails { full_disk, read_only_folder, unlistable_folder };

struct Start {
    std::string lines;
    bool locked = false;
};

// One start in a child process whose writes meet `how`: a file-size limit
// stands in for a full disk; a folder its user may not write, for a read-only
// one; a folder of its user's own at mode 0300, for one that may be written but
// not listed. As root, the child is NOBODY for the folder cases. Its lines, and
// whether it came up locked; none only when there is no other user to be: a
// start that dies by a signal, hangs or ends otherwise fails the row.
std::optional<Start> start_failing(Fails how) {
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return Start{};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return Start{};
    }
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        ::alarm(60);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        if (how == Fails::full_disk) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = 64;
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
        } else if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            ::_exit(77);
        }
        ::_exit(settings::load().kids.engaged() ? 0 : 1);
    }
    ::close(out[1]);
    std::string lines;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            lines.append(buf, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the start died by signal " << WTERMSIG(status) << " ("
                      << ::strsignal(WTERMSIG(status)) << "): " << lines;
        return Start{lines, false};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        ADD_FAILURE() << "the start ended with status " << status << ": " << lines;
        return Start{lines, false};
    }
    return Start{lines, WEXITSTATUS(status) == 0};
}

} // namespace

TEST(Settings, DefaultsWriteInFixedOrderAndReadBack) {
    EXPECT_EQ(settings::to_text(Settings{}), DEFAULTS);
    std::string e;
    EXPECT_EQ(read(DEFAULTS, &e), Settings{});
    EXPECT_EQ(e, "");
    Settings s;
    s.fine_deg = 12.25;
    s.kids = {7, 18446744073709551615ull, true, 2, 1700000000.5};
    const std::string text = settings::to_text(s);
    EXPECT_NE(text.find(R"("fine_deg":12.25)"), std::string::npos);
    EXPECT_NE(text.find(R"("hash":18446744073709551615)"), std::string::npos);
    EXPECT_EQ(read(text), s);
}

TEST(Settings, ValuesAreCorrected) {
    struct Case {
        const char* text;
        double fine, swing;
        unsigned contrast;
    } cases[] = {
        {R"({"fine_deg":2})", 20, 1, 0}, // no "ver": an older document meant 20
        {R"({"fine_deg":2,"ver":2})", 2, 1, 0},
        {R"({"fine_deg":0.5,"swing":-3})", 1, 0, 0},
        {R"({"fine_deg":1000,"swing":5,"contrast":9})", 400, 2, 4},
        {R"({"theme":"dark","fine_deg":30})", 30, 1, 0},
        {R"([25.5,0.5,false])", 25.5, 0.5, 0}, // array form, trailing defaults
    };
    for (const Case& c : cases) {
        std::string e;
        const Settings s = read(c.text, &e);
        EXPECT_EQ(e, "") << c.text;
        EXPECT_EQ(s.fine_deg, c.fine) << c.text;
        EXPECT_EQ(s.swing, c.swing) << c.text;
        EXPECT_EQ(s.contrast, c.contrast) << c.text;
        EXPECT_EQ(s.ver, 2u);
    }
}

TEST(Settings, LockCorrections) {
    // No PIN: the whole lock goes, "on" included.
    EXPECT_EQ(read(R"({"kids":{"hash":0,"on":true,"fails":4}})").kids, KidsLock{});
    const KidsLock k = read(R"({"kids":{"hash":5,"on":true,"until":-7,"zz":1}})").kids;
    EXPECT_EQ(k.hash, 5u);
    EXPECT_TRUE(k.on);
    EXPECT_EQ(k.until, 0.0);
    EXPECT_EQ(read(R"({"kids":{"hash":5,"until":12}})").kids.until, 12.0);
    EXPECT_EQ(read(R"({"kids":[1,5,true]})").kids, (KidsLock{1, 5, true, 0, 0}));
}

TEST(Settings, ErrorsGiveDefaultsButKeepAReadableLock) {
    struct Case {
        const char* text;
        const char* error; // part of the message
        bool lock_kept;
    } cases[] = {
        {R"({"sound":true,"sound":false,"kids":{"hash":9,"on":true}})", "duplicate field `sound`",
         true},
        {R"({"contrast":300,"kids":{"hash":9,"on":true}})", "u8", true},
        {R"({"fine_deg":"x","kids":{"hash":9,"on":true}})", "f64", true},
        {R"([20.0,1.0,"loud",false,0,true,{"hash":9,"on":true}])", "boolean", true},
        {R"({"kids":{"hash":9,"on":true,"fails":256}})", "u8", false},
        {R"({"kids":{"hash":9,"hash":9}})", "duplicate field `hash`", false},
        {R"({"kids":"locked"})", "struct KidsLock", false},
        {R"("settings")", "struct Settings", false},
        {R"({"sound":true} x)", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        std::string e;
        const Settings s = read(c.text, &e);
        EXPECT_NE(e, "") << c.text;
        EXPECT_NE(e.find(c.error), std::string::npos) << c.text << " -> " << e;
        Settings want;
        if (c.lock_kept) want.kids = KidsLock{0, 9, true, 0, 0};
        EXPECT_EQ(s, want) << c.text;
    }
}

TEST(Settings, FileLoadStoreAndBadCopy) {
    pool_test::Home home;
    {
        pool_platform::log::Sink sink;
        EXPECT_EQ(settings::load(), Settings{}); // missing: silent
        EXPECT_EQ(sink.take(), "");
    }

    Settings s;
    s.sound = false;
    s.kids = {3, 99, true, 1, 0};
    ASSERT_TRUE(settings::store(s));
    EXPECT_EQ(settings::load(), s);

    const std::string damaged = R"({"sound":1,"kids":{"salt":3,"hash":99,"on":true}})";
    home.put("settings.json", damaged);
    pool_platform::log::Sink sink;
    const Settings bad = settings::load();
    const std::string log = sink.take();
    std::string why;
    settings::parse(damaged, &why);
    EXPECT_EQ(log, "настройки не прочитаны: " + why + "\n"); // the one line, though a copy is kept
    EXPECT_TRUE(bad.sound);
    EXPECT_TRUE(bad.kids.engaged()); // the parent's lock survives the bad value
    EXPECT_EQ(home.get("settings.json.bad"),
              R"({"sound":1,"kids":{"salt":3,"hash":99,"on":true}})");
}

// A parent's lock outlives damage to the rest of the file, the hostile folder's
// kinds included, at the next start without a change as at the next store;
// damage to the lock's own record, or a file that cannot be read at all, loses
// it. Of two "kids" members the last counts, and one inside a text is no member.
// A file within the size limit stays as it was until the next change.
TEST(Settings, ArmedLockSurvivesDamageElsewhere) {
    Settings s;
    s.contrast = 2;
    s.kids = {3, 99, true, 1, 0};
    const std::string valid = settings::to_text(s);
    const std::size_t kids = valid.find("\"kids\"");
    const std::string open = valid.substr(0, valid.size() - 1); // without the closing brace
    const auto padded = [&](std::size_t n) {
        return "{\"note\":\"" + std::string(n, 'x') + "\"," + valid.substr(1);
    };
    const std::string unarmed = R"("kids":{"salt":0,"hash":0,"on":false,"fails":0,"until":0.0})";
    const std::string forged =
        R"({"note":"\"kids\":{\"hash\":99,\"on\":true}","sound":")" + std::string("\xff\"}");
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"not UTF-8 after the brace", valid.substr(0, 1) + "\xff\xfe\xc3\x28" + valid.substr(1),
         true},
        {"not UTF-8 in an unknown key", "{\"x\":\"\xff\"," + valid.substr(1), true},
        {"not UTF-8 at the end", valid + "\xc3", true},
        {"a stray byte", valid.substr(0, kids) + "#" + valid.substr(kids), true},
        {"cut behind the lock", valid.substr(0, valid.size() - 4), true},
        {"array form, not UTF-8", "[20.0,\"\xff\",true,false,0,true,{\"hash\":99,\"on\":true}]",
         true},
        {"cut in the lock", valid.substr(0, valid.find("\"until\"")), false},
        {"not UTF-8 in the lock",
         valid.substr(0, kids + 8) + "\"x\":\"\xff\"," + valid.substr(kids + 8), false},
        {"cut in half", valid.substr(0, valid.size() / 2), false},
        {"garbage", std::string("\x01\x02 }{][ garbage \x7f#!", 18), false},
        {"deep", std::string(100000, '[') + std::string(100000, ']'), false},
        {"a byte-order mark", "\xEF\xBB\xBF" + valid, true},
        {"a byte-order mark, not UTF-8", "\xEF\xBB\xBF" + valid + "\xc3", true},
        {"grown past the size limit", padded(settings::MAX_FILE), true},
        {"grown far past it after the lock",
         open + ",\"note\":\"" + std::string(200000, 'x') + "\"}", true},
        {"the lock past the salvage bound", padded(settings::SALVAGE_MAX), false},
        {"the armed lock second", "{" + unarmed + "," + valid.substr(1), true},
        {"the armed lock second, not UTF-8", "{" + unarmed + "," + valid.substr(1) + "\xc3", true},
        {"the armed lock second, grown", "{" + unarmed + "," + padded(settings::MAX_FILE).substr(1),
         true},
        {"the armed lock first, cut", open + "," + unarmed + ",\"sou", false},
        {"a lock forged in a text", forged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pool_test::Home home;
        home.put("settings.json", c.bytes);
        const pool_platform::log::Sink sink;
        const Settings got = settings::load();
        const Settings next = settings::load(); // the next start
        if (c.bytes.size() <= settings::MAX_FILE) {
            EXPECT_EQ(home.get("settings.json"), c.bytes);
        } else if (c.kept) {
            EXPECT_EQ(home.get("settings.json.bad"), c.bytes);
        }
        ASSERT_TRUE(settings::store(next)); // the next change
        const Settings again = settings::load();
        EXPECT_EQ(got.kids.engaged(), c.kept);
        if (c.kept) {
            EXPECT_EQ(got.kids.hash, 99u);
        }
        EXPECT_EQ(next.kids, got.kids);
        EXPECT_EQ(again.kids, got.kids);
        EXPECT_TRUE(home.has("settings.json.bad"));
    }
}

// A file grown past its limit goes aside whole; the lock saved from it is
// written in its place at once, so that every later start finds it, the first
// start under the kids-lock preview included: the parent's lock as stored, never
// the preview's (which stands in for a lock that is set but off). The file kept
// aside stays as it was.
TEST(Settings, ALockSavedFromAGrownFileHoldsAtEveryStart) {
    const KidsLock locks[] = {{3, 99, true, 2, 1700000000.5}, {3, 99, false, 2, 1700000000.5}};
    for (const KidsLock& lock : locks)
        for (const bool preview : {false, true}) {
            SCOPED_TRACE(std::string(lock.on ? "armed" : "set, off") +
                         (preview ? ", under the preview" : ""));
            Settings s;
            s.sound = false;
            s.kids = lock;
            const std::string grown = "{\"note\":\"" + std::string(settings::MAX_FILE, 'x') +
                                      "\"," + settings::to_text(s).substr(1);
            Settings want; // what the file kept: the lock alone
            want.kids = lock;
            pool_client::Cli cli;
            Settings shown = want;
            if (preview) {
                cli.kids_lock = 2;
                shown.kids = pool_client::kidslock::with_preview(lock, 2);
            }
            pool_test::Home home;
            home.put("settings.json", grown);
            pool_platform::log::Sink sink;
            EXPECT_EQ(settings::load(cli), shown);
            const std::string first = sink.take();
            EXPECT_NE(first.find(".bad\n"), std::string::npos) << first;
            EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
            EXPECT_EQ(home.get("settings.json.bad"), grown);
            EXPECT_EQ(home.get("settings.json"), settings::to_text(want));
            for (int start = 2; start <= 3; ++start) {
                pool_platform::log::Sink sink;
                EXPECT_EQ(settings::load(cli), shown) << "start " << start;
                EXPECT_EQ(sink.take(), "") << "start " << start;
            }
            EXPECT_EQ(home.get("settings.json.bad"), grown);
        }
    // Nothing is written for a grown file without a lock.
    pool_test::Home home;
    home.put("settings.json", "{\"note\":\"" + std::string(settings::MAX_FILE, 'x') + "\"}");
    {
        const pool_platform::log::Sink sink;
        EXPECT_EQ(settings::load(), Settings{});
    }
    EXPECT_FALSE(home.has("settings.json"));
    EXPECT_TRUE(home.has("settings.json.bad"));
}

// The fresh file is written before the grown one leaves its place: when that
// write fails, the grown file stays where it was, byte for byte, and every
// start saves the lock from it again, with one line that says why it could not
// be stored. Once writes succeed, the fresh file takes its place.
TEST(Settings, ALockSavedFromAGrownFileSurvivesAFailedWrite) {
    Settings s;
    s.kids = {3, 99, true, 0, 0};
    const std::string grown = "{\"note\":\"" + std::string(settings::MAX_FILE, 'x') + "\"," +
                              settings::to_text(s).substr(1);
    const struct {
        Fails how;
        const char* why;
    } rows[] = {{Fails::full_disk, "File too large"},
                {Fails::read_only_folder, "Permission denied"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        pool_test::Home home;
        home.put("settings.json", grown);
        const auto file = home.dir / "settings.json";
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        std::filesystem::permissions(
            home.dir, std::filesystem::perms(r.how == Fails::read_only_folder ? 0555 : 0755));
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const auto got = start_failing(r.how);
            if (!got) GTEST_SKIP() << "no other user to write as";
            const auto& [lines, locked] = *got;
            EXPECT_TRUE(locked);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
            EXPECT_NE(lines.find("настройки: замок не записан заново: " + std::string(r.why) +
                                 "; файл " + file.string() + " оставлен на месте ("),
                      std::string::npos)
                << lines;
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(home.dir))
                names.push_back(e.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
            EXPECT_EQ(home.get("settings.json"), grown);
        }
        std::filesystem::permissions(home.dir, std::filesystem::perms(0755));
        {
            const pool_platform::log::Sink sink;
            EXPECT_TRUE(settings::load().kids.engaged());
        }
        EXPECT_EQ(home.get("settings.json.bad"), grown);
        Settings want;
        want.kids = s.kids;
        EXPECT_EQ(home.get("settings.json"), settings::to_text(want));
    }
}

// In a folder the player may write but not list, the folder cannot be opened to
// flush it once the fresh file is renamed into place. That rename stands: the
// grown file is kept aside, and its one line says so.
TEST(Settings, ALockSavedFromAGrownFileIsStoredInAFolderThatCannotBeListed) {
    Settings s;
    s.kids = {3, 99, true, 0, 0};
    const std::string grown = "{\"note\":\"" + std::string(settings::MAX_FILE, 'x') + "\"," +
                              settings::to_text(s).substr(1);
    Settings want;
    want.kids = s.kids;
    pool_test::Home home;
    home.put("settings.json", grown);
    const auto file = home.dir / "settings.json";
    // The player's own folder and file: a hard link to the file is allowed.
    if (::geteuid() == 0) {
        ASSERT_TRUE(::chown(home.dir.c_str(), NOBODY, NOBODY) == 0 &&
                    ::chown(file.c_str(), NOBODY, NOBODY) == 0);
    }
    std::filesystem::permissions(home.dir, std::filesystem::perms(0300));
    const std::string line = "файл " + file.string() + ": " + std::to_string(grown.size()) +
                             " байт, больше предела " + std::to_string(settings::MAX_FILE) +
                             " — перенесён в " + file.string() + ".bad\n";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const auto got = start_failing(Fails::unlistable_folder);
        if (!got) GTEST_SKIP() << "no other user to write as";
        EXPECT_TRUE(got->locked);
        EXPECT_EQ(got->lines, start == 1 ? line : "");
        EXPECT_EQ(home.get("settings.json"), settings::to_text(want));
        EXPECT_EQ(home.get("settings.json.bad"), grown);
    }
    std::filesystem::permissions(home.dir, std::filesystem::perms(0755));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home.dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.bad"}));
}

TEST(Settings, InterruptedWriteLeavesTheOldFile) {
    pool_test::Home home;
    Settings s;
    s.contrast = 3;
    ASSERT_TRUE(settings::store(s));
    // A crash after the side file was written, before the rename.
    home.put("settings.json.tmp", R"({"contrast":1,"sou)");
    EXPECT_EQ(settings::load().contrast, 3);
    // The next store replaces the leftover and the file.
    s.contrast = 4;
    ASSERT_TRUE(settings::store(s));
    EXPECT_EQ(settings::load().contrast, 4);
}

TEST(Settings, PreviewLockNeverReachesTheFile) {
    pool_test::Home home;
    Settings real;
    real.kids = {5, 77, false, 0, 0};
    ASSERT_TRUE(settings::store(real));
    pool_client::Cli cli;
    cli.kids_lock = 2;
    Settings s = settings::load(cli);
    EXPECT_TRUE(s.kids.engaged());
    EXPECT_EQ(s.kids.salt, pool_client::kidslock::SAMPLE_SALT);
    s.sound = false;
    EXPECT_TRUE(settings::store(s, cli));
    EXPECT_EQ(settings::load(), real);
    // A real armed lock is never replaced by the preview.
    real.kids.on = true;
    ASSERT_TRUE(settings::store(real));
    EXPECT_EQ(settings::load(cli).kids, real.kids);
}
