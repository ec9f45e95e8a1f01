// The practice table: undo, balls moved by hand through the table input, the
// layouts modal, the aim panel, and the tutorial played through the controller
// with automatic input.
#include "client/src/app/lib.h"
#include "client/src/offline/practice.h"
#include "client/src/offline/tutor.h"
#include "client/src/table/play_input.h"
#include "client/src/table/tray.h"
#include "client/src/table/view.h"
#include "client/tests/app/home.h"
#include "client/tests/kit/kit_fixture.h"
#include "core/src/table.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace {

namespace input = pool_platform::input;
namespace practice = pool_client::practice;
namespace play = pool_client::play;
namespace view = pool_client::view;
using pool_client::screens::Act;
using pool_core::geom::V2;

constexpr float W = 1280, H = 720;

void drop(void*, play::Play&, pool_core::proto::ToServer) {}

struct PracticeTable : kit_test::Kit {
    pool_test::Home home;
    practice::Practice p = practice::Practice::create(0, {});
    view::Layout l = view::Layout::build(W, H, {false, 4.21852725f, 15});
    double now = 0;

    void SetUp() override {
        Kit::SetUp();
        play::LOG = false;
    }
    void TearDown() override {
        input::set_state({});
        play::LOG = true;
        Kit::TearDown();
    }
    // One frame of the table input with the pointer at `at`.
    void input_frame(pool_platform::Vec2 at, bool press, bool down, bool release) {
        input::State s;
        s.mouse = at;
        if (down) s.down.set(static_cast<std::size_t>(input::Button::Left));
        if (press) s.pressed.set(static_cast<std::size_t>(input::Button::Left));
        if (release) s.released.set(static_cast<std::size_t>(input::Button::Left));
        input::set_state(s);
        now += 1.0 / 60;
        pool_client::play_input(p.play, l, nullptr, drop, now, 0);
        input::set_state({});
    }
    void drag(V2 from, V2 to) {
        const auto a = l.screen(from), b = l.screen(to);
        input_frame(a, true, true, false);
        input_frame(b, false, true, false);
        input_frame(b, false, false, true);
    }
    void rest() {
        while (p.play.replay) p.play.advance(0.25, now += 0.25);
    }
};

TEST_F(PracticeTable, UndoRestoresFortyShotsExactly) {
    std::vector<play::Undo> before;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int shot = 0; shot < 41; ++shot) {
        p.play.angle = 6.283185307179586 * unit(rng);
        p.play.power = 0.2 + 0.6 * unit(rng);
        p.play.spin = V2{unit(rng) - 0.5, unit(rng) - 0.5};
        p.play.lift = 0.2 * unit(rng);
        before.push_back(
            {p.play.game.balls, p.play.angle, p.play.spin, p.play.lift, p.play.game.shots});
        p.play.shoot(now); // the table input drops what this gives
        ASSERT_TRUE(p.play.replay);
        rest();
        ASSERT_EQ(p.play.game.shots, std::uint32_t(shot + 1));
    }
    for (int k = 40; k >= 1; --k) {
        p.undo();
        ASSERT_FALSE(p.note) << k;
        const play::Undo& u = before[std::size_t(k)];
        EXPECT_EQ(p.play.game.balls, u.balls) << k;
        EXPECT_EQ(p.play.angle, u.angle);
        EXPECT_EQ(p.play.spin, u.spin);
        EXPECT_EQ(p.play.lift, u.lift);
        EXPECT_EQ(p.play.game.shots, u.shots);
        EXPECT_EQ(p.play.power, 0.0);
    }
    p.undo();
    ASSERT_TRUE(p.note);
    EXPECT_EQ(p.note->first, "Nothing to undo");
    EXPECT_FALSE(p.note->second);
    // A rack empties the records.
    p.note.reset();
    p.play.power = 0.5;
    p.play.shoot(now);
    rest();
    p.play.set_layout({});
    p.undo();
    EXPECT_TRUE(p.note);
}

