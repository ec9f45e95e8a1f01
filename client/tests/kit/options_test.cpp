/*
 * Checks how environment variables named POOL_* and command-line words become a Cli. The fixture
 * empties that part of the environment first, so a test sees just what it sets itself; with() sets
 * one variable, parses and removes it again, while the other tests call setenv directly and leave
 * the clearing to TearDown. The process environment and the global text::LANG are shared state, so
 * these tests cannot run side by side on threads of one process. Words that parsing does not know
 * are checked through the log.
 */
#include "client/src/kit/options.h"

#include "client/src/kit/text.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// POSIX leaves it to the program to declare this array of "NAME=value" strings, which ends with a
// null pointer.
extern char** environ;

namespace {

using pool_client::Cli;
using pool_core::proto::Scope;

// Runs each test with no POOL_* variable set, and puts the environment back afterwards.
struct Options : ::testing::Test {
    // Names and values as they were before the test; SetUp fills it and TearDown writes it back.
    std::vector<std::pair<std::string, std::string>> saved;

    void SetUp() override {
        // Names are collected first and unset in a second loop, because unsetenv changes the array
        // being walked and could make the walk skip an entry.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("POOL_", 0) != 0) continue;
            // The first '=' is the split, so "POOL_X=a=b" gives the name "POOL_X" and the value
            // "a=b".
            const auto eq = entry.find('=');
            saved.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
        }
        for (const auto& [k, v] : saved) ::unsetenv(k.c_str());
        pool_client::text::LANG = pool_client::text::Lang::En;
    }
    void TearDown() override {
        std::vector<std::string> ours;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("POOL_", 0) == 0) ours.push_back(entry.substr(0, entry.find('=')));
        }
        // Whatever the test set goes before the saved values return; in the other order this loop
        // would remove the restored variables too.
        for (const auto& k : ours) ::unsetenv(k.c_str());
        for (const auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
        pool_client::text::LANG = pool_client::text::Lang::En;
    }
    static Cli parse(std::vector<std::string_view> words = {}) { return Cli::parse(words); }
    // The variable must still be set while parse() runs and be gone before the next case. A value
    // that the test had already given to the same variable is lost, not restored.
    static Cli with(const char* var, const std::string& value) {
        ::setenv(var, value.c_str(), 1);
        Cli c = parse();
        ::unsetenv(var);
        return c;
    }
};

TEST_F(Options, Defaults) {
    const Cli c = parse();
    EXPECT_EQ(c.server, pool_client::DEFAULT_SERVER);
    EXPECT_TRUE(c.server.starts_with("wss://"));
    EXPECT_TRUE(c.server.ends_with("/app/Vorlane/ws"));
    EXPECT_EQ(c.name, std::nullopt);
    EXPECT_EQ(c.player_name(), "Player");
    EXPECT_EQ(c.volume, 1.0f);
    EXPECT_EQ(c.table, 0u);
    // An optional counts as true here as soon as it holds a value, so a join holding an empty
    // string would also fail this line.
    EXPECT_FALSE(c.join || c.quick || c.create || c.contrast || c.board_scope || c.tour);
    EXPECT_EQ(c.sample_gear, pool_core::shop::Gear{});
    EXPECT_TRUE(c.stats_id.empty() && c.stats_secret.empty());
    // The word is taken when the name is used: a language switched to later counts.
    pool_client::text::LANG = pool_client::text::Lang::Ru;
    EXPECT_EQ(c.player_name(), "Игрок");
    pool_client::text::LANG = pool_client::text::Lang::Ar;
    EXPECT_EQ(c.player_name(), "لاعب");
    ::setenv("POOL_NAME", "Ann", 1);
    // LANG is still Arabic, so this also shows that a given name wins over the language's own
    // word.
    EXPECT_EQ(parse().player_name(), "Ann");
}

