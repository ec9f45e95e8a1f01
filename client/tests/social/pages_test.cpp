// The social pages on the recording backend: code typing, list scrolling and
// the remove confirmation of the friends page, its first-load tab choice, the
// bracket's coordinates, countdown and seat plates, the halls' main button,
// and the replay list's taps.
#include "client/src/kit/share.h"
#include "client/src/kit/web.h"
#include "client/src/lobby/profile.h"
#include "client/src/social/bracket_screen.h"
#include "client/src/social/friends_screen.h"
#include "client/src/social/halls_screen.h"
#include "client/src/social/shop_page.h"
#include "client/src/social/tapes_screen.h"
#include "client/tests/kit/kit_fixture.h"

#include <algorithm>
#include <cmath>

namespace pool_client {
namespace {

using screens::Act;
// The window most tests draw in: width, height and the unit u, here 720 / 20 = 36. Sizes below
// written as multiples of u follow from it.
const screens::Layout LAYOUT{1280, 720, 36};

// Builds one frame of pointer input. The press position equals the current one, so a single
// release counts as a tap; a drag has to be played as several frames on the same view, which
// remembers where the press began.
ui::Input pointer(float x, float y, bool down, bool pressed, bool released) {
    ui::Input in;
    in.pointer = {x, y};
    in.press_at = {x, y};
    in.down = down;
    in.pressed = pressed;
    in.released = released;
    return in;
}

TEST(FriendsCode, TypingFilter) {
    std::string code;
    // The result is true for the call that fills the sixth place. With the code already full, the
    // next call returns false and changes nothing.
    EXPECT_TRUE(friends::type_code(code, U"k7q2mx"));
    EXPECT_EQ(code, "K7Q2MX");
    EXPECT_EQ(friends::code_shown(code), "K7Q-2MX");
    EXPECT_FALSE(friends::type_code(code, U"A")); // a seventh character is ignored
    EXPECT_EQ(code, "K7Q2MX");
    code.clear();
    friends::type_code(code, U"olIuLé-Я");
    EXPECT_EQ(code, "0111"); // u, é, the hyphen and Я are dropped
    // The hyphen appears only when something follows the third character.
    EXPECT_EQ(friends::code_shown("K7Q"), "K7Q");
}

TEST(FriendsList, RemoveNeedsTwoTapsWithinThreeSeconds) {
    friends::FriendsView v;
    // The first tap returns no action and only arms the confirmation for this friend.
    EXPECT_FALSE(friends::remove_tap(v, 7, 10.0));
    ASSERT_TRUE(v.confirm);
    EXPECT_FALSE(friends::remove_tap(v, 8, 10.5)); // another row only asks again
    // The tap at 10.5 armed friend 8 afresh, so this one comes 1.5 s later and confirms. The
    // action carries the id, and the confirmation is cleared.
    const auto second = friends::remove_tap(v, 8, 12.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get<Act::Unfriend>()->id, 8);
    EXPECT_FALSE(v.confirm);
    EXPECT_FALSE(friends::remove_tap(v, 9, 20.0));
    // 3.01 s after the first tap is over the limit. This tap arms the row again, which is why the
    // one at 24.0, 0.99 s later, goes through.
    EXPECT_FALSE(friends::remove_tap(v, 9, 23.01)); // too late: asks again
    EXPECT_TRUE(friends::remove_tap(v, 9, 24.0));
}

TEST(FriendsList, DragBlocksTapsAndWheelMovesTwoRows) {
    // A row is 61.2 high, so 20 rows take 1224. With 300 visible, the furthest scroll is 924.
    const float u = 36, row = 1.7f * u;
    const ui::Rect area{100, 100, 600, 300};
    friends::FriendsView v;
    // The press only starts the drag. In the next frame the pointer is 20 higher, so the list has
    // moved by 20, and that is more than 0.3u = 10.8, so taps are blocked.
    friends::scroll(v, area, 20, row, 0, u, pointer(300, 200, true, true, false));
    auto [taps, top] =
        friends::scroll(v, area, 20, row, 0, u, pointer(300, 180, true, false, false));
    EXPECT_FLOAT_EQ(v.scroll, 20);
    EXPECT_FLOAT_EQ(top, 20 * row - 300);
    EXPECT_FALSE(taps);
    // The release lies 10.44 from the press, inside the 10.8 limit. It does not move the list: the
    // wheel step below still starts from 20.
    std::tie(taps, top) =
        friends::scroll(v, area, 20, row, 0, u, pointer(300, 200 - 0.29f * u, false, false, true));
    EXPECT_TRUE(taps); // back within 0.3u of the press
    EXPECT_FALSE(v.drag);
    // One wheel step of -1 moves the list down two rows, from 20 to 142.4. The pointer lies
    // outside the area, so the wheel does not depend on it here.
    friends::scroll(v, area, 20, row, -1, u, pointer(-5, -5, false, false, false));
    EXPECT_FLOAT_EQ(v.scroll, 20 + 2 * row);
    // A hundred steps would go far past the end, so the offset stops at the largest one, 924.
    friends::scroll(v, area, 20, row, -100, u, pointer(-5, -5, false, false, false));
    EXPECT_FLOAT_EQ(v.scroll, top);
}

// Every page test here draws on the recording backend of the kit fixture. Calling take() before a
// draw throws away what was recorded so far, so that the next take() holds that draw alone.
class SocialPages : public kit_test::Kit {};

TEST_F(SocialPages, FriendsEmptyListOpensAddOnce) {
    friends::Friends f;
    // The list is present but empty, which differs from a list that has not arrived.
    f.list.emplace();
    friends::FriendsView v;
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.state = &f;
    ctx.own_code = "K7Q2MX";
    const auto first = friends::screen(font(), LAYOUT, v, ctx, nowhere());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->is<Act::FriendsTab>());
    EXPECT_EQ(v.tab, 3);
    // Back on tab 0 with the list still empty, the page must stay there: the jump to the Add tab
    // happens once per view, or the player could never look at the empty list.
    v.tab = 0;
    EXPECT_FALSE(friends::screen(font(), LAYOUT, v, ctx, nowhere()));
    EXPECT_EQ(v.tab, 0);
}

// Typed characters and Backspace arrive in one frame and must be applied in the order they were
// pressed. Taking all characters first would fill the code with K7QQ2M, drop the x, and let
// Backspace leave K7QQ2.
TEST_F(SocialPages, FriendsCodeTakesEveryKeyOfAFrameInOrder) {
    friends::Friends f;
    f.list.emplace();
    friends::FriendsView v;
    v.tab = 3;
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.state = &f;
    ctx.own_code = "AB3X7K";
    pool_platform::input::State keys;
    kit_test::type(keys, U"k7qq");
    kit_test::press(keys, pool_platform::input::Key::Backspace);
    kit_test::type(keys, U"2mx");
    pool_platform::input::set_state(keys);
    const auto out = friends::screen(font(), LAYOUT, v, ctx, nowhere());
    // The key state is global, so it is emptied here to keep these keys out of later draws.
    pool_platform::input::set_state({});
    EXPECT_EQ(v.code, "K7Q2MX");
    // Completing the code starts the search by itself, without a tap on any button.
    ASSERT_TRUE(out && out->is<Act::FindFriend>());
    EXPECT_EQ(out->get<Act::FindFriend>()->code, "K7Q2MX");
}

TEST_F(SocialPages, FriendsSignInPanelNamesTheInvitedPlayer) {
    friends::Friends f;
    f.invite = "K7Q2MX";
    friends::FriendsView v;
    // signed_in is left at its default, so the page shows the sign-in panel, with the waiting code
    // in its hyphenated form.
    friends::Ctx ctx;
    ctx.state = &f;
    friends::screen(font(), LAYOUT, v, ctx, nowhere());
    EXPECT_NE(drawn_text().find("K7Q-2MX will be sent"), std::string::npos);
}

// One caption under every invite QR code, worded alike in every language on
// the overlay, the Add tab and the profile; the Add tab's invite button copies
// the share text of the player's code.
TEST_F(SocialPages, InviteCaptionAndTextAreTheSharedOnes) {
    friends::Friends f;
    f.list.emplace();
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.state = &f;
    ctx.own_code = "K7Q2MX";
    // Wrapped lines are drawn one after another; spaces go where lines break.
    const auto squeezed = [](std::string t) {
        std::erase(t, ' ');
        return t;
    };
    // The counter runs on across draws, so the test compares it with its value before the loop
    // instead of with zero.
    const std::size_t cut_before = typeset::cut_count();
    // Arabic is drawn in shaped forms, so its pictures are looked at instead.
    for (int lang = 0; lang < 5; ++lang) {
        kit_test::set_lang(lang);
        const std::string caption = squeezed(std::string(share::scan_caption()));
        share::qr_overlay(font(), LAYOUT, "K7Q2MX", nowhere());
        EXPECT_NE(squeezed(drawn_text()).find(caption), std::string::npos) << lang;

        friends::FriendsView v;
        v.tab = 3;
        // Marking the view as loaded keeps the first-load tab choice out of the way, so the Add
        // tab set above is what gets drawn.
        v.loaded = true;
        // FRAME is shared by all pages and collects the share areas of a draw. Clearing it first
        // makes sure that the invite entry found below comes from this page and this language.
        share::FRAME.clear();
        friends::screen(font(), LAYOUT, v, ctx, nowhere());
        EXPECT_NE(squeezed(drawn_text()).find(caption), std::string::npos) << lang;
        const auto invite = std::find_if(share::FRAME.begin(), share::FRAME.end(),
                                         [](const auto& z) { return z.id == share::INVITE; });
        ASSERT_NE(invite, share::FRAME.end());
        EXPECT_EQ(invite->text, share::invite_text(web::game_site(), "K7Q2MX")) << lang;
        share::FRAME.clear();

        // The profile is the third place with the caption, drawn here in a small window where
        // there is less room for it.
        screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
        e.code = "K7Q2MX";
        e.signed_in = true;
        Act out;
        screens::profile_screen(out, font(), {852, 393, 18}, e, 0, 1, nowhere(), {},
                                web::game_site());
        EXPECT_NE(squeezed(drawn_text()).find(caption), std::string::npos) << lang;
        share::FRAME.clear();
    }
    EXPECT_EQ(typeset::cut_count(), cut_before); // never cut short
}

// The QR caption of the Add tab, on one line or two, stays clear of the invite
// button under it in every language and window: each run's measured box ends
// above all the button draws, its glow included.
TEST_F(SocialPages, InviteCaptionStaysClearOfTheButton) {
    friends::Friends f;
    f.list.emplace();
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.state = &f;
    ctx.own_code = "K7Q2MX";
    // The second window is the small one, where the caption has the least space above the button.
    for (const screens::Layout& layout : {LAYOUT, screens::Layout{852, 393, 19.65f}}) {
        for (int lang = 0; lang < 6; ++lang) {
            SCOPED_TRACE(testing::Message() << "lang " << lang << " width " << layout.w);
            kit_test::set_lang(lang);
            friends::FriendsView v;
            v.tab = 3;
            v.loaded = true;
            share::FRAME.clear();
            // Drops earlier drawing, so that drawn below holds this page only.
            take();
            friends::screen(font(), layout, v, ctx, nowhere());
            const auto invite = std::find_if(share::FRAME.begin(), share::FRAME.end(),
                                             [](const auto& z) { return z.id == share::INVITE; });
            ASSERT_NE(invite, share::FRAME.end());
            const ui::Rect button = invite->rect;
            share::FRAME.clear();
            // The page's records must be taken before the plate is drawn, or the two would mix and
            // the plate's extent could not be told apart.
            const auto drawn = take();
            // Draws the same button alone to learn how far it really reaches. The glow goes beyond
            // the rectangle, so the highest vertex, not button.y, is the limit for the caption.
            ui::plate(button, ui::Style::Green, true, nowhere());
            float button_top = button.y;
            for (const auto& r : take())
                for (const auto& p : r.vertices) button_top = std::min(button_top, p.y);
            // The caption's lines as they are drawn, in display order.
            std::vector<std::string> lines;
            const float size = 0.36f * layout.u;
            // This width has to agree with the one the page wraps the caption by, or the lines
            // would break elsewhere and the runs would not be recognised. At u = 36 the inner part
            // gives 0.38 * 864 = 328.3, which the outer limit of 9u cuts to 324.
            const float lw = std::min(
                9 * layout.u,
                std::max(7.5f * layout.u, 0.38f * std::min(24 * layout.u, layout.w - layout.u)));
            for (const std::string& l : share::scan_lines(font(), lw - 0.8f * layout.u, size))
                lines.emplace_back(typeset::visual(l).view());
            ASSERT_FALSE(lines.empty());
            std::size_t runs = 0;
            for (const auto& r : drawn) {
                if (r.shape != pool_platform::draw::Shape::Text ||
                    r.text.find_first_not_of(' ') == std::string::npos)
                    continue;
                // A line may be drawn as several runs, so a run belongs to the caption when it is
                // part of one of the lines.
                const bool caption = std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
                    return l.find(r.text) != std::string::npos;
                });
                // Text below the button may contain the same words and has no bearing on the gap
                // above it.
                if (!caption || r.args[1] > button.y + button.h) continue;
                ++runs;
                const auto px = static_cast<std::uint16_t>(r.args[2]);
                const typeset::TextSize m = typeset::measure(false, font(), r.text, px);
                // args[1] is the baseline. Taking off the measured baseline gives the top of the
                // text box, and adding the height gives its bottom.
                const float bottom = r.args[1] - m.baseline + m.height;
                EXPECT_LE(bottom, button_top) << r.text;
            }
            // At least one run per line must have been checked; without this the test would pass
            // when no caption was recognised at all.
            EXPECT_GE(runs, lines.size());
        }
    }
}

