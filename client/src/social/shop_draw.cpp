// The shop page drawn: tabs, the card grid with its pager, each card's
// animated preview and action row, and the bottom bar.
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/social/shop_page.h"
#include "client/src/table/balls.h"
#include "client/src/table/gear.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pool_client::shop_screen {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
namespace shop = pool_core::shop;
using ui::Color;
using ui::Rect;

namespace {

using ui::GOLD;
using ui::GREEN;
constexpr Color VIOLET = {0.63f, 0.13f, 0.94f, 1.0f};
constexpr Color POCKET = {0.024f, 0.024f, 0.031f, 1.0f};
constexpr double PI = std::numbers::pi;

constexpr const text::Row& SHOP = text::rows::SHOP;
constexpr text::Row FOR_GOOD = {"Только за монеты. Купленное остаётся навсегда.",
                                "Coins only. What you buy is yours for good.",
                                "仅限金币购买。买到的永久归你。",
                                "Solo con monedas. Lo que compras es tuyo para siempre.",
                                "Uniquement en pièces. Ce que tu achètes est à toi pour toujours.",
                                "بالعملات فقط. ما تشتريه يبقى لك للأبد."};
constexpr const text::Row& CONNECTING = text::rows::CONNECTING;
constexpr text::Row SIGN_IN = {"Войди, чтобы пользоваться магазином",
                               "Sign in to use the shop",
                               "登录后使用商店",
                               "Entra para usar la tienda",
                               "Connecte-toi pour utiliser la boutique",
                               "سجل الدخول لاستخدام المتجر"};
// Indexed by view.cat. The order has to match the cases in preview() and the gear bytes in worn(),
// or a tab would show one kind of item and mark another as equipped.
constexpr std::array<text::Row, 6> TABS = {{
    {"Кии", "Cues", "球杆", "Tacos", "Queues", "العصي"},
    {"Сукно", "Cloth", "台呢", "Paño", "Tapis", "القماش"},
    {"Шары", "Balls", "球", "Bolas", "Billes", "الكرات"},
    {"След шара", "Ball trail", "球迹", "Estela", "Traînée", "أثر الكرة"},
    {"Эффект лузы", "Pot effect", "进袋特效", "Efecto de tronera", "Effet de poche", "تأثير الجيب"},
    {"Рамка аватара", "Avatar frame", "头像框", "Marco de avatar", "Cadre d'avatar", "إطار الصورة"},
}};
constexpr text::Row EQUIP = {"Надеть", "Equip", "装备", "Equipar", "Équiper", "ارتداء"};
constexpr text::Row EQUIPPED = {"Надето", "Equipped", "已装备", "Equipado", "Équipé", "مرتدى"};
constexpr const text::Row& BACK = text::rows::BACK;

// Base cloth colours by item index, as red, green and blue from 0 to 1. preview() derives a
// lighter and a darker shade from each.
constexpr std::array<std::array<float, 3>, 6> CLOTHS = {{{0.10f, 0.45f, 0.24f},
                                                         {0.10f, 0.28f, 0.55f},
                                                         {0.50f, 0.10f, 0.18f},
                                                         {0.36f, 0.38f, 0.40f},
                                                         {0.36f, 0.16f, 0.50f},
                                                         {0.17f, 0.17f, 0.19f}}};
// Burst colours from 0 to 255, one for each of the balls 1 to 7 that pot_cycle() yields; the entry
// for ball n is at n - 1.
constexpr std::array<std::array<int, 3>, 7> BURSTS = {{{255, 216, 46},
                                                       {70, 150, 255},
                                                       {255, 64, 72},
                                                       {196, 100, 255},
                                                       {255, 146, 36},
                                                       {48, 236, 128},
                                                       {255, 84, 132}}};

// A click counts on release, by where the pointer is at that moment. Where the press began is not
// checked.
bool released_in(const Rect& r, const ui::Input& in) {
    return in.released && ui::inside(r, in.pointer);
}

float px_size(float s) {
    return static_cast<float>(typeset::pixel_size(s));
}

// Measures the string made by typeset::visual rather than s itself. The result is held in v so
// that its view stays valid during the measurement.
float text_width(const ui::Font& font, bool heading, std::string_view s, float size) {
    const typeset::Shown v = typeset::visual(s);
    return typeset::measure(heading, font, v.view(), typeset::pixel_size(size)).width;
}

// The navy pill of an item that cannot be had right now.
void navy_pill(const Rect& r, float a) {
    ui::shadow(r, a / 2, std::max(0.1f * a, 2.0f));
    ui::rrect(r, a / 2, {0.078f, 0.118f, 0.290f, 0.9f}, {0.031f, 0.047f, 0.149f, 0.94f});
    ui::rrect_line(r, a / 2, 1.5f, {GOLD.r, GOLD.g, GOLD.b, 0.45f});
}

// Does nothing without art, so the scenes can call it unconditionally and still draw their other
// parts.
void ball(balls::BallArt* art, std::uint8_t n, float x, float y, float r, float opacity,
          bool shadow, const fx::Quat& q) {
    if (!art) return;
    balls::Light light;
    light.kind = shadow ? balls::Light::Dropped : balls::Light::Default;
    art->lit(n, x, y, r, opacity, light, q);
}

// Draws one of four pills: equipped, owned, prize or price. Where a picture stands beside text,
// the text width is measured and capped first, then the pair is centred as one group, with the
// picture on the right in Arabic.
void action_row(const ui::Font& font, const Rect& r, Card state, std::size_t cat, std::size_t item,
                const Wallet& w, bool hover, double t) {
    const float a = r.h;
    const float y = r.y + a / 2;
    const bool rtl = ui::arabic();
    if (state == Card::Equipped) {
        ui::shadow(r, a / 2, std::max(0.1f * a, 2.0f));
        ui::rrect(r, a / 2, {0.078f, 0.118f, 0.290f, 0.942f}, {0.031f, 0.047f, 0.149f, 0.94f});
        ui::halo(r, a / 2, 0.3f * a, {GREEN.r, GREEN.g, GREEN.b, 0.245f});
        ui::rrect_line(r, a / 2, 1.5f, {GREEN.r, GREEN.g, GREEN.b, 0.765f});
        const float cw = 0.42f * a, gap = 0.18f * a;
        const float size = px_size(0.44f * a);
        const float maxw = r.w - 0.6f * a - cw - gap;
        const float tw = std::min(text_width(font, false, text::pick(EQUIPPED), size), maxw);
        // For a pill 200 wide and 40 high, cw is 16.8 and gap 7.2. A text 60 wide makes a group of
        // 84, so it starts 58 from the pill's left edge and the text starts at 82.
        const float left = r.x + r.w / 2 - (cw + gap + tw) / 2;
        const float cx = rtl ? left + tw + gap + cw / 2 : left + cw / 2;
        const float tx = rtl ? left : left + cw + gap;
        const float lw = std::max(0.2f * cw, 1.5f);
        draw::line(cx - 0.5f * cw, y + 0.02f * cw, cx - 0.15f * cw, y + 0.4f * cw, lw, GREEN);
        draw::line(cx - 0.15f * cw, y + 0.4f * cw, cx + 0.55f * cw, y - 0.42f * cw, lw, GREEN);
        typeset::set_line(false, font, text::pick(EQUIPPED), tx, y, size, GREEN, 0, maxw);
        return;
    }
    if (state == Card::Owned) {
        ui::capsule(r, ui::BLUE, hover ? 0.6f : 0.0f);
        typeset::set_line(false, font, text::pick(EQUIP), r.x + r.w / 2, y, px_size(0.44f * a),
                          ui::LIGHT, 1, r.w - 0.6f * a);
        return;
    }
    const std::int64_t price = shop::PRICES[cat][item];
    // A negative price marks an item that coins cannot buy. Its pill names the achievement that
    // gives it, so this branch must come before any use of the price as an amount.
    if (price < 0) {
        navy_pill(r, a);
        // The prize is an index into ACH_NAMES. With no prize, or an index past the table, the
        // name stays blank and only the picture is drawn.
        const auto prize = shop::prize_of(cat, item);
        const std::string_view name =
            prize && *prize < text::ACH_NAMES.size() ? text::ACH_NAMES[*prize]() : "";
        const float ps = 0.62f * a, gap = 0.12f * a;
        const float size = px_size(0.42f * a);
        const float maxw = r.w - 0.7f * a - ps;
        const float tw = std::min(text_width(font, false, name, size), maxw);
        const float left = r.x + r.w / 2 - (ps + gap + tw) / 2;
        const float px = rtl ? left + tw + gap + ps / 2 : left + ps / 2;
        const float tx = rtl ? left : left + ps + gap;
        skin::pic(1, px, y, ps, 1);
        typeset::set_line(false, font, name, tx, y, size, GOLD, 0, maxw);
        return;
    }
    // Decides the whole look of the price: a gold chip with dark text when the wallet covers it,
    // otherwise a navy pill with the coin and amount at half opacity.
    const bool can = affordable(w, price);
    if (can)
        ui::chip(r, true, hover, t);
    else
        navy_pill(r, a);
    const float cr = 0.32f * a, gap = 0.15f * a;
    const std::string amount = ui::coins_text(price);
    const float size = px_size(0.46f * a);
    const float maxw = r.w - 0.7f * a - 2 * cr;
    const float tw = std::min(text_width(font, false, amount, size), maxw);
    const float left = r.x + r.w / 2 - (2 * cr + gap + tw) / 2;
    const float coin_x = rtl ? left + tw + gap + cr : left + cr;
    const float tx = rtl ? left : left + 2 * cr + gap;
    ui::coin(coin_x, y, cr, 1, can ? 1.0f : 0.5f);
    typeset::set_line(true, font, amount, tx, y, 1.1f * 0.46f * a,
                      can ? ui::DARK : Color{GOLD.r, GOLD.g, GOLD.b, 0.5f}, 0, maxw);
}

// The plan as the page shows it: in Arabic read from the right, so the first
// tab and card stand on the right and the previous-page arrow too.
Plan shown_plan(float W, float H, ShopView& view) {
    // plan() also clamps view.cat and view.page in place, so callers should read them after this
    // call. Mirroring comes last, which lets all the layout arithmetic stay left to right.
    Plan p = plan(W, H, view);
    if (!ui::arabic()) return p;
    const screens::Mirror m = screens::Mirror::of(W);
    for (Box& r : p.tabs) r = m.r(r);
    for (Box& r : p.cards) r = m.r(r);
    p.pager_left = m.r(p.pager_left);
    p.pager_right = m.r(p.pager_right);
    p.pager_label = m.r(p.pager_label);
    return p;
}

} // namespace

