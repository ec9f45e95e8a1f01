/*
 * Turns a finished match's record into a view and draws the result card from it, with its coins,
 * rating, head-to-head score, wallet and buttons. `result_view` does the translation; `extent`
 * then sizes the card, and `result` lays the contents out from its moving top edge and writes the
 * clicked request into `out`. Nothing is stored between frames: the entrance and the confetti are
 * computed from the view's times. `result_geom` and `result_note_y` give positions at rest, so
 * their offsets have to agree with those used in the drawing.
 */
#include "client/src/lobby/result.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/gear.h"
#include "core/src/sat.h"
#include "core/src/trends.h"
#include "platform/src/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace pool_client::screens {

namespace draw = pool_platform::draw;
using ui::Color;
using ui::Rect;

namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;
using ui::GOLD;
constexpr Color PALE = {0.96f, 0.965f, 1.0f, 1.0f};
constexpr Color GREY = {0.62f, 0.68f, 0.84f, 1.0f};
using ui::RED;
constexpr float TOP_BAR = 2.2f;

constexpr text::Row REFUNDED = {"Ставка вернулась", "Stake refunded",  "押注已退还",
                                "Apuesta devuelta", "Mise remboursée", "أعيد الرهان إليك"};
constexpr text::Row COUNTING = {"Считаем монеты…",   "Counting coins…",    "正在结算金币…",
                                "Contando monedas…", "Calcul des pièces…", "جار احتساب العملات…"};
constexpr text::Row SIGN_IN = {"Войдите — партии пойдут на монеты и рейтинг",
                               "Sign in to play for coins and rating",
                               "登录后对局可赢金币和积分",
                               "Entra para jugar por monedas y ranking",
                               "Connectez-vous pour jouer des pièces et du classement",
                               "سجل الدخول للعب على العملات والتصنيف"};
constexpr text::Row FRIENDS = {"Партия друзей — рейтинг не меняется",
                               "Friends match — rating unchanged",
                               "好友赛：积分不变",
                               "Partida entre amigos: rating sin cambios",
                               "Match entre amis — classement inchangé",
                               "مباراة أصدقاء — التصنيف لم يتغيّر"};
constexpr text::Row SEVEN_DAYS = {
    "Рейтинг не меняется — с этим соперником уже играли на рейтинг за 7 дней",
    "Rating unchanged — rated match vs this player within 7 days",
    "积分不变：7 天内已与该对手打过积分赛",
    "Rating sin cambios: ya jugasteis una puntuable en 7 días",
    "Classement inchangé — match classé contre ce joueur il y a moins de 7 jours",
    "التصنيف لم يتغيّر — مباراة مصنّفة مع هذا اللاعب خلال 7 أيام"};
constexpr text::Row RATING = {"Рейтинг {} · {}", "Rating {} · {}", "积分 {} · {}",
                              "Ranking {} · {}", "Cote {} · {}",   "التصنيف {} · {}"};
constexpr text::Row H2H = {"Личные встречи {} – {}", "Head-to-head {} – {}", "交手 {} – {}",
                           "Cara a cara {} – {}",    "Face-à-face {} – {}",  "المواجهات {} – {}"};
constexpr text::Row REPLAY = {"Повтор", "Replay", "回放", "Repetición", "Revoir", "إعادة"};
constexpr const text::Row& ADD_FRIEND = text::rows::ADD_FRIEND;
constexpr text::Row SENT = {"Заявка отправлена", "Request sent",    "请求已发送",
                            "Solicitud enviada", "Demande envoyée", "تم إرسال الطلب"};
constexpr const text::Row& MENU = text::rows::MENU;

Color with(Color c, float a) {
    c.a = a;
    return c;
}

// Flooring keeps the result at or above 0 for negative input too: -0.25 gives 0.75.
float frac(float x) {
    return x - std::floor(x);
}

// `span` is a ray's angular width in radians and has to stay under TAU / n to leave gaps: 12 rays
// start 0.52 apart, so a span of 0.14 leaves 0.38 empty.
void rays(float cx, float cy, int n, float span, float radius, float turn, const Color& c) {
    for (int k = 0; k < n; ++k) {
        const float a0 = TAU * float(k) / float(n) + turn;
        draw::triangle({cx, cy}, {cx + radius * std::cos(a0), cy + radius * std::sin(a0)},
                       {cx + radius * std::cos(a0 + span), cy + radius * std::sin(a0 + span)}, c);
    }
}

