/*
 * Draws the table menu and turns one frame of input into an action: family tabs, a carousel of
 * table cards, a notice line and the buttons below. The chosen table belongs to the lobby; menu
 * only asks for another through PickTable, and the carousel glides once the lobby's table changes.
 * DuelState keeps what must last between frames: the scroll position, the drag and the last table
 * of each family. Each card takes its lock from lock_of and its icons from shown_rules and
 * new_rules. Since out holds one action, a later control replaces an earlier one's choice.
 */
#include "client/src/lobby/duel.h"

#include "client/src/kit/reading.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/tables.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace pool_client::screens {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
using pool_core::ladder::Rule;
using ui::Color;
using ui::Rect;

namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;
using ui::GOLD;
constexpr Color PALE = {0.96f, 0.965f, 1.0f, 1.0f};
constexpr Color MUTED = {0.62f, 0.68f, 0.84f, 1.0f};
using ui::RED;

constexpr const text::Row& EIGHT = text::rows::EIGHT;
constexpr const text::Row& NINE = text::rows::NINE;
constexpr const text::Row& PLAY = text::rows::PLAY;
constexpr const text::Row& CREATE = text::rows::CREATE;
constexpr const text::Row& JOIN = text::rows::JOIN;
constexpr const text::Row& BACK = text::rows::BACK;
constexpr const text::Row& CONNECTING = text::rows::CONNECTING;
constexpr const text::Row& SIGN_IN = text::rows::SIGN_IN;
constexpr text::Row APPEAL = {"Обжаловать", "Appeal", "申诉", "Apelar", "Faire appel", "تقديم طعن"};
constexpr text::Row APPEALED = {"Апелляция подана",  "Appeal sent",  "申诉已提交",
                                "Apelación enviada", "Appel envoyé", "تم إرسال الطعن"};
constexpr const text::Row& NEED = text::rows::NEED;
constexpr text::Row ANON_NOTE = {
    "Без входа — «Асфальт», «Детям» и игра с другом по коду, без монет и рейтинга",
    "Without signing in: Asphalt, Kids and games with a friend by code, no coins or rating",
    "未登录：可玩柏油路、儿童区或凭代码与好友对战，没有金币和积分",
    "Sin entrar: Asfalto, Niños y partidas con un amigo por código, sin monedas ni ranking",
    "Sans connexion : Bitume, Enfants et les parties avec un ami par code, sans pièces ni "
    "classement",
    "بدون تسجيل الدخول: الأسفلت والأطفال واللعب مع صديق بالرمز دون عملات أو تصنيف"};
constexpr text::Row BAN_UNTIL = {"Игра на монеты закрыта до {} за нечестную игру",
                                 "Coin games locked until {} for cheating",
                                 "因作弊，金币对局封禁至 {}",
                                 "Partidas por monedas bloqueadas hasta el {} por juego deshonesto",
                                 "Parties avec mise bloquées jusqu'au {} pour triche",
                                 "اللعب بالعملات محظور حتى {} بسبب الغش"};
constexpr text::Row BAN_FOREVER = {
    "Игра на монеты закрыта навсегда за нечестную игру",
    "Coin games locked for good for cheating",
    "因作弊，金币对局被永久封禁",
    "Partidas por monedas bloqueadas para siempre por juego deshonesto",
    "Parties avec mise bloquées définitivement pour triche",
    "اللعب بالعملات محظور نهائيا بسبب الغش"};
constexpr const text::Row& POT = text::rows::POT;
constexpr text::Row STANDARD = {"Обычные правила", "Standard rules",  "标准规则",
                                "Reglas estándar", "Règles standard", "قواعد عادية"};
constexpr text::Row NEW = {"Новое:", "New:", "新规则：", "Nuevo:", "Nouveau :", "جديد:"};
constexpr const text::Row& LOCKED = text::rows::LOCKED;

// One red, green, blue triple for each table, indexed by table number: 0 to 19 are the first
// family, 20 to 29 the second.
constexpr std::array<std::array<int, 3>, 30> ACCENTS = {{
    {196, 120, 70},  {205, 140, 70},  {200, 206, 216}, {255, 200, 70},  {214, 226, 238},
    {255, 168, 40},  {70, 170, 110},  {60, 214, 200},  {176, 36, 60},   {160, 100, 214},
    {255, 186, 90},  {120, 206, 236}, {232, 96, 156},  {196, 220, 250}, {240, 232, 214},
    {40, 186, 104},  {50, 96, 214},   {226, 34, 72},   {110, 96, 180},  {226, 242, 255},
    {200, 200, 206}, {214, 96, 60},   {232, 204, 140}, {214, 162, 112}, {232, 202, 124},
    {76, 116, 226},  {150, 220, 255}, {186, 116, 226}, {255, 182, 84},  {146, 124, 255},
}};

