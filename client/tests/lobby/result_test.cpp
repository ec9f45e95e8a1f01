#include "client/src/lobby/result.h"

#include "client/tests/kit/kit_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace screens = pool_client::screens;
using screens::Act;
using screens::ResultRecord;
using screens::ResultView;
namespace draw = pool_platform::draw;

const screens::Layout LAYOUT{852, 393, 24};

TEST(ResultMap, RivalMainStateAndCup) {
    ResultRecord r;
    EXPECT_EQ(screens::result_view(r).rival_note, 2);
    r.rival = ResultRecord::Rival{3, 4, true};
    EXPECT_EQ(screens::result_view(r).rival_note, 1);
    r.rival->unrated = false;
    const ResultView v = screens::result_view(r);
    EXPECT_EQ(v.rival_note, 0);
    EXPECT_EQ(v.h2h_wins, 3u);
    EXPECT_EQ(v.h2h_losses, 4u);
    for (std::uint8_t m : {0, 1, 2}) {
        r.main_state = m;
        EXPECT_EQ(screens::result_view(r).again, m);
    }
    const std::uint8_t cups[][2] = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& c : cups) {
        r.cup_stage = c[0];
        EXPECT_EQ(screens::result_view(r).cup, c[1]);
    }
    r.awaiting_coins = true;
    EXPECT_TRUE(screens::result_view(r).counting);
    r.coins = 100;
    EXPECT_FALSE(screens::result_view(r).counting);
}

TEST(ResultMap, SignedChange) {
    EXPECT_EQ(screens::signed_change(0), "+0");
    EXPECT_EQ(screens::signed_change(15), "+15");
    EXPECT_EQ(screens::signed_change(-12), "\u221212");
}

TEST(ResultGeom, HeightsAndTopBar) {
    const auto base = screens::result_geom(LAYOUT, false, false, false);
    EXPECT_FLOAT_EQ(base.card.h, 9 * 24.0f);
    EXPECT_FLOAT_EQ(screens::result_geom(LAYOUT, true, true, true).card.h,
                    (10.6f + 3.3f + 0.6f) * 24.0f);
    EXPECT_FLOAT_EQ(base.card.w, 14 * 24.0f);
    EXPECT_FLOAT_EQ(screens::result_geom({400, 393, 24}, false, false, false).card.w, 0.62f * 400);
    // A short window never lifts the card under the top bar.
    const auto tight = screens::result_geom({852, 100, 24}, true, true, false);
    EXPECT_FLOAT_EQ(tight.card.y, 2.2f * 24 + 1.1875f * 24);
}

class Result : public kit_test::Kit {};

TEST_F(Result, LinesAndButtons) {
    ResultView v;
    v.title = "Victory!";
    v.again_label = "Play again";
    v.coins = 0;
    v.rated = true;
    v.rating = 1500;
    v.rating_change = -12;
    v.rival_note = 2;
    v.again = 0;
    v.now = v.since + 1;
    Act out;
    screens::result(out, font(), LAYOUT, v, nowhere());
    std::string s = drawn_text();
    EXPECT_NE(s.find("Stake refunded"), std::string::npos);
    EXPECT_NE(s.find("Rating 1500 · \u221212"), std::string::npos);
    EXPECT_EQ(s.find("Head-to-head"), std::string::npos);

    // The disabled play-again button gives nothing; Menu gives Back.
    const auto g = screens::result_geom(LAYOUT, false, false, false);
    const float cx = g.card.x + g.card.w / 2, y = g.card.y + g.buttons_dy + 12;
    screens::result(out, font(), LAYOUT, v, at(cx - 60, y, false, true));
    EXPECT_TRUE(out.is<Act::None>());
    screens::result(out, font(), LAYOUT, v, at(cx + 60, y, false, true));
    EXPECT_TRUE(out.is<Act::Back>());

    // The rival asks and the controls fill the row: no Menu button at all.
    v.again = 2;
    v.rematch = {3, 4, false, false, false, 500};
    take();
    screens::result(out, font(), LAYOUT, v, at(cx + 60, y, false, true));
    s = drawn_text();
    EXPECT_EQ(s.find("Menu"), std::string::npos);
    EXPECT_TRUE(out.is<Act::RematchAnswer>());

    // A finished cup run: only Bracket and Menu.
    v.again = 1;
    v.cup = 1;
    screens::result(out, font(), LAYOUT, v, at(cx - 60, y, false, true));
    EXPECT_TRUE(out.is<Act::OpenBracket>());
    take();
}

