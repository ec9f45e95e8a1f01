// The match HUD, the break draw and the intro card on the recording backend:
// the texts each state shows, the potted list's pill (an empty list included),
// the plate picks and the sparkle's rays.
#include "client/src/table/hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/src/kit/web.h"
#include "client/src/table/balls.h"
#include "client/src/table/cue_art.h"
#include "client/src/table/fx.h"
#include "client/src/table/play.h"
#include "client/src/table/rps.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"

namespace {

using pool_client::play::Play;
namespace draw = pool_platform::draw;
namespace ui = pool_client::ui;

// The tests share one pattern: empty the recorder, draw one piece of the interface, then read back
// what was recorded. Whatever is left from an earlier draw would be counted with the next one, so
// the order matters.
class Hud : public kit_test::Kit {
protected:
    pool_client::balls::BallArt art; // flat balls: no GL here
    // Taking the recording also empties it, so a second call returns only the texts drawn since
    // the first.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& r : draw::take_recording())
            if (r.shape == draw::Shape::Text) out.push_back(r.text);
        return out;
    }
    // Looks for a piece of text inside each run, so "Pot" is found in "Pot 100" too, and a
    // negative check with a short piece rules out a whole family of labels.
    static bool has(const std::vector<std::string>& t, std::string_view s) {
        return std::any_of(t.begin(), t.end(),
                           [&](const std::string& x) { return x.find(s) != std::string::npos; });
    }
    // Draws at a fixed size and at time 3.0. The first take throws away older records, so the
    // result holds the panels' texts and nothing else.
    std::vector<std::string> hud_of(const Play& p) {
        draw::take_recording();
        const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
        pool_client::hud::panels(kit_test::fonts().main, art, l, p, 3.0);
        return texts();
    }
};

TEST_F(Hud, NamesStakesAndGroups) {
    Play p = *pool_client::play::sample("spread", 12);
    p.table = 65;
    p.stake = 50;
    auto t = hud_of(p);
    EXPECT_TRUE(has(t, "Marina (you)"));
    EXPECT_TRUE(has(t, "Shark_77"));
    EXPECT_FALSE(has(t, "Shark_77 (you)"));
    EXPECT_TRUE(has(t, "solids"));
    EXPECT_TRUE(has(t, "stripes"));
    EXPECT_TRUE(has(t, "Prize: 50"));
    // The same stake of 50 is worded by table: table 65 shows the stake itself as a prize, table
    // 40 a cup of three stakes (150) and table 3 a pot of two (100).
    p.table = 40;
    EXPECT_TRUE(has(hud_of(p), "Cup 150"));
    p.table = 3;
    EXPECT_TRUE(has(hud_of(p), "Pot 100"));
    // A watching client shows both names bare and no middle section.
    p.spectator = true;
    t = hud_of(p);
    EXPECT_TRUE(has(t, "Marina"));
    EXPECT_FALSE(has(t, "(you)"));
    EXPECT_FALSE(has(t, "Pot"));
    // The practice table has only its strip.
    p.practice = true;
    EXPECT_TRUE(hud_of(p).empty());
}

TEST_F(Hud, TurnRingRunsRedInTheLastQuarter) {
    Play p = *pool_client::play::sample("spread", 3);
    // With a 30 s clock started at 0, 27 s are left at time 3. At time 23 only 7 s are left, which
    // is below the 7.5 s that make a quarter.
    p.clock_start = 0;
    p.clock_s = 30;
    const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
    // Counts the records in the warning red, whatever their shape. Colours are floats, so they are
    // matched within a small tolerance, and the tests compare counts with a baseline because other
    // parts of the panel may use the same red.
    const auto reds = [&](double now) {
        draw::take_recording();
        pool_client::hud::panels(kit_test::fonts().main, art, l, p, now);
        std::size_t n = 0;
        for (const auto& r : draw::take_recording())
            n += std::abs(r.color.r - 1.0f) < 1e-3f && std::abs(r.color.g - 0.36f) < 1e-3f &&
                 std::abs(r.color.b - 0.42f) < 1e-3f;
        return n;
    };
    const std::size_t base = reds(3.0); // the opponent's aura capsule may be red too
    EXPECT_GT(reds(23.0), base);        // a quarter left: red
    p.link_down = true;                 // no clock shown: a whole gold ring
    EXPECT_EQ(reds(23.0), base);
}