TEST_F(PracticeTable, BallsMoveByHandThroughTheTableInput) {
    std::vector<std::optional<V2>> slots(16);
    slots[0] = V2{-63.5, 0};
    slots[5] = V2{30, 20};
    slots[6] = V2{60, -20};
    p.play.set_layout(slots);
    // Ball 5 dragged into the top bar goes to the tray; the cue ball stays.
    drag({30, 20}, {30, 95});
    EXPECT_FALSE(p.play.game.balls[5]);
    drag({-63.5, 0}, {-63.5, 95});
    EXPECT_EQ(p.play.game.balls[0], (V2{-63.5, 0}));
    // The tray shows 1..15 less those on the table, left to right.
    const auto t = pool_client::tray::balls(l, p.play);
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0].ball, 1u);
    EXPECT_EQ(t[4].ball, 5u);
    EXPECT_LT(t[0].x, t[1].x);
    // Ball 5 picked from the tray and dropped on ball 6 lands 2R clear of it.
    input_frame({t[4].x, t[4].y}, true, true, false);
    EXPECT_EQ(p.play.gesture, play::Play::Move);
    const auto on6 = l.screen(V2{60, -20});
    input_frame(on6, false, true, false);
    input_frame(on6, false, false, true);
    ASSERT_TRUE(p.play.game.balls[5]);
    const V2 b5 = *p.play.game.balls[5];
    EXPECT_GE(std::hypot(b5.x - 60, b5.y + 20), 2 * 4.21852725 - 1e-9);
    EXPECT_LT(std::hypot(b5.x - 60, b5.y + 20), 12.0);
    EXPECT_FALSE(p.play.tray_drag);
    // A tap on an object ball turns the cue at it.
    const auto tap = l.screen(V2{60, -20});
    input_frame(tap, true, true, false);
    input_frame(tap, false, false, true);
    EXPECT_NEAR(p.play.angle, std::atan2(-20.0, 60 + 63.5), 1e-6);
}

// In Arabic the modal reads from the right: the presets stand at the right, the
// list at the left, each row's Delete at its left end, and each answers there.
TEST_F(PracticeTable, LayoutsModalStoresLoadsAndDeletesInTwoTaps) {
    const float u = l.font;
    const float pw = std::min(26 * u, W - 1.6f * u), ph = std::min(16 * u, H - u);
    const float px = (W - pw) / 2, py = (H - ph) / 2;
    const float wb = std::min(9.5f * u, 0.4f * pw);
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        p = practice::Practice::create(0, {});
        p.list_open = true;
        const auto mx = [&](float x) { return lang == 5 ? W - x : x; };
        const auto frame = [&](pool_client::ui::Input in, const input::State& keys = {}) {
            input::set_state(keys);
            in.time = now += 1.0 / 60;
            const Act a = practice::overlay(font(), nullptr, l, p, false, 0, now, in);
            take();
            input::set_state({});
            return a;
        };
        const auto button = [&](int k) {
            return at(mx(px + 0.6f * u + wb / 2), py + 2 * u + float(k) * 1.8f * u + 0.7f * u,
                      false, true);
        };
        frame(button(3)); // Save this one
        ASSERT_TRUE(p.edit);
        EXPECT_EQ(p.edit->text, practice::numbered(1));
        input::State enter;
        kit_test::press(enter, input::Key::Enter);
        frame(nowhere(), enter);
        EXPECT_FALSE(p.edit);
        EXPECT_FALSE(p.list_open);
        ASSERT_EQ(p.layouts.size(), 1u);
        ASSERT_TRUE(p.note);
        EXPECT_TRUE(p.note->second);
        if (lang == 1) {
            EXPECT_EQ(p.note->first, "Layout saved");
        }
        EXPECT_EQ(practice::load(), p.layouts);

        // Clear, then load it back from its row.
        const auto saved = p.play.game.balls;
        p.list_open = true;
        frame(button(2));
        EXPECT_FALSE(p.play.game.balls[1]);
        p.list_open = true;
        const float lx = px + 0.6f * u + wb + 0.6f * u, ly = py + 2 * u;
        const float row_y = ly + 0.1f * u + 0.05f * u + 0.8f * u;
        frame(at(mx(lx + 2 * u), row_y, true, false));
        frame(at(mx(lx + 2 * u), row_y, false, true));
        EXPECT_FALSE(p.list_open);
        EXPECT_EQ(p.play.game.balls, saved);

        // Delete: the first tap arms, the second removes and writes "[]".
        p.list_open = true;
        const float lw = px + pw - 0.6f * u - lx;
        const float wd = std::min(3.6f * u, 0.38f * (lw - 0.3f * u));
        const float dx = mx(lx + 0.15f * u + (lw - 0.3f * u) - wd - 0.1f * u + wd / 2);
        frame(at(dx, row_y, true, false));
        frame(at(dx, row_y, false, true));
        EXPECT_EQ(p.delete_armed, std::optional<std::size_t>(0));
        EXPECT_EQ(p.layouts.size(), 1u);
        frame(at(dx, row_y, true, false));
        frame(at(dx, row_y, false, true));
        EXPECT_TRUE(p.layouts.empty());
        EXPECT_EQ(home.get("layouts.json"), "[]");
        // Escape closes the modal, then leaves.
        input::State esc;
        kit_test::press(esc, input::Key::Escape);
        EXPECT_TRUE(frame(nowhere(), esc).is<Act::None>());
        EXPECT_FALSE(p.list_open);
        EXPECT_TRUE(frame(nowhere(), esc).is<Act::Back>());
    }
}