// A guest's card after a match at the street table: the winner's portrait,
// nothing settled, and the sign-in note where the coins would stand.
ResultView guest() {
    ResultView v;
    v.title = "Victory!";
    v.line = "Street";
    v.again_label = "Play again";
    v.portrait = screens::Portrait{"", "Lena", "de", 0};
    v.aura = screens::Aura{12, std::nullopt};
    v.sign_in_note = true;
    v.won = true;
    v.again = 1;
    v.replay = true;
    v.now = v.since + 2;
    return v;
}

// The note is content of the card: the card keeps its full height, so no
// button of the main row meets the note's box, and the row answers below it.
TEST_F(Result, GuestSignInNoteStandsClearOfTheButtons) {
    const ResultView v = guest();
    Act out;
    take();
    screens::result(out, font(), LAYOUT, v, nowhere());
    const draw::Record* note = nullptr;
    std::vector<draw::Record> runs = texts();
    for (const draw::Record& r : runs)
        if (r.text.find("Sign in to play") != std::string::npos) note = &r;
    ASSERT_NE(note, nullptr);
    // The line's box: from its left to its width, a size above the baseline
    // and the descenders below it.
    const float x0 = note->args[0], x1 = x0 + note->args[3];
    const float y0 = note->args[1] - note->args[2], y1 = note->args[1] + 0.3f * note->args[2];
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 4; ++j) {
            const float px = x0 + (x1 - x0) * float(i) / 16, py = y0 + (y1 - y0) * float(j) / 4;
            screens::result(out, font(), LAYOUT, v, at(px, py, false, true));
            EXPECT_TRUE(out.is<Act::None>()) << px << ", " << py;
        }
    const auto g = screens::result_geom(LAYOUT, false, true, false);
    EXPECT_GT(g.card.y + g.buttons_dy, y1);
    const float cx = g.card.x + g.card.w / 2, y = g.card.y + g.buttons_dy + 12;
    screens::result(out, font(), LAYOUT, v, at(cx + 60, y, false, true));
    EXPECT_TRUE(out.is<Act::Back>());
    screens::result(out, font(), LAYOUT, v, at(cx - 60, y, false, true));
    EXPECT_TRUE(out.is<Act::Quick>());
    take();
}

// In Arabic the small buttons under the card read from the right as the main
// row does: the friend button at the right, Replay at the left, each drawn
// and answering there, and neither answering at its place in English.
TEST_F(Result, SmallButtonsReadFromTheRightInArabic) {
    ResultView v;
    v.title = "Victory!";
    v.again = 1;
    v.replay = true;
    v.add_friend = 1;
    v.now = v.since + 1;
    const auto g = screens::result_geom(LAYOUT, false, false, false);
    const float cx = g.card.x + g.card.w / 2, top = g.card.y + g.card.h + 0.35f * 24;
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        const bool rtl = lang == 5;
        Act out;
        take();
        screens::result(out, font(), LAYOUT, v, nowhere());
        // The friend label is drawn first, Replay's after it.
        std::vector<float> xs;
        for (const draw::Record& r : texts())
            if (r.args[1] > top && r.args[1] < top + 1.05f * 24) xs.push_back(r.args[0]);
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_EQ(xs[0] > cx, rtl);
        EXPECT_EQ(xs[1] > cx, !rtl);
        screens::result(out, font(), LAYOUT, v, at(cx + 80, top + 12, false, true));
        EXPECT_EQ(out.is<Act::AddRival>(), rtl);
        EXPECT_EQ(out.is<Act::ReplayGame>(), !rtl);
        screens::result(out, font(), LAYOUT, v, at(cx - 80, top + 12, false, true));
        EXPECT_EQ(out.is<Act::AddRival>(), !rtl);
        EXPECT_EQ(out.is<Act::ReplayGame>(), rtl);
    }
    take();
}

