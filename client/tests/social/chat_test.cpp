// The in-match chat without a window: typing rules, the send rule and its
// cooldowns, stickers, the bubble wrap, kids mode, and overlays that give the
// pointer back only after a dismissing press is released.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "client/src/kit/parts.h"
#include "client/src/social/chat.h"
#include "client/src/table/balls.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/src/table/tools.h"
#include "client/src/table/view.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"

namespace {

using pool_client::chat::Chat;
using pool_client::view::Layout;
using pool_core::proto::ToServer;
namespace chat = pool_client::chat;
namespace tools = pool_client::tools;
namespace ui = pool_client::ui;
namespace screens = pool_client::screens;
using Key = pool_platform::input::Key;
using pool_platform::Rect;
using pool_platform::Vec2;

Vec2 mid(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The chat of a new match, as the match controller builds it.
Chat match_chat() {
    return pool_client::play::Play::create(0, {"Ann", "Bob"}, {}, 0, 60000).chat;
}

// Each test gets a new chat, a fake clock and a fixed 1280 by 720 layout. Input goes in through
// s.frame, and the chat then reads it in run, so the two have to be called in that order for every
// frame.
struct ChatTest : ::testing::Test {
    pool_client::test::Screen s{1};
    Layout l = Layout::build(1280, 720, {true, 4.2f, 15});
    Chat c = match_chat();

    void SetUp() override {
        kit_test::faces();
        // This flag is global, so it is cleared before and after each test; left on, it would make
        // the next test's clicks do nothing.
        ui::BLOCKED = false;
    }
    void TearDown() override { ui::BLOCKED = false; }

    // Draws one chat frame for a player in seat 0 and returns the messages it wants sent. Pass
    // false for a match that is already decided.
    std::vector<ToServer> run(bool live = true) {
        return pool_client::chat::frame(c, kit_test::fonts().main, l, 0, live, false, s.clock.now);
    }
    // A press and a release at p, two frames.
    std::vector<ToServer> click(Vec2 p) {
        // Both frames' messages are gathered, so a caller needn't know whether the press or the
        // release set one off.
        s.frame(s.input.at(p).press());
        auto a = run();
        s.frame(s.input.at(p).release());
        auto b = run();
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // A failed assertion here leaves only this helper, not the test that called it.
    void open() {
        click(mid(chat::button_rect(l)));
        ASSERT_TRUE(c.open);
    }
    // Finds a key by its lower-case letter in the rows of the current alphabet, using the same
    // placement function as the keyboard. Shift doesn't change what to look for.
    Rect key_at(char32_t ch) {
        for (const auto& [k, r] :
             screens::key_places(l.size.x, chat::key_grid(l), screens::chat_rows(c.latin)))
            if (k == screens::Key::Char(ch)) return r;
        // ASSERT macros can't be used in a function that returns a value, so a missing key is
        // recorded as a failure and an empty rectangle goes back.
        ADD_FAILURE() << "no key";
        return {};
    }
};

// The on-screen keyboard of every match's chat starts in Cyrillic on the
// Russian interface and in Latin on the others, resumed and watched matches too.
TEST_F(ChatTest, KeyboardStartsInTheInterfacesAlphabet) {
    // The alphabet is fixed when a chat is created, so the language has to be set before each chat
    // is built. Language 0 is the Russian one.
    for (int lang = 0; lang < 6; ++lang) {
        pool_client::test::set_lang(lang);
        const bool latin = lang != 0;
        EXPECT_EQ(match_chat().latin, latin) << lang;
        const auto watched =
            pool_client::play::Play::watching({"Ann", "Bob"}, {}, 60000, 3, {}, {}, 0);
        EXPECT_EQ(watched.chat.latin, latin) << lang;
        const Chat fresh = match_chat();
        EXPECT_TRUE(fresh.shift);
        EXPECT_FALSE(fresh.open || fresh.typing || fresh.muted || fresh.unread);
    }
    // The language is global, and the English texts expected by other tests depend on putting it
    // back.
    pool_client::test::set_lang(1);
}

TEST_F(ChatTest, TypedCharactersFollowTheLineRules) {
    EXPECT_FALSE(c.type_char(U' ')); // no leading space
    EXPECT_TRUE(c.type_char(U'a'));
    EXPECT_TRUE(c.type_char(U' '));
    EXPECT_FALSE(c.type_char(U' ')); // no second space in a row
    EXPECT_FALSE(c.type_char(U'<'));
    EXPECT_FALSE(c.type_char(U'\x07'));
    EXPECT_TRUE(c.type_char(U'ж'));
    c.typed.clear();
    // The limit counts characters, not bytes: this letter takes two bytes in UTF-8, so the full
    // line holds 80 letters in 160 bytes. The 81st is dropped, and so is any character after it.
    for (int i = 0; i < 81; ++i) c.type_char(U'я');
    EXPECT_EQ(chat::chars(c.typed), 80u);
    EXPECT_FALSE(c.type_char(U'x'));
}

TEST_F(ChatTest, TypingSendsOnceThenCoolsDown) {
    open();
    ASSERT_TRUE(chat::panel_geo(l, false).write);
    click(mid(*chat::panel_geo(l, false).write));
    ASSERT_TRUE(c.typing);
    // Text from the system goes through the same rules as single characters: both leading spaces
    // and the second space in the middle are dropped.
    s.frame(s.input.type(U"  hi  there"));
    run();
    EXPECT_EQ(c.typed, "hi there");
    // A link is never sent and stays typed.
    c.typed = "see WWW.x";
    // The capitals matter: the link check has to ignore case to catch this one.
    s.frame(s.input.key(Key::Enter));
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(c.typed, "see WWW.x");
    // Enter is let go before it is pressed again, so that the second one counts as a new press and
    // not as the first still held.
    s.frame(s.input.key_up(Key::Enter));
    run();
    c.typed = "good game";
    s.frame(s.input.key(Key::Enter));
    const auto out = run();
    ASSERT_EQ(out.size(), 1u);
    const auto* say = std::get_if<ToServer::Say>(&out[0].kind);
    ASSERT_TRUE(say);
    EXPECT_EQ(say->text, "good game");
    EXPECT_EQ(c.last_sent, "good game");
    EXPECT_TRUE(c.typed.empty());
    EXPECT_FALSE(c.open);
    // A line that went out starts a 60 second wait, clears the field and closes the panel. The
    // refused link above did none of this.
    EXPECT_DOUBLE_EQ(c.say_until, s.clock.now + 60);
    // The countdown shows on the Write button, from 1:00 down to 0:01.
    EXPECT_EQ(chat::countdown(c.say_until, s.clock.now), "Next message in 1:00");
    EXPECT_EQ(chat::countdown(c.say_until, c.say_until - 42), "Next message in 0:42");
    // The seconds are rounded up, so 0.2 s left still shows 0:01 and the countdown doesn't reach
    // 0:00 while sending is held back.
    EXPECT_EQ(chat::countdown(c.say_until, c.say_until - 0.2), "Next message in 0:01");
    s.frame(s.input.key_up(Key::Enter));
    // The panel itself opens during the wait; only sending is refused.
    open();
    s.frame();
    run();
    EXPECT_TRUE(s.shows("Next message in 1:00"));
    // Phrases are refused during the cooldown.
    EXPECT_TRUE(click(mid(chat::panel_geo(l, false).phrases[0])).empty());
}

TEST_F(ChatTest, KeyboardShiftAndBackspace) {
    c.open = c.typing = true;
    ASSERT_TRUE(c.shift);
    // The place of a key doesn't depend on shift, so one rectangle serves for both the capital and
    // the small letter.
    const Rect q = key_at(U'q');
    click(mid(q));
    EXPECT_EQ(c.typed, "Q");
    // Shift covers one letter and then switches itself off.
    EXPECT_FALSE(c.shift);
    click(mid(q));
    EXPECT_EQ(c.typed, "Qq");
    s.frame(s.input.key(Key::Backspace));
    run();
    // The release and the new press share a frame; without the release the second Backspace would
    // be a held key. Emptying the line turns shift back on, so the next line again starts with a
    // capital.
    s.frame(s.input.key_up(Key::Backspace).key(Key::Backspace));
    run();
    EXPECT_TRUE(c.typed.empty());
    EXPECT_TRUE(c.shift);
}

// Traced in order: hello, two Backspaces leave hel, then p! makes help! and Enter sends it. Taking
// all the text first and the keys afterwards would send hello instead, so the events of a frame
// must stay in one sequence.
TEST_F(ChatTest, EveryKeyOfAFrameCountsInOrder) {
    c.open = c.typing = true;
    s.frame(
        s.input.type(U"hello").key(Key::Backspace).key(Key::Backspace).type(U"p!").key(Key::Enter));
    const auto out = run();
    ASSERT_EQ(out.size(), 1u);
    const auto* say = std::get_if<ToServer::Say>(&out[0].kind);
    ASSERT_TRUE(say);
    EXPECT_EQ(say->text, "help!");
}

TEST_F(ChatTest, StickerClosesThePanelAndWaitsThreeSeconds) {
    open();
    // The panel's geometry depends only on the layout and the kids flag, so this cell stays right
    // when the panel is reopened. Cell 3 sends sticker id 3.
    const Rect cell = chat::panel_geo(l, false).stickers[3];
    const auto out = click(mid(cell));
    ASSERT_EQ(out.size(), 1u);
    const auto* st = std::get_if<ToServer::Sticker>(&out[0].kind);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->id, 3);
    EXPECT_FALSE(c.open);
    open();
    // A refused sticker sends nothing and leaves the panel open, which is why the last click needs
    // no reopening.
    EXPECT_TRUE(click(mid(cell)).empty());
    EXPECT_TRUE(c.open);
    // The wait is over at exactly three seconds, not only after them.
    s.clock.advance(3);
    EXPECT_EQ(click(mid(cell)).size(), 1u);
}

TEST_F(ChatTest, KidsPanelHasStickersMuteAndReportOnly) {
    c.stickers_only = true;
    const auto g = chat::panel_geo(l, true);
    EXPECT_TRUE(g.phrases.empty());
    EXPECT_FALSE(g.write);
    // A refused line brings the panel back, but in a stickers-only chat it must not bring back the
    // typing state, since there is no field to write in.
    c.refused_line("no", s.clock.now, true);
    s.frame();
    run();
    EXPECT_TRUE(c.open);
    EXPECT_FALSE(c.typing);
    const auto out = click(mid(g.mute));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::get<ToServer::Mute>(out[0].kind).on);
}

TEST_F(ChatTest, DecidedMatchDropsPanelAndBubbles) {
    // A line from the other seat arriving while the panel is closed marks the chat unread and
    // leaves a bubble, so the decided frame below has something to drop.
    c.heard(1, 0, std::nullopt, "gg", s.clock.now);
    EXPECT_TRUE(c.unread);
    c.open = c.typing = true;
    s.frame();
    run(false);
    EXPECT_FALSE(c.open);
    EXPECT_FALSE(c.typing);
    EXPECT_TRUE(s.texts().empty());
}

TEST_F(ChatTest, BubbleWrapsOnceAndCutsLongWords) {
    const std::string word(120, 'W');
    c.heard(1, 0, std::nullopt,
            word + " a b c d e f g h i j k l m n o p q r s t u v w x y z " + word, s.clock.now);
    s.frame();
    run();
    ASSERT_TRUE(c.bubbles[1]);
    chat::Bubble& b = *c.bubbles[1];
    ASSERT_EQ(b.lines.size(), 5u); // more lines were wrapped; five are kept
    const float u = l.font;
    // The bubble's widest size is the room beside the table's middle, held between 4 and 12 font
    // units. One unit of that is padding, so the text is wrapped to maxw - u.
    const float maxw = std::clamp(l.size.x / 2 - l.area_left - 0.4f * u, 4 * u, 12 * u);
    EXPECT_FLOAT_EQ(b.wrapped_width, maxw - u);
    // The cut word's pieces are as long as fits: one more character would not.
    const auto px = pool_client::typeset::pixel_size(std::max(0.44f * u, 6.0f));
    const auto wide = [&](const std::string& t) {
        return pool_client::typeset::measure(false, kit_test::fonts().main, t, px).width;
    };
    // Measured with the bubble's own font and pixel size; another size would make the fit of one
    // more letter meaningless.
    EXPECT_LE(wide(b.lines[0]), maxw - u);
    EXPECT_GT(wide(b.lines[0] + "W"), maxw - u);
    EXPECT_EQ(b.lines[0].find_first_not_of('W'), std::string::npos);
    // Later frames draw the kept lines without wrapping again.
    b.lines[1] = "kept";
    // If this frame wrapped the message again, the planted word would be replaced by the message's
    // own text.
    s.frame();
    run();
    EXPECT_TRUE(s.shows("kept"));
}

// Each bubble and its tail sit on the side of the sender's card, whichever
// seat the player holds, on the plate as drawn and on its Arabic mirror.
TEST_F(ChatTest, BubblesSitByTheirSeatsCards) {
    const auto& font = kit_test::fonts().main;
    pool_client::balls::BallArt art; // flat: no GL here
    const float half = l.size.x / 2;
    for (const int lang : {1, 5}) {
        for (const std::uint8_t own : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "lang " << lang << ", own seat " << int(own));
            pool_client::test::set_lang(lang);
            auto p = pool_client::play::Play::create(own, {"Ann", "Bob"}, {}, 0, 60000);
            // Seat 0 speaks and seat 1 sends a sticker, so both kinds of bubble are covered for
            // both values of the own seat.
            p.chat.heard(0, own, std::nullopt, "hello", s.clock.now);
            p.chat.heard(1, own, 2, "", s.clock.now);
            s.frame();
            pool_client::hud::panels(font, art, l, p, s.clock.now);
            // The cards and the bubbles go into one recording. Records before this index belong to
            // the cards, those from it on to the chat, which keeps a nickname from being looked
            // for among the bubbles.
            const std::size_t from = s.records().size();
            chat::frame(p.chat, font, l, own, true, false, s.clock.now);
            const auto& rec = s.records();
            // A card's side from its name line.
            std::array<std::optional<bool>, 2> card, tail;
            std::optional<bool> text;
            for (std::size_t i = 0; i < rec.size(); ++i) {
                const auto& r = rec[i];
                if (r.shape == pool_platform::draw::Shape::Text) {
                    // The text's start plus half its width gives its centre, which is then
                    // compared with the middle of the screen.
                    const bool left = r.args[0] + r.args[3] / 2 < half;
                    if (i < from && r.text.find("Ann") != std::string::npos) card[0] = left;
                    if (i < from && r.text.find("Bob") != std::string::npos) card[1] = left;
                    if (i >= from && r.text == "hello") text = left;
                }
                // The tails point up at the cards: gold for the player's own
                // seat, white for the other.
                const float apex = l.hud_below + 0.3f * l.font - 0.35f * l.font;
                // The height of the tip tells a bubble's tail from other triangles the chat may
                // draw.
                if (i >= from && r.shape == pool_platform::draw::Shape::Triangle &&
                    std::abs(r.args[5] - apex) < 0.5f) {
                    const bool gold = std::abs(r.color.b - 0.24f) < 1e-3f;
                    // The colour says whose tail it is, not which seat: gold goes to the own index
                    // and white to the other one.
                    tail[gold ? own : 1 - own] = r.args[4] < half;
                }
            }
            // All the optionals are checked before they are read; a card, tail or text that wasn't
            // found ends the test here.
            ASSERT_TRUE(card[0] && card[1] && tail[0] && tail[1] && text);
            EXPECT_NE(*card[0], *card[1]);
            // Seat 0 is on the left in English and on the right in Arabic, whichever seat the
            // player holds.
            EXPECT_EQ(*card[0], lang != 5);
            for (std::size_t seat = 0; seat < 2; ++seat)
                EXPECT_EQ(*tail[seat], *card[seat]) << seat;
            EXPECT_EQ(*text, *card[0]);
        }
    }
    pool_client::test::set_lang(1);
}