// A list long enough to scroll has its bar at the far side of the rows'
// names: the right edge, the left edge in Arabic.
TEST_F(PracticeTable, LayoutsScrollBarStandsAtTheListsFarSide) {
    const float u = l.font;
    const float pw = std::min(26 * u, W - 1.6f * u), px = (W - pw) / 2;
    const float wb = std::min(9.5f * u, 0.4f * pw);
    const float lx = px + 0.6f * u + wb + 0.6f * u, lw = px + pw - 0.6f * u - lx;
    const float bar = lx + lw - 0.2f * u; // its left edge, laid out left to right
    for (int lang = 0; lang < 6; ++lang) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        p = practice::Practice::create(0, {});
        for (std::uint32_t i = 1; i <= 12; ++i) p.layouts.push_back({practice::numbered(i), {}});
        p.list_open = true;
        take();
        practice::overlay(font(), nullptr, l, p, false, 0, now, nowhere());
        // The bar is the one pale capsule 0.12 u wide.
        std::vector<float> lefts;
        for (const auto& r : take()) {
            if (r.shape != kit_test::draw::Shape::Mesh || r.vertices.empty()) continue;
            float x0 = r.vertices[0].x, x1 = x0;
            bool pale = true;
            for (const auto& v : r.vertices) {
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                pale = pale && v.r == 255 && v.g == 255 && v.b == 255 && v.a > 40 && v.a < 70;
            }
            if (pale && std::abs(x1 - x0 - 0.12f * u) < 0.01f * u) lefts.push_back(x0);
        }
        ASSERT_EQ(lefts.size(), 1u);
        EXPECT_NEAR(lefts[0], lang == 5 ? W - bar - 0.12f * u : bar, 0.01f * u);
    }
}