// The winner's portrait: a gold ring from r + 0.16u outward by 0.12u round
// the photo, and the winner's avatar frame around it.
TEST_F(Result, PortraitRingAndFrame) {
    const float u = 24, r = 1.25f * u;
    ResultView v;
    v.title = "Victory!";
    v.coins = 100; // something settles: the full-height card
    v.won = true;
    v.now = v.since + 5;
    const auto g = screens::result_geom(LAYOUT, false, true, false);
    const float cx = g.card.x + g.card.w / 2, cy = g.card.y + 1.85f * u;
    const auto textured = [&](std::uint8_t frame) {
        v.portrait = screens::Portrait{"", "Lena", "de", frame};
        take();
        Act out;
        screens::result(out, font(), LAYOUT, v, nowhere());
        int n = 0;
        bool ring = false;
        for (const auto& rec : take()) {
            n += rec.texture != 0;
            if (rec.vertices.size() < 40) continue;
            float lo = 1e9f, hi = 0;
            for (const auto& p : rec.vertices) {
                const float d = std::hypot(p.x - cx, p.y - cy);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            ring = ring || (std::fabs(lo - (r + 0.16f * u)) < 0.05f &&
                            std::fabs(hi - (r + 0.28f * u)) < 0.05f);
        }
        EXPECT_TRUE(ring) << int(frame);
        return n;
    };
    EXPECT_GT(textured(3), textured(0));
}

// The rematch offer beside Menu: the word and its stake stand whole between
// the stake arrows, shrunk at most, never cut, in every language and at
// window sizes wide, square, tall and small (on a large screen the usual
// least size of a shrunk label would cut it), for the cheapest and the
// dearest stake of the family.
TEST_F(Result, RematchOfferFitsWholeBesideMenu) {
    constexpr std::string_view WORDS[] = {"Реванш",   "Rematch",  "再战",
                                          "Revancha", "Revanche", "مباراة ثأرية"};
    const std::pair<float, float> sizes[] = {{852, 393},   {1024, 768}, {1280, 720}, {1920, 1080},
                                             {3840, 2160}, {2400, 600}, {600, 600},  {393, 852}};
    for (const int lang : {0, 1, 2, 3, 4, 5}) {
        kit_test::set_lang(lang);
        for (const auto& [w, h] : sizes) {
            draw::end_recording();
            draw::begin_recording(w, h);
            // The lobby unit the controller lays the card out in.
            const float u = std::clamp(std::min(w, h) / 20, 14.0f, 60.0f), bh = 1.3f * u;
            const screens::Layout l{w, h, u};
            for (const std::uint8_t table : {0, 19}) {
                const std::int64_t stake = table == 0 ? 50 : 250000;
                SCOPED_TRACE(testing::Message()
                             << "lang " << lang << ", " << w << " x " << h << ", " << stake);
                ResultView v;
                v.title = "Defeat";
                v.again = 2;
                v.rematch = {1, table, true, true, true, stake};
                v.now = v.since + 1;
                Act out;
                take();
                screens::result(out, font(), l, v, nowhere());
                const auto g = screens::result_geom(l, false, false, false);
                const float top = g.card.y + g.buttons_dy, foot = top + bh;
                // The arrows' chevrons give their centres; the plate lies between.
                std::vector<float> arrows;
                std::vector<draw::Record> runs;
                for (draw::Record& r : take()) {
                    if (r.shape == draw::Shape::Line && r.args[1] > top && r.args[1] < foot)
                        arrows.push_back((r.args[0] + r.args[2]) / 2);
                    if (r.shape == draw::Shape::Text && r.args[1] > top && r.args[1] < foot)
                        runs.push_back(std::move(r));
                }
                ASSERT_EQ(arrows.size(), 4u);
                const auto [lo, hi] = std::minmax_element(arrows.begin(), arrows.end());
                const float x0 = *lo + bh / 2 + 0.2f * u, x1 = *hi - bh / 2 - 0.2f * u;
                std::sort(runs.begin(), runs.end(),
                          [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
                std::string label;
                for (const draw::Record& r : runs) {
                    EXPECT_EQ(r.text.find("…"), std::string::npos) << r.text;
                    const float mid = r.args[0] + r.args[3] / 2;
                    if (mid < *lo || mid > *hi) continue; // Menu's
                    label += r.text;
                    EXPECT_GE(r.args[0], x0) << r.text;
                    EXPECT_LE(r.args[0] + r.args[3], x1) << r.text;
                }
                const std::string whole = pool_client::text::fill(
                    "{} · {}", {WORDS[lang], pool_client::ui::coins_text(stake)});
                EXPECT_EQ(label, pool_client::typeset::visual(whole).view());
            }
        }
    }
    take();
}

// A note shown over the card keeps off its coins, rating, head-to-head and
// wallet lines, with or without the winner's portrait and at one to three
// lines: above the card where it fits, else over the title, inside the window.
// The card stands at the middle of the window or lower, so none is left
// below it when none is left above.
TEST_F(Result, NoteKeepsOffTheFigures) {
    // Only a window too short for any real use, the unit no longer
    // shrinking, leaves no room above.
    const std::pair<float, float> sizes[] = {{852, 393},  {900, 640},  {1280, 720}, {393, 852},
                                             {2400, 600}, {1600, 450}, {420, 200}};
    int off = 0, over = 0;
    for (const auto& [w, h] : sizes) {
        draw::end_recording();
        draw::begin_recording(w, h);
        const float u = std::clamp(std::min(w, h) / 20, 14.0f, 60.0f);
        const screens::Layout l{w, h, u};
        for (const bool portrait : {false, true}) {
            ResultView v;
            v.title = "Victory!";
            v.coins = 50;
            v.wallet = 12840;
            v.show_wallet = true;
            v.rated = true;
            v.rating = 1583;
            v.rating_change = 14;
            v.rival_note = 0;
            v.h2h_wins = 3;
            v.h2h_losses = 2;
            v.again = 1;
            v.rematch = {1, 5, true, true, true, 500};
            v.replay = true;
            v.add_friend = 1;
            if (portrait) v.portrait = screens::Portrait{"", "Lena", "de", 0};
            v.now = v.since + 2;
            Act out;
            take();
            screens::result(out, font(), l, v, nowhere());
            const auto g = screens::result_geom(l, true, portrait, true);
            std::vector<std::pair<float, float>> figures; // each line's top and foot
            for (const draw::Record& r : texts()) {
                const float top = r.args[1] - r.args[2], foot = r.args[1] + 0.3f * r.args[2];
                if ((top + foot) / 2 > g.coins_at.y - 0.6f * u && top < g.wallet.y + g.wallet.h)
                    figures.emplace_back(top, foot);
            }
            ASSERT_GE(figures.size(), 4u);
            for (const int lines : {1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << w << " x " << h << ", portrait " << portrait
                                                << ", lines " << lines);
                const float nh = (1.3f + 0.68f * float(lines - 1)) * u;
                const float y = screens::result_note_y(l, v, nh);
                const float top = y - nh / 2, foot = y + nh / 2;
                EXPECT_GE(top, 0);
                EXPECT_LE(foot, h);
                for (const auto& [t, f] : figures) EXPECT_TRUE(foot <= t || top >= f);
                (foot <= g.card.y ? off : over)++;
            }
        }
    }
    // Both places are taken somewhere in the table.
    EXPECT_GT(off, 0);
    EXPECT_GT(over, 0);
    take();
}

// Every change on the card reads with its sign on the left of its digits, in
// a left-to-right language and in Arabic alike: coins, rating and aura, lost
// and won. No aura reads "0 AURA" with no sign, while an unchanged rating
// keeps its "+0". A run's text is in display order, the order its glyphs are
// laid from the left.
TEST_F(Result, ChangesReadSignFirstInEveryDirection) {
    struct Case {
        std::int64_t coins;
        std::int32_t rating_change;
        std::int64_t aura;
        std::vector<std::string_view> reads;
        std::vector<std::string_view> not_so;
    };
    const Case cases[] = {
        {-50,
         -9,
         -900,
         {"\u221250", "\u22129", "\u2212900 AURA"},
         {"50\u2212", "9\u2212", "AURA \u2212"}},
        {1000, 15, 1200, {"+1\u202F000", "+15", "+1.2K AURA"}, {"000+", "15+", "AURA +"}},
        {300, 0, 0, {"+300", "+0", "0 AURA"}, {"+0 AURA", "\u22120 AURA", "AURA 0", "0+"}},
    };
    for (const int lang : {1, 5}) {
        kit_test::set_lang(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "lang " << lang << ", coins " << c.coins);
            ResultView v;
            v.title = "Defeat";
            v.coins = c.coins;
            v.rated = true;
            v.rating = 1191;
            v.rating_change = c.rating_change;
            v.rival_note = 0;
            v.aura = screens::Aura{c.aura, 1500};
            v.now = v.since + 1;
            Act out;
            take();
            screens::result(out, font(), LAYOUT, v, nowhere());
            // Each line's runs from the left, a run of another face included.
            std::vector<draw::Record> runs = texts();
            std::sort(runs.begin(), runs.end(), [](const draw::Record& a, const draw::Record& b) {
                return a.args[1] != b.args[1] ? a.args[1] < b.args[1] : a.args[0] < b.args[0];
            });
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (i == 0 || runs[i].args[1] != runs[i - 1].args[1]) lines.emplace_back();
                lines.back() += runs[i].text;
            }
            const auto shown = [&](std::string_view t) {
                return std::any_of(lines.begin(), lines.end(), [t](const std::string& l) {
                    return l.find(t) != std::string::npos;
                });
            };
            for (std::string_view t : c.reads) EXPECT_TRUE(shown(t)) << t;
            for (std::string_view t : c.not_so) EXPECT_FALSE(shown(t)) << t;
        }
    }
    take();
}

} // namespace
