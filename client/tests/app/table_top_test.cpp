// The layers the controller draws over a match, in their order: the tool
// buttons, the chat and the menu. An open layer takes the pointer from those
// beneath it, and a press that closed the menu clicks nothing on its release.
#include "client/src/app/lib.h"
#include "client/src/social/chat.h"
#include "client/src/table/hud.h"
#include "client/src/table/tools.h"
#include "client/src/table/view.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using pool_client::Client;
using pool_client::Screen;
using pool_client::screens::Act;
using pool_platform::Vec2;
namespace play = pool_client::play;

Vec2 mid(const pool_platform::Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

struct TableTop : ::testing::Test {
    pool_test::Home home;
    pool_client::test::Screen s{1};
    std::unique_ptr<Client> c = std::make_unique<Client>();
    play::Play* p = nullptr;
    pool_client::view::Layout l = pool_client::view::Layout::build(1280, 720, {true, 4.2f, 15});

    void SetUp() override {
        const auto& f = kit_test::fonts();
        pool_client::typeset::init(pool_platform::assets::font_main(),
                                   pool_platform::assets::font_heading(), f.heading, f.fallback,
                                   f.cjk);
        c->main_font = f.main;
        // A press an earlier test left held would swallow this test's first click.
        pool_client::tools::held(pool_client::ui::Input{});
        auto m = std::make_unique<play::Play>(
            play::Play::create(0, {"A", "B"}, pool_core::rules::Game{}, 0.0, 60000));
        p = m.get();
        c->screen = Screen::Play{std::move(m)};
        l = pool_client::view::Layout::build(1280, 720, {true, float(p->radius()), 15});
    }
    // The controller clears the input-blocked flag before every frame's screen.
    Act frame() {
        pool_client::ui::BLOCKED = false;
        return c->draw(s.clock.now, 0);
    }
    Act press(Vec2 at) {
        s.frame(s.input.at(at).press());
        return frame();
    }
    Act release(Vec2 at) {
        s.frame(s.input.at(at).release());
        return frame();
    }
};

TEST_F(TableTop, OpenChatTakesTheToolButtons) {
    const Vec2 wheel = mid(l.top_buttons[0]);
    p->chat.open = true;
    press(wheel);
    release(wheel);
    EXPECT_EQ(c->tool, 255);    // the wheel lies under the dimmed chat
    EXPECT_FALSE(p->chat.open); // the release outside the panel closed it
    press(wheel);
    release(wheel);
    EXPECT_EQ(c->tool, 0);
}

TEST_F(TableTop, MenuClosedByAPressClicksNothingOnItsRelease) {
    const Vec2 wheel = mid(l.top_buttons[0]);
    p->menu_open = true;
    press(wheel);
    EXPECT_FALSE(p->menu_open);
    release(wheel);
    EXPECT_EQ(c->tool, 255);
    // The chat button stays shut for that gesture too.
    const Vec2 talk = mid(pool_client::chat::button_rect(l));
    p->menu_open = true;
    press(talk);
    release(talk);
    EXPECT_FALSE(p->chat.open);
}

TEST_F(TableTop, LeavingThroughTheMenuAsksFirstThenResigns) {
    const auto& b = l.top_buttons[2];
    const float d = l.unit;
    press(mid(b));

    EXPECT_TRUE(release(mid(b)).template is<Act::None>());

    ASSERT_TRUE(p->menu_open);
    // Leave is the last of four rows (shot lines are allowed here).
    const Vec2 leave{b.x + 100 * d, b.y + 51 * d + 6 * d + 37 * d * 3 + 17 * d};
    press(leave);
    EXPECT_TRUE(release(leave).template is<Act::None>());
    ASSERT_TRUE(p->confirm_open);
    const Vec2 second{l.size.x / 2, (l.size.y - 196 * d) / 2 + 154 * d};
    press(second);
    EXPECT_TRUE(release(second).template is<Act::Resign>());
    EXPECT_FALSE(p->confirm_open);
}

TEST_F(TableTop, SettingsNeverDropARunningMatch) {
    const auto& b = l.top_buttons[2];
    const float d = l.unit;
    const Vec2 settings{b.x + 100 * d, b.y + 51 * d + 6 * d + 17 * d};
    p->menu_open = true;
    press(settings);
    EXPECT_TRUE(release(settings).template is<Act::None>());
    EXPECT_TRUE(c->screen.is<Screen::Play>());
    // Once the match is decided its result card replaces the menu.
    p->game.winner = 1;
    p->menu_open = true;
    press(settings);
    EXPECT_FALSE(release(settings).template is<Act::OpenSettings>());
    EXPECT_FALSE(p->menu_open);
}

TEST_F(TableTop, StickerWithoutALinkStillStartsTheCooldown) {
    p->chat.open = true;
    const Vec2 cell = mid(pool_client::chat::panel_geo(l, false).stickers[6]);
    press(cell);
    release(cell);
    EXPECT_FALSE(p->chat.open);
    EXPECT_DOUBLE_EQ(p->chat.sticker_until, s.clock.now + 3);
}

// Where the plus stands for the opponent in seat 1: on the photo of its card,
// the right one, or the left one on the mirrored Arabic bar.
Vec2 plus_at(const pool_client::view::Layout& l, bool mirrored) {
    const auto g = pool_client::hud::geo(l);
    const auto& m = mirrored ? g.left_mark : g.right_mark;
    const float s = m.size.x, k = mirrored ? 1.0f : -1.0f;
    return {m.centre.x + 0.78f * s * k, m.centre.y + 0.72f * s};
}

TEST_F(TableTop, PlusAtTheOpponentsPhotoAsksThemToBeFriends) {
    pool_client::Profile me;
    me.nick = "A";
    c->acct.state = me;
    const Vec2 at = plus_at(l, false);
    const auto tap = [&] {
        press(at);
        return release(at).template is<Act::AddRival>();
    };
    EXPECT_TRUE(tap());
    // Nothing is offered while a layer covers the bar, once asked, to a friend,
    // to a guest, or after the end.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> holds = {
        {"menu", [&](bool on) { p->menu_open = on; }},
        {"chat", [&](bool on) { p->chat.open = on; }},
        {"asked", [&](bool on) { c->friends.rival_asked = on; }},
        {"friend",
         [&](bool on) {
             if (on) {
                 pool_core::proto::Friend f;
                 f.nick = "B";
                 c->friends.list = std::vector{f};
             } else {
                 c->friends.list.reset();
             }
         }},
        {"guest",
         [&](bool on) {
             if (on)
                 c->acct.state = pool_client::Unknown{};
             else
                 c->acct.state = me;
         }},
        {"decided", [&](bool on) { p->end = on ? play::END_LEFT : play::END_NONE; }},
    };
    for (const auto& [name, set] : holds) {
        set(true);
        EXPECT_FALSE(tap()) << name;
        set(false);
        p->menu_open = p->chat.open = false;
        EXPECT_TRUE(tap()) << name;
    }
}

TEST_F(TableTop, PlusFollowsTheMirroredBarInArabic) {
    pool_client::test::set_lang(5);
    pool_client::Profile me;
    me.nick = "A";
    c->acct.state = me;
    for (const bool mirrored : {false, true}) {
        const Vec2 at = plus_at(l, mirrored);
        press(at);
        EXPECT_EQ(release(at).template is<Act::AddRival>(), mirrored);
    }
    pool_client::test::set_lang(1);
}

TEST_F(TableTop, KidsTableChatsWithStickersOnly) {
    p->game.rules.pockets = pool_core::table::Pockets::Kids;
    frame();
    EXPECT_TRUE(p->chat.stickers_only);
}

} // namespace