// Arabic mirrors the panel; its sliders still grow to the right.
TEST_F(PracticeTable, AimPanelSlidersWriteOnRelease) {
    const float u = l.font;
    const float pw = std::min(W - 2 * l.area_left, 36 * u);
    const float x = (W - pw) / 2, y = 2.2f * u + 0.35f * u;
    const float wr = std::min(0.2f * pw, 5.4f * u);
    const float wk = (pw - 2 * 0.55f * u - wr - 2 * 0.7f * u) / 2;
    const float sy = y + 1.2f * u + 0.65f * u;
    const auto frame = [&](pool_client::ui::Input in) {
        in.time = now += 1.0 / 60;
        const Act a = practice::overlay(font(), nullptr, l, p, false, 0, now, in);
        take();
        return a;
    };
    const auto press = [](float px, float py) {
        auto in = at(px, py, true);
        in.pressed = true;
        return in;
    };
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        p.settings = {};
        p.panel_open = true;
        // The left end of a slider laid out at x, wk wide.
        const auto start = [&](float sx) { return lang == 5 ? W - sx - wk : sx; };
        const float x1 = start(x + 0.55f * u), x2 = start(x + 0.55f * u + wk + 0.7f * u);
        EXPECT_TRUE(p.on_aim_panel(l, press(x + 5, y + 5)));
        Act a = frame(press(x1, sy)); // the far left of the fine-aim slider
        ASSERT_TRUE(a.is<Act::SaveControls>());
        EXPECT_FALSE(std::get<Act::SaveControls>(a.kind).store); // live while dragging
        EXPECT_EQ(p.settings.fine_deg, 1.0);
        a = frame(at(x1 - 50, sy, false, true));
        ASSERT_TRUE(a.is<Act::SaveControls>());
        EXPECT_TRUE(std::get<Act::SaveControls>(a.kind).store);
        frame(press(x1 + wk / 2, sy)); // the middle snaps to 20
        frame(at(x1 + wk / 2, sy, false, true));
        EXPECT_EQ(p.settings.fine_deg, 20.0);
        // The sign stands after the number in every language, as in Settings.
        practice::overlay(font(), nullptr, l, p, false, 0, now, nowhere());
        EXPECT_NE(drawn_text().find("20°"), std::string::npos);
        frame(press(x2, sy)); // the cue turn at its left end: instant
        frame(at(x2, sy, false, true));
        EXPECT_EQ(p.settings.swing, 0.0);
    }
}

// In Arabic the top bar reads from the right: Back at the top right, then the
// tray, the wheel, Undo, the lines, the gear and Layouts at the left. Each
// control answers where it is drawn and nothing answers at its English place.
TEST_F(PracticeTable, TopBarAnswersWhereItIsDrawn) {
    const float u = l.font, B = 2.2f * u, Hb = 1.3f * u;
    const float wl = std::min(5.6f * u, 0.24f * W);
    const float gear = W - 0.4f * u - wl - 0.4f * u - Hb / 2;
    struct Control {
        const char* name;
        float x; // its centre, laid out left to right
        std::function<bool(const Act&)> acted;
    };
    const std::vector<Control> controls = {
        {"back", 0.4f * u + 1.9f * u, [](const Act& a) { return a.is<Act::Back>(); }},
        {"layouts", W - 0.4f * u - wl / 2, [&](const Act&) { return p.list_open; }},
        {"gear", gear, [&](const Act&) { return p.panel_open; }},
        {"lines", gear - 0.25f * u - Hb, [&](const Act&) { return p.play.lines.enabled; }},
        {"undo", gear - 2 * (0.25f * u + Hb),
         [&](const Act&) { return p.note && !p.note->second; }},
    };
    std::vector<std::optional<V2>> slots(16);
    slots[0] = V2{-63.5, 0};
    for (std::size_t n = 1; n < 16; ++n)
        if (n != 3 && n != 11) slots[n] = V2{-110 + 12.0 * double(n), 40};
    std::vector<pool_client::tray::Ball> english;
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        const auto mx = [&](float x) { return lang == 5 ? W - x : x; };
        for (const Control& c : controls) {
            SCOPED_TRACE(c.name);
            for (const bool mirrored : {false, true}) {
                if (mirrored && lang != 5) continue;
                p = practice::Practice::create(0, {});
                p.play.lines.enabled = false;
                const float cx = mirrored ? c.x : mx(c.x);
                const Act a = practice::overlay(font(), nullptr, l, p, false, 0, now,
                                                at(cx, B / 2, false, true));
                take();
                EXPECT_EQ(c.acted(a), !mirrored) << cx;
            }
        }
        // The tray: the lowest ball nearest Back, drawn and picked up where it
        // stands, mirrored in Arabic.
        p = practice::Practice::create(0, {});
        p.play.set_layout(slots);
        const auto tray = pool_client::tray::balls(l, p.play);
        ASSERT_EQ(tray.size(), 2u);
        EXPECT_EQ(tray[0].ball, 3u);
        EXPECT_EQ(tray[1].ball, 11u);
        if (lang == 1) {
            english = tray;
        } else {
            for (std::size_t k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(tray[k].x, W - english[k].x);
        }
        EXPECT_EQ(tray[0].x > tray[1].x, lang == 5);
        practice::overlay(font(), nullptr, l, p, false, 0, now, nowhere());
        const auto drawn = take();
        for (const auto& t : tray) {
            const auto colour = view::ball_colour(t.ball);
            const auto dot = std::find_if(drawn.begin(), drawn.end(), [&](const auto& r) {
                return r.shape == kit_test::draw::Shape::Poly && r.args[0] == t.x &&
                       r.args[1] == t.y && r.color.r == colour.r && r.color.g == colour.g &&
                       r.color.b == colour.b;
            });
            EXPECT_NE(dot, drawn.end()) << t.ball;
        }
        input_frame({tray[0].x, tray[0].y}, true, true, false);
        ASSERT_TRUE(p.play.tray_drag);
        EXPECT_EQ(p.play.tray_drag->first, 3);
        input_frame({tray[0].x, tray[0].y + 200}, false, true, false);
        input_frame({tray[0].x, tray[0].y + 200}, false, false, true);
        EXPECT_FALSE(p.play.tray_drag);
    }
}