// Arabic reads the friends page from the right: Back at the top right, the
// first tab (All) at the right end, and a row's buttons at the card's left end.
TEST_F(SocialPages, FriendsReadFromTheRightInArabic) {
    const float u = LAYOUT.u;
    screens::LobbyView lobby;
    // The sample gives both the friends state and a matching view. The view stays untouched and is
    // copied for each case, because a tap changes the tab or the confirmation.
    const auto [f, fresh] = friends::sample("all", 7);
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.coins = 2400;
    ctx.state = &f;
    ctx.own_code = "K7Q2MX";
    ctx.now = 7;
    ctx.lobby = &lobby;
    // Both are places at the left of the screen, 23 and 337.6 pixels in. In Arabic the first holds
    // no Back button, and the second holds the last tab, number 3, instead of the first.
    const float back_x = 0.5f * u + 5, leftmost_tab = (1280 - 18 * u) / 2 + 0.6f * u;
    // The left-to-right button starts at 254.8 + 770.4 - 9 - 129.6 = 886.6 and is 129.6 wide.
    // Mirrored in 1280 its left edge is 263.8, and the tap lands 10 inside, at 273.8.
    const float remove_x = 1280 - (254.8f + 770.4f - 0.25f * u - 129.6f) - 129.6f + 10;
    struct Case {
        int lang;
        float x, y;
        bool back;                        // the tap is Back
        std::uint8_t tab;                 // the tab afterwards
        std::optional<std::int64_t> sure; // the friend whose Remove asks again
    };
    // Each place is tapped in language 1 and in Arabic, 5, so that a page which ignored the
    // mirroring, or answered on both sides, would fail one of the pair.
    const Case cases[] = {
        {1, back_x, 0.6f * u, true, 0, {}},        {5, back_x, 0.6f * u, false, 0, {}},
        {5, 1280 - back_x, 0.6f * u, true, 0, {}}, {1, 1280 - back_x, 0.6f * u, false, 0, {}},
        {1, leftmost_tab, 2.7f * u, false, 0, {}}, {5, leftmost_tab, 2.7f * u, false, 3, {}},
        {1, remove_x, 210, false, 0, {}},          {5, remove_x, 210, false, 0, 1},
    };
    for (const Case& c : cases) {
        kit_test::set_lang(c.lang);
        friends::FriendsView v = fresh;
        const auto out = friends::screen(font(), LAYOUT, v, ctx, at(c.x, c.y, false, true));
        EXPECT_EQ(out && out->is<Act::Back>(), c.back) << c.lang << " at " << c.x;
        EXPECT_EQ(v.tab, c.tab) << c.lang << " at " << c.x;
        // The first part of the confirmation is the friend's id. Only the Arabic tap reaches the
        // button, and it arms friend 1 without removing anyone.
        EXPECT_EQ(v.confirm ? std::optional(v.confirm->first) : std::nullopt, c.sure)
            << c.lang << " at " << c.x;
    }
}