// A winning shot whose result is held while it rolls has decided the match:
// the shooter's turn ring goes and the status line is no longer the green
// of the own turn, as when the winner is set.
TEST_F(Hud, DecidedWhileTheWinningShotRolls) {
    const pool_platform::Color gold{1.0f, 0.77f, 0.24f, 1}, green{0.31f, 0.82f, 0.545f, 1};
    const auto same = [](const pool_platform::Color& a, const pool_platform::Color& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
               std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
    };
    const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
    struct Seen {
        std::size_t gold = 0;
        bool green = false;
    };
    // Gold is counted over all shapes, since the turn ring is made of several, while green counts
    // only on the text that equals the status line. Green used elsewhere in the panel therefore
    // cannot hide a change of the status colour.
    const auto look = [&](const Play& p) {
        draw::take_recording();
        pool_client::hud::panels(kit_test::fonts().main, art, l, p, 3.0);
        Seen s;
        for (const auto& r : draw::take_recording()) {
            s.gold += same(r.color, gold);
            s.green = s.green ||
                      (r.shape == draw::Shape::Text && r.text == p.status && same(r.color, green));
        }
        return s;
    };
    Play open = *pool_client::play::sample("spread", 3);
    open.status = "Your turn";
    // The checks below mean something only if the ring and the green status are there to lose, so
    // it must be the player's own turn at the start.
    ASSERT_EQ(open.game.turn, open.seat);
    const Seen before = look(open);
    EXPECT_TRUE(before.green);
    // Two ways to reach a decided match: here the winner stands only in the held shot message and
    // the game itself has none, while in the other copy the winner is set in the game and nothing
    // is held.
    Play rolling = open;
    pool_core::proto::Shot shot;
    shot.game = open.game;
    shot.game.winner = open.seat;
    rolling.held.push_back(pool_core::proto::ToClient{shot});
    ASSERT_TRUE(rolling.decided());
    Play won = open;
    won.game.winner = open.seat;
    for (const Play* p : {&rolling, &won}) {
        SCOPED_TRACE(p == &won ? "won" : "rolling");
        const Seen after = look(*p);
        EXPECT_FALSE(after.green);
        EXPECT_LT(after.gold, before.gold); // no turn ring
    }
    // The panel must look the same in both cases, so nothing changes on screen at the moment the
    // held result is applied.
    EXPECT_EQ(look(rolling).gold, look(won).gold);
}

TEST_F(Hud, CaptionPrefersReplayThenStatus) {
    Play p = *pool_client::play::sample("rewatch", 3);
    EXPECT_TRUE(has(hud_of(p), "REPLAY"));
    Play q = *pool_client::play::sample("spread", 3);
    q.status = "Hold on";
    EXPECT_TRUE(has(hud_of(q), "Hold on"));
    // A caption too long for one line is wrapped into several runs.
    q.status = "A very long status line that cannot possibly fit into the middle section";
    const auto t = hud_of(q);
    // The whole sentence is in no single run once it is wrapped, so the search for it fails while
    // its first words are still found.
    EXPECT_FALSE(has(t, q.status));
    EXPECT_TRUE(has(t, "A very"));
}

// "open table" stands centred where the seat's group balls will stand: seven
// of them, or four on a table with the reduced rack.
TEST_F(Hud, OpenTableLabelSitsOverTheComingGroupRow) {
    for (const std::uint8_t table : {3, 66}) {
        SCOPED_TRACE(int(table));
        Play p = *pool_client::play::sample("pots", table);
        // The label is drawn only while the groups are undecided, so a sample with groups would
        // make the test pointless.
        ASSERT_FALSE(p.game.groups);
        const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
        draw::take_recording();
        pool_client::hud::panels(kit_test::fonts().main, art, l, p, 3.0);
        // Horizontal centres of the labels: the left edge in args[0] plus half of the width in
        // args[3].
        std::vector<float> labels;
        for (const auto& r : draw::take_recording())
            if (r.shape == draw::Shape::Text && r.text == "open table")
                labels.push_back(r.args[0] + r.args[3] / 2);
        ASSERT_EQ(labels.size(), 2u);
        // The same match is drawn again with groups, so the label's place can be compared with the
        // balls that replace it. The loop above has already emptied the recorder.
        p.game.groups =
            std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
        pool_client::hud::panels(kit_test::fonts().main, art, l, p, 3.0);
        // Repeats the height of the group row as the panel works it out, because the filter below
        // compares floats for equality. If no shape matched, lo and hi would keep their start
        // values, their middle would be 0 and the comparison with the label would fail.
        const float y2 = l.hud_top + 34.5f * l.unit, mid = l.size.x / 2;
        std::array<float, 2> lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const auto& r : draw::take_recording()) {
            if (r.shape != draw::Shape::Poly || r.args[1] != y2 || r.args[3] != 5.5f * l.unit)
                continue;
            // Polygons left of the middle of the screen belong to side 0, the others to side 1.
            // The outermost centres of a side give the middle of its row.
            const std::size_t side = r.args[0] < mid ? 0 : 1;
            lo[side] = std::min(lo[side], r.args[0]);
            hi[side] = std::max(hi[side], r.args[0]);
        }
        // Puts the left label first, so that the index matches the side whatever order they were
        // drawn in.
        std::sort(labels.begin(), labels.end());
        for (std::size_t side = 0; side < 2; ++side)
            EXPECT_NEAR(labels[side], (lo[side] + hi[side]) / 2, 0.5f) << side;
    }
}

