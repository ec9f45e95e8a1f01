// The offline screens in every interface language, saved for people to look
// at: each party page and sheet (party-*.png), the practice table with its
// overlay, aim panel, layouts modal and name entry (practice-*.png), and each
// tutorial step (tutorial-*.png). The pixels checked prove the result card's
// gold title, that the group page mirrors in Arabic (its standings on the
// right, each row's wins at the row's reading end), that the practice screen
// and the tutorial card mirror too (the gear's gold ring, the gold Save button
// and Keep playing on the other side) and that the tutorial card's buttons
// keep their glow inside the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/offline/party_pages.h"
#include "client/src/offline/practice.h"
#include "client/src/offline/tutor.h"
#include "client/src/table/balls.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"
#include "client/tests/fixture.h"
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
namespace party = pool_client::party;
namespace practice = pool_client::practice;
namespace view = pool_client::view;
using pool_client::balls::BallArt;
using pool_client::tables::Table;

constexpr float W = 1280, H = 720, U = 36;

struct Kit {
    ptext::Font main;
    BallArt art;
    Table table = Table::create(0);
};

// Draws a scene twice (the first frame rasterises the glyphs) and saves it.
template <class F> image::Image shoot(const std::string& name, F&& draw_it) {
    for (int f = 0; f < 2; ++f) {
        draw::clear({0, 0, 0, 1});
        draw_it();
        if (f == 0) window::next_frame();
    }
    auto shot = pool_client::test::save_frame(pool_client::test::png_path(name));
    return shot ? *shot : image::Image{};
}

// Gold pixels (the kit's gold and its plate gradient) in [x0, x1) x [y0, y1).
int gold_in(const image::Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0); y < int(y1); ++y)
        for (int x = int(x0); x < int(x1); ++x) {
            const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
            n += img.pixels[i] > 200 && img.pixels[i + 1] > 140 && img.pixels[i + 2] < 120;
        }
    return n;
}

// How far a pixel leans to gold: red above blue, 0 when it does not.
int gold_tint(const image::Image& img, float x, float y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return std::max(int(img.pixels[i]) - int(img.pixels[i + 2]), 0);
}

pool_client::ui::Input idle(double now) {
    pool_client::ui::Input in;
    in.pointer = in.press_at = {-100, -100};
    in.time = now;
    return in;
}

void table_of(Kit& k, const pool_client::play::Play& p, const view::Layout& l, double now) {
    k.table.set_pockets(p.game.rules.pockets);
    view::draw_play(k.main, k.art, k.table.meshes, l, p, now);
}

image::Image party_shot(Kit& k, const std::string& name, party::PartyView& v, double now) {
    return shoot(name, [&] {
        pool_client::screens::Act out;
        const party::Frame f{W, H, U, now, 0, idle(now)};
        if (v.page == party::PartyPage::Game && v.match) {
            auto& p = v.match->play;
            table_of(k, p, view::Layout::build(W, H, {true, float(p.radius()), 15}), now);
            party::result(out, k.main, f, v);
        } else {
            party::screen(out, k.main, f, v);
        }
    });
}

TEST(Offline, PartyPracticeAndTutorialInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    Kit k{pool_client::test::window_fonts(), {}, Table::create(0)};
    k.art = BallArt::create(k.main, assets::font_fallback(), false);
    k.table.set_look(3, 0);
    const double now = 3.0;

    for (int lang = 0; lang < 6; ++lang) {
        pool_client::test::set_lang(lang);
        SCOPED_TRACE(lang);
        // Party: every page and sheet.
        for (const char* scene :
             {"lists", "round", "pick", "sheet", "name", "history", "game", "result"}) {
            party::PartyView v = party::sample(scene, now);
            const image::Image img = party_shot(k, std::string("party-") + scene, v, now);
            if (std::string_view(scene) != "round" || (lang != 1 && lang != 5)) continue;
            ASSERT_GT(img.width, 0u);
            // Left to right the standings fill the left half and Play the right;
            // Arabic swaps them, and the first row's gold wins move with their column.
            const bool ar = lang == 5;
            const float c = std::min(W - U, 34 * U), x0 = (W - c) / 2, p = std::round(c / 2);
            const float x1 = x0 + p + 0.5f * U, r = c - p - 0.5f * U;
            const float wins = x0 + p - 3.4f * U, row = 3.65f * U;
            const float play = 5.0f * U + 1.35f * U + 3.6f * U;
            const auto side = [&](float a, float b, bool mirrored) {
                return mirrored ? std::pair{W - b, W - a} : std::pair{a, b};
            };
            for (const bool mirrored : {false, true}) {
                const auto [wa, wb] = side(wins - 0.6f * U, wins, mirrored);
                const auto [pa, pb] = side(x1 + 0.05f * r, x1 + 0.2f * r, mirrored);
                const int g_wins = gold_in(img, wa, row - 0.3f * U, wb, row + 0.3f * U);
                const int g_play = gold_in(img, pa, play + 0.3f * U, pb, play + U);
                if (mirrored == ar) {
                    EXPECT_GT(g_wins, 5);
                    EXPECT_GT(g_play, 200);
                } else {
                    EXPECT_EQ(g_wins, 0);
                    EXPECT_EQ(g_play, 0);
                }
            }
        }
        {
            party::PartyView v = party::sample("", now);
            v.confirm = party::Confirm{party::Confirm::Kind::RemovePlayer, v.crews[0].players[1]};
            party_shot(k, "party-confirm", v, now);
            v.crews.clear();
            v.confirm.reset();
            v.page = party::PartyPage::List;
            party_shot(k, "party-empty", v, now);
        }
        {
            party::PartyView v = party::sample("result", now);
            const image::Image img = party_shot(k, "party-result", v, now);
            ASSERT_GT(img.width, 0u);
            // The winner's title in gold at the card's centre line.
            const float y = std::floor((H - 6.5f * U) / 2 + 1.25f * U);
            EXPECT_GT(gold_in(img, W / 2 - 5 * U, y, W / 2 + 5 * U, y + 1), 5);
        }

        // A rectangle laid out left to right, where it stands (mirrored or not):
        // its x range.
        const auto span = [&](float x, float w, bool mirrored) {
            return mirrored ? std::pair{W - x - w, W - x} : std::pair{x, x + w};
        };
        const bool ar = lang == 5;
        // Practice: the overlay, the aim panel, the layouts modal, the name entry.
        for (const char* scene : {"base", "aim", "pot", "panel", "name"}) {
            practice::Practice p = practice::Practice::create(now, {});
            p.preview = true;
            practice::sample(p, scene);
            const view::Layout l = view::Layout::build(W, H, {false, float(p.play.radius()), 15});
            const image::Image img = shoot(std::string("practice-") + scene, [&] {
                p.play.refresh_lines();
                table_of(k, p.play, l, now);
                practice::overlay(k.main, &k.art, l, p, false, 0, now, idle(now));
            });
            if (img.width == 0) continue;
            const std::string_view sc = scene;
            for (const bool mirrored : {false, true}) {
                if (sc == "aim") {
                    // The open panel's gear is ringed in gold, left of Layouts (right
                    // of it in Arabic).
                    const float Hb = 1.3f * U, wl = std::min(5.6f * U, 0.24f * W);
                    const auto [a, b] = span(W - 0.4f * U - wl - 0.4f * U - Hb, Hb, mirrored);
                    const float y = (2.2f * U - Hb) / 2;
                    const int g = gold_in(img, a, y, b, y + Hb);
                    if (mirrored == ar)
                        EXPECT_GT(g, 20) << "practice-aim";
                    else
                        EXPECT_EQ(g, 0) << "practice-aim";
                } else if (sc == "panel") {
                    // The gold "Save this one" heads the presets' column, the
                    // modal's left one (its right one in Arabic).
                    const float pw = std::min(26 * U, W - 1.6f * U), ph = std::min(16 * U, H - U);
                    const float px = (W - pw) / 2, py = (H - ph) / 2;
                    const auto [a, b] =
                        span(px + 0.6f * U, std::min(9.5f * U, 0.4f * pw), mirrored);
                    const float y = py + 2 * U + 3 * 1.8f * U;
                    const int g = gold_in(img, a, y, b, y + 1.45f * U);
                    if (mirrored == ar)
                        EXPECT_GT(g, 2000) << "practice-panel";
                    else
                        EXPECT_EQ(g, 0) << "practice-panel";
                }
            }
        }
        // The tutorial, one picture per step.
        for (std::uint8_t step = 0; step < 4; ++step) {
            practice::Practice p = practice::Practice::create(now, {});
            const view::Layout l = view::Layout::build(W, H, {false, float(p.play.radius()), 15});
            const image::Image shot = shoot("tutorial-" + std::to_string(step), [&] {
                table_of(k, p.play, l, now);
                practice::overlay(k.main, &k.art, l, p, false, 0, now, idle(now));
                pool_client::tutor::overlay(k.main, l, step, false, now, idle(now));
            });
            // The buttons' glow stays inside the card: just above its top edge,
            // over the buttons, the scene is as dark as beside the card.
            const pool_platform::Rect card = pool_client::tutor::card(l);
            const float bw = std::min(5.2f * U, 0.3f * card.w);
            const float bx = card.x + card.w - 0.5f * U - bw;
            if (shot.width == 0) continue;
            const auto [a, b] = span(bx, bw, ar);
            EXPECT_EQ(gold_tint(shot, (a + b) / 2, card.y - 4), 0)
                << "tutorial-" << int(step) << " " << lang;
            if (step != 3) continue;
            // The gold Keep playing stands at the card's right end, at its left end
            // in Arabic; the other end holds only the title's gold letters.
            const float top = card.y + card.h / 2 - 1.1f * U;
            for (const bool mirrored : {false, true}) {
                const auto [ka, kb] = span(bx, bw, mirrored);
                const int g = gold_in(shot, ka, top, kb, top + U);
                if (mirrored == ar)
                    EXPECT_GT(g, 2000) << "tutorial-3";
                else
                    EXPECT_LT(g, 1000) << "tutorial-3";
            }
        }
    }
    pool_client::test::set_lang(1);
}

} // namespace