// Icon kind of a code; 0 for the aim limits, which have their own rule.
constexpr std::array<std::uint8_t, 19> KIND = {1, 2, 6, 2, 1, 4, 7, 0, 5, 8,
                                               4, 0, 5, 9, 0, 6, 4, 5, 10};

// These codes have kind 0 in KIND, so shown_rules has to recognise them by name.
bool aim_limit(Rule r) {
    return r == Rule::AimHalf || r == Rule::AimStub || r == Rule::AimOff;
}

Color with(Color c, float a) {
    c.a = a;
    return c;
}

// Moves each channel the fraction f of its way to white and keeps alpha: 0.5 with f = 0.45 gives
// 0.725.
Color mix(const Color& c, float f) {
    return {c.r + f * (1 - c.r), c.g + f * (1 - c.g), c.b + f * (1 - c.b), c.a};
}

// Small line drawings of the rules, inside a disc of radius r.
void glyph(const ui::Font& font, Rule code, float cx, float cy, float r, const Color& c) {
    // The lower bound keeps strokes visible on small cards: at r = 5 the scaled width would be
    // just 0.6.
    const float lw = std::max(0.12f * r, 1.2f);
    // The cases cover 19 codes, as many as KIND has entries; a new rule needs both a case here and
    // an entry there.
    switch (code) {
    case Rule::CallLast:
    case Rule::CallAll:
        draw::arc(cx, cy, 0.5f * r, 0, TAU, lw, c);
        draw::circle(cx, cy, 0.16f * r, c);
        break;
    case Rule::BounceHalf:
    case Rule::BounceOff:
        draw::line(cx - 0.55f * r, cy - 0.4f * r, cx, cy + 0.4f * r, lw, c);
        draw::line(cx, cy + 0.4f * r, cx + 0.55f * r, cy - 0.4f * r, lw, c);
        break;
    case Rule::AimHalf:
    case Rule::AimStub:
    case Rule::AimOff:
        draw::line(cx - 0.55f * r, cy + 0.35f * r, cx + 0.3f * r, cy - 0.2f * r, lw, c);
        draw::circle(cx + 0.45f * r, cy - 0.3f * r, 0.14f * r, c);
        break;
    case Rule::Narrow10:
    case Rule::Narrow20: {
        // Half the gap between the two posts: Narrow20 is drawn tighter, 0.36r apart against
        // 0.56r.
        const float g = code == Rule::Narrow20 ? 0.18f : 0.28f;
        draw::line(cx - g * r, cy - 0.45f * r, cx - g * r, cy + 0.45f * r, lw, c);
        draw::line(cx + g * r, cy - 0.45f * r, cx + g * r, cy + 0.45f * r, lw, c);
        break;
    }
    case Rule::Clock20:
    case Rule::Clock15:
    case Rule::Clock12: {
        draw::arc(cx, cy, 0.62f * r, 0, TAU, lw, c);
        const char* n = code == Rule::Clock20 ? "20" : code == Rule::Clock15 ? "15" : "12";
        typeset::set_line(true, font, n, cx, cy, 0.62f * r, c, 1, 1.1f * r);
        break;
    }
    case Rule::BankTouch:
    case Rule::BankOwn:
        draw::line(cx - 0.5f * r, cy + 0.4f * r, cx + 0.1f * r, cy - 0.4f * r, lw, c);
        draw::line(cx + 0.1f * r, cy - 0.4f * r, cx + 0.5f * r, cy + 0.3f * r, lw, c);
        draw::line(cx - 0.6f * r, cy - 0.48f * r, cx + 0.6f * r, cy - 0.48f * r, lw, c);
        // Off the cushion onto one's own ball: the ball at the path's end.
        if (code == Rule::BankOwn) draw::circle(cx + 0.5f * r, cy + 0.3f * r, 0.16f * r, c);
        break;
    case Rule::Picked: draw::poly_line(cx, cy, 3, 0.5f * r, 90, lw, c); break;
    case Rule::Respot:
        // The arc starts at 0.3 rad and stops short of a full turn, leaving an opening around
        // angle 0 where the ball below sits.
        draw::arc(cx, cy, 0.45f * r, 0.3f, 5.2f, lw, c);
        draw::circle(cx + 0.45f * r, cy, 0.13f * r, c);
        break;
    case Rule::LastPocket:
        draw::arc(cx, cy + 0.1f * r, 0.45f * r, 0, std::numbers::pi_v<float>, lw, c);
        draw::circle(cx, cy - 0.25f * r, 0.13f * r, c);
        break;
    case Rule::Tight:
        draw::line(cx - 0.12f * r, cy - 0.45f * r, cx - 0.12f * r, cy + 0.45f * r, lw, c);
        draw::line(cx + 0.12f * r, cy - 0.45f * r, cx + 0.12f * r, cy + 0.45f * r, lw, c);
        draw::line(cx - 0.5f * r, cy, cx - 0.25f * r, cy, lw, c);
        draw::line(cx + 0.25f * r, cy, cx + 0.5f * r, cy, lw, c);
        break;
    case Rule::AllOrNothing:
        draw::poly_line(cx, cy, 5, 0.5f * r, -90, lw, c);
        draw::circle(cx, cy, 0.14f * r, c);
        break;
    }
}

