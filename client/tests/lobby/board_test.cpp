// The leaderboard's own row, counts, scroll limits and scope tabs; the rewards
// screen's orders and day counts; the top layer's toast life.
#include "client/src/lobby/board.h"
#include "client/src/lobby/hub.h"
#include "client/src/lobby/top.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/sample_lobby.h"

#include <algorithm>
#include <cmath>

namespace pool_client::screens {
namespace {

using pool_core::proto::Leader;
using pool_core::proto::Scope;

pool_core::proto::Board rows(std::initializer_list<const char*> nicks) {
    pool_core::proto::Board b;
    for (const char* n : nicks) b.top.push_back(Leader{n, 1500, 1, 1, "de"});
    return b;
}

TEST(BoardOwnRow, PlaceZeroMarksNothingAndTheNickDecides) {
    pool_core::proto::Board b = rows({"Ana", "Lena", "Marco"});
    EXPECT_EQ(own_row(b, "Lena"), std::nullopt); // no place at all
    b.place = 0;
    EXPECT_EQ(own_row(b, "Ana"), std::nullopt); // would index row −1
    b.place = 2;
    EXPECT_EQ(own_row(b, "Lena"), 1u);
    b.place = 3; // the place's row is someone else: the first row with the nick
    EXPECT_EQ(own_row(b, "Lena"), 1u);
    b.place = 40; // beyond the rows
    EXPECT_EQ(own_row(b, "Marco"), 2u);
    EXPECT_EQ(own_row(b, "Nobody"), std::nullopt);
}

TEST(BoardTexts, TotalsAndPlacesCapped) {
    text::LANG.store(1);
    EXPECT_EQ(players_text(0), "");
    EXPECT_EQ(players_text(99999), "Players: 99\u202F999");
    EXPECT_EQ(players_text(100000), "Players: 100\u202F000+");
    EXPECT_EQ(players_text(2'000'000), "Players: 100\u202F000+");
    EXPECT_EQ(place_text(10000), "10000");
    EXPECT_EQ(place_text(10001), "10\u202F000+");
}

TEST(BoardScroll, StaysWithinTheRows) {
    const float u = 10, pitch = 1.15f * u, view = 10 * u;
    EXPECT_FLOAT_EQ(clamp_scroll(1e6f, 30, pitch, view), 24.5f * u);
    EXPECT_FLOAT_EQ(clamp_scroll(-5, 30, pitch, view), 0);
    EXPECT_FLOAT_EQ(clamp_scroll(50, 5, pitch, view), 0);
}

TEST(BoardScope, ResetAndUsable) {
    Leaders s;
    s.board = rows({"Ana"});
    s.refused = true;
    s.scroll = 40;
    s.asked = 12;
    reset(s, Scope{Scope::League{3}});
    EXPECT_FALSE(s.board);
    EXPECT_FALSE(s.refused);
    EXPECT_EQ(s.scroll, 0);
    EXPECT_EQ(s.asked, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(usable(s.scope));
    EXPECT_FALSE(usable(Scope{Scope::Country{""}}));
    EXPECT_TRUE(usable(Scope{Scope::Country{"kz"}}));
}

class BoardScreen : public kit_test::Kit {};

TEST_F(BoardScreen, LeagueTabStartsAtTheAccountsLeagueAndArrowsStopAtTheEnds) {
    const Layout layout{852, 393, 19.65f};
    Leaders s;
    const BoardWho who{"Lena", "de", 1720, 10, 5, 12};
    // The League segment sits at the right third of the tab bar.
    const float tw =
        std::min(15 * layout.u, std::min(22 * layout.u, layout.w - layout.u) - layout.u);
    const float y = 2.1f * layout.u + 0.3f * layout.u + 0.42f * layout.u;
    const float x = (layout.w - tw) / 2 + tw * 5 / 6;
    board_body(font(), layout, s, who, 0, 1, 2.1f * layout.u, at(x, y, true));
    board_body(font(), layout, s, who, 0, 1, 2.1f * layout.u, at(x, y, false, true));
    const auto* lg = std::get_if<Scope::League>(&s.scope.v);
    ASSERT_TRUE(lg);
    EXPECT_EQ(lg->index, 3);
    // Signed out, a country scope has no code: the hint, never a request.
    Leaders c;
    reset(c, Scope{Scope::Country{""}});
    take();
    board_body(font(), layout, c, std::nullopt, 0, 1, 2.1f * layout.u, nowhere());
    bool hint = false;
    for (const auto& r : texts())
        hint = hint || r.text.find("Sign in to get on") != std::string::npos;
    EXPECT_TRUE(hint);
}

// The wheel scrolls the lists wherever the pointer is, two rows a notch.
TEST_F(BoardScreen, WheelScrollsTheListsWhereverThePointerIs) {
    const Layout layout{852, 393, 19.65f};
    const float u = layout.u;
    Leaders s;
    std::vector<std::string> nicks;
    for (int i = 0; i < 30; ++i) nicks.push_back("Player" + std::to_string(i));
    s.board = pool_core::proto::Board{};
    for (const auto& n : nicks) s.board->top.push_back(Leader{n, 1500, 1, 1, "de"});
    board_body(font(), layout, s, std::nullopt, -1, 1, 2.1f * u, nowhere());
    EXPECT_FLOAT_EQ(s.scroll, 2 * 1.15f * u);

    const std::optional<pool_core::rewards::Board> board = test::sample_board();
    const LobbyView lobby = test::sample_lobby();
    const std::array<std::uint16_t, 21> pts{};
    const hub::RewardsInput ri{board, 12840, 1.0, lobby.acct, pts, std::nullopt};
    hub::RewardsView view;
    view.tab = 2;
    Act out;
    hub::rewards_screen(out, font(), layout, view, ri, -1, nowhere());
    EXPECT_GT(view.scroll, 0);
}

// A reward row in progress has nothing in its button area: its progress bar
// and count run on under the reward to the row's inner right edge. A row with
// a Claim button or the claimed mark keeps them clear of the reward.
TEST_F(BoardScreen, RewardRowBarsReachTheRowsRightEdge) {
    const float a = 50;
    const ui::Rect r{100, 100, 1070, 2.6f * a};
    for (const std::uint8_t state : {0, 1, 2}) {
        hub::Row row;
        row.title = "A week in a row";
        row.note = "7 days in a row with the bonus";
        row.coins = 200;
        row.have = 3;
        row.need = 7;
        row.frac = 3.0f / 7;
        row.icon = 8;
        row.state = state;
        take();
        hub::reward_row(font(), r, row, false, std::nullopt, a, 1, nowhere());
        bool seen = false;
        for (const auto& t : texts())
            if (t.text == "3 / 7") {
                seen = true;
                const float right = t.args[0] + t.args[3];
                if (state == 0)
                    EXPECT_NEAR(right, r.x + r.w - 0.3f * a, 1);
                else
                    EXPECT_LT(right,
                              r.x + r.w - 0.3f * a - std::min(4.8f * a, 0.3f * r.w) - 1.5f * a)
                        << int(state);
            }
        EXPECT_TRUE(seen) << int(state);
    }
}

// A board with something to claim on every counted tab: the bonus, quest 0
// (three games) and achievements 0, 1 and 2 (14 wins, 14 games).
pool_core::rewards::Board claimable_board() {
    pool_core::rewards::Board b = test::sample_board();
    b.played = 3;
    return b;
}

// Each count badge sits on the reading end of its own segment: the top right
// corner, the top left in Arabic where the tabs run from the right.
TEST_F(BoardScreen, RewardsBadgesSitOnTheirOwnTabs) {
    const Layout layout{852, 393, 19.65f};
    const float u = layout.u;
    const std::optional<pool_core::rewards::Board> board = claimable_board();
    const LobbyView lobby = test::sample_lobby();
    const std::array<std::uint16_t, 21> pts{};
    const float Wt = std::min(30 * u, layout.w - u), pad = 0.09f * 1.3f * u;
    const float seg = (Wt - 2 * pad) / 5, x0 = (layout.w - Wt) / 2 + pad;
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        const hub::RewardsInput ri{board, 100, 1.0, lobby.acct, pts, std::nullopt};
        hub::RewardsView view;
        view.tab = 3;
        Act out;
        take();
        hub::rewards_screen(out, font(), layout, view, ri, 0, nowhere());
        std::vector<float> badges;
        for (const auto& r : take())
            if (r.shape == pool_platform::draw::Shape::Poly &&
                std::abs(r.args[3] - 0.442f * u) < 1e-3f &&
                std::abs(r.color.r - 214 / 255.0f) < 1e-3f)
                badges.push_back(r.args[0]);
        std::sort(badges.begin(), badges.end());
        // Bonus, Quests and Achievements carry one; Rings and Leaders none.
        std::vector<float> want;
        for (int tab = 0; tab < 3; ++tab) {
            const int shown = lang == 5 ? 4 - tab : tab;
            const float left = x0 + seg * float(shown);
            want.push_back(lang == 5 ? left + 0.585f * u : left + seg - 0.585f * u);
        }
        std::sort(want.begin(), want.end());
        ASSERT_EQ(badges.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(badges[i], want[i], 0.5f);
    }
}

// Each badge shows its own tab's count: one bonus, two quests (three games
// and a win) and three achievements (14 wins, 14 games), in both directions.
TEST_F(BoardScreen, RewardsBadgesCarryTheirOwnCounts) {
    const Layout layout{852, 393, 19.65f};
    const float u = layout.u;
    std::optional<pool_core::rewards::Board> board = claimable_board();
    board->won = 1;
    const auto split = board->claimable_split();
    ASSERT_EQ((std::array<std::uint32_t, 3>{split.bonus, split.quests, split.achs}),
              (std::array<std::uint32_t, 3>{1, 2, 3}));
    const LobbyView lobby = test::sample_lobby();
    const std::array<std::uint16_t, 21> pts{};
    const float Wt = std::min(30 * u, layout.w - u), pad = 0.09f * 1.3f * u;
    const float seg = (Wt - 2 * pad) / 5, x0 = (layout.w - Wt) / 2 + pad;
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        const hub::RewardsInput ri{board, 100, 1.0, lobby.acct, pts, std::nullopt};
        hub::RewardsView view;
        view.tab = 3;
        Act out;
        take();
        hub::rewards_screen(out, font(), layout, view, ri, 0, nowhere());
        const auto drawn = take();
        std::vector<std::pair<float, float>> badges; // centres
        for (const auto& r : drawn)
            if (r.shape == pool_platform::draw::Shape::Poly &&
                std::abs(r.args[3] - 0.442f * u) < 1e-3f &&
                std::abs(r.color.r - 214 / 255.0f) < 1e-3f)
                badges.emplace_back(r.args[0], r.args[1]);
        ASSERT_EQ(badges.size(), 3u);
        for (const auto& [cx, cy] : badges) {
            int tab = static_cast<int>(std::floor((cx - x0) / seg));
            if (lang == 5) tab = 4 - tab;
            ASSERT_TRUE(tab >= 0 && tab < 3) << cx;
            std::string shown;
            for (const auto& r : drawn)
                if (r.shape == pool_platform::draw::Shape::Text &&
                    std::abs(r.args[0] + r.args[3] / 2 - cx) < 0.3f * u &&
                    std::abs(r.args[1] - cy) < 0.6f * u)
                    shown += r.text;
            EXPECT_EQ(shown, std::to_string(tab + 1)) << "tab " << tab;
        }
    }
}

// A click on a Claim button asks for that reward, from the button's place;
// while a claim is on its way the buttons do nothing.
TEST_F(BoardScreen, RewardsClaimClicks) {
    const Layout layout{852, 393, 19.65f};
    const std::optional<pool_core::rewards::Board> board = claimable_board();
    const LobbyView lobby = test::sample_lobby();
    const std::array<std::uint16_t, 21> pts{};
    using C = pool_core::rewards::Claim;
    struct Case {
        int lang;
        std::uint8_t tab;
        bool claiming;
        std::optional<C> want;
    } cases[] = {
        {1, 0, false, C{C::Bonus{}}},  {5, 0, false, C{C::Bonus{}}}, {1, 1, false, C{C::Quest{0}}},
        {5, 1, false, C{C::Quest{0}}}, {1, 2, false, C{C::Ach{0}}},  {5, 2, false, C{C::Ach{0}}},
        {1, 1, true, std::nullopt},    {1, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lang " << c.lang << " tab " << int(c.tab));
        kit_test::set_lang(c.lang);
        hub::RewardsInput ri{board, 100, 1.0, lobby.acct, pts, std::nullopt};
        ri.claiming = c.claiming;
        hub::RewardsView view;
        view.tab = c.tab;
        Act out;
        take();
        hub::rewards_screen(out, font(), layout, view, ri, 0, nowhere());
        // The first Claim label drawn is the first button's.
        const std::string label(typeset::visual(c.lang == 5 ? "استلام" : "Claim").view());
        std::optional<pool_platform::draw::Record> first;
        for (auto& r : texts())
            if (!first && r.text.find(label) != std::string::npos) first = r;
        ASSERT_TRUE(first);
        const float x = first->args[0] + first->args[3] / 2, y = first->args[1];
        hub::rewards_screen(out, font(), layout, view, ri, 0, at(x, y, false, true));
        if (!c.want) {
            EXPECT_TRUE(out.is<Act::None>());
            continue;
        }
        ASSERT_TRUE(out.is<Act::Claim>());
        const Act::Claim& got = *out.get<Act::Claim>();
        EXPECT_EQ(got.what, *c.want);
        // The coins fly from the button that was pressed.
        EXPECT_NEAR(got.x, x, 1.5f);
    }
}

// The rings tab's grid fits the panel: the last row's points stay inside it.
TEST_F(BoardScreen, RingsGridStaysInsideThePanel) {
    const std::optional<pool_core::rewards::Board> board = test::sample_board();
    const LobbyView lobby = test::sample_lobby();
    const std::array<std::uint16_t, 21> pts{};
    for (const Layout layout : {Layout{1280, 720, 36}, Layout{852, 393, 19.65f},
                                Layout{1600, 700, 35}, Layout{1024, 768, 38.4f}}) {
        const float u = layout.u;
        const float U = u * std::clamp(0.86f * layout.w / (22 * u), 1.0f, 1.4f);
        const float bottom = layout.h - 0.5f * u;
        const hub::RewardsInput ri{board, 12840, 1.0, lobby.acct, pts, std::nullopt};
        hub::RewardsView view;
        view.tab = 3;
        Act out;
        take();
        hub::rewards_screen(out, font(), layout, view, ri, 0, nowhere());
        int points = 0;
        for (const auto& t : texts())
            if (t.text.ends_with("/ 10")) {
                ++points;
                EXPECT_LT(t.args[1], bottom - 0.1f * U) << layout.w << "x" << layout.h;
            }
        EXPECT_EQ(points, 18) << layout.w << "x" << layout.h;
    }
}

TEST(RewardsOrder, ReadyFirstTakenLast) {
    pool_core::rewards::Board b;
    b.stand.wins = 12;     // 0, 1 (games) and 2 reached
    b.stand.rating = 1650; // 5 reached
    b.achs_taken = 1u;     // 0 taken
    const auto order = hub::ach_order(b);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 5);
    EXPECT_EQ(order[3], 3);
    EXPECT_EQ(order[11], 0);
}

TEST(RewardsDays, AWeekJustCompletedShowsSevenDone) {
    pool_core::rewards::Board b;
    b.ready = true;
    EXPECT_EQ(hub::days_done(b), 0u);
    b.streak = 7;
    b.ready = false;
    EXPECT_EQ(hub::days_done(b), 7u);
    b.ready = true;
    EXPECT_EQ(hub::days_done(b), 0u);
    b.streak = 9;
    EXPECT_EQ(hub::days_done(b), 2u);
}

TEST(ToastLife, ClampedBetweenThreeAndEightSeconds) {
    EXPECT_DOUBLE_EQ(toast_life(std::string(20, 'a')), 3.2);
    EXPECT_DOUBLE_EQ(toast_life(std::string(200, 'a')), 8.0);
    EXPECT_DOUBLE_EQ(toast_life(std::string(80, 'a')), 5.0);
    // Characters, not bytes: 80 Cyrillic letters are 160 bytes.
    std::string ru;
    for (int i = 0; i < 80; ++i) ru += "ж";
    EXPECT_DOUBLE_EQ(toast_life(ru), 5.0);
}

} // namespace
} // namespace pool_client::screens