// Centres the card a little low, but holds it under the top bar, with more clearance for a
// portrait. With u = 40 and a window 720 high, a 360 card sits at 196; a 492 portrait card would
// sit at 130 and is pushed down to 135.5.
float card_y(const Layout& l, float H, bool portrait) {
    const float u = l.u;
    return std::max(TOP_BAR * u + std::max(0.2f * u, portrait ? 1.1875f * u : 0.0f),
                    (l.h - H) / 2 + 0.4f * u);
}

// The card's bands for a view: the portrait's P, the rating row's R, the
// part a compact card leaves out C, and the card where it comes to rest.
struct Extent {
    float P = 0;
    float R = 0;
    float C = 0;
    bool tall = false;
    Rect card;
};

Extent extent(const Layout& l, const ResultView& v) {
    const float u = l.u;
    Extent k;
    const bool portrait = v.portrait.has_value();
    // A tall card has a second button row for the rematch or the bracket. When `again` is 2 the
    // rematch uses the main row instead. The added 1.6u is one 1.3u button plus the 0.3u gap above
    // it.
    k.tall = v.again != 2 && (v.rematch.state != 0 || v.cup == 2);
    k.P = portrait ? 3.3f * u : 0;
    // The extra 0.6u is needed when the rating line and the head-to-head line both show; a lone
    // line fits the normal height.
    k.R = v.rated && v.rival_note != 2 ? 0.6f * u : 0;
    // The sign-in note stands where the coins would: it keeps the full card,
    // or the buttons would cover it.
    const bool settles = v.coins || v.rated || v.show_wallet || v.counting || v.sign_in_note;
    // The compact cut applies to a portrait card with none of the settling content, giving 9u +
    // 3.3u - 3.45u = 8.85u before any second row. `result` lifts the button row by the same
    // amount.
    k.C = portrait && !settles ? 3.45f * u : 0;
    const float W = std::min(14 * u, 0.62f * l.w);
    const float H = (k.tall ? 10.6f * u : 9 * u) + k.P + k.R - k.C;
    k.card = {(l.w - W) / 2, card_y(l, H, portrait), W, H};
    return k;
}