// Draws a cut gem for tables under 20 and a shaded ball for the rest. Sizes are multiples of e, so
// the drawing reaches about one e from its centre. Later shapes cover earlier ones, so the order
// of the calls makes the shading.
void emblem(std::uint8_t t, float cx, float cy, float e, const Color& acc, const Color& light,
            const Color& dark) {
    if (t < 20) {
        draw::polygon(std::array<ui::Vec2, 4>{ui::Vec2{cx - 0.5f * e, cy - 0.62f * e},
                                              ui::Vec2{cx + 0.5f * e, cy - 0.62f * e},
                                              ui::Vec2{cx + 0.98f * e, cy - 0.12f * e},
                                              ui::Vec2{cx - 0.98f * e, cy - 0.12f * e}},
                      light);
        draw::triangle({cx - 0.98f * e, cy - 0.12f * e}, {cx, cy - 0.12f * e}, {cx, cy + 0.92f * e},
                       acc);
        draw::triangle({cx, cy - 0.12f * e}, {cx + 0.98f * e, cy - 0.12f * e}, {cx, cy + 0.92f * e},
                       dark);
        const Color line = with(PALE, 0.5f);
        draw::line(cx - 0.98f * e, cy - 0.12f * e, cx + 0.98f * e, cy - 0.12f * e, 1, line);
        draw::line(cx - 0.2f * e, cy - 0.62f * e, cx - 0.4f * e, cy - 0.12f * e, 1, line);
        draw::line(cx + 0.2f * e, cy - 0.62f * e, cx + 0.4f * e, cy - 0.12f * e, 1, line);
        return;
    }
    draw::circle(cx, cy, 0.78f * e, acc);
    draw::circle(cx + 0.22f * e, cy + 0.22f * e, 0.55f * e, dark);
    draw::circle(cx - 0.25f * e, cy - 0.28f * e, 0.3f * e, light);
    if (t == 24) {
        // Table 24 alone gets a ring: an ellipse of 20 straight pieces, tilted by 72 degrees and
        // drawn over the ball.
        const float rot = 72 * std::numbers::pi_v<float> / 180;
        const float lw = std::max(0.12f * e, 1.2f);
        for (int i = 0; i < 20; ++i) {
            const float a0 = TAU * float(i) / 20, a1 = TAU * float(i + 1) / 20;
            // Takes the point on the upright ellipse, then rotates it about the centre. Angle 0
            // starts at (1.1e, 0) and lands near (0.34e, 1.05e).
            const auto at = [&](float a) {
                const float x = 1.1f * e * std::cos(a), y = 0.32f * e * std::sin(a);
                return ui::Vec2{cx + x * std::cos(rot) - y * std::sin(rot),
                                cy + x * std::sin(rot) + y * std::cos(rot)};
            };
            const ui::Vec2 p = at(a0), q = at(a1);
            draw::line(p.x, p.y, q.x, q.y, lw, light);
        }
    }
}

} // namespace

// Walks the steps up to the table in order and keeps the latest rule of each kind, so a stricter
// or changed version replaces the one before it instead of standing beside it.
std::vector<Rule> shown_rules(std::uint8_t table) {
    std::vector<Rule> d;
    for (Rule c : pool_core::ladder::steps_to(table)) {
        // The enum value is the index, so KIND must stay in the order of the Rule codes.
        const std::uint8_t k = KIND[std::size_t(c)];
        if (aim_limit(c)) {
            // An aim limit displaces earlier aim limits and also the rules of kind 2.
            std::erase_if(d, [](Rule x) { return KIND[std::size_t(x)] == 2 || aim_limit(x); });
        } else if (k == 2) {
            // The reverse does not hold: once an aim limit is listed, a later rule of kind 2 is
            // dropped.
            if (std::any_of(d.begin(), d.end(), aim_limit)) continue;
            std::erase_if(d, [](Rule x) { return KIND[std::size_t(x)] == 2; });
        } else {
            // Codes 8, 12 and 17 share kind 5, for example, so when 12 follows 8, only 12 stays.
            std::erase_if(d, [k](Rule x) { return KIND[std::size_t(x)] == k; });
        }
        // A replacement goes to the end, so the list follows the order in which the surviving
        // rules came in.
        d.push_back(c);
    }
    return d;
}

// Gives the rules this table itself adds, as a separate vector; table_card highlights them among
// the shown ones.
std::vector<Rule> new_rules(std::uint8_t table) {
    const auto a = pool_core::ladder::added(table);
    return {a.begin(), a.end()};
}

