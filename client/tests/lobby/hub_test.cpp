// The hub's section list, My Sky, drawing order and carousel input, the
// header's requests, and the rewards preview scenes, on the recording backend.
#include "client/src/kit/typeset.h"
#include "client/src/lobby/hub.h"
#include "client/tests/kit/kit_fixture.h"

#include <algorithm>
#include <vector>

namespace pool_client::hub {
namespace {

using screens::Act;
using screens::Who;
using S = Section;

// A signed-out visitor. The login flag decides how much of the hub they get: without it sections()
// leaves just the four that ByAccount lists first, with it nearly the full row.
Who anon(bool login) {
    Who w;
    w.state = Who::State::Anonymous;
    w.login = login;
    return w;
}
// A signed-in player. The wins given here are the profile's, which sky_of reads when there is no
// rewards board; tests with a board set its own stand.wins instead.
Who member(std::int64_t coins, std::int32_t wins = 0) {
    Who w;
    w.state = Who::State::SignedIn;
    w.nick = "Lena";
    w.flag = "de";
    w.coins = coins;
    w.wins = wins;
    w.rating = 1500;
    w.xp = 120;
    return w;
}

// The lists are compared whole, so order counts as well as membership. Asphalt depends on coins: a
// member with 49 has it, one with 50 does not. Sky needs a signed-in account and comes last, which
// SkyClaimCarriesTheTileCentre relies on. A default Who, whose state is not set here, gets
// neither.
TEST(HubSections, ByAccount) {
    const struct {
        Who who;
        std::vector<S> want;
    } cases[] = {
        {Who{},
         {S::Duel, S::Tours, S::Kids, S::Practice, S::Party, S::Shop, S::Rewards, S::Friends,
          S::Replays}},
        {anon(false), {S::Duel, S::Kids, S::Practice, S::Party}},
        {anon(true),
         {S::Duel, S::Tours, S::Asphalt, S::Kids, S::Practice, S::Party, S::Shop, S::Rewards,
          S::Friends, S::Replays}},
        {member(50),
         {S::Duel, S::Tours, S::Kids, S::Practice, S::Party, S::Shop, S::Rewards, S::Friends,
          S::Replays, S::Sky}},
        {member(49),
         {S::Duel, S::Tours, S::Asphalt, S::Kids, S::Practice, S::Party, S::Shop, S::Rewards,
          S::Friends, S::Replays, S::Sky}},
    };
    for (const auto& c : cases) {
        const SectionList l = sections(c.who);
        EXPECT_EQ(std::vector<S>(l.view().begin(), l.view().end()), c.want);
    }
}

// Seven wins make one full set. Sky holds whether a set can be claimed, the wins shown in the
// current set, and the sets already behind it. With 20 wins and none paid, two sets are full: one
// is shown as 7 and waits to be claimed, the other is counted, giving {true, 7, 1}. Once the only
// full set is paid, 7 wins read {false, 0, 1}.
TEST(HubSky, FromBoardOrProfile) {
    pool_core::rewards::Board none_paid;
    none_paid.stand.wins = 7;
    pool_core::rewards::Board one_paid = none_paid;
    one_paid.sky_paid = 1;
    pool_core::rewards::Board twenty = none_paid;
    twenty.stand.wins = 20;
    EXPECT_EQ(sky_of(member(0), none_paid), (Sky{true, 7, 0}));
    EXPECT_EQ(sky_of(member(0), one_paid), (Sky{false, 0, 1}));
    EXPECT_EQ(sky_of(member(0), twenty), (Sky{true, 7, 1}));
    // Without a rewards record the profile's wins count, and nothing is claimable.
    EXPECT_EQ(sky_of(member(0, 23), std::nullopt), (Sky{false, 2, 3}));
    // A negative win count reads as zero rather than giving a negative remainder or set count.
    EXPECT_EQ(sky_of(member(0, -5), std::nullopt), (Sky{false, 0, 0}));
    // The account is checked before the board: a signed-out visitor gets the empty Sky even when a
    // board with a full set is passed.
    EXPECT_EQ(sky_of(anon(true), none_paid), Sky{});
}

// The centre tile comes last so that it is drawn over its neighbours. Equal distances go lower
// index first: around position 2, tiles 0 and 4 are two away, then 1 and 3, then 2 itself.
TEST(HubVisible, FarthestFirst) {
    const Visible v = visible(11, 2.0f);
    EXPECT_EQ(std::vector<std::size_t>(v.at.begin(), v.at.begin() + v.count),
              (std::vector<std::size_t>{0, 4, 1, 3, 2}));
    // At the end of a four-tile row the list is shorter, so just the first count entries of at are
    // read. Tile 0, three places away, is left out.
    const Visible end = visible(4, 3.0f);
    EXPECT_EQ(std::vector<std::size_t>(end.at.begin(), end.at.begin() + end.count),
              (std::vector<std::size_t>{1, 2, 3}));
}

// Runs the hub one frame at a time. The state member carries over between frames of a test, so a
// press, a drag and a release can be given as separate calls.
class Hub : public kit_test::Kit {
protected:
    screens::Layout layout{852, 393, 852.0f / 40};
    screens::LobbyView lobby;
    HubState state;
    std::optional<pool_core::rewards::Board> board;
    bool banner = false;