// The coins capsule looks as the lobby header's: blue, and gold and lit while
// the balance counts up.
TEST_F(SocialPages, FriendsCoinsCapsuleLightsWhileCounting) {
    screens::LobbyView lobby;
    const auto [f, fresh] = friends::sample("all", 7);
    friends::Ctx ctx;
    ctx.signed_in = true;
    ctx.coins = 2400;
    ctx.state = &f;
    ctx.lobby = &lobby;
    // Red, green, blue and alpha of the capsule's outline in its two states.
    const std::array<int, 4> gold{255, 196, 61, 230}, blue{94, 148, 187, 115};
    for (const bool counting : {false, true}) {
        lobby.counting = counting;
        friends::FriendsView v = fresh;
        take();
        friends::screen(font(), LAYOUT, v, ctx, nowhere());
        const auto drawn = take();
        // An outline vertex of this colour in the top right corner.
        const auto has = [&](std::array<int, 4> c) {
            for (const auto& r : drawn)
                for (const auto& p : r.vertices)
                    if (p.x > 1000 && p.y < 70 && std::abs(p.r - c[0]) <= 2 &&
                        std::abs(p.g - c[1]) <= 2 && std::abs(p.b - c[2]) <= 2 &&
                        std::abs(p.a - c[3]) <= 2)
                        return true;
            return false;
        };
        // Checking both colours in both states also catches a capsule that draws the two outlines
        // together.
        EXPECT_EQ(has(gold), counting);
        EXPECT_EQ(has(blue), !counting);
    }
}