// Paints from back to front: confetti, rays, glow, rim, photo, frame, flag, then the name ribbon
// over the photo's lower edge. `T` is the card's moving top and `a` the entrance fade, so the
// block travels and fades with the card.
void portrait_block(const ui::Font& font, const Portrait& p, float x, float W, float cx, float T,
                    float u, float a, double now) {
    const float cy = T + 1.85f * u, r = 1.25f * u;
    constexpr std::array<Color, 5> CONFETTI = {
        GOLD, Color{0.36f, 0.78f, 1.0f, 1}, Color{1.0f, 0.42f, 0.62f, 1},
        Color{0.5f, 0.92f, 0.5f, 1}, Color{0.78f, 0.55f, 1.0f, 1}};
    const float t = float(now);
    for (int i = 0; i < 22; ++i) {
        const float fi = float(i);
        // `f` is the piece's fall from 0 at the top to 1 at the bottom. Index and time alone
        // determine it, so pieces need no stored state. Speeds between 0.16 and 0.21 falls a
        // second give a cycle of about 4.8 to 6.3 seconds.
        const float f = frac(0.137f * fi + (0.16f + 0.05f * frac(0.37f * fi)) * t);
        // Multiples of the golden ratio's fraction spread the columns evenly without random
        // numbers. The 0.4u margin exceeds the 0.25u sway, so a piece's centre stays inside the
        // card's sides.
        const float px = x + 0.4f * u + frac(0.618034f * fi) * (W - 0.8f * u) +
                         0.25f * u * std::sin(1.7f * fi + 2.2f * t);
        const float py = T + 0.3f * u + 4.6f * u * f;
        const float turn = (3 * frac(0.53f * fi) + 2) * t + fi;
        // Opacity reaches zero at the end of the fall, so a piece has faded out when `f` wraps and
        // it jumps back to the top.
        const float alpha = std::sqrt(std::clamp(1 - f, 0.0f, 1.0f)) * 0.85f * a;
        const float ca = std::cos(turn), sa = std::sin(turn);
        const float hl = 0.13f * u, hw = 0.0715f * u;
        // Corners of a turned rectangle, listed in order around its edge so that the outline does
        // not cross itself.
        const std::array<ui::Vec2, 4> q = {
            ui::Vec2{px + ca * hl - sa * hw, py + sa * hl + ca * hw},
            ui::Vec2{px - ca * hl - sa * hw, py - sa * hl + ca * hw},
            ui::Vec2{px - ca * hl + sa * hw, py - sa * hl - ca * hw},
            ui::Vec2{px + ca * hl + sa * hw, py + sa * hl - ca * hw}};
        draw::polygon(q, with(CONFETTI[std::size_t(i % 5)], alpha));
    }
    rays(cx, cy, 14, 0.13f, 2.9f * u, 0.35f * t, with(GOLD, 0.12f * a));
    ui::glow(cx, cy, 2.4f * u, with(GOLD, 0.35f * a));
    draw::poly(cx, cy, 20, r + 0.24f * u, 0, {0.1f, 0.07f, 0.02f, a});
    ui::ring_arc(cx, cy, 48, r + 0.16f * u, 0.12f * u, 0, 360, with(GOLD, a));
    photos::avatar(font, p.avatar, cx, cy, r, p.name, with(GOLD, a), a);
    gear::frame(cx, cy, r, p.frame, a);
    const float fw = 1.1f * r;
    // The flag is centred 0.72r right of and below the photo's centre, about 1.02r away, so it
    // straddles the rim at the lower right.
    flags::draw(p.flag, {cx + 0.72f * r - fw / 2, cy + 0.72f * r - 0.375f * fw, fw, 0.75f * fw}, a);
    // Name ribbon.
    const float size = std::max(0.56f * u, 6.0f);
    const float nw =
        typeset::measure(true, font, typeset::visual(p.name).view(), typeset::pixel_size(size))
            .width;
    // The name's share is capped at W - 3.6u, which limits the plate to W - 2u. The tails reach
    // 0.6u further on both sides and still end within the card.
    const float pw = 1.6f * u + std::min(nw, W - 3.6f * u);
    const Rect plate{cx - pw / 2, cy + r - 0.15f * u, pw, 0.95f * u};
    const Color tail{0.6f, 0.42f, 0.08f, a};
    for (int side = -1; side <= 1; side += 2) {
        const float ty = plate.y + 0.22f * u, th = plate.h;
        const float inner = side < 0 ? plate.x + 0.3f * u : plate.x + plate.w - 0.3f * u;
        const float out = side < 0 ? plate.x - 0.6f * u : plate.x + plate.w + 0.6f * u;
        // The third point is the notch, pulled 0.3u back towards the plate. That makes the outline
        // concave, so it is split into three triangles that meet at the notch. The inner ends lie
        // under the plate, which is painted afterwards.
        const std::array<ui::Vec2, 5> pts = {ui::Vec2{inner, ty}, ui::Vec2{out, ty},
                                             ui::Vec2{out + float(side) * -0.3f * u, ty + th / 2},
                                             ui::Vec2{out, ty + th}, ui::Vec2{inner, ty + th}};
        draw::triangle(pts[0], pts[1], pts[2], tail);
        draw::triangle(pts[0], pts[2], pts[4], tail);
        draw::triangle(pts[2], pts[3], pts[4], tail);
    }
    ui::shadow(plate, 0.18f * u, 0.1f * u);
    ui::rrect(plate, 0.18f * u, {1.0f, 0.86f, 0.38f, a}, {0.86f, 0.6f, 0.12f, a});
    ui::rrect_line(plate, 0.18f * u, 1.5f, {1.0f, 0.95f, 0.75f, 0.8f * a});
    typeset::set_line(true, font, p.name, cx, plate.y + plate.h / 2, size, {0.2f, 0.12f, 0.02f, a},
                      1, nw);
}

} // namespace

std::string signed_change(std::int64_t change) {
    return text::signed_figure(change, std::to_string(change));
}