TEST_F(Hud, PottedListEmptyAndFull) {
    // No balls: the pill holds the text alone and no radius is worked out.
    const auto [w0, r0] = pool_client::hud::pill(50, 0, 19.65f, 2.0f);
    EXPECT_FLOAT_EQ(w0, 1.2f * 19.65f + 50);
    EXPECT_EQ(r0, 0.0f);
    // Many balls on a small table: the radius stops at 0.2 F.
    const auto [w1, r1] = pool_client::hud::pill(50, 15, 19.65f, 0.5f);
    EXPECT_FLOAT_EQ(r1, 0.2f * 19.65f);
    // The width is capped at 0.8 of the table's length of 254 at scale 0.5, which gives 101.6.
    EXPECT_FLOAT_EQ(w1, 0.8f * 254 * 0.5f);
    const auto [w2, r2] = pool_client::hud::pill(50, 2, 19.65f, 2.0f);
    // With only two balls there is room to spare, so the radius stops at its upper limit of half
    // the font size, 9.825.
    EXPECT_FLOAT_EQ(r2, 0.5f * 19.65f);
    EXPECT_TRUE(std::isfinite(w2));

    Play p = *pool_client::play::sample("spread", 3);
    const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
    p.last_pots.clear();
    // Half a second before the first draw, so the list is still up at 3.0; at 7.0 it is 4.5 s old.
    p.last_pots_at = 2.5;
    draw::take_recording();
    pool_client::hud::potted(kit_test::fonts().main, art, l, p, 3.0);
    auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], "Nothing potted");
    p.last_pots = {3, 11};
    pool_client::hud::potted(kit_test::fonts().main, art, l, p, 3.0);
    t = texts();
    EXPECT_TRUE(has(t, "Potted:"));
    EXPECT_FALSE(has(t, "Nothing potted"));
    // Gone after four seconds.
    pool_client::hud::potted(kit_test::fonts().main, art, l, p, 7.0);
    EXPECT_TRUE(texts().empty());
}

