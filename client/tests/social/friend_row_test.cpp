// The friend row's face, the ID chip, the QR overlay's closing rules, the
// plus button and its place beside the rival's card, on the recording backend.
#include "client/src/kit/share.h"
#include "client/src/social/chat.h"
#include "client/src/social/friend_row.h"
#include "client/src/table/balls.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/tests/kit/kit_fixture.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>

namespace pool_client::friends {
namespace {

namespace input = pool_platform::input;
namespace draw = pool_platform::draw;

// Nickname and rating are fixed, so that only the flag and the experience vary between rows.
pool_core::proto::Friend friend_of(std::string flag, std::uint64_t xp) {
    pool_core::proto::Friend f;
    f.nick = "Marco";
    f.flag = std::move(flag);
    f.xp = xp;
    f.rating = 1512;
    return f;
}

class FriendRow : public kit_test::Kit {
protected:
    // Zones and copies that earlier tests left on this thread are no part of
    // this test's frame.
    void SetUp() override {
        Kit::SetUp();
        share::FRAME.clear();
        share::DONE.clear();
    }
    void TearDown() override {
        // The Escape test leaves a pressed key in the global input state, and this clears it for
        // the tests that follow.
        input::set_state({});
        share::FRAME.clear();
        share::DONE.clear();
        Kit::TearDown();
    }
    // Returns the first record whose text contains t, or null. The pointer leads into the caller's
    // vector, which therefore has to outlive it.
    const draw::Record* find(const std::vector<draw::Record>& rs, std::string_view t) {
        for (const auto& r : rs)
            if (r.text.find(t) != std::string::npos) return &r;
        return nullptr;
    }
};

TEST_F(FriendRow, FaceLevelsFromXpAndTheFlagMovesTheNick) {
    const float u = 20;
    const ui::Rect row{0, 0, 600, 60};
    // Where the text column starts: with u at 20 this is 6 + 23.2 + 8 = 37.2.
    const float x0 = 0.3f * u + 2 * 0.58f * u + 0.4f * u;
    const struct {
        std::uint64_t xp;
        // The space at the end of each label matters: without it, Lv 1 would also match Lv 10 or
        // Lv 100. The values sit on both sides of a step, 49 and 50, 53459 and 53460, and the last
        // one shows that levels stop at 100.
        const char* level;
    } levels[] = {{0, "Lv 1 "},      {49, "Lv 1 "},      {50, "Lv 2 "},      {110, "Lv 3 "},
                  {53459, "Lv 99 "}, {53460, "Lv 100 "}, {900000, "Lv 100 "}};
    for (const auto& l : levels) {
        face(font(), row, friend_of("", l.xp), std::nullopt, "online", 500, true, u);
        const auto rs = texts();
        const draw::Record* line = find(rs, "Lv ");
        ASSERT_TRUE(line);
        // Searching backwards from position 0 is a test for a prefix, so the level has to open the
        // line.
        EXPECT_EQ(line->text.rfind(l.level, 0), 0u) << l.xp << ": " << line->text;
        EXPECT_NE(line->text.find("1512 · online"), std::string::npos);
        const draw::Record* nick = find(rs, "Marco");
        ASSERT_TRUE(nick);
        EXPECT_NEAR(nick->args[0], x0, 1.0f); // no flag: the nick starts the column
    }
    face(font(), row, friend_of("it", 0), ui::Color{0.1f, 0.9f, 0.4f, 1}, "", 500, false, u);
    const auto rs = texts();
    // A flag takes 0.85 u of the column, 17 pixels here, and moves the nick from 37.2 to 54.2.
    EXPECT_NEAR(find(rs, "Marco")->args[0], x0 + 0.85f * u, 1.0f);
}

TEST_F(FriendRow, ChipCopiesTheHyphenatedCode) {
    const ui::Rect r{100, 100, 240, 50};
    share::id_chip(font(), r, "K7Q2MX", 20, at(150, 120, false, true));
    // The release inside the chip has two traces: DONE notes that the ID was copied, and FRAME
    // holds the chip's zone with its text, where the code has gained its hyphen.
    ASSERT_EQ(share::DONE.size(), 1u);
    EXPECT_EQ(share::DONE[0].id, share::ID);
    ASSERT_EQ(share::FRAME.size(), 1u);
    EXPECT_EQ(share::FRAME[0].text, "K7Q-2MX");
}

TEST_F(FriendRow, QrOverlayClosesOnEscapeAlwaysAndOnAClickOnlyWhenNotBlocked) {
    const screens::Layout l{852, 393, 19.65f};
    EXPECT_FALSE(share::qr_overlay(font(), l, "K7Q2MX", nowhere()));
    EXPECT_TRUE(share::qr_overlay(font(), l, "K7Q2MX", at(10, 10, false, true)));
    // From here the same click closes nothing. Escape is read from the platform's key state, not
    // from the input passed in, so it still works.
    ui::BLOCKED = true;
    EXPECT_FALSE(share::qr_overlay(font(), l, "K7Q2MX", at(10, 10, false, true)));
    input::State s;
    kit_test::press(s, input::Key::Escape);
    input::set_state(s);
    EXPECT_TRUE(share::qr_overlay(font(), l, "K7Q2MX", nowhere()));
}

TEST_F(FriendRow, PlusAnswersAReleaseInsideItsHitSquare) {
    // The hit area is larger than the disc and square. A point 12 off on both axes is outside the
    // radius of 10, and about 17 from the centre, yet inside a square reaching 15 each way; 20 off
    // misses. A press alone isn't answered.
    EXPECT_TRUE(plus(200, 200, 10, 30, at(212, 212, false, true)));
    EXPECT_FALSE(plus(200, 200, 10, 30, at(220, 220, false, true)));
    EXPECT_FALSE(plus(200, 200, 10, 30, at(200, 200, true, false)));
}

// The rival's plus stands on the side of the rival's card, mirrored with it in
// Arabic, and covers neither photo's ring nor the rival's aura badge, whose
// minus sign it used to hide; its tap lands where it is drawn.
TEST_F(FriendRow, RivalPlusBesideTheCardClearOfRingsAndAura) {
    struct Box {
        // The box starts inside out, so the first vertex sets all four edges, and a box still
        // inside out has had none added.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        void add(const draw::Vertex& v) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        bool empty() const { return x0 > x1; }
        // Takes the point of the box nearest to the circle's centre and compares squared
        // distances. Just touching doesn't count as meeting.
        bool meets(float cx, float cy, float r) const {
            const float dx = cx - std::clamp(cx, x0, x1), dy = cy - std::clamp(cy, y0, y1);
            return dx * dx + dy * dy < r * r;
        }
    };
    const auto same = [](const ui::Color& c, float r, float g, float b, float a) {
        return std::abs(c.r - r) < 1e-3f && std::abs(c.g - g) < 1e-3f &&
               std::abs(c.b - b) < 1e-3f && std::abs(c.a - a) < 1e-3f;
    };
    balls::BallArt art;
    const ui::Vec2 sizes[] = {{852, 393}, {1280, 720}, {1920, 1080}, {600, 1000}, {2400, 700}};
    for (const ui::Vec2 size : sizes)
        for (const int lang : {1, 5})
            for (const std::size_t rival : {0u, 1u})
                for (const std::int64_t aura : {std::int64_t{-400}, std::int64_t{-999000}}) {
                    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " lang " << lang
                                                    << " rival " << rival << " aura " << aura);
                    kit_test::set_lang(lang);
                    // The fixture's recording has its own size, so it is closed and a new one is
                    // begun for each screen size.
                    draw::end_recording();
                    draw::begin_recording(size.x, size.y);
                    auto p = *play::sample("spread", 12);
                    // With the other seat's aura at 0, the red edge looked for below belongs to
                    // the rival's badge alone. The two values give a short label and a long one.
                    p.trends.aura = {0, 0};
                    p.trends.aura[rival] = aura;
                    const auto l = view::Layout::build(size.x, size.y, {true, 4.2f, 15});
                    hud::panels(font(), art, l, p, 3.0);
                    // The badge by its light red edge, each ring by its dark
                    // outline, split at the bar's middle.
                    Box badge, rings[2];
                    // Only the panels have been drawn so far, so the badge and rings are picked
                    // out before the plus adds its own shapes.
                    for (const auto& r : take()) {
                        if (same(r.color, 0, 0, 0, 0.45f))
                            for (const auto& v : r.vertices) rings[v.x < size.x / 2 ? 0 : 1].add(v);
                        // An empty mesh has to be ruled out first, because all_of is true for an
                        // empty range. The tolerance of 1 allows for rounding when a colour
                        // becomes bytes.
                        if (r.shape == draw::Shape::Mesh && !r.vertices.empty() &&
                            std::all_of(r.vertices.begin(), r.vertices.end(), [](const auto& v) {
                                return v.r == 255 && std::abs(v.g - 149) <= 1 &&
                                       std::abs(v.b - 159) <= 1;
                            }))
                            for (const auto& v : r.vertices) badge.add(v);
                    }
                    ASSERT_FALSE(badge.empty());
                    ASSERT_FALSE(rings[0].empty() || rings[1].empty());
                    ui::Input in = nowhere();
                    in.time = 3.0;
                    rival_plus(l, rival, in);
                    const draw::Record* disc = nullptr;
                    // The records are kept in a variable because disc points into them.
                    const auto drawn = take();
                    for (const auto& r : drawn)
                        if (r.shape == draw::Shape::Poly &&
                            same(r.color, 0.03f, 0.035f, 0.12f, 0.9f))
                            disc = &r;
                    ASSERT_TRUE(disc);
                    const float x = disc->args[0], y = disc->args[1], R = disc->args[3];
                    // Seat 0 is on the left and Arabic swaps the sides, so the comparison flips
                    // the result: rival 1 in Arabic gives false != true, which is left again.
                    const bool left = (rival == 0) != (lang == 5);
                    EXPECT_EQ(x < size.x / 2, left);
                    EXPECT_EQ((badge.x0 + badge.x1) / 2 < size.x / 2, left);
                    // The boxes enclose the round shapes and are larger than they are, so keeping
                    // clear of them also keeps clear of the shapes themselves.
                    EXPECT_FALSE(badge.meets(x, y, R));
                    EXPECT_FALSE(rings[0].meets(x, y, R));
                    EXPECT_FALSE(rings[1].meets(x, y, R));
                    EXPECT_GE(x - R, 0);
                    EXPECT_LE(x + R, size.x);
                    EXPECT_TRUE(rival_plus(l, rival, at(x, y, false, true)));
                    // The hit area is wider than the disc, so the badge's middle is tapped too: it
                    // must not count as the plus.
                    EXPECT_FALSE(rival_plus(
                        l, rival,
                        at((badge.x0 + badge.x1) / 2, (badge.y0 + badge.y1) / 2, false, true)));
                    // Nor does a tap on the nearest point of a top button.
                    std::vector<ui::Rect> buttons(l.top_buttons.begin(), l.top_buttons.end());
                    buttons.push_back(chat::button_rect(l));
                    // Clamping the disc's centre into a button gives that button's point closest
                    // to the plus, the one most likely to fall within its hit area.
                    for (const ui::Rect& b : buttons)
                        EXPECT_FALSE(rival_plus(l, rival,
                                                at(std::clamp(x, b.x, b.x + b.w),
                                                   std::clamp(y, b.y, b.y + b.h), false, true)));
                    take();
                }
}

} // namespace
} // namespace pool_client::friends
