// The layers the controller draws over a match, in their order: the tool
// buttons, the chat and the menu. An open layer takes the pointer from those
// beneath it, and a press that closed the menu clicks nothing on its release.
#include "client/src/app/lib.h"
#include "client/src/offline/party_pages.h"
#include "client/src/offline/practice.h"
#include "client/src/social/chat.h"
#include "client/src/social/friend_row.h"
#include "client/src/table/balls.h"
#include "client/src/table/tables.h"
#include "client/src/table/tools.h"
#include "client/src/table/tray.h"
#include "client/src/table/view.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "core/src/ladder.h"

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
    // A signed-in account with the owner mark: the aim aid is allowed.
    void owner() {
        pool_client::Profile me;
        me.owner = true;
        c->acct.state = me;
    }
    pool_test::Home home;
    pool_client::test::Screen s{1};
    std::unique_ptr<Client> c = std::make_unique<Client>();
    play::Play* p = nullptr;
    pool_client::view::Layout l = pool_client::view::Layout::build(1280, 720, {true, 4.2f, 15});

    void SetUp() override {
        const auto& f = kit_test::faces();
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
    // The kids table with the scene drawn: the tray's free places this frame
    // and the radius of their rings, against a tray laid out for nine balls.
    void expect_nine_places() {
        c->art = pool_client::balls::BallArt{};
        c->table_meshes = pool_client::tables::Table::create(0);
        p->game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 4, 0,
                                                pool_core::ladder::rules_of(66));
        p->rack.items.clear();
        s.frame();
        frame();
        std::size_t n = 0;
        float radius = 0;
        for (const auto& r : s.records())
            if (r.shape == pool_platform::draw::Shape::PolyLine && r.color.r == 1 &&
                r.color.a == 0.11f && r.args[5] == 1.5f) {
                ++n;
                radius = r.args[3];
            }
        const auto nine =
            pool_client::view::Layout::build(1280, 720, {true, float(p->radius()), 9});
        EXPECT_EQ(n, 9u);
        EXPECT_NEAR(radius, 0.82f * nine.rack->radius + 0.75f, 1e-3f);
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
    owner();
    const auto& b = l.top_buttons[2];
    const float d = l.unit;
    press(mid(b));

    EXPECT_TRUE(release(mid(b)).template is<Act::None>());

    ASSERT_TRUE(p->menu_open);
    // Leave is the last of four rows (the owner is offered shot lines).
    const Vec2 leave{b.x + 100 * d, b.y + 51 * d + 6 * d + 37 * d * 3 + 17 * d};
    press(leave);
    EXPECT_TRUE(release(leave).template is<Act::None>());
    ASSERT_TRUE(p->confirm_open);
    const Vec2 second{l.size.x / 2, (l.size.y - 196 * d) / 2 + 154 * d};
    press(second);
    EXPECT_TRUE(release(second).template is<Act::Resign>());
    EXPECT_FALSE(p->confirm_open);
}

// The menu's Settings row, the first whatever follows it.
Vec2 settings_row(const pool_client::view::Layout& l) {
    const auto& b = l.top_buttons[2];
    const float d = l.unit;
    return {b.x + 100 * d, b.y + 51 * d + 6 * d + 17 * d};
}

// The settings panel's middle plate (power by pull or tap) in the lobby unit
// of a 1280 x 720 window.
constexpr Vec2 POWER_PLATE{640, 400};

TEST_F(TableTop, SettingsOpenAPanelOverTheRunningMatch) {
    p->menu_open = true;
    press(settings_row(l));
    EXPECT_TRUE(release(settings_row(l)).template is<Act::None>());
    EXPECT_TRUE(c->screen.is<Screen::Play>());
    ASSERT_TRUE(p->settings_panel);
    EXPECT_FALSE(p->settings_panel->dragged());
    EXPECT_FALSE(p->menu_open);

    // The panel covers the table: no aiming, no tool buttons under it.
    const Vec2 cloth{l.table_at.x - 100 * l.table_scale, l.table_at.y + 50 * l.table_scale};
    press(cloth);
    EXPECT_EQ(p->gesture, play::Play::None);
    release(cloth);
    const Vec2 wheel = mid(l.top_buttons[0]);
    press(wheel);
    release(wheel);
    EXPECT_EQ(c->tool, 255);
    EXPECT_TRUE(s.shows("Fine aim speed"));

    // A change goes to the controller, which hands it to the match at once.
    const bool tap = c->settings.power_tap;
    press(POWER_PLATE);
    const Act save = release(POWER_PLATE);
    ASSERT_TRUE(save.template is<Act::SaveControls>());
    c->act(save, s.clock.now);
    EXPECT_EQ(c->settings.power_tap, !tap);
    EXPECT_EQ(p->power_tap, !tap);

    // Escape closes the panel and the match goes on with its input.
    s.frame(s.input.key(pool_platform::input::Key::Escape));
    EXPECT_TRUE(frame().template is<Act::None>());
    EXPECT_FALSE(p->settings_panel);
    EXPECT_TRUE(c->screen.is<Screen::Play>());
    press(cloth);
    EXPECT_NE(p->gesture, play::Play::None);
    release(cloth);
}