// setting() takes the lower-case name without the prefix: "snap_dir" reads POOL_SNAP_DIR. A
// variable set to nothing, or to bytes that are not UTF-8, gives the same nullopt as one that is
// not set.
TEST_F(Options, SettingNeedsNonEmptyUtf8) {
    ::setenv("POOL_SNAP_DIR", "/tmp/x y", 1);
    EXPECT_EQ(pool_client::setting("snap_dir"), "/tmp/x y");
    ::setenv("POOL_SNAP_DIR", "", 1);
    EXPECT_EQ(pool_client::setting("snap_dir"), std::nullopt);
    ::setenv("POOL_SNAP_DIR", "bad\xFF", 1);
    EXPECT_EQ(pool_client::setting("snap_dir"), std::nullopt);
    ::setenv("POOL_NAME", "\xED\xA0\x80", 1); // an encoded surrogate
    EXPECT_EQ(parse().name, std::nullopt);
    ::setenv("POOL_NAME", " Ann ", 1);
    EXPECT_EQ(parse().name, " Ann ");
    // 10 << 20 is 10485760 bytes: a name is not cut at some length. Comparing sizes keeps a
    // failure from printing the whole text.
    const std::string huge(10 << 20, 'x');
    ::setenv("POOL_NAME", huge.c_str(), 1);
    EXPECT_EQ(parse().name.value_or("").size(), huge.size());
}

