/*
 * Tests the party view's state without drawing it: groups, games played to the end, the groups
 * file, name entry, list scrolling and history dates. A game goes from `start_seeded` through
 * `play_out` to `settle_at`, which is the step that records it, so leaving before that step must
 * leave no trace. The fixture redirects the data folder through an environment variable, and it
 * has to be in place before a view opens or saves.
 */
#include "client/src/offline/party_screen.h"

#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/table/play.h"
#include "client/tests/offline/auto_play.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace party = pool_client::party;
using party::Format;
using party::Kind;
using party::PartyPage;
using party::PartyView;
using pool_client::screens::Act;
using pool_core::geom::V2;
using pool_core::proto::ToServer;
using pool_core::rules::InHand;

using pool_test::play_out;

// Points the data folder at a fresh temporary folder for each test.
struct Party : ::testing::Test {
    fs::path root;
    // Stays empty when the variable was not set, which tells `TearDown` to unset it rather than
    // restore a value.
    std::optional<std::string> saved;

    void SetUp() override {
        if (const char* v = std::getenv("POOL_HOME")) saved = v;
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        root = fs::temp_directory_path() /
               ("pool-party-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        ::setenv("POOL_HOME", root.c_str(), 1);
        pool_client::play::LOG = false;
        pool_client::text::LANG = pool_client::text::Lang::En;
    }
    void TearDown() override {
        if (saved) {
            ::setenv("POOL_HOME", saved->c_str(), 1);
        } else {
            ::unsetenv("POOL_HOME");
        }
        fs::remove_all(root);
        // These settings are global to the process and would otherwise carry over into the next
        // test.
        pool_client::play::LOG = true;
        pool_client::text::LANG = pool_client::text::Lang::Ru;
        pool_client::sound::take_events();
    }
};

TEST_F(Party, AGroupOfFourPlaysARoundInEachFormat) {
    for (Format format : {Format::King, Format::Round, Format::Pick}) {
        SCOPED_TRACE(static_cast<int>(format));
        fs::remove_all(root);
        PartyView v = PartyView::open();
        EXPECT_TRUE(v.crews.empty());
        // A false result means that the group was created; the same goes for `add` and a player.
        ASSERT_FALSE(party::create(v.crews, "Friday"));
        ASSERT_FALSE(party::create(v.crews, "Other")); // new groups go first
        for (const char* n : {"Ann", "Bob", "Cy", "Dee"}) ASSERT_FALSE(v.crews[1].add(n));
        v.crews[1].kind = Kind::Kids;
        v.crews[1].format = format;
        v.selected = 1;
        std::mt19937_64 rng(7 + static_cast<int>(format));
        double now = 1.0;
        std::map<std::string, std::uint32_t> wins;
        std::vector<party::Rec> games;
        const auto pairs = v.crews[1].pairs();
        // There are as many games as pairs, which lets the Round format meet each pair exactly
        // once.
        for (std::size_t g = 0; g < pairs.size(); ++g) {
            // Looked up again for each game because recording moves the group. It sits at index 1
            // for the first game and at index 0 from then on, and `selected` follows it.
            party::Crew& crew = v.crews[v.selected];
            // Pick leaves the choice of players to the user, so the test walks through the pairs
            // itself. The other formats are asked for their next pair.
            const party::Pair pair = format == Format::Pick ? pairs[g] : *crew.next_pair();
            ASSERT_TRUE(
                v.start_seeded(pair.first, pair.second, now, 100 + g).is<Act::PartyStart>());
            ASSERT_EQ(v.page, PartyPage::Game);
            play_out(*v.match, now, rng);
            const std::uint8_t won = *v.match->play.game.winner == 0 ? 0 : 1;
            v.settle_at(1000 + static_cast<std::int64_t>(g));
            // The different time would show up in the history if this call added a record or
            // replaced the first one.
            v.settle_at(2000); // a second frame records nothing more
            ASSERT_EQ(v.crews[0].name, "Friday");
            EXPECT_EQ(v.selected, 0u);
            EXPECT_EQ(v.crews[1].name, "Other");
            games.push_back(
                {1000 + static_cast<std::int64_t>(g), pair.first, pair.second, won, Kind::Kids});
            ++wins[won == 0 ? pair.first : pair.second];
        }
        const party::Crew& crew = v.crews[0];
        EXPECT_EQ(crew.history, games);
        if (format == Format::Round) {
            for (const auto& [a, b] : pairs) {
                EXPECT_EQ(crew.pair_games(a, b), 1u) << a << b;
            }
        }
        // Each game has one loser, so the losses of all players must add up to the number of
        // games.
        std::uint32_t total = 0;
        for (const party::Standing& s : crew.standings()) {
            EXPECT_EQ(s.wins, wins[s.name]) << s.name;
            total += s.losses;
        }
        EXPECT_EQ(total, pairs.size());

        // The file holds exactly what the view holds and reads back unchanged.
        EXPECT_EQ(party::load(), v.crews);
        std::ifstream f(root / party::FILE_NAME, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(f), {}};
        auto back = party::read(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->crews, v.crews);
        // Comparing bytes as well as groups shows that writing what was read gives the identical
        // file.
        EXPECT_EQ(party::write(back->crews), bytes);
    }
}

TEST_F(Party, LeavingOrReplacingAGameRecordsNothing) {
    PartyView v = PartyView::open();
    EXPECT_TRUE(v.start("Ann", "Bob", 1.0).is<Act::None>()); // no group
    EXPECT_EQ(v.page, PartyPage::List);
    ASSERT_FALSE(party::create(v.crews, "Friday"));
    v.crews[0].kind = Kind::Kids;
    v.page = PartyPage::Group;
    // The open sheet and the scroll offset are set only so that starting a game has something to
    // clear.
    v.sheet = "Ann";
    v.scroll = 40;
    ASSERT_TRUE(v.start_seeded("Ann", "Bob", 1.0, 3).is<Act::PartyStart>());
    EXPECT_FALSE(v.sheet);
    EXPECT_EQ(v.scroll, 0.0f);
    std::mt19937_64 rng(3);
    double now = 1.0;
    play_out(*v.match, now, rng);

    v.quit_game(); // decided but left before a frame settled it
    EXPECT_EQ(v.page, PartyPage::Group);
    EXPECT_FALSE(v.match);
    v.settle_at(5);
    EXPECT_TRUE(v.crews[0].history.empty());
    // The missing file also shows that `create` changes the list in memory and does not write it.
    EXPECT_FALSE(fs::exists(root / party::FILE_NAME));

    // A match whose group has gone is settled without a record.
    ASSERT_TRUE(v.start_seeded("Ann", "Bob", 1.0, 4).is<Act::PartyStart>());
    play_out(*v.match, now, rng);
    // There is one group, so index 7 points at none. The match must still be marked settled,
    // although there is no history to add it to.
    v.selected = 7;
    v.settle_at(5);
    EXPECT_TRUE(v.match->settled);
    EXPECT_TRUE(v.crews[0].history.empty());
}

TEST_F(Party, AFailedSaveLeavesANoteAndKeepsTheGroups) {
    PartyView v;
    ASSERT_FALSE(party::create(v.crews, "Friday"));
    fs::create_directories(root);
    // A folder in the file's place makes the write fail even for a privileged user, whom file
    // permissions might not stop.
    fs::create_directories(root / party::FILE_NAME); // a folder where the file goes
    v.save();
    ASSERT_TRUE(v.note);
    EXPECT_EQ(v.note->first, "Couldn't save on this device");
    EXPECT_FALSE(v.note->second);
    EXPECT_EQ(v.crews.size(), 1u);
}

TEST_F(Party, NameEntryOpensOnTheLanguagesLayout) {
    struct Case {
        pool_client::text::Lang lang;
        const char* text;
        bool latin;
        bool shift;
    };
    using L = pool_client::text::Lang;
    // The layout follows the language and not the letters in the text: "Ann" opens on the Latin
    // layout in Arabic but not in Russian. Shift starts on only when the text is empty.
    for (const Case& c : {Case{L::En, "", true, true}, Case{L::Ru, "", false, true},
                          Case{L::Ar, "Ann", true, false}, Case{L::Ru, "Ann", false, false}}) {
        pool_client::text::LANG = c.lang.value;
        PartyView v;
        v.begin_naming({party::NameTarget::Kind::RenamePlayer, "Ann"}, c.text);
        ASSERT_TRUE(v.naming);
        EXPECT_EQ(v.naming->edit.text, c.text);
        EXPECT_EQ(v.naming->edit.max, 16u);
        EXPECT_EQ(v.naming->edit.latin, c.latin);
        EXPECT_EQ(v.naming->edit.shift, c.shift);
        EXPECT_FALSE(v.naming->error);
        EXPECT_EQ(v.naming->target.old, "Ann");
    }
}

TEST(PartyList, DragsAndWheelScrollWithinTheRows) {
    using pool_client::ui::Input;
    const pool_client::ui::Rect list{0, 100, 200, 300};
    const float u = 20, row = 50; // 10 rows: at most 200 px of scroll
    // One frame of input with the pointer at x = 50, inside the list. The result tells whether the
    // frame belongs to a drag, in which case it must not count as a tap.
    auto frame = [&](PartyView& v, float y, bool down, bool pressed, float wheel = 0) {
        Input in;
        in.pointer = {50, y};
        in.down = down;
        in.pressed = pressed;
        return party::drag_list(v, list, 10, row, wheel, true, u, in);
    };
    // Moving exactly 0.3 units is still a tap; a little more is a drag up to the release.
    PartyView v;
    EXPECT_FALSE(frame(v, 200, true, true));
    // With u = 20 the threshold is 6 pixels, and 200 to 206 is exactly that.
    EXPECT_FALSE(frame(v, 206, true, false));
    EXPECT_FALSE(frame(v, 206, false, false));
    EXPECT_EQ(v.scroll, 0.0f); // clamped at the first row
    EXPECT_FALSE(frame(v, 300, true, true));
    // Moving up from 300 to 220 scrolls the content by the same 80 pixels.
    EXPECT_TRUE(frame(v, 220, true, false));
    EXPECT_EQ(v.scroll, 80.0f);
    EXPECT_TRUE(frame(v, 220, false, false)); // the release does not tap
    EXPECT_FALSE(v.dragging);
    EXPECT_FALSE(frame(v, 220, false, false));

    // A press outside the list never scrolls; the wheel moves two rows a notch.
    EXPECT_FALSE(frame(v, 50, true, true));
    EXPECT_FALSE(frame(v, 10, true, false));
    EXPECT_EQ(v.scroll, 80.0f);
    // Two rows of 50 pixels take the offset from 80 to 180. The next notch would give 280 and is
    // held at 200, and three notches back would give -100 and stop at 0.
    frame(v, 10, false, false, -1);
    EXPECT_EQ(v.scroll, 180.0f);
    frame(v, 10, false, false, -1);
    EXPECT_EQ(v.scroll, 200.0f); // the last row touches the bottom
    frame(v, 10, false, false, 3);
    EXPECT_EQ(v.scroll, 0.0f);

    // A short list does not scroll.
    Input in;
    // Three rows take 150 of the 300 pixels, so the largest offset is 0 and the wheel has no
    // effect.
    EXPECT_FALSE(party::drag_list(v, list, 3, row, -3, true, u, in));
    EXPECT_EQ(v.scroll, 0.0f);
}

TEST(PartyHistory, DatesAreUtcDays) {
    struct Case {
        std::int64_t at;
        const char* text;
    };
    // The second before 1970 must fall on the previous day. Plain integer division rounds towards
    // zero and would put -1 on 01.01, the same day as 0.
    for (const Case& c : {Case{0, "01.01"}, Case{86399, "01.01"}, Case{-1, "31.12"},
                          Case{951782400, "29.02"},   // 2000-02-29 00:00
                          Case{1798761599, "31.12"},  // 2026-12-31 23:59:59
                          Case{1798761600, "01.01"}}) // 2027-01-01 00:00
        EXPECT_EQ(party::day_month(c.at), c.text) << c.at;
}

} // namespace