// The argument is in milliseconds and part of a second counts as a whole one: 122500 is 122.5 s,
// shown as 123 s or 2:03. Thus 0:01 stays up until the time is over, and zero gives an empty text.
TEST(BracketClock, CountdownRoundsUp) {
    EXPECT_EQ(bracket::countdown(122500), "2:03");
    EXPECT_EQ(bracket::countdown(1), "0:01");
    EXPECT_EQ(bracket::countdown(60000), "1:00");
    EXPECT_EQ(bracket::countdown(0), "");
}

TEST(BracketGeom, PlatesFeedTheirMatches) {
    const float W = 1280, H = 720, u = 36;
    const bracket::Geom g = bracket::geom(W, H, u);
    // The row height is the smaller of two limits: (720 - 223.2) / 8 = 62.1 against 3.2 * 36 =
    // 115.2, so here the window's height decides.
    EXPECT_FLOAT_EQ(g.I, std::min((H - 6.2f * u) / 8, 3.2f * u));
    EXPECT_NEAR(g.col_x[3] + g.col_w[3], W - 0.4f * u, 1e-3);
    const auto mid = [](const ui::Rect& r) { return r.y + r.h / 2; };
    // Plate k of the later rounds shows the winner of match k, so it is centred between the two
    // seats of that match, 2k and 2k + 1. The joining node lies in the middle of the gap after the
    // first column.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(mid(g.later[k]), (mid(g.quarter[2 * k]) + mid(g.quarter[2 * k + 1])) / 2);
        EXPECT_FLOAT_EQ(g.node[k].x, g.col_x[0] + g.col_w[0] + g.M / 2);
    }
    // Plate 6, the winner of the final, is centred between plates 4 and 5 in the same way.
    EXPECT_FLOAT_EQ(mid(g.later[6]), (mid(g.later[4]) + mid(g.later[5])) / 2);
    EXPECT_FLOAT_EQ(g.node[6].x, g.col_x[2] + g.col_w[2] + g.M / 2);
    EXPECT_FLOAT_EQ(g.quarter[7].y + g.quarter[7].h + 0.07f * g.I, g.T + 8 * g.I);
}

