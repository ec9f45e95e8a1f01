#pragma once
// The shop page's geometry and decisions, apart from drawing so they can be
// checked headless: tab rows, the card grid and its pager, each card's state,
// what a tap asks for, and the clocks of the animated item previews.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/src/kit/act.h"
#include "core/src/shop.h"
#include "platform/src/types.h"

namespace pool_client::shop_screen {

struct ShopView {
    std::uint32_t cat = 0;
    std::uint32_t page = 0;
};

// The three account modes the page distinguishes.
enum class Mode : std::uint8_t { Unknown, Anonymous, SignedIn };

// What the page reads of the account.
struct Wallet {
    Mode mode = Mode::Unknown;
    std::uint64_t owned = 0;      // signed in: the profile's bit set
    pool_core::shop::Gear gear{}; // signed in: the equipped items
    std::int64_t coins = 0;
    bool login = false; // anonymous: the sign-in offer is shown
};

using Box = pool_platform::Rect;

// Text unit of the lobby pages and the bottom-bar unit.
float text_unit(float W, float H);
float bar_unit(float W, float H);

// Card size for k cards in a band; q is the chosen column count.
struct Grid {
    std::size_t q = 1;
    float w = 0, h = 0;
    bool accepted = false;
};
Grid shop_geom(std::size_t k, float Wg, float Hb, float u);

// The whole page plan for one frame: tabs, band, grid, pager, card rects.
struct Plan {
    float u = 0, c = 0;
    std::size_t per_row = 6, rows = 1; // tabs
    std::vector<Box> tabs;
    float y0 = 0, band = 0; // card band top and height (after the pager row)
    Grid grid;
    std::size_t per_page = 0, pages = 1;
    bool pager = false;
    Box pager_left, pager_label, pager_right;
    std::vector<Box> cards; // the current page's cards, in item order
};
// Clamps view.cat and view.page as the frame begins.
Plan plan(float W, float H, ShopView& view);

enum class Card : std::uint8_t { Equipped, Owned, ForSale };
std::uint8_t worn(const Wallet& w, std::size_t cat);
Card card_state(const Wallet& w, std::size_t cat, std::size_t item);
bool affordable(const Wallet& w, std::int64_t price);
// The request a tap on a card makes; None when it makes none.
screens::Act tap(const Wallet& w, std::size_t cat, std::size_t item);

// Pager step with wrap: dir -1 left, +1 right.
std::uint32_t step(std::uint32_t page, std::size_t pages, int dir);

// The start-up option value "category[:page]".
ShopView parse_option(std::string_view value);

// Previews: the living particles of a trail at clock t (indices 0..25).
std::vector<int> trail_particles(double t);
// Pot cycle: ball number 1..7, progress q and the falling ball's fade e.
struct PotCycle {
    int ball = 1;
    double q = 0, fade = 0;
};
PotCycle pot_cycle(double t);
// Cue preview: tip, direction and scale inside the panel.
struct CueFit {
    double tx, ty, dx, dy, scale;
};
CueFit cue_fit(const Box& panel);
// Preview panel of a card.
Box preview_panel(const Box& card);

} // namespace pool_client::shop_screen

#include "client/src/kit/header.h"
#include "client/src/kit/ui.h"

#include <string_view>

namespace pool_client::balls {
struct BallArt;
}

namespace pool_client::shop_screen {

// The wallet of the lobby's account view (owned bits and gear come apart).
Wallet wallet_of(const screens::Who& who, std::uint64_t owned, const pool_core::shop::Gear& gear);

// A blue capsule with a triangle; true when released inside.
bool pager_arrow(const ui::Rect& r, bool right, const ui::Input& in);

// One item's animated scene inside its preview panel; `art` may be null
// (no balls drawn). `nick` names the avatar disc.
void preview(const Box& panel, std::size_t cat, std::size_t item, double t, balls::BallArt* art,
             const ui::Font& font, std::string_view nick);

// One frame of the page; its request goes to `out`.
void shop_screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, ShopView& view,
                 const screens::LobbyView& lobby, const Wallet& wallet, balls::BallArt* art,
                 const ui::Input& in);

} // namespace pool_client::shop_screen