// The tutorial from start to finish through the controller's frames.
struct TutorialRun : kit_test::Kit {
    void SetUp() override {
        Kit::SetUp();
        play::LOG = false;
    }
    void TearDown() override {
        play::LOG = true;
        Kit::TearDown();
    }
};

TEST_F(TutorialRun, RunsFromStartToFinishWithAutomaticInput) {
    pool_test::Home home;
    for (const bool finish : {true, false}) {
        auto c = std::make_unique<pool_client::Client>();
        c->cli.server = "ws://127.0.0.1:1/ws";
        c->host.size = [] { return std::pair<float, float>{W, H}; };
        c->host.wall = [] { return 1.7e9; };
        c->main_font.emplace(kit_test::fonts().main);
        double now = 1;
        c->act(Act::Tutorial{}, now);
        auto* s = c->screen.get<pool_client::Screen::Practice>();
        ASSERT_TRUE(s && s->view && s->view->tutor);
        EXPECT_TRUE(c->lessons & (1u << 31));
        EXPECT_EQ(home.get("lessons.json"), "2147483648");
        practice::Practice& pr = *s->view;
        const view::Layout l = view::Layout::build(W, H, {false, 4.21852725f, 15});
        const auto frame = [&](pool_platform::Vec2 at, bool press, bool down, bool release) {
            input::State st;
            st.mouse = at;
            if (down) st.down.set(static_cast<std::size_t>(input::Button::Left));
            if (press) st.pressed.set(static_cast<std::size_t>(input::Button::Left));
            if (release) st.released.set(static_cast<std::size_t>(input::Button::Left));
            input::set_state(st);
            c->frame(now += 1.0 / 60, 1.0 / 60);
            kit_test::draw::take_recording();
        };
        const auto step = [&] { return pr.tutor ? int(pr.tutor->step) : -1; };
        // A press on the card does not turn the cue.
        const auto card = pool_client::tutor::card(l);
        const double angle = pr.play.angle;
        frame({card.x + 10, card.y + 10}, true, true, false);
        frame(l.screen(V2{0, 50}), false, true, false);
        frame(l.screen(V2{0, 50}), false, false, true);
        EXPECT_EQ(pr.play.angle, angle);
        EXPECT_EQ(step(), 0);
        // Turn the cue: a press on empty cloth, released.
        frame(l.screen(V2{0, 50}), true, true, false);
        EXPECT_EQ(step(), 0); // still dragging
        frame(l.screen(V2{0, 50}), false, false, true);
        EXPECT_EQ(step(), 1);
        // Pull the power bar down, then let go.
        const auto& bar = l.power_bar;
        const pool_platform::Vec2 top{bar.x + bar.w / 2, bar.y + 4};
        frame(top, true, true, false);
        frame({top.x, top.y + 0.5f * bar.h}, false, true, false);
        EXPECT_EQ(step(), 2);
        frame({top.x, top.y + 0.5f * bar.h}, false, false, true);
        EXPECT_EQ(step(), 3);
        for (int i = 0; i < 1200 && pr.play.replay; ++i) frame({0, 0}, false, false, false);
        EXPECT_FALSE(pr.play.replay);
        // The card's last step: Keep playing (over Menu).
        const float u = l.font;
        const float bw = std::min(5.2f * u, 0.3f * card.w);
        const float bx = card.x + card.w - 0.5f * u - bw / 2;
        const float by = card.y + card.h / 2 - 1.1f * u;
        frame({bx, finish ? by + 0.5f * u : by + 1.7f * u}, true, true, false);
        frame({bx, finish ? by + 0.5f * u : by + 1.7f * u}, false, false, true);
        if (finish) {
            EXPECT_TRUE(c->screen.is<pool_client::Screen::Practice>());
            EXPECT_FALSE(pr.tutor);
        } else {
            EXPECT_TRUE(c->screen.is<pool_client::Screen::Hub>());
        }
    }
}

} // namespace