ResultView result_view(const ResultRecord& r) {
    ResultView v;
    v.coins = r.coins;
    v.wallet = r.balance;
    v.aura = r.aura;
    // Filled by position: the order must follow the fields of `RematchView`. The three flags in
    // the middle are all `bool`, so swapping two of them would still compile.
    v.rematch = {r.rematch_kind, r.rematch_table, r.rematch_usable,
                 r.rematch_left, r.rematch_right, r.rematch_stake};
    v.title = r.title;
    v.line = r.subtitle;
    v.again_label = r.label;
    v.portrait = r.winner;
    v.since = r.since;
    v.now = r.now;
    v.rated = r.rating_shown;
    // Capped before the cast because the record's rating is unsigned: 3000000000 becomes
    // 2147483647 instead of turning negative.
    v.rating = static_cast<std::int32_t>(std::min<std::uint32_t>(r.rating, INT32_MAX));
    v.rating_change = r.rating_change;
    // Rival: none has no record (2), an unrated pair keeps its rating (1), else the
    // score stands (0). Main state maps one to one (1 usable, 0 disabled, 2 the
    // rematch controls). A cup run that goes on offers the next bout and the
    // bracket in the second row; a finished run offers only Bracket and Menu.
    if (r.rival) {
        v.rival_note = r.rival->unrated ? 1 : 0;
        v.h2h_wins = r.rival->wins;
        v.h2h_losses = r.rival->losses;
    } else {
        v.rival_note = 2;
    }
    v.again = std::min<std::uint8_t>(r.main_state, 2);
    // The two codes run crosswise: stage 1, a run that goes on, becomes 2, and stage 2, a finished
    // run, becomes 1. Other stages mean no cup buttons.
    v.cup = r.cup_stage == 1 ? 2 : r.cup_stage == 2 ? 1 : 0;
    v.won = r.won;
    // Counting ends as soon as the coins are known, even if the record still says it is waiting.
    v.counting = r.awaiting_coins && !r.coins;
    v.show_wallet = r.coin_game;
    v.wallet_moving = r.coins_animating;
    v.friends_match = r.friendly;
    v.replay = r.replay;
    v.sign_in_note = r.sign_in_hint;
    v.add_friend = std::min<std::uint8_t>(r.friend_button, 2);
    v.again_table = r.quick_table;
    return v;
}

// Gives the card at rest, without the entrance movement, and repeats the offsets of `extent` and
// `result`; change them together. It has no compact cut, which suits a card showing coins or the
// wallet, since either one rules that cut out. `rated_line` should be true under the same
// condition that gives `extent` its R.
ResultGeom result_geom(const Layout& l, bool tall, bool portrait, bool rated_line) {
    const float u = l.u;
    const float W = std::min(14 * u, 0.62f * l.w);
    const float P = portrait ? 3.3f * u : 0, R = rated_line ? 0.6f * u : 0;
    const float H = (tall ? 10.6f * u : 9 * u) + P + R;
    const float x = (l.w - W) / 2, y = card_y(l, H, portrait);
    const float ww = std::min(5 * u, W - u);
    ResultGeom g;
    g.card = {x, y, W, H};
    g.coins_at = {x + W / 2, y + 3.6f * u + P};
    g.wallet = {x + W / 2 - ww / 2, y + 5.15f * u + P + R, ww, u};
    g.buttons_dy = 6.85f * u + P + R;
    return g;
}

float result_note_y(const Layout& l, const ResultView& v, float h) {
    const float u = l.u;
    const Extent k = extent(l, v);
    // The card rises 0.2u past its place as it lands: the note keeps clear of
    // it all the while, a gap with its halo between.
    const float gap = 0.15f * u;
    const float above = k.card.y - 0.2f * u;
    // `h` is the note's height and the result is its centre. With room above, the note hangs 0.5u
    // from the window's top, or halfway down if that is higher. For u = 40, h = 40 and `above` at
    // 56, the centre is 28, leaving 8 on either side.
    if (above - h >= 2 * gap) return std::min(0.5f * u + h / 2, above / 2);
    // The card stands at the window's middle or lower and has its small
    // buttons under it: with no room above there is none below. Over the
    // title then, under the aura's corner where it fits, above the coins always.
    const float aura = k.card.y + 1.25f * u, coins = above + 3.6f * u + k.P - 0.65f * u;
    // The limits are nested by priority: staying below the window's top wins over clearing the
    // coins, which wins over clearing the aura. With u = 40, no portrait, the card at 96 and h =
    // 80, the aura asks for 192 but the coins allow 160, so 160 is returned.
    return std::max(h / 2, std::min(aura + gap + h / 2, coins - gap - h / 2));
}