// Number rules differ by variable. POOL_TABLE drops outer blanks and falls back to 0 outside its
// range, so 39 stays and 40 becomes 0. POOL_EXIT_AFTER takes no blanks and spans 32 unsigned bits:
// 4294967295 is kept, 4294967296 leaves it unset. POOL_VOLUME is clamped to 0..1, so -0.5 gives 0
// and 2 gives 1; 1 is also the default, which is where "loud" ends up.
TEST_F(Options, ValueRules) {
    struct Case {
        const char* var;
        std::string value;
        // A predicate instead of an expected value, since the rows look at fields of different
        // types.
        std::function<bool(const Cli&)> check;
    };
    using O32 = std::optional<std::uint32_t>;
    // One string serves two rows: as a whole number it overflows and is refused, while after "0."
    // it is 0.777…, which must round to the float 7/9.
    const std::string huge(10 << 20, '7');
    // In a scope, blanks are dropped at both ends and after the colon but not before it, and the
    // first colon splits: "country: xx:y " names "xx:y". Gear is a comma list in which a missing
    // or out-of-range entry becomes 0 and entries past the sixth are ignored, so "1,,2" gives {1,
    // 0, 2, 0, 0, 0}.
    const Case cases[] = {
        {"POOL_QUICK", "1", [](const Cli& c) { return c.quick; }},
        {"POOL_QUICK", "true", [](const Cli& c) { return !c.quick; }},
        {"POOL_QUICK", "01", [](const Cli& c) { return !c.quick; }},
        {"POOL_QUICK", "1 ", [](const Cli& c) { return !c.quick; }},
        {"POOL_TABLE", " 7\t", [](const Cli& c) { return c.table == 7; }},
        {"POOL_TABLE", "+7", [](const Cli& c) { return c.table == 7; }},
        {"POOL_TABLE", "39", [](const Cli& c) { return c.table == 39; }},
        {"POOL_TABLE", "40", [](const Cli& c) { return c.table == 0; }},
        {"POOL_TABLE", "-7", [](const Cli& c) { return c.table == 0; }},
        {"POOL_TABLE", "7a", [](const Cli& c) { return c.table == 0; }},
        {"POOL_TABLE", "99999999999999999999999", [](const Cli& c) { return c.table == 0; }},
        {"POOL_EXIT_AFTER", " 5", [](const Cli& c) { return !c.exit_after; }},
        {"POOL_EXIT_AFTER", "5", [](const Cli& c) { return c.exit_after == O32(5); }},
        {"POOL_EXIT_AFTER", "-1", [](const Cli& c) { return !c.exit_after; }},
        {"POOL_EXIT_AFTER", "++5", [](const Cli& c) { return !c.exit_after; }},
        {"POOL_EXIT_AFTER", "+", [](const Cli& c) { return !c.exit_after; }},
        {"POOL_EXIT_AFTER", "4294967295", [](const Cli& c) { return c.exit_after == O32(~0u); }},
        {"POOL_EXIT_AFTER", "4294967296", [](const Cli& c) { return !c.exit_after; }},
        {"POOL_DROP_AFTER", huge, [](const Cli& c) { return !c.drop_after; }},
        {"POOL_SAMPLE_COINS", "-50", [](const Cli& c) { return c.sample_coins == -50; }},
        {"POOL_SAMPLE_COINS", "+-5", [](const Cli& c) { return !c.sample_coins; }},
        {"POOL_SAMPLE_SKY", "-2147483648",
         [](const Cli& c) { return c.sample_sky == -2147483647 - 1; }},
        {"POOL_SAMPLE_SKY", "2147483648", [](const Cli& c) { return !c.sample_sky; }},
        {"POOL_TOUR", "18446744073709551615",
         [](const Cli& c) { return c.tour == 18446744073709551615ull; }},
        {"POOL_KIDS_LOCK", "256", [](const Cli& c) { return !c.kids_lock; }},
        {"POOL_WAIT_SCREEN", "66", [](const Cli& c) { return c.wait_screen == 66; }},
        {"POOL_VOLUME", "2", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "-0.5", [](const Cli& c) { return c.volume == 0.0f; }},
        {"POOL_VOLUME", "loud", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "0.25", [](const Cli& c) { return c.volume == 0.25f; }},
        {"POOL_VOLUME", ".5", [](const Cli& c) { return c.volume == 0.5f; }},
        {"POOL_VOLUME", "+25e-2", [](const Cli& c) { return c.volume == 0.25f; }},
        {"POOL_VOLUME", "NaN", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "inf", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "-1e99", [](const Cli& c) { return c.volume == 0.0f; }},
        {"POOL_VOLUME", "-1e50", [](const Cli& c) { return c.volume == 0.0f; }},
        {"POOL_VOLUME", "1e50", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "1e-99", [](const Cli& c) { return c.volume == 0.0f; }},
        {"POOL_VOLUME", "0x1p-2", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", " 0.5", [](const Cli& c) { return c.volume == 1.0f; }},
        {"POOL_VOLUME", "0." + huge, [](const Cli& c) { return c.volume == 7.0f / 9.0f; }},
        {"POOL_CONTRAST", "9", [](const Cli& c) { return c.contrast == 4; }},
        {"POOL_CONTRAST", "3", [](const Cli& c) { return c.contrast == 3; }},
        {"POOL_CONTRAST", "-1", [](const Cli& c) { return !c.contrast; }},
        {"POOL_BOARD_SCOPE", " world ",
         [](const Cli& c) { return c.board_scope == Scope{Scope::World{}}; }},
        {"POOL_BOARD_SCOPE", "World", [](const Cli& c) { return !c.board_scope; }},
        {"POOL_BOARD_SCOPE", "world:", [](const Cli& c) { return !c.board_scope; }},
        {"POOL_BOARD_SCOPE", "league: 3 ",
         [](const Cli& c) { return c.board_scope == Scope{Scope::League{3}}; }},
        {"POOL_BOARD_SCOPE", "league:", [](const Cli& c) { return !c.board_scope; }},
        {"POOL_BOARD_SCOPE", "league:300", [](const Cli& c) { return !c.board_scope; }},
        {"POOL_BOARD_SCOPE", "league :3", [](const Cli& c) { return !c.board_scope; }},
        {"POOL_BOARD_SCOPE",
         "country:", [](const Cli& c) { return c.board_scope == Scope{Scope::Country{""}}; }},
        {"POOL_BOARD_SCOPE", "country: xx:y ",
         [](const Cli& c) { return c.board_scope == Scope{Scope::Country{"xx:y"}}; }},
        {"POOL_SAMPLE_GEAR", "16, 5,4",
         [](const Cli& c) { return c.sample_gear == pool_core::shop::Gear{16, 5, 4, 0, 0, 0}; }},
        {"POOL_SAMPLE_GEAR", "17",
         [](const Cli& c) { return c.sample_gear == pool_core::shop::Gear{}; }},
        {"POOL_SAMPLE_GEAR", "1,,2",
         [](const Cli& c) { return c.sample_gear == pool_core::shop::Gear{1, 0, 2, 0, 0, 0}; }},
        {"POOL_SAMPLE_GEAR", "1,1,1,1,1,8,1,1",
         [](const Cli& c) { return c.sample_gear == pool_core::shop::Gear{1, 1, 1, 1, 1, 8}; }},
        {"POOL_SAMPLE_GEAR", "0,0,0,0,0,9",
         [](const Cli& c) { return c.sample_gear == pool_core::shop::Gear{}; }},
        {"POOL_STATS_ID", "G-1", [](const Cli& c) { return c.stats_id == "G-1"; }},
    };
    for (const Case& c : cases) {
        // The message shows at most 40 bytes of the value, or the ten-megabyte rows would flood
        // the output.
        EXPECT_TRUE(c.check(with(c.var, c.value)))
            << c.var << "=" << c.value.substr(0, 40) << (c.value.size() > 40 ? "…" : "");
    }
}

TEST_F(Options, CommandLineWords) {
    ::setenv("POOL_JOIN", "ABCD", 1);
    ::setenv("POOL_NAME", "Ann", 1);
    // The two options treat a missing value differently: a bare --join clears the ABCD from the
    // environment, a bare --name leaves Ann in place.
    EXPECT_EQ(parse({"--join"}).join, std::nullopt);
    EXPECT_EQ(parse({"--join", "QQ"}).join, "QQ");
    EXPECT_EQ(parse({"--name"}).name, "Ann");
    EXPECT_EQ(parse({"--name", "Bob", "--name", "Cy"}).name, "Cy");

    pool_platform::log::Sink sink;
    // A value must be the next word, so "--name=Z" is unknown as a whole. The last --name is
    // followed by bytes that are not UTF-8: they are not taken as its value, Ann stays, and the
    // word is reported like an unknown one.
    const Cli c = parse({"--server", "ws://127.0.0.1:9", "--help", "--quick", "-q", "--name=Z",
                         "--create", "bad\xFF", "--name", "\xC0"});
    const std::string err = sink.take();
    EXPECT_EQ(c.server, "ws://127.0.0.1:9");
    EXPECT_TRUE(c.quick);
    EXPECT_TRUE(c.create);
    EXPECT_EQ(c.name, "Ann");
    EXPECT_EQ(err, "неизвестный ключ --help — пропускаю\n"
                   "неизвестный ключ -q — пропускаю\n"
                   "неизвестный ключ --name=Z — пропускаю\n"
                   "неизвестный ключ bad\uFFFD — пропускаю\n"
                   "неизвестный ключ \uFFFD — пропускаю\n");

    // The word is outside input: it stays one line that reads as written.
    parse({std::string_view("--qu\0ick", 8), "a\nb\u2028\u202Ec"});
    // The length 8 given above keeps the zero byte inside the word. Just the two new lines appear
    // here, because the earlier take() emptied the sink.
    EXPECT_EQ(sink.take(), "неизвестный ключ --qu\\x00ick — пропускаю\n"
                           "неизвестный ключ a\\nb\\u2028\\u202ec — пропускаю\n");

    // The word after an unknown one is a word in its own right.
    EXPECT_TRUE(parse({"--bogus", "--quick"}).quick);
}

} // namespace
