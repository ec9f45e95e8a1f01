#include "client/src/kit/parts.h"
#include "client/src/social/halls_screen.h"
#include "client/tests/kit/kit_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pool_client {
namespace {

using namespace halls_screen;
namespace draw = pool_platform::draw;

TEST(HallsScreen, GeomKeepsCardsInTheAreaAndCentresRows) {
    for (std::size_t n : {1u, 2u, 3u, 5u}) {
        const HallGeom g = hall_geom({1280, 720, 36, n, false, 0, 0, true, false});
        ASSERT_EQ(g.cards.size(), n);
        const auto& last = g.cards.back();
        EXPECT_GE(g.cards.front().y, g.area.y - 1e-3) << n;
        EXPECT_LE(last.y + last.h, g.area.y + g.area.h + 1e-3) << n;
        EXPECT_LE(last.w, 2.2f * last.h + 1e-3) << n;
        // The last row is centred on the screen.
        float left = last.x;
        for (const auto& c : g.cards)
            if (c.y == last.y) left = std::min(left, c.x);
        EXPECT_NEAR(left + last.x + last.w, 1280, 1e-2) << n;
        EXPECT_LE(g.area.y + g.area.h, g.fees[0].y) << n;
    }
}

TEST(HallsScreen, PlayGroupMovesUpWhenTheRowIsFull) {
    const HallGeom wide = hall_geom({1600, 900, 45, 3, true, 200, 200, false, false});
    EXPECT_FLOAT_EQ(wide.play.y, wide.squares[0].y + wide.squares[0].h / 2 - 0.725f * 45);
    EXPECT_GE(wide.create.x, wide.back.x + wide.back.w + 0.4f * 45 - 1e-3);
    const HallGeom narrow = hall_geom({500, 800, 25, 3, true, 200, 200, false, false});
    EXPECT_LT(narrow.play.y + narrow.play.h, narrow.squares[0].y);
    EXPECT_LE(narrow.join.x + narrow.join.w - narrow.create.x, 500 - 25 + 1e-2);
}

// A card keeps at most three lines of its rule, so each rule has to fit its
// card whole; where a window leaves no room, the cut is marked.
class HallCards : public kit_test::Kit {};

std::string without_spaces(std::string_view s) {
    std::string out(s);
    std::erase(out, ' ');
    return out;
}

// Each card's dim lines, joined, read as its whole rule: every hall, both
// kids cards, the street for a signed-in and an anonymous player, with and
// without the fee row and the run banner, in every language and window shape.
// 4:3 and 5:4 windows give narrow cards, where "Narrow pockets, half-length
// guide" itself needs a fourth line: there a rule may end smaller or cut, but
// never cut without its "…".
TEST_F(HallCards, EveryRuleShowsWhole) {
    struct Hall {
        const char* name;
        std::uint8_t kind;
        std::size_t row; // the second kids card brings the fee row
        bool anonymous, run;
    };
    const Hall halls[] = {
        {"cups", 0, 0, false, false},   {"cups with a run", 0, 0, false, true},
        {"kids", 1, 0, false, false},   {"kids cups", 1, 1, false, false},
        {"street", 2, 0, false, false}, {"street anonymous", 2, 0, true, false},
    };
    // The unit is min(w, h) / 20 within 14..60. `whole`: every rule shows
    // whole, and with the run banner too (`whole_run`); the banner on the
    // smallest canvas, the 852 x 393 the screens are drawn for, leaves three
    // English rules too little room as well.
    const struct {
        screens::Layout l;
        bool whole, whole_run;
    } shapes[] = {{{1280, 720, 36}, true, true},     {{1920, 1080, 54}, true, true},
                  {{1366, 768, 38.4f}, true, true},  {{1280, 800, 40}, true, true},
                  {{2560, 1440, 60}, true, true},    {{1024, 600, 30}, true, true},
                  {{852, 393, 19.65f}, true, false}, {{1024, 768, 38.4f}, false, false},
                  {{800, 600, 30}, false, false},    {{1280, 1024, 51.2f}, false, false}};
    for (const auto& [l, whole_shape, whole_run] : shapes) {
        draw::begin_recording(l.w, l.h);
        for (const Hall& hall : halls) {
            const bool strict = hall.run ? whole_run : whole_shape;
            screens::LobbyView lobby;
            lobby.acct.state =
                hall.anonymous ? screens::Who::State::Anonymous : screens::Who::State::SignedIn;
            lobby.acct.login = true;
            lobby.acct.coins = hall.kind == 2 ? 20 : 2400;
            halls_screen::HallData d;
            d.lobby = &lobby;
            if (hall.run) d.run = {1000, 42, 1, pool_core::proto::RunPhase::Play};
            for (int lang = 0; lang < 6; ++lang) {
                kit_test::set_lang(lang);
                screens::HallView v{hall.row, 0, hall.kind};
                screens::Act out;
                take();
                halls_screen::hall_screen(out, font(), l, v, d, nowhere());
                const auto drawn = texts();
                HallIn hin{.W = l.w,
                           .H = l.h,
                           .u = l.u,
                           .n = card_count(hall.kind, lobby.acct),
                           .kids = hall.kind == 1,
                           .fees = hall.kind == 0 || hall.row == 1,
                           .banner = hall.run};
                if (hin.kids) {
                    const auto side = [&](const text::Row& label) {
                        return ui::icon_button_width(font(), text::pick(label), 1.15f * l.u,
                                                     4 * l.u, 8.6f * l.u);
                    };
                    hin.create_w = side(text::rows::CREATE);
                    hin.join_w = side(text::rows::JOIN);
                }
                const HallGeom g = hall_geom(hin);
                ASSERT_EQ(g.cards.size(), hall.kind == 0 ? 6u : hall.kind == 1 ? 2u : 1u);
                for (std::size_t i = 0; i < g.cards.size(); ++i) {
                    const Box r = screens::Mirror::of(l.w).r(g.cards[i]);
                    // The rule's runs by baseline, top down; a line's runs come
                    // left to right.
                    std::map<float, std::string> lines;
                    std::set<float> sizes; // a line made smaller to fit is not the rule's size
                    for (const draw::Record& t : drawn) {
                        const bool dim = t.color.r == ui::DIM.r && t.color.g == ui::DIM.g &&
                                         t.color.b == ui::DIM.b;
                        if (dim && t.args[0] >= r.x && t.args[0] <= r.x + r.w && t.args[1] >= r.y &&
                            t.args[1] <= r.y + r.h) {
                            lines[t.args[1]] += t.text;
                            sizes.insert(t.args[2]);
                        }
                    }
                    // Arabic lines read from the right: the whole rule in display
                    // order runs from the last line up.
                    std::string shown, listed;
                    const auto add = [&](const std::string& line) {
                        shown += line;
                        listed += "\n  " + line;
                    };
                    if (lang == 5)
                        for (auto it = lines.rbegin(); it != lines.rend(); ++it) add(it->second);
                    else
                        for (const auto& [y, line] : lines) add(line);
                    const std::string_view whole = card_rule(hall.kind, i, lobby.acct)[lang];
                    const bool all =
                        without_spaces(shown) == without_spaces(typeset::visual(whole).view());
                    EXPECT_TRUE(strict ? all && sizes.size() == 1
                                       : all || shown.find("…") != std::string::npos)
                        << hall.name << " card " << i << ", lang " << lang << ", " << l.w << "x"
                        << l.h << ": \"" << whole << "\" shows" << listed;
                }
            }
        }
    }
}

} // namespace
} // namespace pool_client