Box preview_panel(const Box& c) {
    // Margins follow the card's height on both axes. A card of 200 by 250 gets a panel of 175 by
    // 130, set in by 12.5 from the left and top.
    return {c.x + 0.05f * c.h, c.y + 0.05f * c.h, c.w - 0.1f * c.h, 0.52f * c.h};
}

// Coins, owned items and gear are taken over only for a signed-in player, and the login flag only
// for an anonymous one. In neither case the Wallet keeps its defaults.
Wallet wallet_of(const screens::Who& who, std::uint64_t owned, const shop::Gear& gear) {
    Wallet w;
    if (who.signed_in()) {
        w.mode = Mode::SignedIn;
        w.owned = owned;
        w.gear = gear;
        w.coins = who.coins;
    } else if (who.anonymous()) {
        w.mode = Mode::Anonymous;
        w.login = who.login;
    }
    return w;
}

// Draws the arrow and reports a click on it in the same call. The sign d flips the triangle about
// the button's centre: at height 40 the tip lies 8.8 to one side and the base 5.28 to the other.
bool pager_arrow(const Rect& r, bool right, const ui::Input& in) {
    ui::capsule(r, ui::BLUE, ui::inside(r, in.pointer) ? 0.6f : 0.0f);
    const float o = 0.22f * r.h, d = right ? 1.0f : -1.0f;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    draw::triangle({cx + d * o, cy}, {cx - 0.6f * d * o, cy - o}, {cx - 0.6f * d * o, cy + o},
                   ui::LIGHT);
    const bool clicked = released_in(r, in);
    if (clicked) ui::click_cue();
    return clicked;
}