void result(Act& out, const ui::Font& font, const Layout& l, const ResultView& v,
            const ui::Input& in) {
    // Clears any request left from before, so a frame without a click ends with none.
    out = Act::None{};
    const float u = l.u, w = l.w;
    const double since = v.now - v.since;
    const float a = float(std::clamp(since / 0.3, 0.0, 1.0));
    const float xd = float(std::clamp(since / 0.45, 0.0, 1.0)), s = xd - 1;
    // An ease-out that overshoots: 0 at the start, about 1.1 some 0.26 seconds in, and exactly 1
    // at 0.45 seconds. The card therefore starts 2u low, rises 0.2u past its place and settles.
    // The clamps hold both ends, so a start time still ahead shows the first frame.
    const float e = 1 + 2.70158f * s * s * s + 1.70158f * s * s;

    draw::rect({0, TOP_BAR * u, w, l.h - TOP_BAR * u}, {0, 0, 0, 0.6f * a});

    const bool portrait = v.portrait.has_value();
    const Extent rest = extent(l, v);
    const float W = rest.card.w, H = rest.card.h;
    const float x = rest.card.x, cx = x + W / 2;
    const float P = rest.P, R = rest.R, C = rest.C;
    // What follows on the card is placed from this moving top, so the buttons' click areas travel
    // with what is drawn.
    const float T = rest.card.y + (1 - e) * 2 * u;
    const Rect card{x, T, W, H};

    // With a portrait the title moves below the ribbon, whose tails end about 4.1u under the
    // card's top.
    const float title_y = portrait ? T + 4.75f * u : T + 1.3f * u;
    // These rays go under the panel and the glow further down goes over it, so the order of the
    // calls matters. A portrait brings its own rays and glow.
    if (v.won && !portrait)
        rays(cx, T + 1.3f * u, 12, 0.14f, 5 * u, 0.4f * float(v.now), with(GOLD, 0.07f * a));
    ui::panel(card, 0.5f * u, v.now);
    ui::rrect_line(card, 0.5f * u, 2, v.won ? with(GOLD, 0.8f) : Color{1, 1, 1, 0.15f});
    if (v.won && !portrait) ui::glow(cx, T + 1.3f * u, 3 * u, with(GOLD, 0.25f * a));
    if (portrait) portrait_block(font, *v.portrait, x, W, cx, T, u, a, v.now);

    const float mw = W - u;
    typeset::set_line(true, font, v.title, cx, title_y, portrait ? u : 1.4f * u,
                      v.won ? GOLD : PALE, 1, mw);
    typeset::set_line(false, font, v.line, cx, T + 2.45f * u + P, 0.42f * u, GREY, 1, mw);

    // Aura, top corner (the leading corner in Arabic).
    const bool rtl = ui::arabic();
    // A zero change still shows when there is a nonzero total to report; with neither, the corner
    // stays empty.
    if (v.aura && (v.aura->change != 0 || (v.aura->total && *v.aura->total != 0))) {
        const float ax = rtl ? x + 0.45f * u : x + W - 0.45f * u;
        // Alignment 0 starts the text at `ax` and 2 ends it there, so the line grows inwards from
        // whichever corner it uses. Elsewhere 1 centres it.
        const std::uint8_t align = rtl ? 0 : 2;
        std::string line =
            text::signed_figure(v.aura->change, pool_core::trends::short_(v.aura->change));
        // No change has no sign; the marks round the figure stay for Arabic.
        if (const auto plus = line.find('+'); v.aura->change == 0 && plus != std::string::npos)
            line.erase(plus, 1);
        line += " AURA";
        typeset::set_line(true, font, line, ax, T + 0.55f * u, 0.42f * u,
                          v.aura->change >= 0 ? Color{0.75f, 0.47f, 1.0f, a} : with(RED, a), align,
                          0.3f * W);
        if (v.aura->total)
            typeset::set_line(
                false, font,
                std::string("TOTAL ").append(pool_core::trends::short_(*v.aura->total)), ax, T + u,
                0.3f * u, with(GREY, a), align, 0.3f * W);
    }

    const float coin_y = T + 3.6f * u + P;
    // One message fills this row, by priority. Known coins come first, and a known zero means the
    // stake was returned, which differs from coins not yet known.
    if (v.coins && *v.coins != 0) {
        const std::string t = text::signed_figure(*v.coins, ui::coins_text(*v.coins));
        const float tw = std::min(
            typeset::measure(true, font, typeset::visual(t).view(), typeset::pixel_size(1.1f * u))
                .width,
            W - 2 * u);
        // The measured width is capped like the drawn one, so the coin stays beside the figure
        // even when a long amount has to be fitted.
        const float L = cx - tw / 2;
        ui::coin(L - 0.55f * u, coin_y, 0.42f * u, 1, 1);
        typeset::set_line(true, font, t, L + 0.1f * u, coin_y, 1.1f * u, *v.coins > 0 ? GOLD : RED,
                          0, W - 2 * u);
    } else if (v.coins) {
        typeset::set_line(false, font, text::pick(REFUNDED), cx, coin_y, 0.55f * u, GREY, 1, mw);
    } else if (v.counting) {
        typeset::set_line(false, font, text::pick(COUNTING), cx, coin_y, 0.5f * u, GREY, 1, mw);
    } else if (v.sign_in_note) {
        typeset::set_line(false, font, text::pick(SIGN_IN), cx, coin_y, 0.45f * u, PALE, 1, mw);
    }

    const float rate_y = T + 4.5f * u + P;
    // An unrated pair gets the reason in place of the figures: the friends' match, or else the
    // seven-day rule.
    if (v.rated && v.rival_note != 1) {
        const std::string n = std::to_string(v.rating), c = signed_change(v.rating_change);
        const Color col = v.rating_change > 0 ? GOLD : v.rating_change < 0 ? RED : GREY;
        typeset::set_line(false, font, text::fill(text::pick(RATING), {n, c}), cx, rate_y, 0.5f * u,
                          col, 1, mw);
    } else if (v.rated) {
        typeset::set_line(false, font, text::pick(v.friends_match ? FRIENDS : SEVEN_DAYS), cx,
                          rate_y, 0.42f * u, GREY, 1, mw);
    }
    if (v.rival_note != 2) {
        const std::string wi = std::to_string(v.h2h_wins), lo = std::to_string(v.h2h_losses);
        // Without a rating line the score moves up into its row; with one it sits 0.6u lower, the
        // space that R reserves.
        typeset::set_line(false, font, text::fill(text::pick(H2H), {wi, lo}), cx,
                          v.rated ? T + 5.1f * u + P : rate_y, 0.45f * u, PALE, 1, mw);
    }

    if (v.show_wallet && v.wallet) {
        const float ww = std::min(5 * u, W - u);
        // Same place as `wallet` in `result_geom`, apart from the entrance movement.
        const Rect cap{cx - ww / 2, T + 5.15f * u + P + R, ww, u};
        ui::capsule(cap, v.wallet_moving ? GOLD : ui::BLUE, 0);
        const float ccy = cap.y + cap.h / 2;
        const auto bal = pool_core::sat::round<std::int64_t>(*v.wallet);
        // Arabic puts the coin at the right end and lets the number run left from it, with the
        // same insets measured from the other edge.
        if (rtl) {
            ui::coin(cap.x + cap.w - 0.52f * u, ccy, 0.34f * u, 1, 1);
            typeset::set_line(true, font, ui::coins_text(bal), cap.x + cap.w - 0.98f * u, ccy,
                              0.58f * u, GOLD, 2, ww - 1.15f * u);
        } else {
            ui::coin(cap.x + 0.52f * u, ccy, 0.34f * u, 1, 1);
            typeset::set_line(true, font, ui::coins_text(bal), cap.x + 0.98f * u, ccy, 0.58f * u,
                              GOLD, 0, ww - 1.15f * u);
        }
    }

    // Small buttons under the card come first: a click there ends the frame.
    // They read from the right in Arabic, mirrored about the card's centre.
    const Mirror m{2 * cx, rtl};
    const int n = (v.add_friend != 0) + int(v.replay);
    if (n > 0) {
        // Two buttons share the card's width with a 0.3u gap: a 14u card gives 6.85u apiece. A
        // single one stops at 9u.
        const float bw = n == 1 ? std::min(9 * u, W) : std::min(7.5f * u, (W - 0.3f * u) / 2);
        float bx = cx - (float(n) * bw + float(n - 1) * 0.3f * u) / 2;
        const float by = T + H + 0.35f * u;
        if (v.add_friend != 0) {
            const bool sent = v.add_friend == 2;
            // A sent request keeps its place as a disabled label, and the second `!sent` test
            // makes sure it cannot send another.
            if (ui::icon_button(
                    font, m.r({bx, by, bw, 1.05f * u}), sent ? ui::Icon(9) : ui::Icon(3),
                    text::pick(sent ? SENT : ADD_FRIEND), ui::Style::Glass, !sent, false, in) &&
                !sent) {
                out = Act::AddRival{};
                return;
            }
            bx += bw + 0.3f * u;
        }
        if (v.replay && ui::icon_button(font, m.r({bx, by, bw, 1.05f * u}), ui::Icon(2),
                                        text::pick(REPLAY), ui::Style::Glass, true, false, in)) {
            out = Act::ReplayGame{};
            return;
        }
    }

    const float row_y = T + 6.85f * u + P + R - C, bh = 1.3f * u;
    const float B = std::min(5.6f * u, (W - 1.5f * u) / 2);
    Rect left{cx - 0.25f * u - B, row_y, B, bh};
    Rect right{cx + 0.25f * u, row_y, B, bh};
    // Swapping keeps the main action on the side where reading starts; the code below can then use
    // `left` and `right` without regard to language.
    if (rtl) std::swap(left, right);
    const Rect whole{cx - 0.25f * u - B, row_y, 2 * B + 0.5f * u, bh};
    const Rect second{whole.x, row_y + bh + 0.3f * u, whole.w, bh};
    const std::string_view menu = text::pick(MENU);

    // A finished cup run is settled first and returns, so neither `again` nor the rematch state
    // can add buttons to it. In these else-if chains a click on the first button skips the second
    // for that frame.
    if (v.cup == 1) {
        if (ui::button(font, text::bracket_btn(), left, ui::Style::Gold, true, in))
            out = Act::OpenBracket{};
        else if (ui::button(font, menu, right, ui::Style::Glass, true, in))
            out = Act::Back{};
        return;
    }
    if (v.again == 2) {
        // The rival's request takes the whole row for Accept and Decline, with no Menu beside
        // them.
        if (v.rematch.state == 3) {
            rematch_buttons(out, font, whole, v.rematch, ui::Style::Gold, u, in);
        } else if (v.rematch.state != 0) {
            // Menu keeps what its word needs: the offer, its stake between the
            // arrows, takes the rest of the row and so fits whole.
            const float menu_w =
                std::clamp(text_width(false, font, menu, 0.42f * bh) + 1.3f * u, 3 * u, B);
            // The offer gets what Menu leaves: in a 14u card the row is 11.7u, so a 3u Menu and
            // the 0.5u gap leave 8.2u.
            const float offer_w = whole.w - menu_w - 0.5f * u;
            const Rect offer = m.r({whole.x, row_y, offer_w, bh});
            const Rect back = m.r({whole.x + offer_w + 0.5f * u, row_y, menu_w, bh});
            // The offer reports into its own request, so both controls are drawn before one is
            // chosen; if both fire, Menu wins.
            Act mine;
            rematch_buttons(mine, font, offer, v.rematch, ui::Style::Gold, u, in);
            if (ui::button(font, menu, back, ui::Style::Glass, true, in))
                out = Act::Back{};
            else
                out = std::move(mine);
        } else {
            const float mw2 = std::min(6 * u, W - u);
            if (ui::button(font, menu, {cx - mw2 / 2, row_y, mw2, bh}, ui::Style::Gold, true, in))
                out = Act::Back{};
        }
        return;
    }
    // With `again` at 0 the button is still drawn, but disabled. The table sent comes from the
    // view, not from the label.
    if (ui::button(font, v.again_label, left, ui::Style::Gold, v.again == 1, in)) {
        out = Act::Quick{v.again_table};
    } else if (ui::button(font, menu, right, ui::Style::Glass, true, in)) {
        out = Act::Back{};
    } else if (v.cup == 2) {
        if (ui::button(font, text::bracket_btn(), second, ui::Style::Glass, true, in))
            out = Act::OpenBracket{};
    } else if (v.rematch.state != 0) {
        rematch_buttons(out, font, second, v.rematch, ui::Style::Glass, u, in);
    }
}

} // namespace pool_client::screens