namespace {

TEST(TutorSteps, TurnPowerAndShot) {
    using pool_client::tutor::Tutor;
    struct Case {
        double start, angle;
        bool aiming;
        int step;
    };
    constexpr double TAU = 2 * std::numbers::pi;
    // Step 0 moves on only after a turn of more than 0.12 rad either way, once
    // the drag ends, across the seams at 0/2pi and at ±pi too.
    const Case cases[] = {
        // left, then right
        {0, 0.12, false, 0},
        {0, 0.1201, false, 1},
        {0, -0.1199, false, 0},
        {0, -0.1201, false, 1},
        // across 0/2pi, both ways
        {0.05, TAU - 0.05, false, 0},
        {0.05, TAU - 0.0702, false, 1},
        {TAU - 0.05, 0.05, false, 0},
        {TAU - 0.05, 0.0702, false, 1},
        // whole turns count for nothing
        {1, 1 + TAU, false, 0},
        {1, 1 - TAU - 0.13, false, 1},
        // across ±pi, both ways
        {3.1, -3.1, false, 0},
        {3.1, -3.0, false, 1},
        {-3.1, 3.1, false, 0},
        {-3.1, 3.0, false, 1},
        // still dragging
        {0, 0.5, true, 0},
    };
    for (const Case& c : cases) {
        Tutor t{c.start, 0, false};
        t.see(c.angle, 0, c.aiming, false, false);
        EXPECT_EQ(t.step, c.step) << c.start << " " << c.angle;
    }
    Tutor t{0, 1, false};
    t.see(0, 0.11, false, true, false);
    EXPECT_EQ(t.step, 1);
    t.see(0, 0.12, false, true, false);
    EXPECT_EQ(t.step, 2);
    t.see(0, 0.5, false, false, false); // let go without a shot
    EXPECT_EQ(t.step, 1);
    t.see(0, 0.5, false, false, true);
    EXPECT_EQ(t.step, 3);
    t.see(0, 0, false, false, false);
    EXPECT_EQ(t.step, 3);
}

TEST(TutorCard, NarrowWindowsGetTheWholeWidthLessOneUnit) {
    const auto narrow = view::Layout::build(200, 400, {false, 4.21852725f, 15});
    const auto c = pool_client::tutor::card(narrow);
    EXPECT_FLOAT_EQ(c.w, 200 - narrow.font);
    EXPECT_FLOAT_EQ(c.x, narrow.font / 2);
    const auto wide = view::Layout::build(1280, 720, {false, 4.21852725f, 15});
    EXPECT_LE(pool_client::tutor::card(wide).w, 26 * wide.font);
}

// The card's buttons stand at its right end, at its left end in Arabic, where
// its title and hint read from the right; each button answers where it is drawn.
TEST_F(PracticeTable, TutorCardMirrorsInArabic) {
    namespace tutor = pool_client::tutor;
    const float u = l.font;
    const auto c = tutor::card(l);
    const float bw = std::min(5.2f * u, 0.3f * c.w);
    const float bx = c.x + c.w - 0.5f * u - bw / 2; // the buttons' centre, left to right
    const float mid = c.y + c.h / 2;
    struct Case {
        std::uint8_t step;
        float y;
        std::uint8_t answer;
    };
    const Case cases[] = {
        {0, mid, tutor::FIRST},            // Skip
        {3, mid - 0.6f * u, tutor::FIRST}, // Keep playing
        {3, mid + 0.6f * u, tutor::MENU},
    };
    for (const int lang : {1, 5}) {
        SCOPED_TRACE(lang);
        kit_test::set_lang(lang);
        const bool ar = lang == 5;
        const float shown = ar ? W - bx : bx;
        for (const Case& k : cases) {
            EXPECT_EQ(tutor::overlay(font(), l, k.step, false, 0, at(shown, k.y, false, true)),
                      k.answer)
                << int(k.step);
            if (ar) {
                EXPECT_EQ(tutor::overlay(font(), l, k.step, false, 0, at(bx, k.y, false, true)),
                          tutor::NOTHING)
                    << int(k.step);
            }
        }
        take();
        // Title and hint keep to the other side of the buttons' column (a run
        // wholly inside the column is a button's label).
        const float col = ar ? c.x + 0.5f * u : c.x + c.w - 0.5f * u - bw;
        tutor::overlay(font(), l, 0, false, 0, nowhere());
        int runs = 0;
        for (const auto& r : texts()) {
            const float x0 = r.args[0], x1 = r.args[0] + r.args[3];
            if (x0 >= col && x1 <= col + bw) continue;
            ++runs;
            if (ar)
                EXPECT_GE(x0, col + bw) << r.text;
            else
                EXPECT_LE(x1, col) << r.text;
        }
        EXPECT_GE(runs, 2);
    }
}

// The card's count reads "2/3" in every language, Arabic included, where the
// sentence around it runs from the right.
TEST_F(PracticeTable, TutorTitleCountReadsTheSameInEveryLanguage) {
    for (int lang = 0; lang < 6; ++lang) {
        kit_test::set_lang(lang);
        take();
        pool_client::tutor::overlay(font(), l, 1, false, 0, nowhere());
        const std::string shown = drawn_text();
        EXPECT_NE(shown.find("2/3"), std::string::npos) << lang << ": " << shown;
    }
}

} // namespace

namespace pool_client {
std::unique_ptr<Client> start(Cli cli, Host host, double start_time);
}

namespace {

// `fresh` is judged after the options' first request: the tutorial preview is no
// first-time run, and it leaves the lesson memory of the device alone.
TEST(FirstRun, ThePreviewIsNotFreshAndAFirstTimePlayerGetsTheTutorial) {
    struct Quiet {
        Quiet() { play::LOG = false; }
        ~Quiet() { play::LOG = true; }
    } quiet;
    for (const bool preview : {true, false}) {
        pool_test::Home home;
        pool_client::Cli cli;
        cli.server = "ws://127.0.0.1:1/ws";
        cli.mute = true;
        cli.tutorial_screen = preview;
        auto c = pool_client::start(cli, {}, 0);
        auto* s = c->screen.get<pool_client::Screen::Practice>();
        ASSERT_TRUE(s && s->view && s->view->tutor) << preview;
        EXPECT_EQ(c->path.fresh, !preview);
        EXPECT_EQ(home.has("lessons.json"), !preview);
    }
}

} // namespace
