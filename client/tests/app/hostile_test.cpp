// A hostile data folder: every file the game keeps, damaged in every way a
// crash, a disk or a person can damage it. The game must start, open its
// screens, keep what it cannot read as "<name>.bad" and leave every other file
// as it was.
#include "client/src/app/lib.h"
#include "client/src/kit/locale.h"
#include "client/src/kit/settings.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/layouts.h"
#include "client/tests/app/home.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pool_client {
std::unique_ptr<Client> start(Cli cli, Host host, double start_time);
}

namespace {

namespace fs = std::filesystem;
using pool_client::Screen;

constexpr const char* SERVER = "ws://127.0.0.1:1/ws";

// The README's data-folder table, each entry with valid contents.
std::vector<std::pair<std::string, std::string>> valid_folder() {
    using namespace pool_client;
    settings::Settings s;
    s.contrast = 2;
    s.sound = false;
    std::vector<party::Crew> crews;
    party::create(crews, "Friday");
    crews[0].add("Ann");
    crews[0].add("Bob");
    practice::Saved layout{"Corner", std::vector<std::optional<pool_core::geom::V2>>(16)};
    layout.balls[0] = pool_core::geom::V2{-60, 10};
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return {
        {"settings.json", settings::to_text(s)},
        {"stats.json", R"({"consent":{"yes":false,"at":1700000000000,"told":true},"cid":"7.1"})"},
        {account::token_file(SERVER), "a1b2c3"},
        {"lang", "fr"},
        {"seat", "G1 tok9"},
        {"friend", "K7Q2MX " + std::to_string(now)},
        {"crews.json", party::write(crews)},
        {"layouts.json", practice::write_layouts({layout})},
        {"lessons.json", "3"},
    };
}

enum class Damage { Cut, Garbage, NotUtf8, WrongTypes, Deep, Huge, Folder, NoRead };
constexpr const char* DAMAGE_NAMES[] = {"cut",  "garbage", "not UTF-8", "wrong types",
                                        "deep", "100 MB",  "folder",    "no read permission"};

std::string wrong_types(const std::string& name) {
    if (name == "settings.json") return R"({"fine_deg":"fast","sound":3})";
    if (name == "stats.json") return R"({"consent":"yes","cid":7})";
    if (name == "crews.json") return R"({"name":"Friday"})";
    if (name == "layouts.json") return R"([{"name":5,"balls":"all"}])";
    if (name == "lessons.json") return R"("3")";
    if (name == "seat") return R"({"code":1})";
    return "[true, 12]";
}

bool root() {
    return ::geteuid() == 0;
}

// Makes the damage in place.
void damage(const fs::path& file, const std::string& name, const std::string& valid, Damage d) {
    const auto put = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    switch (d) {
    case Damage::Cut: put(valid.substr(0, valid.size() / 2)); break;
    case Damage::Garbage: put(std::string("\x01\x02 }{][ garbage \x7f#!", 18)); break;
    case Damage::NotUtf8: put(valid.substr(0, 1) + "\xff\xfe\xc3\x28" + valid.substr(1)); break;
    case Damage::WrongTypes: put(wrong_types(name)); break;
    case Damage::Deep: put(std::string(100000, '[') + std::string(100000, ']')); break;
    case Damage::Huge:
        // Sparse: the size is what counts, and a store that read it whole would not end.
        put("[0,0,0,0,0,0");
        fs::resize_file(file, std::uintmax_t{100} << 20);
        break;
    case Damage::Folder:
        fs::remove(file);
        fs::create_directories(file);
        std::ofstream(file / "inside") << "kept";
        break;
    case Damage::NoRead:
        if (root()) {
            // Access rights do not hold back root: a link to itself is as unreadable.
            fs::remove(file);
            fs::create_symlink(file.filename(), file);
        } else {
            put(valid);
            fs::permissions(file, fs::perms::none);
        }
        break;
    }
}

// What is in the folder: name -> bytes (a folder or link shows as a mark).
std::map<std::string, std::string> listing(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) {
            out[name] = "<link>";
        } else if (e.is_directory()) {
            out[name] = "<folder>";
        } else if (fs::file_size(e.path()) > (1u << 20)) {
            out[name] = "<" + std::to_string(fs::file_size(e.path())) + " bytes>";
        } else if ((fs::status(e.path()).permissions() & fs::perms::owner_read) ==
                   fs::perms::none) {
            out[name] = "<unreadable>";
        } else {
            std::ifstream f(e.path(), std::ios::binary);
            out[name] = std::string(std::istreambuf_iterator<char>(f), {});
        }
    }
    return out;
}

struct Outcome {
    std::string screen;
    bool fail = false;
    bool party = false;
    bool practice = false;
};

std::string screen_name(const pool_client::Client& c) {
    if (c.screen.is<Screen::Hub>()) return "hub";
    if (c.screen.is<Screen::Wait>()) return "wait";
    if (c.screen.is<Screen::Practice>()) return "practice";
    if (c.screen.is<Screen::Party>()) return "party";
    if (c.screen.is<Screen::Fail>()) return "fail";
    return "other";
}