TEST_F(ChatTest, BlockedOverlaysTakeNoClicks) {
    ui::BLOCKED = true;
    click(mid(chat::button_rect(l)));
    EXPECT_FALSE(c.open);
    // Opened by hand, because the button above doesn't react while the overlay is blocked.
    c.open = true;
    EXPECT_TRUE(click(mid(chat::panel_geo(l, false).stickers[0])).empty());
    EXPECT_TRUE(c.open); // a blocked release outside closes nothing either
    bool open = false, confirm = false;
    // The same press and release goes to both the menu and the tool buttons; neither may answer
    // it.
    s.frame(s.input.at(mid(l.top_buttons[2])).press());
    tools::table_menu(kit_test::fonts().main, l, open, confirm, true, true, true, "x");
    s.frame(s.input.release());
    EXPECT_EQ(tools::frame(kit_test::fonts().main, l, false, 1, true), tools::NOTHING);
    tools::table_menu(kit_test::fonts().main, l, open, confirm, true, true, true, "x");
    EXPECT_FALSE(open);
}

TEST_F(ChatTest, DismissingPressClicksNothingBeneath) {
    const auto& font = kit_test::fonts().main;
    bool open = true, confirm = false;
    const Vec2 wheel = mid(l.top_buttons[0]);
    // The press outside the menu lands on the wheel button and closes the menu.
    s.frame(s.input.at(wheel).press());
    EXPECT_FALSE(tools::table_menu(font, l, open, confirm, true, true, true, "x"));
    EXPECT_FALSE(open);
    // Its release, as the table's controller draws the tools, is swallowed.
    std::uint8_t got = tools::NOTHING;
    // Frame 0 holds the pointer down and frame 1 lets it go. The press stays held through the
    // release frame itself; if it ended one frame sooner, the wheel button would take that release
    // as its own click.
    for (int f = 0; f < 2; ++f) {
        if (f == 0) s.frame(s.input.at(wheel));
        if (f == 1) s.frame(s.input.at(wheel).release());
        // The hold is looked up before the tools are drawn, since they read the flag while
        // drawing.
        ui::BLOCKED = tools::held(ui::input());
        EXPECT_TRUE(ui::BLOCKED);
        got = tools::frame(font, l, false, 1, true);
        EXPECT_EQ(got, tools::NOTHING);
    }
    ui::BLOCKED = false;
    // The next gesture is the player's again.
    s.frame(s.input.at(wheel).press());
    EXPECT_FALSE(tools::held(ui::input()));
    s.frame(s.input.release());
    EXPECT_FALSE(tools::held(ui::input()));
    EXPECT_EQ(tools::frame(font, l, false, 1, true), tools::WHEEL);
}