    // One hub frame; the pointer at (x, y).
    Act frame(const ui::Input& in, float wheel = 0, Keys keys = {}) {
        Act out;
        hub(out, font(), layout, lobby, board, std::nullopt, 0, banner, state, wheel, in, keys);
        // Empties the recording, so a test that wants to read what was drawn must call hub()
        // itself instead of this helper.
        take();
        return out;
    }
    // Repeats the hub's own layout arithmetic, so a change to the tile geometry there has to be
    // made here and in slot() as well, or the clicks land beside the tiles.
    float centre_y() const {
        // The selected tile's centre for the test window (no banner).
        const float u = layout.u, w = layout.w, h = layout.h;
        // For the 852 by 393 window u is 21.3 and w / 28 is about 30.4, so S is capped at 30, H is
        // 34.5 and yI is 343.5.
        const float S = std::max(u, std::min(w / 28, 30.0f));
        const float H = 1.15f * S;
        const float yI = h - 0.5f * S - H;
        const float N = screens::header_height(w, h, u);
        const float T = std::max(3.2f * u, 1.38f * N + 0.6f * u);
        const float B = std::min(h - 2.4f * u, yI - 0.4f * u);
        const float A = std::max(B - T - 0.8f * u, u);
        // The tile is 1.15 s high. In this window the free height A is the tightest of the three
        // limits, so the tile fills it and the centre comes to T + A / 2.
        const float s = std::min({A / 1.15f, 11 * u, 0.62f * w});
        return T + (A - 1.15f * s) / 2 + 0.575f * s;
    }
    // The distance between the centres of neighbouring tiles, which is also how far the pointer
    // must drag to move pos by one. It uses the same s as centre_y().
    float slot() const {
        const float u = layout.u, w = layout.w, h = layout.h;
        const float S = std::max(u, std::min(w / 28, 30.0f));
        const float yI = h - 0.5f * S - 1.15f * S;
        const float N = screens::header_height(w, h, u);
        const float T = std::max(3.2f * u, 1.38f * N + 0.6f * u);
        const float A = std::max(std::min(h - 2.4f * u, yI - 0.4f * u) - T - 0.8f * u, u);
        const float s = std::min({A / 1.15f, 11 * u, 0.62f * w});
        return 0.7f * u + 0.9f * s;
    }
    // A lone release with the button no longer held. The hub acts on the release, so one such
    // frame is enough for a click.
    static ui::Input click(float x, float y) {
        ui::Input in = at(x, y, false, true);
        return in;
    }
};

TEST_F(Hub, ClampsIndexAndOpensTheCentreTile) {
    lobby.acct = anon(false);
    state.index = 7;
    // Puts the last of the four tiles in the middle at once, so the click below needs no frames of
    // sliding first.
    state.pos = 3;
    frame(nowhere());
    EXPECT_EQ(state.index, 3u);
    const Act a = frame(click(layout.w / 2, centre_y()));
    EXPECT_TRUE(a.is<Act::OpenParty>());
}

TEST_F(Hub, SideTileSelectsThenOpens) {
    lobby.acct = member(49);
    const float x = layout.w / 2 + slot();
    EXPECT_TRUE(frame(click(x, centre_y())).is<Act::None>());
    EXPECT_EQ(state.index, 1u);
    // One second of frames lets the row slide to the new index. The position must then be exactly
    // 1, not merely close to it.
    for (int i = 0; i < 60; ++i) frame(nowhere(), 0, {{}, 1.0 / 60});
    EXPECT_EQ(state.pos, 1.0f);
    EXPECT_TRUE(frame(click(layout.w / 2, centre_y())).is<Act::OpenTours>());
}

TEST_F(Hub, DragSettlesOnTheNearestTileWithoutRequest) {
    lobby.acct = member(100);
    const float x = layout.w / 2, y = centre_y();
    ui::Input press = at(x, y, true);
    // Marks the frame in which the button goes down; the next frame only holds it, which makes the
    // movement a drag.
    press.pressed = true;
    frame(press);
    frame(at(x - 1.6f * slot(), y, true));
    EXPECT_TRUE(state.moved);
    EXPECT_NEAR(state.pos, 1.6f, 1e-4);
    // The release happens over the tiles, yet opens nothing because the pointer has moved.
    // Position 1.6 rounds to tile 2.
    const Act a = frame(click(x - 1.6f * slot(), y));
    EXPECT_TRUE(a.is<Act::None>());
    EXPECT_EQ(state.index, 2u);
}

TEST_F(Hub, WheelAndKeysMoveOneTile) {
    lobby.acct = member(100);
    frame(at(10, 10), -3); // outside the band: nothing
    EXPECT_EQ(state.index, 0u);
    // The size of the wheel step does not matter: -0.2 still moves one whole tile, and a negative
    // value goes forward.
    frame(at(layout.w / 2, centre_y()), -0.2f);
    EXPECT_EQ(state.index, 1u);
    frame(nowhere(), 0, {{1}, 0});
    EXPECT_EQ(state.index, 2u);
    frame(nowhere(), 0, {{-1}, 0});
    EXPECT_EQ(state.index, 1u);
    // Several arrows in one frame all count, in order, each clamped.
    frame(nowhere(), 0, {{1, 1, -1, 1}, 0});
    EXPECT_EQ(state.index, 3u);
    // Starting at 3, the steps give 2, 1, 0, 0, 0 and then 1. Adding them up before clamping would
    // end at 0 instead.
    frame(nowhere(), 0, {{-1, -1, -1, -1, -1, 1}, 0});
    EXPECT_EQ(state.index, 1u);
    // A tile request wins over the wheel's target in the same frame.
    state.pos = 1;
    // The wheel alone would go back to tile 0. With pos at 1 the click meets Tours in the middle,
    // and the index stays there.
    const Act a = frame(click(layout.w / 2, centre_y()), 1);
    EXPECT_TRUE(a.is<Act::OpenTours>());
    EXPECT_EQ(state.index, 1u);
}

TEST_F(Hub, BlockedInputOpensNothing) {
    // A release that dismisses an overlay must not also open the tile below.
    lobby.acct = member(100);
    ui::BLOCKED = true;
    EXPECT_TRUE(frame(click(layout.w / 2, centre_y())).is<Act::None>());
    // The flag is global, so it is put back for the tests that follow. The check above is an
    // EXPECT, which lets this line run even when it fails.
    ui::BLOCKED = false;
}

TEST_F(Hub, SkyClaimCarriesTheTileCentre) {
    lobby.acct = member(100);
    // A claim needs a rewards board. Seven wins with none paid make one full set, so the tile
    // claims instead of opening.
    board.emplace();
    board->stand.wins = 7;
    const SectionList l = sections(lobby.acct);
    state.index = state.pos = static_cast<float>(l.count - 1);
    state.index = l.count - 1;
    const Act a = frame(click(layout.w / 2, centre_y()));
    const auto* c = a.get<Act::Claim>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(std::holds_alternative<pool_core::rewards::Claim::Sky>(c->what.what));
    EXPECT_NEAR(c->x, layout.w / 2, 0.5);
}

TEST_F(Hub, BannerRequestsMirroredInArabic) {
    lobby.acct = member(100);
    banner = true;
    layout = {1280, 720, 32};
    // The banner's row for this window: H is 36.8 and yI is 667.2, so the sweep below clicks along
    // y = 685.6.
    const float S = 32, H = 1.15f * S, yI = 720 - 0.5f * S - H;
    for (int lang : {1, 5}) {
        kit_test::set_lang(lang);
        float consent = -1, details = -1;
        for (float x = 0; x < layout.w; x += 4) {
            const Act a = frame(click(x, yI + H / 2));
            // Keeps the leftmost x that answers; -1 means not found yet. Comparing the two left
            // edges shows which button stands first in each language.
            if (a.is<Act::Consent>() && consent < 0) consent = x;
            if (const auto* p = a.get<Act::OpenPrivacy>(); p && details < 0) {
                EXPECT_EQ(p->anchor, "stats");
                details = x;
            }
        }
        ASSERT_GE(consent, 0) << lang;
        ASSERT_GE(details, 0) << lang;
        if (lang == 5)
            EXPECT_LT(consent, details);
        else
            EXPECT_GT(consent, details);
    }
}

// The Arabic banner's "(Google LLC، الولايات المتحدة)" as drawn, however it
// wraps: read from the right, the pair opens before "Google LLC" and closes
// after "المتحدة", so on screen ")" stands right after "LLC" and "(" right
// before the shaped, reversed "المتحدة", each once.
TEST_F(Hub, ArabicBannerBracketsEncloseTheirWordsAtEverySize) {
    lobby.acct = member(100);
    banner = true;
    kit_test::set_lang(5);
    // Recorded text is in display order, so the expected word is shaped and reversed the same way
    // before it is compared.
    const std::string country =
        std::string(typeset::visual("\u0627\u0644\u0645\u062A\u062D\u062F\u0629").view());
    int split = 0;
    for (float w = 480; w <= 1400; w += 8) {
        layout = {w, 720, std::min(w / 40, 32.0f)};
        Act out;
        // Called directly because frame() would discard the recorded text before texts() can read
        // it. The counts of exactly one below also need nothing left over from the previous width.
        hub(out, font(), layout, lobby, board, std::nullopt, 0, banner, state, 0, nowhere(), {});
        int opens = 0, closes = 0;
        for (const auto& r : texts()) {
            const std::size_t open = r.text.find('('), close = r.text.find(')');
            if (open != std::string::npos) {
                ++opens;
                EXPECT_EQ(r.text.compare(open + 1, country.size(), country), 0) << r.text;
                EXPECT_EQ(r.text.find('(', open + 1), std::string::npos) << r.text;
            }
            if (close != std::string::npos) {
                ++closes;
                // The length check comes first because close is unsigned, and close - 3 would wrap
                // round for a bracket near the start of the run.
                EXPECT_TRUE(close >= 3 && r.text.compare(close - 3, 3, "LLC") == 0) << r.text;
                EXPECT_EQ(r.text.find(')', close + 1), std::string::npos) << r.text;
            }
            // Counts runs holding just one of the two brackets, which happens when the line wraps
            // between them.
            if ((open == std::string::npos) != (close == std::string::npos)) ++split;
        }
        EXPECT_EQ(opens, 1) << w;
        EXPECT_EQ(closes, 1) << w;
    }
    EXPECT_GT(split, 0); // some widths break the line inside the pair
}

TEST(HubSample, Scenes) {
    const struct {
        std::string_view scene;
        std::uint8_t tab;
        std::size_t rows;
        std::uint32_t total;
    } cases[] = {{"quests", 1, 3, 9012},         {"achs", 2, 3, 9012},
                 {"rings", 3, 3, 9012},          {"leaders", 4, 3, 9012},
                 {"leaders_league", 4, 4, 4812}, {"leaders_country", 4, 4, 1204},
                 {"Quests", 0, 3, 9012},         {"", 0, 3, 9012}};
    // Scene names are matched exactly: "Quests" with a capital falls back to tab 0, as the empty
    // name does.
    for (const auto& c : cases) {
        const auto [view, board] = sample(c.scene);
        EXPECT_EQ(view.tab, c.tab) << c.scene;
        ASSERT_TRUE(view.board.board) << c.scene;
        EXPECT_EQ(view.board.board->top.size(), c.rows) << c.scene;
        EXPECT_EQ(view.board.board->total, c.total) << c.scene;
        EXPECT_FALSE(view.board.board->place) << c.scene;
        EXPECT_EQ(board.sky_paid, 1u);
        EXPECT_EQ(board.stand.wins, 12);
    }
    // The world's second player is the country board's third, under a four-letter name.
    const auto world_sample = sample("leaders");
    const auto kz_sample = sample("leaders_country");
    // These are references into the two named samples, which must therefore outlive the
    // comparisons.
    const auto& world = world_sample.first.board.board->top;
    const auto& kz = kz_sample.first.board.board->top;
    EXPECT_EQ(world[1].nick.size(), 4u);
    EXPECT_EQ(kz[2].nick, world[1].nick);
    const auto [loading, _] = sample("leaders_noflag");
    EXPECT_EQ(loading.tab, 4);
    // The country tab with no country known: the scope is still Country, but with an empty code
    // and no board to show.
    EXPECT_FALSE(loading.board.board);
    const auto* country = std::get_if<pool_core::proto::Scope::Country>(&loading.board.scope.v);
    ASSERT_NE(country, nullptr);
    EXPECT_TRUE(country->code.empty());
}

} // namespace
} // namespace pool_client::hub