TEST_F(TableTop, ClosingThePanelMidDragStoresTheSlider) {
    p->settings_panel = pool_client::screens::SettingsView{c->settings, {true, false}};
    // Escape while the fine-aim slider is still held at its right end.
    s.frame(s.input.at({880, 190}).press().key(pool_platform::input::Key::Escape));
    const Act a = frame();
    const auto* save = a.template get<Act::SaveControls>();
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->store);
    EXPECT_FALSE(p->settings_panel);
    c->act(a, s.clock.now);
    EXPECT_EQ(c->settings.fine_deg, save->settings.fine_deg);
}

TEST_F(TableTop, ResultCardReplacesTheMenuOnceDecided) {
    p->game.winner = 1;
    p->menu_open = true;
    press(settings_row(l));
    EXPECT_FALSE(release(settings_row(l)).template is<Act::OpenSettings>());
    EXPECT_FALSE(p->menu_open);
    EXPECT_FALSE(p->settings_panel);
}

// While the deciding shot still rolls, the tools and the menu are gone already.
TEST_F(TableTop, DecidingShotRollsWithoutToolsOrMenu) {
    p->game.winner = 0;
    p->replay = play::Replay{};
    for (const Vec2 at : {mid(l.top_buttons[0]), mid(l.top_buttons[2])}) {
        EXPECT_TRUE(press(at).template is<Act::None>());
        EXPECT_TRUE(release(at).template is<Act::None>());
    }
    EXPECT_EQ(c->tool, 255);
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

// Where the plus stands for the opponent in seat 1: beside its card, the right
// one, or the left one on the mirrored Arabic bar.
Vec2 plus_at(const pool_client::view::Layout& l, bool mirrored) {
    return pool_client::friends::rival_plus_at(l, mirrored);
}

TEST_F(TableTop, PlusBesideTheOpponentsCardAsksThemToBeFriends) {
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

// The traced lines and the Shot lines row are the owner's: a signed-in owner,
// or a match preview run with the owner option and no remembered seat.
TEST_F(TableTop, OwnersAloneGetTheAimAid) {
    const auto offered = [&] {
        p->menu_open = true;
        s.frame(s.input);
        frame();
        return std::pair{p->aim_aid, s.shows("Shot lines")};
    };
    EXPECT_EQ(offered(), std::pair(false, false));
    owner();
    EXPECT_EQ(offered(), std::pair(true, true));
    c->acct.state = pool_client::Unknown{};
    c->cli.play_screen = "rack";
    c->cli.owner = true;
    EXPECT_EQ(offered(), std::pair(true, true));
    c->seat = std::pair{std::string("G1"), std::string("t")};
    EXPECT_EQ(offered(), std::pair(false, false));
}

TEST_F(TableTop, KidsTrayIsLaidOutForNineBalls) {
    expect_nine_places();
}

// The party game page draws the same tools and menu; Leave drops the game.
struct PartyTop : TableTop {
    pool_client::party::PartyView* v = nullptr;

    void SetUp() override {
        TableTop::SetUp();
        auto view = std::make_unique<pool_client::party::PartyView>(
            pool_client::party::sample("game", 0.0));
        v = view.get();
        c->screen = Screen::Party{std::move(view)};
        p = v->running();
        l = pool_client::view::Layout::build(1280, 720, {true, float(p->radius()), 15});
    }
    // The menu row `i` from the top, after opening the menu by its button.
    Vec2 open_menu_row(std::size_t i) {
        const auto& b = l.top_buttons[2];
        press(mid(b));
        release(mid(b));
        EXPECT_TRUE(p->menu_open);
        const float d = l.unit;
        return {b.x + 100 * d, b.y + 51 * d + 6 * d + 37 * d * float(i) + 17 * d};
    }
};

TEST_F(PartyTop, KidsTrayIsLaidOutForNineBalls) {
    ASSERT_TRUE(p);
    expect_nine_places();
}

TEST_F(PartyTop, LeaveDropsTheGameWithoutRecordingIt) {
    ASSERT_TRUE(p);
    const std::size_t games = v->crews[v->selected].history.size();
    const std::size_t rows = 3; // no Shot lines row without the aim aid
    const Vec2 leave = open_menu_row(rows - 1);
    press(leave);
    release(leave);
    ASSERT_TRUE(p->confirm_open);
    EXPECT_TRUE(s.shows("The game won't be counted"));
    const Vec2 second{l.size.x / 2, (l.size.y - 196 * l.unit) / 2 + 154 * l.unit};
    press(second);
    EXPECT_TRUE(release(second).template is<Act::None>());
    EXPECT_FALSE(v->match);
    EXPECT_EQ(v->page, pool_client::party::PartyPage::Group);
    v->settle();
    EXPECT_EQ(v->crews[v->selected].history.size(), games);
    EXPECT_TRUE(c->screen.is<Screen::Party>());
}

TEST_F(PartyTop, ToolsWorkAndSettingsCoverTheTable) {
    ASSERT_TRUE(p);
    const Vec2 wheel = mid(l.top_buttons[0]);
    press(wheel);
    release(wheel);
    EXPECT_EQ(c->tool, 0);
    c->tool = 255;

    const Vec2 settings = open_menu_row(0);
    press(settings);
    EXPECT_TRUE(release(settings).template is<Act::None>());
    ASSERT_TRUE(p->settings_panel);
    const Vec2 cloth{l.table_at.x - 100 * l.table_scale, l.table_at.y + 50 * l.table_scale};
    press(cloth);
    EXPECT_EQ(p->gesture, play::Play::None);
    release(cloth);
    const bool tap = c->settings.power_tap;
    press(POWER_PLATE);
    const Act save = release(POWER_PLATE);
    ASSERT_TRUE(save.template is<Act::SaveControls>());
    c->act(save, s.clock.now);
    EXPECT_EQ(p->power_tap, !tap);
    s.frame(s.input.key(pool_platform::input::Key::Escape));
    EXPECT_TRUE(frame().template is<Act::None>());
    EXPECT_FALSE(p->settings_panel);
    EXPECT_TRUE(v->match);
}

TEST_F(PartyTop, ShotLinesFromTheMenuWaitForTheFrameLoop) {
    ASSERT_TRUE(p);
    owner();
    const bool before = c->settings.lines;
    const Vec2 lines = open_menu_row(2);
    press(lines);
    release(lines);
    EXPECT_EQ(c->tool, 1);
    EXPECT_EQ(c->settings.lines, before);
}

// The practice table has the colour wheel alone: its tool slot lies under the
// Layouts button, so it stands in the top bar's row, left of Undo (right of it
// in Arabic, where the row reads from the right and answers where it is drawn).
struct PracticeTop : TableTop {
    pool_client::practice::Practice* pr = nullptr;

    void SetUp() override {
        TableTop::SetUp();
        auto view = std::make_unique<pool_client::practice::Practice>(
            pool_client::practice::Practice::create(0.0, {}));
        pr = view.get();
        pr->preview = true;
        c->screen = Screen::Practice{std::move(view)};
        p = &pr->play;
        l = pool_client::view::Layout::build(1280, 720, {false, float(p->radius()), 15});
    }
};

TEST_F(PracticeTop, WheelStandsInTheBarsRowAndLayoutsAnswersAlone) {
    p->game.balls[3].reset();
    p->game.balls[11].reset();
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        pool_client::test::set_lang(lang);
        c->tool = 255;
        // The bar's places as laid out left to right, and where they stand.
        const auto b = pool_client::tray::bar_of(l);
        const auto mx = [&](float x) { return lang == 5 ? 1280 - x : x; };
        // Nothing of the bar lies over the wheel, and it keeps clear of Undo.
        EXPECT_LE(b.wheel_x() + b.H + 0.25f * b.u, b.undo_x() + 1e-3f);
        // The tool slot the wheel leaves: a press there is the Layouts button's.
        const auto& slot = l.top_buttons[1];
        ASSERT_GE(slot.x + slot.w / 2, b.layouts_x());
        const Vec2 under{mx(slot.x + slot.w / 2), b.y() + b.H / 2};
        press(under);
        release(under);
        EXPECT_EQ(c->tool, 255);
        EXPECT_TRUE(pr->list_open);
        pr->list_open = false;
        const Vec2 wheel{mx(b.wheel_x() + b.H / 2), b.y() + b.H / 2};
        press(wheel);
        release(wheel);
        EXPECT_EQ(c->tool, 0);
        EXPECT_FALSE(pr->list_open);
        // The tray's balls keep 0.5 u clear of the wheel.
        const auto tray = pool_client::tray::balls(l, *p);
        ASSERT_EQ(tray.size(), 2u);
        for (const auto& ball : tray)
            EXPECT_LE(mx(ball.x) + ball.r, b.wheel_x() - 0.5f * b.u + 1e-3f);
    }
}

} // namespace
