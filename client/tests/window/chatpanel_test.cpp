// The chat over a match in every language: the panel with both bubbles, and
// the typing view with its keyboard, saved as chat-xx.png and chat_type-xx.png;
// the eight stickers at full and at cooldown opacity as stickers-en.png. The
// pixels checked prove the Arabic panel is mirrored (its gold title on the
// right) and that each sticker is drawn in its own colours.
#include "client/src/social/chat.h"
#include "client/src/social/stickers.h"
#include "client/tests/window/overlay_shot.h"

namespace {

using namespace overlay_shot;
namespace chat = pool_client::chat;

TEST(ChatPanel, PanelBubblesAndKeyboardInEveryLanguage) {
    Rig rig;
    const float u = rig.l.font;
    const auto g = chat::panel_geo(rig.l, false);
    const pool_platform::Rect title{g.panel.x, g.panel.y, g.panel.w, 1.6f * u};
    const pool_platform::Rect left{title.x, title.y, title.w / 2, title.h};
    const pool_platform::Rect right{title.x + title.w / 2, title.y, title.w / 2, title.h};

    for (int lang = 0; lang < 6; ++lang) {
        auto p = sample("chat_talk");
        p.chat.bubbles[1] = chat::Bubble::still("");
        p.chat.bubbles[1]->sticker = 2;
        p.chat.open = true;
        p.chat.muted = true;
        p.chat.sticker_until = 4.0; // the stickers are cooling down
        const auto img = rig.shoot(p, "chat", lang, [&] {
            pool_client::chat::frame(p.chat, rig.main, rig.l, p.seat, true, false, 3.0);
        });
        const int l = count_where(img, left, goldish), r = count_where(img, right, goldish);
        if (lang == 5) {
            EXPECT_GT(r, 20) << "Arabic: the title on the right";
            EXPECT_LT(l, r / 4);
        } else {
            EXPECT_GT(l, 20) << CODES[lang];
            EXPECT_LT(r, l / 4) << CODES[lang];
        }

        auto t = sample("chat_type");
        t.chat.notice = std::pair{std::string(pool_client::text::err_bad_say()), 9.0};
        rig.shoot(t, "chat_type", lang, [&] {
            pool_client::chat::frame(t.chat, rig.main, rig.l, t.seat, true, false, 3.0);
        });
    }
}

TEST(ChatPanel, EightStickers) {
    const Rig rig;
    for (int f = 0; f < 2; ++f) {
        draw::clear({0.08f, 0.1f, 0.18f, 1});
        for (std::uint8_t id = 0; id < 9; ++id) {
            const float x = 80 + 140.0f * float(id);
            pool_client::stickers::draw(id, x, 180, 60, 1);
            pool_client::stickers::draw(id, x, 360, 60, 0.35f);
            pool_client::stickers::draw(id, x, 520, 20, 1);
            pool_client::stickers::draw(id, x, 620, 60, 0);
        }
        if (f == 0) window::next_frame();
    }
    pool_client::text::LANG.store(1);
    const auto shot =
        pool_client::test::save_frame(std::string(POOL_TEST_OUT) + "/stickers-en.png");
    ASSERT_TRUE(shot);
    const auto& img = *shot;
    // Face yellow below the eyes of 0, the heart's red, the clock's dial.
    const auto face = at(img, 80 + 0.5f * 60, 180);
    EXPECT_GT(face[0], 220);
    EXPECT_GT(face[1], 170);
    EXPECT_LT(face[2], 110);
    const auto heart = at(img, 80 + 6 * 140.0f, 180 + 0.3f * 60);
    EXPECT_GT(heart[0], 200);
    EXPECT_LT(heart[1], 90);
    const auto dial = at(img, 80 + 7 * 140.0f - 0.4f * 60, 180 + 0.4f * 60);
    EXPECT_GT(dial[0] + dial[1] + dial[2], 650);
    // Id 8 and opacity 0 draw nothing: the background stays.
    const auto none = at(img, 80 + 8 * 140.0f, 180);
    EXPECT_LT(none[0] + none[1] + none[2], 100);
    const auto clear = at(img, 80 + 0.5f * 60, 620);
    EXPECT_LT(clear[0] + clear[1] + clear[2], 100);
    // Faded, the heart is one even colour: where its discs and point overlap
    // it is no darker than where only a disc lies.
    const float hx = 80 + 6 * 140.0f;
    const auto both = at(img, hx + 0.3f * 60, 360 + 0.02f * 60);
    const auto lobe = at(img, hx + 0.3f * 60, 360 - 0.45f * 60);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(both[ch], lobe[ch], 3) << ch;
    // The faded face is its own yellow over the background, with no rim or
    // shadow mixed in: 0.35 of (255, 204, 64) over (20, 26, 46).
    const auto mid_face = at(img, 80 + 0.5f * 60, 360 + 0.2f * 60);
    const std::array<int, 3> blend{102, 88, 52};
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mid_face[ch], blend[ch], 4) << ch;
    // At cooldown opacity the face is fainter than at full.
    const auto faint = at(img, 80 + 0.5f * 60, 360);
    EXPECT_LT(faint[0] + faint[1], face[0] + face[1]);
}

} // namespace