TEST_F(ChatTest, MenuRowsAndLeaveConfirmation) {
    const auto& font = kit_test::fonts().main;
    bool open = true, confirm = false;
    const Rect b = l.top_buttons[2];
    const float d = l.unit;
    // Aims inside row i: 51 units down from the button's top to the menu, 6 of padding, 37 for
    // each row above and 17 into the row. Row 1 is thus 111 units down and row 2 is 148.
    const auto row = [&](int i) {
        return Vec2{b.x + 100 * d, b.y + 51 * d + 6 * d + 37 * d * float(i) + 17 * d};
    };
    const auto menu = [&] {
        // The empty optional removes the shot lines row, which moves Sound to row 1 and Leave to
        // row 2.
        return tools::table_menu(font, l, open, confirm, true, std::nullopt, true, "x");
    };
    // Without shot lines: Settings, Sound, Leave.
    s.frame(s.input.at(row(1)).press());
    EXPECT_FALSE(menu());
    s.frame(s.input.release());
    EXPECT_EQ(menu(), tools::MenuPick::Sound);
    EXPECT_TRUE(open);
    s.frame(s.input.at(row(2)).press());
    menu();
    s.frame(s.input.release());
    // Leave isn't reported yet: it closes the menu and raises the confirmation, and only the
    // answer there returns a pick. Sound, above, returns at once and keeps the menu open.
    EXPECT_FALSE(menu());
    EXPECT_FALSE(open);
    EXPECT_TRUE(confirm);
    // Escape answers Stay.
    s.frame(s.input.key(Key::Escape));
    EXPECT_FALSE(menu());
    EXPECT_FALSE(confirm);
    // Leave on the second button.
    confirm = true;
    s.frame(s.input.key_up(Key::Escape));
    const float W = l.size.x, H = l.size.y;
    // The dialog is 196 units high and centred; its second button is reached 154 units below its
    // top edge.
    const Vec2 second{W / 2, (H - 196 * d) / 2 + 154 * d};
    s.frame(s.input.at(second).press());
    menu();
    s.frame(s.input.release());
    EXPECT_EQ(menu(), tools::MenuPick::Leave);
    EXPECT_FALSE(confirm);
}

TEST_F(ChatTest, LongConfirmationTextEndsWithEllipsis) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "counted word ";
    const auto w = tools::confirm_lines(kit_test::fonts().main, l.unit, text);
    // Text that doesn't fit is first set smaller, from 12 units down to 8, and only at the
    // smallest size is it cut.
    EXPECT_FLOAT_EQ(w.size, 8 * l.unit);
    ASSERT_FALSE(w.lines.empty());
    const std::string& last = w.lines.back();
    // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
    EXPECT_EQ(last.substr(last.size() - 3), "…");
    const auto short_text = tools::confirm_lines(kit_test::fonts().main, l.unit, "It counts");
    EXPECT_EQ(short_text.lines.size(), 1u);
    EXPECT_FLOAT_EQ(short_text.size, 12 * l.unit);
}

} // namespace