// Draws the moving sample of one item inside panel b. Motion is computed from t alone, with no
// state kept between frames, so a given t yields the same positions. Apart from the frames, the
// scenes share the ball() helper and the mirroring lambda mx.
void preview(const Box& b, std::size_t cat, std::size_t item, double t, balls::BallArt* art,
             const ui::Font& font, std::string_view nick) {
    const float px = b.x, py = b.y, pw = b.w, ph = b.h;
    const float cx = px + pw / 2, cy = py + ph / 2;
    // In Arabic each scene is laid out from the right: places and motion are
    // mirrored about the panel's centre line, the pictures are not.
    const bool rtl = ui::arabic();
    // With the centre at 100, x = 30 becomes 170 in Arabic. Only positions go through here;
    // directions and spins have to be negated separately.
    const auto mx = [&](float x) { return rtl ? 2 * cx - x : x; };
    const auto kind = static_cast<std::uint8_t>(item);
    switch (cat) {
    case 0: {
        const float r = 0.11f * ph;
        // The ball's place and radius repeat the figures in cue_fit(), which starts the cue just
        // off this ball. Change both together or the cue will no longer line up with it.
        ball(art, 0, mx(px + 0.08f * pw + r), py + 0.8f * ph, r, 1, true, fx::IDENTITY);
        const CueFit f = cue_fit(b);
        // A zero-size panel leaves no room for a cue.
        if (!(f.scale > 0)) return;
        // The start point is mirrored by mx, so the x direction changes sign with it. The
        // thickness argument divides by the scale, which is another reason the zero scale has to
        // return above.
        gear::cue_thick(mx(static_cast<float>(f.tx)), static_cast<float>(f.ty),
                        static_cast<float>(rtl ? -f.dx : f.dx), static_cast<float>(f.dy),
                        static_cast<float>(f.scale), static_cast<float>(r / (4.2185273 * f.scale)),
                        kind, 1, t);
        return;
    }
    case 1: {
        const float M = 0.8f * ph;
        const Rect rail{px + 0.07f * pw, py + 0.1f * ph, 0.86f * pw, M};
        ui::rrect(rail, 0.16f * M, {0.49f, 0.32f, 0.23f, 1}, {0.25f, 0.14f, 0.07f, 1});
        const float e = 0.13f * M;
        const Rect cloth{rail.x + e, rail.y + e, rail.w - 2 * e, rail.h - 2 * e};
        // An item index past the table uses the last cloth colour instead of reading out of
        // bounds.
        const auto& c = CLOTHS[std::min<std::size_t>(item, 5)];
        // The first colour moves 14% of the way to white and the second drops to 80%. A channel of
        // 0.10 gives 0.226 and 0.08.
        ui::rrect(
            cloth, 0.05f * cloth.h,
            {c[0] + 0.14f * (1 - c[0]), c[1] + 0.14f * (1 - c[1]), c[2] + 0.14f * (1 - c[2]), 1},
            {0.8f * c[0], 0.8f * c[1], 0.8f * c[2], 1});
        // The two loops put a pocket at each of the cloth's four corners. They are drawn after the
        // cloth so that they cover its edges.
        for (float fx_ : {0.0f, 1.0f})
            for (float fy : {0.0f, 1.0f})
                ui::dot(cloth.x + fx_ * cloth.w, cloth.y + fy * cloth.h, 0.7f * e, POCKET);
        const float r = 0.13f * cloth.h;
        // Each entry is a ball number, then its x and y as fractions of the cloth.
        const std::array<std::array<float, 3>, 3> at = {
            {{0, 0.26f, 0.55f}, {8, 0.66f, 0.40f}, {3, 0.78f, 0.66f}}};
        for (const auto& a : at)
            ball(art, static_cast<std::uint8_t>(a[0]), mx(cloth.x + a[1] * cloth.w),
                 cloth.y + a[2] * cloth.h, r, 1, true, fx::IDENTITY);
        return;
    }
    case 2: {
        if (!art) return;
        const std::uint8_t before = art->set;
        // The art draws from whichever set is current, so the previewed set has to be chosen
        // before the three balls are drawn.
        art->set = kind;
        // Centres stand 2.5r apart, so the row spans 7r in all. The first limit keeps that within
        // 0.91 of the panel's width, the second keeps the balls within 0.72 of its height.
        const float r = std::min(0.13f * pw, 0.36f * ph);
        const std::array<std::uint8_t, 3> n = {1, 8, 13};
        const std::array<double, 3> phi = {0, 1.7, 3.4};
        for (std::size_t k = 0; k < 3; ++k) {
            // The three balls turn at the same rate from different starting angles, so they do not
            // show the same side at once.
            const double th = 0.9 * t + phi[k];
            // The squares of the two constants add up to about 1, so q has unit length at every
            // angle and needs no normalising.
            const fx::Quat q = {static_cast<float>(0.27155 * std::cos(th / 2)),
                                static_cast<float>(0.96243 * std::sin(th / 2)),
                                static_cast<float>(-0.27155 * std::sin(th / 2)),
                                static_cast<float>(0.96243 * std::cos(th / 2))};
            ball(art, n[k], mx(cx + (static_cast<float>(k) - 1) * 2.5f * r), cy, r, 1, true, q);
        }
        art->set = before == kind ? before : 0;
        return;
    }
    case 3: {
        // One loop lasts 1.7 seconds: the ball crosses in 1.3 and then rests while its trail
        // closes up. These figures, the 0.55 delay and the 26 steps are repeated in
        // trail_particles() and must agree with it.
        const double tau = std::fmod(t, 1.7);
        // Maps progress f from 0 to 1 onto the path: from 12% to 88% of the width, along one full
        // sine wave that swings by 20% of the height.
        const auto P = [&](double f) {
            return std::pair<float, float>{
                mx(static_cast<float>(px + (0.12 + 0.76 * f) * pw)),
                static_cast<float>(cy + 0.2 * ph * std::sin(2 * PI * f))};
        };
        // Item 0 has no trail, so only the ball is drawn.
        if (kind != 0) {
            for (int j : trail_particles(t)) {
                // Particle j stands where the ball was 0.55 * j / 26 seconds ago.
                // trail_particles() has already dropped those whose time falls outside the
                // crossing.
                const double tj = tau - 0.55 * j / 26.0;
                const auto [x, y] = P(tj / 1.3);
                const double ph9 = 0.9 * tj;
                gear::trail_dot(kind, x, y, 0.1f * ph, static_cast<float>(j / 26.0),
                                static_cast<float>(ph9 - std::floor(ph9)));
            }
        }
        // Progress is held at 1 after the crossing, so the ball waits at the far end until the
        // loop restarts.
        const auto [x, y] = P(std::min(1.0, tau / 1.3));
        // Rolling the other way in Arabic, the ball spins the other way.
        const float spin = static_cast<float>(std::sin(3 * t));
        ball(art, 0, x, y, 0.1f * ph, 1, true,
             {0, 0, rtl ? -spin : spin, static_cast<float>(std::cos(3 * t))});
        return;
    }
    case 4: {
        const float qx = cx, qy = cy + 0.04f * ph, p = 0.075f * ph;
        ui::dot(qx, qy, 2.3f * p, {0.47f, 0.35f, 0.196f, 1});
        ui::dot(qx, qy, 2 * p, POCKET);
        const PotCycle c = pot_cycle(t);
        // While it fades, the ball also shrinks from the full radius p to half of it. At zero fade
        // it is skipped, leaving the bare pocket for the rest of the burst.
        if (c.fade > 0)
            ball(art, static_cast<std::uint8_t>(c.ball), qx, qy,
                 static_cast<float>(p * (0.5 + 0.5 * c.fade)), static_cast<float>(c.fade), false,
                 {0, static_cast<float>(std::sin(2 * t)), 0, static_cast<float>(std::cos(2 * t))});
        // The burst runs until q reaches 1, then the pocket rests until the next ball. Item 0 has
        // no burst.
        if (c.q < 1 && kind != 0) {
            const auto& bc = BURSTS[static_cast<std::size_t>(c.ball - 1)];
            // The last argument depends on the ball number alone, so it holds still through one
            // burst and changes with the next: 10 for ball 1, 17 for ball 2.
            gear::burst(kind, qx, qy, p, static_cast<float>(c.q),
                        {bc[0] / 255.0f, bc[1] / 255.0f, bc[2] / 255.0f, 1},
                        static_cast<std::uint32_t>(7 * c.ball + 3));
        }
        return;
    }
    // Avatar frames, and any category past the known ones. The avatar and its frame share one
    // centre and radius, and since that centre is on the panel's centre line nothing needs
    // mirroring.
    default: {
        const float ay = cy + 0.1f * ph, r = 0.24f * ph;
        ui::avatar(font, nick, cx, ay, r, 1, {1, 1, 1, 1});
        gear::frame(cx, ay, r, kind, 1);
        return;
    }
    }
}