TEST_F(Hud, BreakDrawStagesAndOnePick) {
    using pool_client::rps::RpsView;
    const double now = 10;
    // The overlay draws and reads the input in one call, so the picked hand and the texts come
    // back together. Without an input argument the pointer does nothing, and the hand stays empty.
    const auto shown = [&](const RpsView& v, const ui::Input& in = {}) {
        draw::take_recording();
        const auto hand =
            pool_client::rps::overlay(kit_test::fonts().main, 19.65f, 852, 393, v, in, now);
        return std::pair{hand, texts()};
    };
    auto [h0, t0] = shown(RpsView::sample("fresh", now));
    EXPECT_FALSE(h0);
    EXPECT_TRUE(has(t0, "Who breaks?"));
    EXPECT_TRUE(has(t0, "Pick rock, scissors or paper"));
    EXPECT_TRUE(has(t0, "7")); // ten seconds from three seconds ago
    EXPECT_TRUE(has(shown(RpsView::sample("wait", now)).second, "Waiting for your opponent"));
    EXPECT_TRUE(has(shown(RpsView::sample("won", now)).second, "You break"));
    EXPECT_TRUE(has(shown(RpsView::sample("tie", now)).second, "A draw — again!"));
    const auto lost = shown(RpsView::sample("lost", now)).second;
    EXPECT_TRUE(has(lost, "Tomás breaks"));
    EXPECT_TRUE(has(lost, "Time ran out"));
    // 2.5 s left shows 3.
    RpsView late = RpsView::sample("fresh", now);
    late.deadline = now + 2.5;
    EXPECT_TRUE(has(shown(late).second, "3"));

    // A release over the middle plate picks scissors; once picked, nothing.
    const float u = 19.65f;
    // These lines repeat the overlay's layout to find the middle plate. Here (393 - 11.79) /
    // 220.08 is about 1.73 and is cut to 1.5, so k is 29.475, cw 176.85 and ps 76.635. The height
    // comes to about 326 and the row of plates starts at about 228, so the pointer lands at (426,
    // 266.4). A change of the overlay's proportions must be made here too.
    const float k = u * std::clamp((393 - 0.6f * u) / (11.2f * u), 0.6f, 1.5f);
    const float cw = std::min(6 * k, 0.42f * 852 - 1.6f * k);
    const float ps = std::min(2.6f * k, (0.86f * 852 - 0.8f * k) / 3);
    const float height =
        0.5f * k + 0.7f * k + 0.8f * cw + 0.6f * k + 1.1f * ps + 0.45f * k + 0.55f * k + 0.6f * k;
    const float row = std::max((393 - height) / 2, 0.0f) + 1.2f * k + 0.8f * cw + 0.6f * k;
    ui::Input in;
    // Press and release are at the same point, so the tap both starts and ends on the plate.
    in.pointer = in.press_at = {426, row + ps / 2};
    in.released = true;
    EXPECT_EQ(shown(RpsView::sample("fresh", now), in).first, std::optional<std::uint8_t>(1));
    EXPECT_FALSE(shown(RpsView::sample("wait", now), in).first);
    // While input is blocked, the release that picked scissors above picks nothing.
    ui::BLOCKED = true;
    EXPECT_FALSE(shown(RpsView::sample("fresh", now), in).first);
}

TEST_F(Hud, IntroTextsAndFlights) {
    pool_client::fx::Intro card;
    card.names = {"Ann", "Bob"};
    card.ratings = {0, 1500};
    card.start = 0;
    const auto at = [&](const pool_client::fx::Intro& c, double now) {
        draw::take_recording();
        c.draw(kit_test::fonts().main, 19.65f, 852, 393, now);
        return texts();
    };
    auto t = at(card, 1.0);
    EXPECT_TRUE(has(t, "Friendly game"));
    EXPECT_TRUE(has(t, "You break"));
    EXPECT_TRUE(has(t, "opponent · 1500"));
    EXPECT_FALSE(has(t, "Pot"));
    EXPECT_TRUE(at(card, 1.95).empty()); // a friendly card lasts 1.9 s
    card.stake = 100;
    card.prize = 200;
    card.breaker = 1;
    // Time 2.0 is past the 1.9 s of a friendly card, but with a stake the card lasts 2.7 s, so it
    // is still drawn here.
    t = at(card, 2.0);
    EXPECT_TRUE(has(t, "Pot 200"));
    EXPECT_TRUE(has(t, "Bob breaks"));
    card.prize_kind = 1;
    EXPECT_TRUE(has(at(card, 2.0), "Cup 200"));
    card.head = "Hall";
    EXPECT_EQ(*pool_client::fx::Intro::with_bout(card, 2).head, "Hall · Bout 2 of 3");

    const pool_client::fx::Flight f{{0, 0}, {100, 0}, 0, 6};
    draw::take_recording();
    f.draw(5, 0.5);
    EXPECT_FALSE(draw::take_recording().empty());
    f.draw(5, 1.03); // 0.055 * 5 + 0.75 after the start every coin has landed
    EXPECT_TRUE(draw::take_recording().empty());
}