TEST(BracketPlates, WinnersAndMarks) {
    auto cup = bracket::sample("won", 31, 500);
    // The marks are indexed by seat and tell who is out of the cup; winner_plate needs them to
    // show a past winner who lost later on.
    auto marks = bracket::out_marks(cup);
    EXPECT_FALSE(marks[0]);
    EXPECT_TRUE(marks[1]);
    EXPECT_EQ(bracket::winner_plate(cup, 6, marks), bracket::Plate::Own);
    EXPECT_EQ(bracket::winner_plate(cup, 5, marks), bracket::Plate::Out); // seat 6 lost the final
    // A winner index beyond the bracket's eight seats shows an empty seat.
    cup.seats.resize(10);
    cup.matches[3].winner = 8;
    EXPECT_EQ(bracket::winner_plate(cup, 3, bracket::out_marks(cup)), bracket::Plate::Empty);
    cup.matches[3].winner = 20;
    EXPECT_EQ(bracket::winner_plate(cup, 3, bracket::out_marks(cup)), bracket::Plate::Empty);
    // Only two matches remain, so asking for match 4 must give an empty plate and not read past
    // the end.
    cup.matches.resize(2);
    EXPECT_EQ(bracket::winner_plate(cup, 4, marks), bracket::Plate::Empty);
}

TEST_F(SocialPages, BracketWatchTapUnlessAsked) {
    const auto cup = bracket::sample("wait", 31, 500);
    bracket::View v;
    v.cup = &cup;
    const bracket::Geom g = bracket::geom(LAYOUT.w, LAYOUT.h, LAYOUT.u);
    // Seat plate 2 belongs to match 1, as seats 2 and 3 meet there, so a tap on it asks to watch
    // match 1.
    const ui::Rect& r = g.quarter[2];
    const ui::Input tap = pointer(r.x + 10, r.y + 10, false, false, true);
    Act out;
    bracket::screen(out, font(), LAYOUT, v, tap);
    ASSERT_TRUE(out.is<Act::Watch>());
    EXPECT_EQ(out.get<Act::Watch>()->match, 1);
    // A request for match 2 is already waiting, and it blocks the tap on match 1 too.
    v.asked = true;
    v.asked_m = 2;
    // The action is reset because it still holds the Watch of the first tap, which would hide
    // whether the second one did anything.
    out = {};
    bracket::screen(out, font(), LAYOUT, v, tap);
    EXPECT_TRUE(out.is<Act::None>());
}

TEST(HallsButton, RunAndStreetRules) {
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    lobby.acct.coins = 49;
    halls_screen::HallData d;
    d.lobby = &lobby;
    using M = halls_screen::Main;
    // The three values are row, fee and kind; kind 0 is the cups, 1 the kids hall and 2 the
    // street.
    screens::HallView street{0, 0, 2};
    // The street takes players with fewer than 50 coins: 49 may play, while 50 gets NotBroke.
    EXPECT_EQ(halls_screen::main_button(street, d, 0), M::Play);
    lobby.acct.coins = 50;
    EXPECT_EQ(halls_screen::main_button(street, d, 0), M::NotBroke);
    lobby.acct.coins = 20;
    d.answered = true;
    EXPECT_EQ(halls_screen::main_button(street, d, 0), M::Cap);
    d.run = {1000, 42, 1, pool_core::proto::RunPhase::Play};
    lobby.acct.coins = 20000;
    screens::HallView cups{2, 2, 0};
    // table_of sees only the view, so 42 follows from row, fee and kind. It equals the table of
    // the run set above, and so the button offers the next game; with fee 3 the view names another
    // table, and the run has to be finished first.
    EXPECT_EQ(halls_screen::table_of(cups), 42);
    EXPECT_EQ(halls_screen::main_button(cups, d, 0), M::Next);
    cups.fee = 3;
    EXPECT_EQ(halls_screen::main_button(cups, d, 0), M::Finish);
    EXPECT_EQ(halls_screen::main_button({0, 0, 1}, d, 0), M::Play); // the free kids table
    // The run is now in its Cup phase, and the button no longer says Finish for another table.
    // What counts here is that 999 coins do not cover the fee.
    d.run.phase = pool_core::proto::RunPhase::Cup;
    lobby.acct.coins = 999;
    EXPECT_EQ(halls_screen::main_button({0, 2, 0}, d, 0), M::Need);
    d.banned_until = 100;
    // The ban ends at 100 and the time is 99, so the hall is still locked.
    EXPECT_EQ(halls_screen::main_button({0, 0, 0}, d, 99), M::Locked);
    lobby.acct = {};
    lobby.acct.state = screens::Who::State::Anonymous;
    lobby.acct.login = true;
    // The ban is still set and the time is 0, yet a player without an account is asked to sign in.
    // The street stays open to them.
    EXPECT_EQ(halls_screen::main_button({0, 0, 0}, d, 0), M::SignIn);
    EXPECT_EQ(halls_screen::main_button({0, 0, 2}, d, 0), M::Play);
    // The second kids card is shown to an anonymous player only where signing in is possible.
    EXPECT_EQ(halls_screen::card_count(1, lobby.acct), 2u);
    lobby.acct.login = false;
    EXPECT_EQ(halls_screen::card_count(1, lobby.acct), 1u);
}

