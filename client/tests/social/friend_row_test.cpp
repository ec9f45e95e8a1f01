// The friend row's face, the ID chip, the QR overlay's closing rules and the
// plus button, on the recording backend.
#include "client/src/kit/share.h"
#include "client/src/social/friend_row.h"
#include "client/tests/kit/kit_fixture.h"
#include "platform/src/window.h"

namespace pool_client::friends {
namespace {

namespace input = pool_platform::input;
namespace draw = pool_platform::draw;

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
        input::set_state({});
        share::FRAME.clear();
        share::DONE.clear();
        Kit::TearDown();
    }
    const draw::Record* find(const std::vector<draw::Record>& rs, std::string_view t) {
        for (const auto& r : rs)
            if (r.text.find(t) != std::string::npos) return &r;
        return nullptr;
    }
};

TEST_F(FriendRow, FaceLevelsFromXpAndTheFlagMovesTheNick) {
    const float u = 20;
    const ui::Rect row{0, 0, 600, 60};
    const float x0 = 0.3f * u + 2 * 0.58f * u + 0.4f * u;
    const struct {
        std::uint64_t xp;
        const char* level;
    } levels[] = {{0, "Lv 1 "},      {49, "Lv 1 "},      {50, "Lv 2 "},      {110, "Lv 3 "},
                  {53459, "Lv 99 "}, {53460, "Lv 100 "}, {900000, "Lv 100 "}};
    for (const auto& l : levels) {
        face(font(), row, friend_of("", l.xp), std::nullopt, "online", 500, true, u);
        const auto rs = texts();
        const draw::Record* line = find(rs, "Lv ");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text.rfind(l.level, 0), 0u) << l.xp << ": " << line->text;
        EXPECT_NE(line->text.find("1512 · online"), std::string::npos);
        const draw::Record* nick = find(rs, "Marco");
        ASSERT_TRUE(nick);
        EXPECT_NEAR(nick->args[0], x0, 1.0f); // no flag: the nick starts the column
    }
    face(font(), row, friend_of("it", 0), ui::Color{0.1f, 0.9f, 0.4f, 1}, "", 500, false, u);
    const auto rs = texts();
    EXPECT_NEAR(find(rs, "Marco")->args[0], x0 + 0.85f * u, 1.0f);
}

TEST_F(FriendRow, ChipCopiesTheHyphenatedCode) {
    const ui::Rect r{100, 100, 240, 50};
    share::id_chip(font(), r, "K7Q2MX", 20, at(150, 120, false, true));
    ASSERT_EQ(share::DONE.size(), 1u);
    EXPECT_EQ(share::DONE[0].id, share::ID);
    ASSERT_EQ(share::FRAME.size(), 1u);
    EXPECT_EQ(share::FRAME[0].text, "K7Q-2MX");
}

TEST_F(FriendRow, QrOverlayClosesOnEscapeAlwaysAndOnAClickOnlyWhenNotBlocked) {
    const screens::Layout l{852, 393, 19.65f};
    EXPECT_FALSE(share::qr_overlay(font(), l, "K7Q2MX", nowhere()));
    EXPECT_TRUE(share::qr_overlay(font(), l, "K7Q2MX", at(10, 10, false, true)));
    ui::BLOCKED = true;
    EXPECT_FALSE(share::qr_overlay(font(), l, "K7Q2MX", at(10, 10, false, true)));
    input::State s;
    kit_test::press(s, input::Key::Escape);
    input::set_state(s);
    EXPECT_TRUE(share::qr_overlay(font(), l, "K7Q2MX", nowhere()));
}

TEST_F(FriendRow, PlusAnswersAReleaseInsideItsHitSquare) {
    EXPECT_TRUE(plus(200, 200, 10, 30, at(212, 212, false, true)));
    EXPECT_FALSE(plus(200, 200, 10, 30, at(220, 220, false, true)));
    EXPECT_FALSE(plus(200, 200, 10, 30, at(200, 200, true, false)));
}

} // namespace
} // namespace pool_client::friends