TEST_F(Hud, ClothPrintAndSixSevenChase) {
    Play p = *pool_client::play::sample("spread", 3);
    const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
    const auto frame = [&](double now) {
        draw::take_recording();
        pool_client::view::draw_play(kit_test::fonts().main, art, {}, l, p, now);
        return draw::take_recording();
    };
    const auto texts_of = [](const std::vector<draw::Record>& rec) {
        std::vector<std::string> out;
        for (const auto& r : rec)
            if (r.shape == draw::Shape::Text) out.push_back(r.text);
        return out;
    };
    const auto plain = texts_of(frame(3.0));
    EXPECT_TRUE(has(plain, "VORLANE"));
    // Under the logo the maker's site name, letter by letter, highlight then print.
    std::string letters;
    // Joins all runs in drawing order. The name is drawn once as highlight and once as print, so
    // it must appear twice in a row; drawing both layers letter by letter in turn would double the
    // letters instead and fail.
    for (const std::string& t : plain) letters += t;
    EXPECT_NE(letters.find(pool_client::web::cloth_name() + pool_client::web::cloth_name()),
              std::string::npos);
    // The street table: names of 3 and 4 bytes pick chalk lines 3 and 0.
    p.table = 65;
    p.names = {"Ann", "Bobo"};
    auto t = texts_of(frame(3.0));
    EXPECT_FALSE(has(t, "VORLANE"));
    EXPECT_TRUE(has(t, pool_client::text::chalk_dream4()));
    EXPECT_TRUE(has(t, pool_client::text::chalk_dream1()));
    // The chase: 48 coloured pieces while it runs, none after.
    const float w = std::max(0.22f * l.font, 3.0f);
    const auto pieces = [&](const std::vector<draw::Record>& rec) {
        std::size_t n = 0;
        for (const auto& r : rec) n += r.shape == draw::Shape::Line && r.args[4] == w;
        return n;
    };
    p.trends.egg_until = 5.0;
    EXPECT_EQ(pieces(frame(3.0)), 48u);
    EXPECT_EQ(pieces(frame(5.5)), 0u);
}

TEST_F(Hud, CoachRingsComeBeforeTheShotControls) {
    Play p = *pool_client::play::sample("spread", 3);
    p.power = 0;
    const auto l = pool_client::view::Layout::build(852, 393, {true, 4.2f, 15});
    const auto frame = [&] {
        draw::take_recording();
        pool_client::view::draw_play(kit_test::fonts().main, art, {}, l, p, 3.0);
        return draw::take_recording();
    };
    frame(); // settles the controls' fade
    // Taken after the fade has settled, so the only difference from the coached frame is what the
    // coach adds.
    const auto plain = frame();
    // Finds the lowest numbered ball still on the table; slot 0 is the cue ball and is skipped.
    std::uint8_t ball = 1;
    while (!p.game.balls[ball]) ++ball;
    p.coach.steps = {
        pool_client::coach::Step{pool_client::coach::Lesson::OwnGroup, {ball}, {}, false, false}};
    p.coach.start = 2.0;
    const auto coached = frame();
    ASSERT_GT(coached.size(), plain.size());
    // Counts the records both frames share from the start. The first difference is where the coach
    // began to draw, so rings is the index of its first shape.
    std::size_t rings = 0;
    // Shape, text and number of vertices are enough to spot an inserted record; positions are not
    // compared.
    while (rings < plain.size() && plain[rings].shape == coached[rings].shape &&
           plain[rings].text == coached[rings].text &&
           plain[rings].vertices.size() == coached[rings].vertices.size())
        ++rings;
    const auto power = std::find_if(coached.begin(), coached.end(), [](const draw::Record& r) {
        return r.shape == draw::Shape::Text && r.text == "POWER";
    });
    ASSERT_NE(power, coached.end());
    // Records are in drawing order, so a smaller index means the rings lie beneath the controls
    // and cannot cover them.
    EXPECT_LT(rings, std::size_t(power - coached.begin()));
    // The controls speak the interface language.
    kit_test::set_lang(2);
    const auto zh = frame();
    for (const std::string_view want : {"力度", "旋转", "微调", "下拉"})
        EXPECT_TRUE(std::any_of(zh.begin(), zh.end(), [&](const draw::Record& r) {
            return r.shape == draw::Shape::Text && r.text == want;
        })) << want;
}

TEST_F(Hud, SparkleRaysAndTransparency) {
    draw::take_recording();
    // At an opacity of 0.01 nothing is drawn at all, instead of shapes too faint to see.
    pool_client::cue_art::sparkle(10, 20, 5, 0, {1, 1, 1, 0.01f});
    EXPECT_TRUE(draw::take_recording().empty());
    pool_client::cue_art::sparkle(10, 20, 5, 0, {1, 1, 1, 1});
    const auto r = draw::take_recording();
    ASSERT_EQ(r.size(), 5u);
    // The first ray points along +x, the second down the screen.
    const auto tip = [&](std::size_t i) { return r[i].vertices.at(2); };
    EXPECT_NEAR(tip(0).x, 15, 1e-4);
    EXPECT_NEAR(tip(0).y, 20, 1e-4);
    EXPECT_NEAR(tip(1).x, 10, 1e-4);
    EXPECT_NEAR(tip(1).y, 25, 1e-4);
}

} // namespace