// The order of the tests sets which reason shows. A player who isn't signed in gets Playable
// whatever the coins, and a ban hides a lack of coins.
Lock lock_of(const Who& who, const Ban& ban, double clock, std::uint8_t table) {
    if (!who.signed_in()) return Lock::Playable;
    // The comparison is strict, so a ban is over at the very second it names; no end time means no
    // ban.
    if (ban.until && double(*ban.until) > clock) return Lock::Banned;
    // Having exactly the stake is enough. The index is capped at 29 like elsewhere in these
    // functions.
    return who.coins >= pool_core::ladder::STAKES[std::min<std::size_t>(table, 29)] ? Lock::Playable
                                                                                    : Lock::Short;
}

// Paints one card from back to front: glow, body, contents, lock veil, distance veil, outline.
// Here d is the signed distance from the carousel's centre, counted in cards, and mini may be
// null, which leaves the preview area empty. Sizes follow the card's width, so a shrunken card
// keeps its proportions.
void table_card(const ui::Font& font, const Rect& r, std::uint8_t t, const tables::Table* mini,
                float d, bool chosen, Lock lock, const ui::Input& in, double now) {
    t = std::min<std::uint8_t>(t, 29);
    const float W = r.w, m = 0.055f * W, a = std::min(std::abs(d), 1.0f);
    const bool rtl = ui::arabic();
    // x mirrored inside the card in Arabic; align 0 left, 2 right.
    const auto X = [&](float x) { return rtl ? r.x + r.w - (x - r.x) : x; };
    // Goes together with X: mirroring the anchor without swapping the alignment would send the
    // text out of the card. Centred text, 1, stays as it is.
    const auto A = [&](std::uint8_t al) -> std::uint8_t {
        return rtl ? (al == 0 ? 2 : al == 2 ? 0 : al) : al;
    };
    const auto& c3 = ACCENTS[t];
    const Color acc = ui::rgb(c3[0], c3[1], c3[2]);
    const Color light = mix(acc, 0.45f);
    const Color dark = {0.65f * acc.r, 0.65f * acc.g, 0.65f * acc.b, 1};
    const std::uint8_t family_base = t < 20 ? 0 : 20;
    // Position within the family, from 0: table 23 has i = 3 and n = 10, so the counter reads 4 /
    // 10.
    const int i = t - family_base, n = t < 20 ? 20 : 10;
    const std::int64_t stake = pool_core::ladder::STAKES[t];

    ui::shadow(r, 0.07f * W, 0.042f * W);
    // Swings between 0 and 1 once every 3 seconds and drives the glow's strength and width.
    const float s = 0.5f + 0.5f * std::sin(TAU * float(now) / 3);
    // The chosen card's glow weakens as it leaves the centre, but its distance factor stops at
    // 0.4, so it still stands out during a drag.
    const Color halo =
        chosen ? Color{0.0165f, 0.6465f, 1.0f, std::max(1 - std::abs(d), 0.4f) * (0.5f + 0.2f * s)}
               : Color{0.63f, 0.13f, 0.94f, 0.3f};
    ui::halo(r, 0.07f * W, chosen ? (0.05f + 0.015f * s) * W : 0.03f * W, halo);
    ui::rrect(r, 0.07f * W, {0.094f, 0.149f, 0.361f, 0.94f}, {0.035f, 0.051f, 0.157f, 0.97f});
    ui::rrect({r.x, r.y, r.w, 0.3f * r.h}, 0.07f * W, {1, 1, 1, 0.07f}, {1, 1, 1, 0});

    const float ey = r.y + m + 0.06f * W;
    emblem(t, X(r.x + m + 0.04f * W), ey, 0.04f * W, acc, light, dark);
    const std::string counter = text::fill("{} / {}", {std::to_string(i + 1), std::to_string(n)});
    // Measured before the title is drawn, since the title gets the width the counter leaves, less
    // a gap of 0.03W. The cap matches the limit the counter is drawn with.
    const float cw = std::min(typeset::measure(false, font, typeset::visual(counter).view(),
                                               typeset::pixel_size(0.045f * W))
                                  .width,
                              0.2f * W);
    typeset::set_line(false, font, counter, X(r.x + W - m), ey, 0.045f * W, MUTED, A(2), 0.2f * W);
    typeset::set_line(true, font, text::TOURS[t](), X(r.x + m + 0.1f * W), ey, 0.085f * W, PALE,
                      A(0), W - 2 * m - 0.13f * W - cw);

    // Preview: the table's own small model.
    const float g = (W - 2 * m) / 291;
    // The scale g fits 291 model units into the card's inner width. For W = 400 the margin is 22,
    // g is 356 / 291, about 1.22, and the preview is about 202 high.
    const Rect pv{r.x + m, r.y + 0.155f * W, 291 * g, 165 * g};
    if (mini) mini->draw(pv.x + pv.w / 2, pv.y + pv.h / 2, g);

    const float my = pv.y + pv.h + 0.085f * W, cr = 0.042f * W;
    ui::coin(X(r.x + m + cr), my, cr, 1, 1);
    typeset::set_line(true, font, ui::coins_text(stake), X(r.x + m + 2.5f * cr), my, 0.09f * W,
                      GOLD, A(0), 0.5f * W);
    // The pot is two stakes, one from each side.
    const std::string pot = ui::coins_text(2 * stake);
    typeset::set_line(false, font, text::fill("{} {}", {text::pick(POT), pot}), X(r.x + W - m), my,
                      0.048f * W, MUTED, A(2), 0.42f * W);

    const float ry = my + 0.115f * W;
    const auto shown = shown_rules(t);
    const auto added = new_rules(t);
    std::optional<Rule> hovered;
    if (shown.empty()) {
        typeset::set_line(false, font, text::pick(STANDARD), X(r.x + m), ry, 0.048f * W, MUTED,
                          A(0), W - 2 * m);
    }
    // The row has eight evenly spaced places; rules beyond the eighth get no icon.
    for (std::size_t j = 0; j < shown.size() && j < 8; ++j) {
        const float ix = X(r.x + m + cr + float(j) * (W - 2 * m - 2 * cr) / 8);
        // Gold marks new rules on the chosen card only, matching the line of names below.
        const bool fresh = chosen && std::find(added.begin(), added.end(), shown[j]) != added.end();
        draw::circle(ix, ry, cr, {1, 1, 1, 0.06f});
        draw::arc(ix, ry, cr, 0, TAU, fresh ? std::max(0.09f * cr, 1.5f) : 1,
                  fresh ? GOLD : Color{1, 1, 1, 0.22f});
        glyph(font, shown[j], ix, ry, cr, fresh ? GOLD : Color{0.96f, 0.965f, 1, 0.85f});
        // The reach of 1.2 radii is about half the distance between icons, so neighbouring hover
        // zones just meet; if both match, the later one wins.
        if (std::hypot(in.pointer.x - ix, in.pointer.y - ry) <= 1.2f * cr) hovered = shown[j];
    }
    const float ly = ry + 1.9f * cr;
    if (hovered) {
        // A hovered rule's name takes the place of the new-rules line, as both use the same spot.
        // The flag selects the wording for tables from 20 up.
        typeset::set_line(false, font, text::rule_name(*hovered, t >= 20), X(r.x + m), ly,
                          0.048f * W, PALE, A(0), W - 2 * m);
    } else if (chosen && !added.empty()) {
        std::string names;
        for (Rule c : added) {
            if (!names.empty()) names += " · ";
            names += text::rule_name(c, t >= 20);
        }
        typeset::set_line(false, font, text::fill("{} {}", {text::pick(NEW), names}), X(r.x + m),
                          ly, 0.048f * W, GOLD, A(0), W - 2 * m);
    }

    // The veil comes after the contents, so they stay readable but dimmed, and the reason is
    // written on top of it over the preview.
    if (lock != Lock::Playable) {
        ui::rrect(r, 0.07f * W, {0.03f, 0.035f, 0.12f, 0.6f}, {0.03f, 0.035f, 0.12f, 0.7f});
        const std::string need = ui::coins_text(stake);
        typeset::set_line(true, font,
                          lock == Lock::Banned ? std::string(text::pick(LOCKED))
                                               : text::fill(text::pick(NEED), {need}),
                          pv.x + pv.w / 2, pv.y + pv.h / 2, 0.075f * W, RED, 1, W - 2 * m);
    }
    // Darkens by distance: half strength from one card away onward, nothing for a card resting at
    // the centre.
    if (d != 0)
        ui::rrect(r, 0.07f * W, {0.03f, 0.035f, 0.12f, a / 2}, {0.03f, 0.035f, 0.12f, a / 2});
    if (chosen) {
        if (lock == Lock::Playable) ui::sheen(r, 0.07f * W, now, 8, 0, 0.1f * (1 - a));
        // The outline is fully opaque at the centre and falls to 0.6 one card away.
        ui::rrect_line(r, 0.07f * W, 2.5f, with(mix(halo, 0.35f), 0.6f + 0.4f * (1 - a)));
    } else {
        const bool over = ui::inside(r, in.pointer);
        ui::rrect_line(r, 0.07f * W, 1.5f, with(over ? mix(halo, 0.3f) : halo, 0.75f));
    }
}