// Six cards make two rows of three. The area is 1280 - 36 = 1244 wide and 338.4 high; two cards of
// 162 leave 14.4 between the rows, and the width of about 356 is 2.2 times the height.
TEST(HallsGeom, SixCupsOnA720pWindow) {
    const auto g = halls_screen::hall_geom({1280, 720, 36, 6, false, 0, 0, true, false});
    EXPECT_EQ(g.columns, 3u);
    EXPECT_NEAR(g.area.w, 1244, 0.01);
    EXPECT_NEAR(g.area.h, 338.4, 0.05);
    EXPECT_NEAR(g.cards[0].w, 356.0, 1.0);
    EXPECT_NEAR(g.cards[0].h, 162.0, 1.0);
}

TEST_F(SocialPages, HallsClampTheRowAndTakeACardClick) {
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::Anonymous;
    halls_screen::HallData d;
    d.lobby = &lobby;
    // Row 1 points at the second kids card, which does not exist while login is unavailable, so
    // drawing must bring the row back to 0.
    screens::HallView v{1, 0, 1};
    Act out;
    halls_screen::hall_screen(out, font(), LAYOUT, v, d, nowhere());
    EXPECT_EQ(v.row, 0u);
    // With login available there are two cards, and the geometry below is asked for the same two
    // so that the tap lands on the second.
    lobby.acct.login = true;
    const auto g = halls_screen::hall_geom({1280, 720, 36, 2, true, 0, 0, false, false});
    const ui::Rect& second = g.cards[1];
    halls_screen::hall_screen(out, font(), LAYOUT, v, d,
                              pointer(second.x + 5, second.y + 5, false, false, true));
    EXPECT_EQ(v.row, 1u);
}

// A card title shrinks until its longest word fits whole: "Francotirador" is
// never cut into two lines at the card size of a 720p window.
TEST_F(SocialPages, HallCardTitlesShrinkRatherThanCutAWord) {
    kit_test::set_lang(3);
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::Anonymous;
    halls_screen::HallData d;
    d.lobby = &lobby;
    screens::HallView v{0, 0, 0};
    Act out;
    take();
    halls_screen::hall_screen(out, font(), LAYOUT, v, d, nowhere());
    // Records that the whole word was drawn. The checks in the loop alone would also pass on a
    // page without the title.
    bool whole = false;
    for (const auto& r : take()) {
        if (r.shape != pool_platform::draw::Shape::Text) continue;
        whole = whole || r.text == "Francotirador";
        EXPECT_NE(r.text, "Francotira") << "the word was cut";
        EXPECT_FALSE(r.text.starts_with("Francotira") && r.text != "Francotirador") << r.text;
    }
    EXPECT_TRUE(whole);
}

TEST_F(SocialPages, ReplayRowsOpenUnlessDraggedOrLoading) {
    tapes::ReplaysView v;
    v.rows = tapes::sample_rows();
    const float u = LAYOUT.u;
    // The rows start at 2.95u and are 1.55u high, so two and a half rows down is the middle of the
    // third: 106.2 + 139.5 = 245.7.
    const float y = 2.95f * u + 1.55f * u * 2.5f; // the third row
    Act out;
    // A tap is played as two frames, a press and then a release at the same place, and the row
    // opens on the release.
    tapes::screen(out, font(), LAYOUT, v, 1, true, 0, pointer(640, y, true, true, false));
    tapes::screen(out, font(), LAYOUT, v, 1, true, 0, pointer(640, y, false, false, true));
    ASSERT_TRUE(out.is<Act::OpenTape>());
    EXPECT_EQ(out.get<Act::OpenTape>()->id, 98);
    // A drag of 0.31u is no tap.
    out = {};
    tapes::screen(out, font(), LAYOUT, v, 2, true, 0, pointer(640, y, true, true, false));
    // The release is 11.16 from the press, just over the 0.3u = 10.8 allowed.
    tapes::screen(out, font(), LAYOUT, v, 2, true, 0,
                  pointer(640, y + 0.31f * u, false, false, true));
    EXPECT_TRUE(out.is<Act::None>());
    // While a tape loads, taps do nothing; after 6 s they replace the request.
    v.asked = std::pair{std::int64_t{100}, 10.0};
    tapes::screen(out, font(), LAYOUT, v, 15.9, true, 0, pointer(640, y, false, false, true));
    EXPECT_TRUE(out.is<Act::None>());
    tapes::screen(out, font(), LAYOUT, v, 16.1, true, 0, pointer(640, y, false, false, true));
    EXPECT_TRUE(out.is<Act::OpenTape>());
}