// Start-up as the program does it, a few frames, then the party and the practice table.
Outcome play_a_little() {
    namespace act = pool_client::screens;
    pool_client::locale::init();
    pool_client::Cli cli;
    cli.server = SERVER;
    cli.mute = true;
    pool_client::Host host;
    host.wall = [] { return 1.7e9; };
    auto c = pool_client::start(cli, std::move(host), 0);
    double t = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) c->frame(t += 1.0 / 60, 1.0 / 60);
    };
    frames(3);
    Outcome r;
    r.screen = screen_name(*c);
    r.fail = c->screen.is<Screen::Fail>();
    c->act(act::Act::OpenParty{}, t);
    frames(2);
    r.party = c->screen.is<Screen::Party>();
    c->act(act::Act::Back{}, t);
    frames(2);
    c->act(act::Act::Practice{}, t);
    frames(2);
    r.practice = c->screen.is<Screen::Practice>();
    r.fail = r.fail || c->screen.is<Screen::Fail>();
    // The link to the missing server ends by itself; its thread is let finish
    // here rather than during the process's exit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (c->link && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c->events_step(t);
    }
    return r;
}

TEST(HostileFolder, EveryFileEveryDamage) {
    pool_client::play::LOG = false;
    const std::uint8_t lang = pool_client::text::LANG.load();
    if (root())
        std::cout << "[ NOTE     ] running as root: access rights cannot deny a read, so the "
                     "no-permission column uses a link to itself (the store test denies one as "
                     "another user)\n";
    const auto files = valid_folder();
    int held = 0, cases = 0;
    for (const auto& [name, valid] : files) {
        for (int k = 0; k < 8; ++k) {
            const Damage d = static_cast<Damage>(k);
            SCOPED_TRACE(name + " × " + DAMAGE_NAMES[k]);
            ++cases;
            pool_test::Home home;
            // A remembered seat sends the game back to its match, which fails
            // without a server and forgets the seat: it is there for its own cases.
            for (const auto& [n, bytes] : files)
                if (n != "seat" || name == "seat") home.put(n, bytes);
            damage(home.dir / name, name, valid, d);
            const std::map<std::string, std::string> before = listing(home.dir);

            std::string log;
            Outcome r;
            {
                pool_platform::log::Sink sink;
                r = play_a_little();
                log = sink.take();
            }

            const std::size_t failures =
                testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            EXPECT_FALSE(r.fail) << log;
            EXPECT_TRUE(r.screen == "hub" || r.screen == "wait") << r.screen;
            EXPECT_TRUE(r.party);
            EXPECT_TRUE(r.practice);

            const std::map<std::string, std::string> after = listing(home.dir);
            // Every other file is as it was, and nothing new appeared but the copy.
            for (const auto& [n, bytes] : before) {
                if (n == name) continue;
                auto it = after.find(n);
                if (it == after.end()) {
                    ADD_FAILURE() << n << " vanished\n" << log;
                    continue;
                }
                EXPECT_EQ(it->second, bytes) << n << " changed\n" << log;
            }
            for (const auto& [n, bytes] : after)
                EXPECT_TRUE(before.contains(n) || n == name + ".bad") << n << " appeared\n" << log;

            // What the game could not read is kept, byte for byte or moved whole.
            const std::string bad = name + ".bad";
            const bool refused =
                d == Damage::Huge || d == Damage::NoRead ||
                (d == Damage::Deep && name != "crews.json" && name != "layouts.json");
            if (refused) {
                EXPECT_FALSE(after.contains(name)) << "moved, not copied";
                EXPECT_NE(log.find("файл " + (home.dir / name).string()), std::string::npos) << log;
            }
            const bool parsed =
                name == "settings.json" || name == "crews.json" || name == "layouts.json";
            if (refused || d == Damage::NotUtf8 || (parsed && d != Damage::Folder)) {
                EXPECT_TRUE(after.contains(bad)) << "no " << bad << "\n" << log;
                if (after.contains(bad)) {
                    EXPECT_EQ(after.at(bad), before.at(name));
                }
            }
            if (d == Damage::Folder) {
                EXPECT_TRUE(after.contains(name) && after.at(name) == "<folder>"); // left there
                EXPECT_TRUE(fs::exists(home.dir / name / "inside"));
                EXPECT_FALSE(after.contains(bad));
            }
            if (d == Damage::NoRead && !root())
                fs::permissions(home.dir / bad, fs::perms::owner_all); // for the clean-up
            const std::size_t now_failed =
                testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            if (now_failed == failures) ++held;
        }
    }
    std::cout << "[ FIGURE   ] " << held << " of " << cases << " damaged folders held\n";
    pool_client::text::LANG.store(lang);
    pool_client::play::LOG = true;
}

} // namespace