// Runs one frame of the shop: each control is drawn and tested for a click in the same pass. Tabs
// and pager change the view directly, while requests to the controller go to out. A later write to
// out replaces an earlier one, so the bottom bar wins over the cards and the cards over the
// header.
void shop_screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, ShopView& view,
                 const screens::LobbyView& lobby, const Wallet& wallet, balls::BallArt* art,
                 const ui::Input& in) {
    const float W = l.w, H = l.h;
    const double t = lobby.now;
    // 1. Background and header.
    ui::scene(4, W, H, t, 0.3f);
    screens::header(font, l, lobby, in, out);

    // 2 to 5. Category, tabs, band and grid.
    const Plan p = shown_plan(W, H, view);
    const float u = p.u, c = p.c;
    const screens::Mirror m = screens::Mirror::of(W);
    // Taken before the tabs handle input, so the highlight stays on the old tab for the frame of a
    // click. The cards below read view.cat afresh.
    const std::size_t cat = view.cat;

    // 6. Title block.
    std::string_view line = text::pick(FOR_GOOD);
    Color colour = ui::DIM;
    if (wallet.mode == Mode::Unknown) line = text::pick(CONNECTING);
    if (wallet.mode == Mode::Anonymous) {
        line = text::pick(SIGN_IN);
        colour = GOLD;
    }
    ui::title_block(font, text::pick(SHOP), 3.2f * u, std::max(W - 7 * u, u),
                    {0.5f * u, 3.7f * u, W - u, u}, line, colour, u, false);

    // 7. Tabs.
    for (std::size_t i = 0; i < p.tabs.size(); ++i) {
        const Rect& r = p.tabs[i];
        const bool sel = i == cat;
        ui::chip(r, sel, ui::inside(r, in.pointer), t);
        typeset::set_line(true, font, text::pick(TABS[i]), r.x + r.w / 2, r.y + r.h / 2,
                          0.52f * r.h, sel ? ui::DARK : ui::LIGHT, 1, r.w - 0.5f * r.h);
        if (released_in(r, in)) {
            ui::click_cue();
            // Clicking the open tab makes the sound but keeps its page; a different tab starts
            // again at page 0.
            if (!sel) {
                view.cat = static_cast<std::uint32_t>(i);
                view.page = 0;
            }
        }
    }

    // 8. Pager.
    if (p.pager) {
        // The box for the previous page always steps by -1. Only the way the arrow points follows
        // m.on, to agree with the mirrored boxes.
        if (pager_arrow(p.pager_left, m.on, in)) view.page = step(view.page, p.pages, -1);
        if (pager_arrow(p.pager_right, !m.on, in)) view.page = step(view.page, p.pages, +1);
        // The keyboard turns pages too, but only when the category needs a pager. It runs before
        // the label is drawn, so the number shown is already the new one.
        for (const int dir : screens::reading_arrows()) view.page = step(view.page, p.pages, dir);
        const Rect& b = p.pager_label;
        typeset::set_line(
            false, font,
            text::fill("{}/{}", {std::to_string(view.page + 1), std::to_string(p.pages)}),
            b.x + b.w / 2, b.y + b.h / 2, 0.5f * b.h, ui::LIGHT, 1, 3 * u);
    }

    // 9. Cards: a tab or page chosen in this frame shows at once.
    {
        // p may be out of date after a tab click, because the number of cards, their size and the
        // pager depend on the category. Drawing and click tests both use this fresh plan.
        const Plan shown = shown_plan(W, H, view);
        const std::size_t cat = view.cat;
        const std::string_view nick =
            wallet.mode == Mode::SignedIn ? lobby.acct.nick : std::string_view("8");
        // view.page counts from 0: page 2 with 4 cards a page starts at item 8.
        const std::size_t base = static_cast<std::size_t>(view.page) * shown.per_page;
        for (std::size_t j = 0; j < shown.cards.size(); ++j) {
            const std::size_t item = base + j;
            const Rect& r = shown.cards[j];
            const float h = r.h;
            const Card state = card_state(wallet, cat, item);
            const bool on = state == Card::Equipped;
            const bool hover = ui::inside(r, in.pointer);
            const Color accent = on ? GREEN : VIOLET;
            ui::card(r, 0.1f * h, accent, on, t);
            const Box panel = preview_panel(r);
            ui::rrect(panel, 0.07f * h, {0.016f, 0.024f, 0.078f, 0.85f},
                      {0.055f, 0.078f, 0.204f, 0.85f});
            ui::rrect_line(panel, 0.07f * h, 1, {accent.r, accent.g, accent.b, 0.25f});
            preview(panel, cat, item, t, art, font, nick);
            typeset::set_line(true, font, text::ITEM_NAMES[cat][item](), r.x + r.w / 2,
                              r.y + 0.67f * h, std::clamp(0.105f * h, 0.4f * u, 0.8f * u),
                              ui::LIGHT, 1, panel.w);
            // The pill is 20% of the card's height, kept between 0.8u and 1.2u. With h = 200 and u
            // = 36 it is 40 high and runs from 150 to 190 within the card, leaving the 5% bottom
            // margin.
            const float a = std::clamp(0.2f * h, 0.8f * u, 1.2f * u);
            action_row(font, {panel.x, r.y + h - 0.05f * h - a, panel.w, a}, state, cat, item,
                       wallet, hover, t);
            // The share by which the outline moves towards white. Under the pointer, violet's red
            // channel goes from 0.63 to 0.63 + 0.3 * 0.37, about 0.74.
            const float f = on ? 0.35f : hover ? 0.3f : 0.0f;
            ui::rrect_line(r, 0.1f * h, on ? 2.5f : 1.5f,
                           {accent.r + f * (1 - accent.r), accent.g + f * (1 - accent.g),
                            accent.b + f * (1 - accent.b), on ? 1.0f : 0.75f});
            if (on) ui::sheen(r, 0.1f * h, t, 8, 0.002f * r.x, 0.1f);
            // The whole card takes the click, not just its pill. A tap that asks for nothing must
            // not be stored, or it would wipe out a request already in out.
            if (released_in(r, in)) {
                ui::click_cue();
                screens::Act a2 = tap(wallet, cat, item);
                if (!a2.is<screens::Act::None>()) out = std::move(a2);
            }
        }
    }

    // 10. Bottom bar.
    const float s = 1.15f * c, gap = 0.3f * c, top = H - 1.65f * c;
    // For W = 1280 and u = c = 36 the right margin is 36, so right is 1244. Three squares of 41.4
    // and two gaps of 10.8 then put x0 at 1098.4.
    const float right = W - std::max(0.5f * u, std::min(W / 22, 36.0f));
    const float x0 = right - 3 * s - 2 * gap;
    const float bh = 1.15f * u;
    // The call that draws the button has to stay on the left of the ||. After the key test it
    // would be skipped, and the button not drawn, in a frame where Escape is pressed.
    if (ui::icon_button(font, m.r({0.5f * u, top + s / 2 - bh / 2, std::min(5 * u, 0.3f * W), bh}),
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = screens::Act::Back{};
    if (ui::icon_square(m.r({x0, top, s, s}), ui::Icon::Globe, in))
        out = screens::Act::OpenLanguage{};
    // A sound_icon of 2 or more hides this button. Its slot stays empty, as the gear's position is
    // fixed.
    if (lobby.sound_icon < 2 &&
        ui::icon_square(m.r({x0 + s + gap, top, s, s}),
                        lobby.sound_icon == 1 ? ui::Icon::SoundOn : ui::Icon::SoundOff, in))
        out = screens::Act::SoundToggle{};
    if (ui::icon_square(m.r({x0 + 2 * (s + gap), top, s, s}), ui::Icon::Gear, in))
        out = screens::Act::OpenSettings{};
}

} // namespace pool_client::shop_screen