// Lays out and draws the whole menu for one frame. The bottom controls are measured first, because
// the carousel gets the height left between them and the tabs; their drawing comes last. The
// function assigns out only when something is chosen.
void menu(Act& out, const ui::Font& font, const Layout& layout, const LobbyView& lobby,
          const Ban& ban, DuelState& st, float wheel, const ui::Input& in) {
    const float w = layout.w, h = layout.h, u = layout.u;
    const double now = lobby.now;
    const std::uint8_t table = std::min<std::uint8_t>(lobby.table, 29);
    const std::uint8_t fam = table < 20 ? 0 : 1;
    const int b = fam == 0 ? 0 : 20, n = fam == 0 ? 20 : 10;
    // Index inside the family, which the carousel works in; b turns it back into a table number.
    // Table 23 gives b = 20 and k = 3.
    const int k = std::clamp(int(table) - b, 0, n - 1);
    const Who& who = lobby.acct;

    ui::scene(1, w, h, now, 0.18f);
    header(font, layout, lobby, in, out);
    const float H = header_height(w, h, u);

    // Tabs.
    const float tw = 2 * std::min(4.4f * u, 0.22f * w) + 0.2f * u;
    const Rect tabs{(w - tw) / 2, std::max(2.05f * u, 1.38f * H + 0.3f * u), tw, u};
    const std::array<std::string_view, 2> labels = {text::pick(EIGHT), text::pick(NINE)};
    // Switching family returns to the table last shown there; picking the current tab asks for
    // nothing.
    if (const auto pick = ui::segmented_read(font, tabs, labels, fam, in); pick && *pick != fam)
        out = Act::PickTable{st.last[*pick]};

    // Bottom controls' geometry.
    const float sq = std::max(u, std::min(w / 28, 30.0f)), q = 1.15f * sq;
    const float squares_right = w - std::max(0.5f * u, std::min(w / 22, 36.0f));
    // Left edge of the three square buttons: three widths and two gaps back from their right edge.
    // It also bounds the Back button's width and the action group.
    const float X = squares_right - 3 * q - 2 * 0.3f * sq;
    const float row_top = h - 0.5f * sq - q, row_cy = row_top + q / 2;
    float back_w = ui::icon_button_width(font, text::pick(BACK), 1.15f * u, 4 * u, 8.6f * u);
    back_w = std::min(back_w, X - 0.4f * u - 0.5f * u);
    const float act_w = std::min(8.6f * u, 0.4f * w), act_h = 1.45f * u;
    float create_w = ui::icon_button_width(font, text::pick(CREATE), 1.15f * u, 4 * u, 8.6f * u);
    float join_w = ui::icon_button_width(font, text::pick(JOIN), 1.15f * u, 4 * u, 8.6f * u);
    float G = create_w + act_w + join_w + 0.8f * u;
    float gx, act_top;
    // Everything shares one row if Back, the three action buttons and the gaps fit to the left of
    // the squares; otherwise the action group gets a row of its own above.
    if (0.5f * u + back_w + 0.8f * u + G <= X) {
        // Centred in the window, but pushed right where needed to stay 0.4u clear of Back.
        gx = std::min(std::max((w - G) / 2, 0.5f * u + back_w + 0.4f * u), X + 0.1f * u - G);
        act_top = row_cy - act_h / 2;
    } else {
        // Only the side buttons shrink, and they are never enlarged. With w = 20u the middle
        // button takes 8u and 10.2u remains, so side buttons totalling 12u are scaled by 0.85.
        const float f = std::min(1.0f, (w - u - act_w - 0.8f * u) / (create_w + join_w));
        create_w *= f;
        join_w *= f;
        G = create_w + act_w + join_w + 0.8f * u;
        gx = (w - G) / 2;
        // Starts from whichever is higher, the squares or Back, so the separate row clears both by
        // 0.35u.
        act_top = std::min(row_top, row_cy - 0.575f * u) - 0.35f * u - act_h;
    }
    const float controls_top = std::min(row_top, act_top);

    // Carousel band.
    const float band_top = tabs.y + tabs.h + 0.45f * u, band_bottom = controls_top - 0.8f * u;
    const float band_h = band_bottom - band_top;
    // A card is 1.03 times as high as it is wide, so dividing the band's height by 1.03 gives the
    // widest card that fits.
    const float cw = std::min({11.6f * u, band_h / 1.03f, 0.62f * w}), chh = 1.03f * cw;
    // Distance between card centres. Half a centre card plus half a neighbour shrunk to 0.84 is
    // 0.92cw, which leaves 0.9u between them at rest.
    const float band_cy = band_top + band_h / 2, p = 0.9f * u + 0.92f * cw;

    // After more than a second off screen, or on a change of family, jumps straight to the current
    // table and forgets any drag, so the carousel doesn't slide in from an outdated position.
    if (now - st.seen > 1 || st.family == 2 || st.family != fam) {
        st.pos = float(k);
        st.drag.reset();
        st.moved = false;
    }
    st.seen = now;
    st.family = fam;
    st.last[fam] = table;

    // In Arabic the tables run from the right: a drag, the wheel and the
    // arrow keys move the cards the way they are drawn.
    const float dir = ui::arabic() ? -1.0f : 1.0f;
    // Index in the family chosen by this frame's input. Later sources overwrite earlier ones: drag
    // release, wheel, arrow keys, card click, side arrows.
    std::optional<int> target;
    const float zone_top = band_cy - chh / 2 - 0.4f * u, zone_bottom = band_cy + chh / 2 + 0.4f * u;
    const bool in_zone = in.pointer.y >= zone_top && in.pointer.y <= zone_bottom;
    if (in.pressed && in_zone) {
        st.drag = std::pair{in.pointer.x, st.pos};
        st.moved = false;
    }
    if (st.drag && in.down) {
        const float dx = in.pointer.x - st.drag->first;
        // Travel beyond 0.4u makes the press a drag, and it stays one even if the pointer comes
        // back.
        if (std::abs(dx) > 0.4f * u) st.moved = true;
        if (st.moved) {
            // Measured from where the press began, so rounding errors don't build up. Dragging
            // left by one pitch adds 1 to the position, or subtracts 1 in Arabic.
            float pos = st.drag->second - dir * dx / p;
            // Past either end the cards follow at a third of the pointer's travel: -0.9 becomes
            // -0.3, and with 20 tables 19.6 becomes 19.2.
            if (pos < 0) pos /= 3;
            if (pos > float(n - 1)) pos = float(n - 1) + (pos - float(n - 1)) / 3;
            st.pos = pos;
        }
    }
    bool was_click = false;
    // On release, a real drag settles on the nearest table; a press that hardly moved is left for
    // the card loop below to treat as a click.
    if (!in.down && st.drag) {
        st.drag.reset();
        if (st.moved)
            target = std::clamp(int(std::lround(st.pos)), 0, n - 1);
        else
            was_click = in.released;
        st.moved = false;
    }
    if (wheel != 0 && in_zone) {
        // Moves by one table per frame, however large the wheel value is.
        const int step = static_cast<int>(dir);
        target = std::clamp(wheel > 0 ? k - step : k + step, 0, n - 1);
    }
    // Every arrow of the frame moves one table from the current one, in order.
    if (const std::vector<int> arrows = screens::reading_arrows(); !arrows.empty()) {
        int t = k;
        // Clamping at each step matters at the ends: from the last table, 19, a step up and then
        // one down gives 18, not 19.
        for (const int step : arrows) t = std::clamp(t + step, 0, n - 1);
        target = t;
    }
    // While a drag is moving, the pointer sets the position. Otherwise it eases toward the target,
    // or toward the lobby's table when there is none, so a request the lobby doesn't follow glides
    // back.
    if (!(st.drag && st.moved)) {
        const float t = float(target ? *target : k);
        const double dt = std::clamp(pool_platform::window::frame_time(), 0.0, 0.1);
        // The exponential form makes the speed independent of the frame rate: a frame of 1/60 s
        // covers about 18% of the remaining way. The 0.1 s cap on dt keeps a long pause from
        // covering more than about 70% at once.
        st.pos += (t - st.pos) * float(1 - std::exp(-12 * dt));
        // Easing alone only gets closer and closer; the snap gives the centred card a distance of
        // exactly 0, for which table_card skips the distance veil.
        if (std::abs(t - st.pos) < 0.002f) st.pos = t;
    }

    std::vector<int> slots;
    for (int i = 0; i < n; ++i)
        if (std::abs(float(i) - st.pos) < 2.6f) slots.push_back(i);
    // Farthest first, so the card nearest the centre is painted over its neighbours' glow.
    std::stable_sort(slots.begin(), slots.end(), [&](int x, int y) {
        return std::abs(float(x) - st.pos) > std::abs(float(y) - st.pos);
    });
    for (int i : slots) {
        const float d = float(i) - st.pos, a = std::min(std::abs(d), 1.0f), sc = 1 - 0.16f * a;
        const float cx = w / 2 + dir * d * p;
        const Rect r{cx - cw * sc / 2, band_cy - chh * sc / 2, cw * sc, chh * sc};
        if (r.x + r.w < 0 || r.x > w) continue;
        const auto t = static_cast<std::uint8_t>(b + i);
        // The chosen mark follows the lobby's table, not the card that happens to be nearest the
        // centre during a drag.
        table_card(font, r, t, lobby.minis ? lobby.minis(t) : nullptr, d, t == table,
                   lock_of(who, ban, lobby.clock, t), in, now);
        if (in.released && ui::inside(r, in.pointer)) {
            ui::click_cue();
            if (was_click) target = i;
        }
    }
    const float ay = band_cy - 0.7f * u;
    // In Arabic the arrow to lower tables sits on the right and points the other way. At either
    // end of the family, the arrow leading past it is left out.
    const int lower = ui::arabic() ? 1 : -1;
    if (k > 0 && arrow({ui::arabic() ? w - 1.7f * u : 0.3f * u, ay, 1.4f * u, 1.4f * u}, lower, in))
        target = k - 1;
    if (k + 1 < n &&
        arrow({ui::arabic() ? 0.3f * u : w - 1.7f * u, ay, 1.4f * u, 1.4f * u}, -lower, in))
        target = k + 1;
    // Asks only when the table would really change, since target may equal the current one after
    // clamping or a click on the chosen card.
    if (target && b + *target != table) out = Act::PickTable{std::size_t(b + *target)};

    // Notices.
    const float note_y = controls_top - 0.42f * u;
    // The same test as in lock_of, with the same clock, so the notice and the action button agree
    // with the cards.
    const bool banned = who.signed_in() && ban.until && double(*ban.until) > lobby.clock;
    if (who.anonymous() && who.login) {
        typeset::set_line(false, font, text::pick(ANON_NOTE), w / 2, note_y, 0.4f * u, MUTED, 1,
                          w - 2 * u);
    } else if (banned) {
        // An end time above this bound is worded as a permanent ban instead of being printed as a
        // date.
        const std::string line = *ban.until <= 220'000'000'000
                                     ? text::fill(text::pick(BAN_UNTIL), {text::date(*ban.until)})
                                     : std::string(text::pick(BAN_FOREVER));
        typeset::set_line(false, font, line, w / 2, note_y, 0.42f * u, RED, 1, w - 2 * u);
    }

    // Action group, mirrored in Arabic.
    const auto mx = [&](const Rect& r) {
        // The layout above is computed left to right; this flips a finished rectangle. In a window
        // 100 wide, x = 10 with width 20 moves to x = 70.
        return ui::arabic() ? Rect{w - r.x - r.w, r.y, r.w, r.h} : r;
    };
    const float side_top = act_top + (act_h - 1.15f * u) / 2;
    const Rect create{gx, side_top, create_w, 1.15f * u};
    const Rect action{gx + create_w + 0.4f * u, act_top, act_w, act_h};
    const Rect join{action.x + act_w + 0.4f * u, side_top, join_w, 1.15f * u};
    const std::int64_t stake = pool_core::ladder::STAKES[table];
    // One button is drawn, for the first state that applies: still connecting, sign-in needed,
    // banned, able to play, short of coins. An anonymous player gets as far as Play only when no
    // login is offered.
    if (who.state == Who::State::Unknown) {
        ui::button(font, text::pick(CONNECTING), mx(action), ui::Style::Gold, false, in);
    } else if (who.anonymous() && who.login) {
        if (ui::button(font, text::pick(SIGN_IN), mx(action), ui::Style::Green, true, in))
            out = Act::SignIn{};
    } else if (banned) {
        if (ui::button(font, text::pick(ban.appealed ? APPEALED : APPEAL), mx(action),
                       ui::Style::Glass, !ban.appealed, in))
            out = Act::Appeal{};
    } else if (who.anonymous() || who.coins >= stake) {
        // Upper-cased by code point, because one letter can turn into more than one.
        std::string label;
        for (char32_t c : pool_core::utf8::decode(text::pick(PLAY)))
            for (char32_t up : ui::upper(c)) pool_core::utf8::append(label, up);
        if (ui::icon_button(font, mx(action), ui::Icon::Play, label, ui::Style::Gold, true, true,
                            in))
            out = Act::Quick{table};
    } else {
        const std::string s = ui::coins_text(stake);
        ui::button(font, text::fill(text::pick(NEED), {s}), mx(action), ui::Style::Gold, false, in);
    }
    if (ui::icon_button(font, mx(create), ui::Icon::Plus, text::pick(CREATE), ui::Style::Glass,
                        true, false, in))
        out = Act::Create{0};
    if (ui::icon_button(font, mx(join), ui::Icon::Keyboard, text::pick(JOIN), ui::Style::Glass,
                        true, false, in))
        out = Act::CodeEntry{0};
    const Rect back{0.5f * u, row_cy - 0.575f * u, back_w, 1.15f * u};
    // Leaving overrides any table or game choice made above in the same frame.
    if (ui::icon_button(font, mx(back), ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true,
                        false, in) ||
        input::key_pressed(input::Key::Escape))
        out = Act::Back{};
    const float g0 = X;
    if (ui::icon_square(mx({g0, row_top, q, q}), ui::Icon::Globe, in)) out = Act::OpenLanguage{};
    // A value of 2 leaves the sound button out, but its place stays empty and the gear doesn't
    // move.
    if (lobby.sound_icon != 2 &&
        ui::icon_square(mx({g0 + q + 0.3f * sq, row_top, q, q}),
                        lobby.sound_icon == 1 ? ui::Icon::SoundOn : ui::Icon::SoundOff, in))
        out = Act::SoundToggle{};
    if (ui::icon_square(mx({g0 + 2 * (q + 0.3f * sq), row_top, q, q}), ui::Icon::Gear, in))
        out = Act::OpenSettings{};
}

} // namespace pool_client::screens
