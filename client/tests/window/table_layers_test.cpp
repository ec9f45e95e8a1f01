// The layers the controller draws over a played table, through the real
// controller, in every interface language: the settings panel over a running
// match (table-settings-*.png), the party game with its tool buttons
// (party-game-tools-*.png), its open menu (party-game-menu-*.png) and its leave
// confirmation (party-game-leave-*.png), and the practice table's colour wheel
// (practice-tools-*.png). The pixels checked prove that the panel covers the
// table and that the party game draws its tool buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/src/app/lib.h"
#include "client/src/offline/party_pages.h"
#include "client/src/offline/practice.h"
#include "client/src/table/balls.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/window/client_window.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace play = pool_client::play;
namespace party = pool_client::party;
using pool_client::Client;
using pool_client::Screen;

constexpr float W = 1280, H = 720;

// Draws the client's screen twice (the first frame rasterises the glyphs) and
// saves the second.
image::Image shoot(Client& c, const std::string& name, double now) {
    for (int f = 0; f < 2; ++f) {
        draw::clear({0, 0, 0, 1});
        pool_client::ui::BLOCKED = false;
        (void)c.draw(now, 0);
        if (f == 0) window::next_frame();
    }
    auto shot = pool_client::test::save_frame(pool_client::test::png_path(name));
    return shot ? *shot : image::Image{};
}

// How many pixels of a rectangle are the table's cloth green.
int cloth(const image::Image& img, const pool_platform::Rect& r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
            n += img.pixels[i + 1] > img.pixels[i] + 30 && img.pixels[i + 1] > img.pixels[i + 2];
        }
    return n;
}

// How many pixels of a rectangle are vivid (the colour wheel's sectors).
int vivid(const image::Image& img, const pool_platform::Rect& r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
            const int a = img.pixels[i], b = img.pixels[i + 1], d = img.pixels[i + 2];
            n += std::max({a, b, d}) - std::min({a, b, d}) > 100;
        }
    return n;
}

TEST(TableLayers, PanelPartyToolsAndMenuInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    pool_test::Home home;
    auto c = pool_client::test::windowed_client();
    const double now = 3.0;

    for (int lang = 0; lang < 6; ++lang) {
        pool_client::test::set_lang(lang);
        SCOPED_TRACE(lang);

        // The settings panel over an online match: the table is hidden under it.
        {
            auto p = std::make_unique<play::Play>(*play::sample("spread", 0));
            play::Play& m = *p;
            c->screen = Screen::Play{std::move(p)};
            const auto l = pool_client::view::Layout::build(W, H, {true, float(m.radius()), 15});
            const pool_platform::Rect mid{l.table_at.x - 40, l.table_at.y + 100, 80, 40};
            const image::Image table = shoot(*c, "table-plain", now);
            m.settings_panel = pool_client::screens::SettingsView{c->settings, {false, false}};
            const image::Image panel = shoot(*c, "table-settings", now);
            ASSERT_GT(panel.width, 0u);
            EXPECT_GT(cloth(table, mid), 1000);
            EXPECT_EQ(cloth(panel, mid), 0);
        }

        // The party game: tool buttons, the open menu, the leave confirmation.
        {
            auto v = std::make_unique<party::PartyView>(party::sample("game", now));
            play::Play& m = *v->running();
            c->screen = Screen::Party{std::move(v)};
            const auto l = pool_client::view::Layout::build(W, H, {true, float(m.radius()), 15});
            const image::Image tools = shoot(*c, "party-game-tools", now);
            ASSERT_GT(tools.width, 0u);
            // The colour wheel is drawn in the first tool slot of the party table.
            EXPECT_GT(vivid(tools, l.top_buttons[0]), 50);
            m.menu_open = true;
            shoot(*c, "party-game-menu", now);
            m.menu_open = false;
            m.confirm_open = true;
            shoot(*c, "party-game-leave", now);
        }

        // The practice table: the colour wheel alone, in the second slot.
        {
            auto pr = std::make_unique<pool_client::practice::Practice>(
                pool_client::practice::Practice::create(now, {}));
            pr->preview = true;
            c->screen = Screen::Practice{std::move(pr)};
            shoot(*c, "practice-tools", now);
        }
    }
    c.reset();
    pool_platform::input::set_state({});
    pool_client::test::set_lang(1);
}

} // namespace