TEST_F(SocialPages, ShopTabsPagesAndCards) {
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    lobby.acct.coins = 900;
    const shop_screen::Wallet w = shop_screen::wallet_of(lobby.acct, 0, {});
    // In a window this small the cards do not fit on one page, which is what makes the pager
    // appear.
    const screens::Layout small{700, 420, 21};
    shop_screen::ShopView v{0, 0};
    shop_screen::Plan p = shop_screen::plan(small.w, small.h, v);
    ASSERT_TRUE(p.pager);
    Act out;
    const ui::Rect left = p.pager_left;
    shop_screen::shop_screen(out, font(), small, v, lobby, w, nullptr,
                             pointer(left.x + 2, left.y + 2, false, false, true));
    EXPECT_EQ(v.page, p.pages - 1); // the left arrow wraps to the last page
    // Turning a page changes only the view and gives the caller nothing to act on.
    EXPECT_TRUE(out.is<Act::None>());
    const ui::Rect cloth = p.tabs[1];
    shop_screen::shop_screen(out, font(), small, v, lobby, w, nullptr,
                             pointer(cloth.x + 2, cloth.y + 2, false, false, true));
    EXPECT_EQ(v.cat, 1u);
    // The page was the last one before the tap. Choosing another category goes back to the first,
    // because the new one may have fewer pages.
    EXPECT_EQ(v.page, 0u);
    // The cards depend on the category and page, so the plan has to be made again before a card is
    // looked up. The balance of 900 covers the price of 500, and so the tap buys.
    p = shop_screen::plan(small.w, small.h, v);
    const ui::Rect blue = p.cards[1]; // Blue: 500 coins
    shop_screen::shop_screen(out, font(), small, v, lobby, w, nullptr,
                             pointer(blue.x + 5, blue.y + 5, false, false, true));
    ASSERT_TRUE(out.is<Act::Buy>());
    EXPECT_EQ(out.get<Act::Buy>()->category, 1);
    EXPECT_EQ(out.get<Act::Buy>()->item, 1);
    // Every preview copes with a panel of no size.
    take();
    for (std::size_t cat = 0; cat < 6; ++cat)
        shop_screen::preview({10, 10, 0, 0}, cat, 1, 0.5, nullptr, font(), "8");
    // A size of zero could lead to a division by zero, so no recorded argument or vertex may be
    // NaN.
    for (const auto& r : take()) {
        for (float a : r.args) EXPECT_FALSE(std::isnan(a));
        for (const auto& vx : r.vertices) EXPECT_FALSE(std::isnan(vx.x) || std::isnan(vx.y));
    }
}

