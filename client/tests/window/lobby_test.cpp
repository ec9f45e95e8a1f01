// The hub with its header and consent banner in every interface language,
// saved as hub-xx.png, and the header of a player who can sign in as
// header-xx.png, for people to look at. The pixels checked prove the banner's
// gold button sits at the panel's right end, and at its left end in Arabic, and
// that the header's coins capsule trades ends with the logo in Arabic.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "client/src/kit/flags.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/lobby/hub.h"
#include "client/tests/sample_lobby.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace assets = pool_platform::assets;
namespace ui = pool_client::ui;
namespace hub = pool_client::hub;
namespace screens = pool_client::screens;

bool gold(const image::Image& img, int x, int y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    const int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
    return r > 200 && g > 110 && b < 90;
}

// Gold pixels along a row between x0 and x1.
int gold_count(const image::Image& img, int x0, int x1, int y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += gold(img, x, y);
    return n;
}

// Pixels of the header's green plus button along a row between x0 and x1.
int green_count(const image::Image& img, int x0, int x1, int y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
        n += img.pixels[i] < 130 && img.pixels[i + 1] > 180 && img.pixels[i + 2] < 190;
    }
    return n;
}

TEST(Lobby, HubAndHeaderInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    const ptext::Font main = pool_client::test::window_fonts();

    const screens::Layout layout{1280, 720, 32};
    screens::LobbyView lobby = pool_client::test::sample_lobby();
    const pool_core::rewards::Board board = pool_client::test::sample_board();
    const hub::Run run{500, 1, pool_core::proto::RunPhase::Play};

    const char* codes[] = {"ru", "en", "zh", "es", "fr", "ar"};
    ui::Input in;
    in.pointer = {-100, -100};
    for (int lang = 0; lang < 6; ++lang) {
        pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
        ui::SHOWN.clear();
        hub::HubState state;
        state.index = 1;
        state.pos = 1;
        // Frames 0.25 s apart: the background fades in, the tiles enter.
        for (int f = 0; f < 12; ++f) {
            lobby.now = 0.25 * f;
            in.time = lobby.now;
            screens::Act out;
            hub::hub(out, main, layout, lobby, board, run, 2, true, state, 0, in, {});
            if (f < 11) window::next_frame();
        }
        const auto shot = draw::capture();
        ASSERT_TRUE(shot);
        const std::string name = std::string(POOL_TEST_OUT) + "/hub-" + codes[lang] + ".png";
        EXPECT_TRUE(image::write_png(name, *shot));
        // The banner's "Accept" button is gold at one end of the panel.
        const int y = 720 - 16 - 18; // the icon row's centre
        const int left = gold_count(*shot, 40, 500, y);
        const int right = gold_count(*shot, 640, 1100, y);
        if (lang == 5) {
            EXPECT_GT(left, 20) << name;
            EXPECT_LT(right, left) << name;
        } else {
            EXPECT_GT(right, 20) << name;
            EXPECT_LT(left, right) << name;
        }
        // The coins capsule's plus ends the header on the right, on the left in
        // Arabic, where the logo takes the right end.
        const float N = screens::header_height(1280, 720, 32);
        const int py = int(0.88f * N + 0.2f * N);
        const int plus_left = green_count(*shot, 0, 256, py);
        const int plus_right = green_count(*shot, 1024, 1280, py);
        EXPECT_GT(lang == 5 ? plus_left : plus_right, 8) << name;
        EXPECT_EQ(lang == 5 ? plus_right : plus_left, 0) << name;
        window::next_frame();
    }

    // A player who can sign in: the green plate and the leaderboard square.
    lobby.acct = {};
    lobby.acct.state = screens::Who::State::Anonymous;
    lobby.acct.login = true;
    for (int lang = 0; lang < 6; ++lang) {
        pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
        hub::HubState state;
        for (int f = 0; f < 2; ++f) {
            screens::Act out;
            hub::hub(out, main, layout, lobby, std::nullopt, std::nullopt, 0, false, state, 0, in,
                     {});
            if (f == 0) window::next_frame();
        }
        const auto shot = draw::capture();
        ASSERT_TRUE(shot);
        const std::string name = std::string(POOL_TEST_OUT) + "/header-" + codes[lang] + ".png";
        EXPECT_TRUE(image::write_png(name, *shot));
        window::next_frame();
    }
}

} // namespace