// The arrow keys turn the shop's pages the way the pager is drawn: in Arabic
// the previous page lies to the right.
TEST_F(SocialPages, ShopArrowKeysFollowTheReadingSide) {
    namespace input = pool_platform::input;
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    const shop_screen::Wallet w = shop_screen::wallet_of(lobby.acct, 0, {});
    const screens::Layout small{50, 50, 2.5f}; // one card a page
    struct Case {
        int lang;
        input::Key key;
        bool forward;
    } cases[] = {{1, input::Key::Right, true},
                 {1, input::Key::Left, false},
                 {5, input::Key::Right, false},
                 {5, input::Key::Left, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lang " << c.lang << " key " << int(c.key));
        kit_test::set_lang(c.lang);
        // Starting on the middle one of the first three pages, forward gives 2 and back gives 0,
        // and neither step wraps around.
        shop_screen::ShopView v{0, 1};
        const shop_screen::Plan p = shop_screen::plan(small.w, small.h, v);
        // With only two pages, both directions would lead from page 1 to page 0 and could not be
        // told apart.
        ASSERT_GE(p.pages, 3u);
        input::State keys;
        kit_test::press(keys, c.key);
        input::set_state(keys);
        Act out;
        shop_screen::shop_screen(out, font(), small, v, lobby, w, nullptr, nowhere());
        // Clears the global key state, so that the key does not count again in the next case.
        input::set_state({});
        EXPECT_EQ(v.page, c.forward ? 2u : 0u);
    }
}

// A pager arrow and the arrow key of its side of the screen turn the page the
// same way, in both reading directions.
TEST_F(SocialPages, ShopPagerArrowAndKeyOfOneSideAgree) {
    namespace input = pool_platform::input;
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    const shop_screen::Wallet w = shop_screen::wallet_of(lobby.acct, 0, {});
    const screens::Layout small{50, 50, 2.5f}; // one card a page
    for (const int lang : {1, 5}) {
        kit_test::set_lang(lang);
        shop_screen::ShopView start{0, 1};
        const shop_screen::Plan p = shop_screen::plan(small.w, small.h, start);
        ASSERT_TRUE(p.pager);
        ASSERT_GE(p.pages, 3u);
        for (const bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lang " << lang << (right ? " right" : " left"));
            // The arrow drawn on that side: the plan's rectangles, mirrored in Arabic.
            ui::Rect r = right == (lang == 5) ? p.pager_left : p.pager_right;
            if (lang == 5) r.x = small.w - r.x - r.w;
            // Makes sure that the arrow really lies in the half of the window whose key is tested.
            ASSERT_EQ(r.x + r.w / 2 > small.w / 2, right);
            // Arrow and key each get their own copy of the view, so both turn the page from the
            // same start.
            shop_screen::ShopView by_arrow = start, by_key = start;
            Act out;
            shop_screen::shop_screen(out, font(), small, by_arrow, lobby, w, nullptr,
                                     pointer(r.x + r.w / 2, r.y + r.h / 2, false, false, true));
            input::State keys;
            kit_test::press(keys, right ? input::Key::Right : input::Key::Left);
            input::set_state(keys);
            shop_screen::shop_screen(out, font(), small, by_key, lobby, w, nullptr, nowhere());
            input::set_state({});
            // Without this check the two would also agree if neither turned the page.
            EXPECT_NE(by_arrow.page, start.page);
            EXPECT_EQ(by_key.page, by_arrow.page);
        }
    }
}

// In Arabic the other pages answer at the mirrored places: a watchable match,
// a hall card, a shop tab and the previous-page arrow, the replays' Back.
TEST_F(SocialPages, PagesAnswerAtMirroredPlacesInArabic) {
    kit_test::set_lang(5);
    // Taps 5 pixels inside a rectangle after mirroring it: its new left edge is W - x - w. The
    // vertical place does not change.
    const auto mirrored = [](const ui::Rect& r, float W) {
        return pointer(W - r.x - r.w + 5, r.y + 5, false, false, true);
    };
    const auto cup = bracket::sample("wait", 31, 500);
    bracket::View bv;
    bv.cup = &cup;
    const bracket::Geom g = bracket::geom(LAYOUT.w, LAYOUT.h, LAYOUT.u);
    Act out;
    bracket::screen(out, font(), LAYOUT, bv, mirrored(g.quarter[2], LAYOUT.w));
    ASSERT_TRUE(out.is<Act::Watch>());
    EXPECT_EQ(out.get<Act::Watch>()->match, 1);
    out = {};
    // The same plate's place before mirroring must be dead in Arabic, so the page cannot be
    // answering on both sides.
    bracket::screen(out, font(), LAYOUT, bv,
                    pointer(g.quarter[2].x + 5, g.quarter[2].y + 5, false, false, true));
    EXPECT_TRUE(out.is<Act::None>());

    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::Anonymous;
    lobby.acct.login = true;
    halls_screen::HallData d;
    d.lobby = &lobby;
    screens::HallView hv{0, 0, 1};
    const auto hg = halls_screen::hall_geom({1280, 720, 36, 2, true, 0, 0, false, false});
    halls_screen::hall_screen(out, font(), LAYOUT, hv, d, mirrored(hg.cards[1], LAYOUT.w));
    EXPECT_EQ(hv.row, 1u);

    lobby.acct.state = screens::Who::State::SignedIn;
    const shop_screen::Wallet w = shop_screen::wallet_of(lobby.acct, 0, {});
    const screens::Layout small{700, 420, 21};
    shop_screen::ShopView sv{0, 0};
    const shop_screen::Plan p = shop_screen::plan(small.w, small.h, sv);
    ASSERT_TRUE(p.pager);
    out = {};
    shop_screen::shop_screen(out, font(), small, sv, lobby, w, nullptr,
                             mirrored(p.pager_left, small.w));
    // The previous-page arrow now lies on the right but keeps its meaning: from page 0 it still
    // wraps to the last page.
    EXPECT_EQ(sv.page, p.pages - 1);
    shop_screen::shop_screen(out, font(), small, sv, lobby, w, nullptr,
                             mirrored(p.tabs[1], small.w));
    EXPECT_EQ(sv.cat, 1u);

    tapes::ReplaysView rv;
    out = {};
    // The rectangle is the Back button's left-to-right place, 18 from the left and 129.6 wide.
    // Mirrored in 1280 it starts at 1132.4.
    tapes::screen(out, font(), LAYOUT, rv, 1, true, 0,
                  mirrored({0.5f * 36, 0.5f * 36, 3.6f * 36, 1.1f * 36}, LAYOUT.w));
    EXPECT_TRUE(out.is<Act::Back>());
}

TEST(ReplayRows, DatesAndResults) {
    EXPECT_EQ(tapes_screen::day_month_s(1709424000), "03.03"); // 2024-03-03
    // This is the last second of the year, so a day counted in a time zone ahead of UTC would
    // already read 01.01.
    EXPECT_EQ(tapes_screen::day_month_s(1735689599), "31.12"); // 23:59:59 UTC
    pool_core::tape::TapeRow r;
    // A replay counts as won when the player's own seat is the winner's seat.
    r.seat = 1;
    r.winner = 1;
    EXPECT_TRUE(tapes_screen::won(r));
    r.winner = 0;
    EXPECT_FALSE(tapes_screen::won(r));
}

} // namespace
} // namespace pool_client
