/*
 * Draws an eight-seat knockout cup as a tree and turns clicks and Escape into a request written to
 * `out`. On each call, screen() lays the tree out with geom, marks the losers with out_marks, and
 * paints back to front: connectors, nodes, quarterfinal plates, winner plates, then the bottom
 * buttons. Matches 0 to 3 are quarterfinals, 4 and 5 semifinals and 6 the final, and seat 0 is the
 * player's own. Positions are computed left to right and mirrored only at the moment of drawing.
 * sample() builds cups in the same numbering, and watch_hud covers a match being watched.
 */
#include "client/src/social/bracket_screen.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool_client::bracket {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
namespace proto = pool_core::proto;
using proto::CupPhase;
using proto::CupState;
using ui::Color;
using ui::Rect;

namespace {

using ui::GOLD;
constexpr float PI = std::numbers::pi_v<float>;

// Indexed by the numeric value of CupPhase in screen(), so the rows must stay in the order of that
// enum. The second row is a template that receives the round number.
constexpr std::array<text::Row, 6> TITLES = {{
    {"Сбор игроков", "Gathering players", "正在召集选手", "Reuniendo jugadores",
     "Rassemblement des joueurs", "جمع اللاعبين"},
    text::rows::BOUT,
    {"Победа! Ждём соперника", "Won! Waiting for your opponent", "赢了！等待你的对手",
     "¡Ganaste! Esperando a tu rival", "Gagné ! En attente de ton adversaire", "فزت! بانتظار خصمك"},
    {"Соперник готов, начинаем!", "Opponent ready, starting!", "对手已就绪，开始！",
     "¡Rival listo, empezamos!", "Adversaire prêt, c'est parti !", "الخصم جاهز، لنبدأ!"},
    {"Ты выбыл. Турнир продолжается", "You are out. The tournament goes on",
     "你已出局。锦标赛继续进行", "Estás fuera. El torneo sigue",
     "Tu es éliminé. Le tournoi continue", "لقد خرجت. البطولة مستمرة"},
    {"Ты выиграл турнир!", "You won the tournament!", "你赢得了锦标赛！", "¡Ganaste el torneo!",
     "Tu as gagné le tournoi !", "لقد فزت بالبطولة!"},
}};
constexpr text::Row WATCH_HINT = {
    "Нажми на идущий матч, чтобы смотреть. Твой бой начнётся сам",
    "Tap a live match to watch it. Your bout starts by itself",
    "点击进行中的比赛即可观看。你的比赛会自动开始",
    "Toca un partido en vivo para verlo. Tu combate empieza solo",
    "Touche un match en cours pour le regarder. Ton combat démarre seul",
    "اضغط على مباراة جارية لمشاهدتها. مواجهتك تبدأ تلقائيا"};
// One heading for each of the first three columns; the fourth column gets a picture in its place.
constexpr std::array<text::Row, 3> HEADS = {{
    {"Четвертьфиналы", "Quarterfinals", "四分之一决赛", "Cuartos", "Quarts de finale",
     "ربع النهائي"},
    {"Полуфиналы", "Semifinals", "半决赛", "Semifinales", "Demi-finales", "نصف النهائي"},
    {"Финал", "Final", "决赛", "Final", "Finale", "النهائي"},
}};
constexpr const text::Row& MENU = text::rows::MENU;
constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr text::Row TO_BRACKET = {"К сетке",    "To bracket",      "返回对阵表",
                                  "A la tabla", "Vers le tableau", "إلى الجدول"};
constexpr const text::Row& WINS = text::rows::WINS;
constexpr text::Row IN_PROGRESS = {"Идёт матч",        "Match in progress", "比赛进行中",
                                   "Partido en curso", "Match en cours",    "المباراة جارية"};

// Works on code points, not bytes, because the text is UTF-8. The inner loop appends everything
// ui::upper returns, since one letter may become several.
std::string upper(std::string_view s) {
    std::string out;
    for (char32_t c : pool_core::utf8::decode(s))
        for (char32_t up : ui::upper(c)) pool_core::utf8::append(out, up);
    return out;
}

// A cup may hold fewer matches than the tree has places, as the empty one in screen() does, so
// callers must handle nullptr.
const proto::CupMatch* match_at(const proto::CupView& cup, std::size_t k) {
    return k < cup.matches.size() ? &cup.matches[k] : nullptr;
}

// The seat behind one side of match k: a quarterfinal's own seat, else the
// winner of the feeding match when known.
std::optional<std::size_t> entrant(const proto::CupView& cup, std::size_t k, std::size_t side) {
    // Quarterfinal k seats 2k and 2k + 1, so match 2 has seats 4 and 5. The seat number is
    // returned even if nobody has taken it.
    if (k < 4) return 2 * k + side;
    // Semifinals are fed by matches 0 to 3 and the final by 4 and 5: match 5, side 0 gives 2 * 1 +
    // 0 = 2, and match 6, side 1 gives 5.
    const std::size_t feed = k == 6 ? 4 + side : 2 * (k - 4) + side;
    const proto::CupMatch* m = match_at(cup, feed);
    if (m && m->state == CupState::Done && m->winner) return *m->winner;
    return std::nullopt;
}

// The two plates feeding match k.
std::pair<Rect, Rect> feeders(const Geom& g, std::size_t k) {
    // A later match is fed by winner plates, and later[k] belongs to match k, so match 5 reads
    // later[2] and later[3].
    if (k < 4) return {g.quarter[2 * k], g.quarter[2 * k + 1]};
    if (k < 6) return {g.later[2 * (k - 4)], g.later[2 * (k - 4) + 1]};
    return {g.later[4], g.later[5]};
}

// Left edge of the column that holds the winner plate of match k, which is where the outgoing
// connector of its node ends.
float next_left(const Geom& g, std::size_t k) {
    return k < 4 ? g.col_x[1] : k < 6 ? g.col_x[2] : g.col_x[3];
}

Color with(Color c, float a) {
    c.a = a;
    return c;
}

void button_label(const ui::Font& font, const ui::Plate& p, std::string_view label) {
    // Placed by the rectangle that ui::plate reports as drawn, not the one requested, so the label
    // follows the plate. The width passed leaves a quarter of the plate's height free on either
    // side.
    typeset::set_line(true, font, label, p.drawn.x + p.drawn.w / 2, p.drawn.y + p.drawn.h / 2,
                      0.42f * p.drawn.h, p.label, 1, p.drawn.w - p.drawn.h / 2);
}

} // namespace

std::array<bool, 8> out_marks(const proto::CupView& cup) {
    std::array<bool, 8> out{};
    for (const auto& m : cup.matches) {
        // An unfinished match, or a finished one without a winner, eliminates nobody.
        if (m.state != CupState::Done || !m.winner) continue;
        // Whichever entrant is not the winner is out. A seat that won earlier is still marked by
        // its later loss: if seat 0 beats seat 2 in match 4, out[2] is set although seat 2 won
        // match 1. The bound check keeps a seat number above 7 from writing past the array.
        for (const auto& s : {m.a, m.b})
            if (s && *s != *m.winner && *s < 8) out[*s] = true;
    }
    return out;
}

std::string countdown(std::uint64_t left_ms) {
    if (left_ms == 0) return {};
    // Rounds up by testing the remainder, which cannot overflow as adding 999 first could. 18000
    // gives 18 and "0:18", 18001 gives "0:19", and 61000 gives "1:01". Minutes are not folded into
    // hours, so an hour reads "60:00".
    const std::uint64_t s = left_ms / 1000 + (left_ms % 1000 != 0 ? 1 : 0);
    const std::uint64_t sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

Geom geom(float W, float H, float u) {
    Geom g;
    // Height left for the eight rows after 3.9u above them and 2.3u below for the bottom row.
    const float A = H - 6.2f * u;
    // Row pitch, capped so that rows don't grow without limit in a tall window; the next line puts
    // half of the unused height above the tree. With A = 30u the pitch is 3.2u, 4.4u is left over,
    // and T = 3.9u + 2.2u = 6.1u.
    g.I = std::min(A / 8, 3.2f * u);
    g.T = 3.9f * u + (A - 8 * g.I) / 2;
    // The plate takes 0.86 of the pitch, which leaves the 0.07 above and below it that the
    // quarterfinal rows use.
    g.Q = 0.86f * g.I;
    g.M = std::min(0.06f * (W - 0.8f * u), 0.8f * u);
    // The columns are 1.45 + 1 + 1 + 1 = 4.45 units of K wide. With three gaps of M between them
    // they fill the window except for 0.4u at either edge.
    g.K = (W - 0.8f * u - 3 * g.M) / 4.45f;
    g.col_x[0] = 0.4f * u;
    g.col_w = {1.45f * g.K, g.K, g.K, g.K};
    for (std::size_t c = 1; c < 4; ++c) g.col_x[c] = g.col_x[c - 1] + g.col_w[c - 1] + g.M;
    for (std::size_t k = 0; k < 8; ++k)
        g.quarter[k] = {g.col_x[0], g.T + static_cast<float>(k) * g.I + 0.07f * g.I, g.col_w[0],
                        g.Q};
    const auto centre = [](const Rect& r) { return r.y + r.h / 2; };
    // Must run in ascending k: feeders() for matches 4 to 6 reads the later plates filled by
    // earlier passes. Centring between the two feeders puts match 0 at T + I, match 4 at T + 2I
    // and the final at T + 4I, the middle of the eight rows.
    for (std::size_t k = 0; k < 7; ++k) {
        const auto [a, b] = feeders(g, k);
        const float cy = (centre(a) + centre(b)) / 2;
        const std::size_t col = k < 4 ? 1 : k < 6 ? 2 : 3;
        g.later[k] = {g.col_x[col], cy - g.Q / 2, g.col_w[col], g.Q};
        // The node sits halfway across the gap to the right of the feeding plates, level with the
        // winner plate.
        g.node[k] = {a.x + a.w + g.M / 2, cy};
    }
    return g;
}

// Any result but Empty guarantees that match k exists and that its winner is a valid index into
// cup.seats; screen() relies on this when it looks up the caption.
Plate winner_plate(const proto::CupView& cup, std::size_t k, const std::array<bool, 8>& out) {
    const proto::CupMatch* m = match_at(cup, k);
    // A winner beyond the eight seats of the bracket has no seat to show.
    if (!m || !m->winner || *m->winner > 7 || *m->winner >= cup.seats.size()) return Plate::Empty;
    const std::size_t w = *m->winner;
    // Tested before the out marks, so the player's own plates stay gold after a defeat. Other
    // seats that won here and lost later turn to Out in this column too.
    if (w == 0) return Plate::Own;
    return out[w] ? Plate::Out : Plate::In;
}

void plate(const Rect& r, Plate kind, double now) {
    const float h = r.h, rad = 0.28f * h;
    const auto t = static_cast<float>(now);
    switch (kind) {
    case Plate::Own:
        // The halo's alpha swings between 0.35 and 0.50, one cycle for every 3 units of `now`.
        ui::halo(r, rad, 0.3f * h,
                 with(GOLD, 0.35f + 0.15f * (0.5f + 0.5f * std::sin(2 * PI * t / 3))));
        ui::rrect(r, rad, {0.259f, 0.196f, 0.086f, 0.95f}, {0.155f, 0.118f, 0.060f, 0.95f});
        ui::rrect_line(r, rad, 2, with(GOLD, 0.9f));
        break;
    case Plate::In:
        ui::rrect(r, rad, {0.094f, 0.149f, 0.361f, 0.92f}, {0.056f, 0.089f, 0.253f, 0.92f});
        ui::rrect_line(r, rad, 1, {0.33f, 0.6f, 1, 0.45f});
        break;
    case Plate::Out:
        ui::rrect(r, rad, {0.047f, 0.063f, 0.157f, 0.85f}, {0.028f, 0.038f, 0.110f, 0.85f});
        ui::rrect_line(r, rad, 1, {1, 1, 1, 0.07f});
        break;
    case Plate::Empty:
        ui::rrect(r, rad, {0.039f, 0.055f, 0.157f, 0.78f}, {0.024f, 0.033f, 0.110f, 0.78f});
        // The outline breathes between alpha 0.1 and 0.2, which sets a vacant place apart from the
        // steady outline of an eliminated seat.
        ui::rrect_line(r, rad, 1, {1, 1, 1, 0.1f + 0.1f * (0.5f + 0.5f * std::sin(2.2f * t))});
        break;
    }
}

void caption(const ui::Font& font, const Rect& r, const proto::CupSeat& seat, Plate kind, bool flag,
             bool rating, float u) {
    if (kind == Plate::Empty) return;
    // Laid out left to right, then mirrored inside the plate in Arabic; the
    // flag and the digits themselves keep their look.
    const bool rtl = ui::arabic();
    // Reflects a point about the plate's vertical middle: r.x + p becomes r.x + r.w - p. Text
    // drawn at a reflected point also needs its alignment swapped between 0 and 2, as the calls
    // below do.
    const auto mx = [&](float x) { return rtl ? 2 * r.x + r.w - x : x; };
    const float p = 0.2f * r.h;
    // Text size is 0.4 of the plate height, held between 0.36u and 0.6u.
    const float e = std::min(0.6f * u, std::max(0.36f * u, 0.4f * r.h));
    const float cy = r.y + r.h / 2;
    float x = r.x + p;
    if (flag && !seat.flag.empty() && flags::index(seat.flag)) {
        const float fh = 0.42f * r.h, fw = fh * 4 / 3;
        // A rectangle is placed by its left edge, but the reflected x is where its right edge
        // belongs, hence the subtraction of fw.
        flags::draw(seat.flag, {rtl ? mx(x) - fw : x, cy - fh / 2, fw, fh},
                    kind == Plate::Out ? 0.5f : 1.0f);
        x += fw + 0.7f * p;
    }
    // The nick is fitted between x and right. The flag moves x inwards and the rating moves right
    // inwards, so both must be handled before the nick is drawn.
    float right = r.x + r.w - p;
    // Narrow plates leave the rating out so the nick keeps its room; a rating of zero or less
    // isn't shown either.
    if (rating && seat.rating > 0 && r.w >= 7 * u) {
        const std::string digits = std::to_string(seat.rating);
        const typeset::Shown v = typeset::visual(digits);
        // Measured at the same size as it is drawn, so the space reserved matches the digits.
        const float rw =
            typeset::measure(false, font, v.view(), typeset::pixel_size(0.8f * e)).width;
        typeset::set_line(false, font, digits, mx(right), cy, 0.8f * e, ui::DIM, rtl ? 0 : 2, r.w);
        right -= rw + 0.6f * p;
    }
    const Color c = kind == Plate::Own ? GOLD : kind == Plate::In ? ui::LIGHT : ui::DIM;
    // At least u of width is passed, so the value can't reach zero or go negative when the flag
    // and rating use up the plate.
    typeset::set_line(false, font, seat.nick, mx(x), cy, e, c, rtl ? 2 : 0, std::max(right - x, u));
}

void screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, const View& v,
            const ui::Input& in) {
    const float W = l.w, H = l.h, u = l.u;
    const double now = v.now;
    // Stands in for a missing cup, so the code below needs no null checks: the tree is still
    // drawn, with vacant plates and no matches.
    static const proto::CupView NONE;
    const proto::CupView& cup = v.cup ? *v.cup : NONE;
    ui::scene(3, W, H, now, 0.58f);

    // Title and subtitle.
    const auto phase = static_cast<std::size_t>(cup.phase);
    // The clamp keeps a phase value above 5 inside the table by showing the last title.
    std::string title = std::string(text::pick(TITLES[std::min<std::size_t>(phase, 5)]));
    // cup.round counts from zero, so round 0 is shown as 1.
    if (cup.phase == CupPhase::Play) title = text::fill(title, {std::to_string(cup.round + 1)});
    const bool gold_title =
        cup.phase == CupPhase::Wait || cup.phase == CupPhase::Go || cup.phase == CupPhase::Won;
    typeset::set_line(true, font, title, W / 2, 1.15f * u, 0.85f * u, gold_title ? GOLD : ui::LIGHT,
                      1, W - 2 * u);
    if (cup.phase == CupPhase::Gather) {
        const std::string left = countdown(v.left_ms);
        if (!left.empty())
            typeset::set_line(false, font, left, W / 2, 2.05f * u, 0.7f * u, GOLD, 1, W - 2 * u);
    } else if (cup.phase == CupPhase::Wait) {
        typeset::set_line(false, font, text::pick(WATCH_HINT), W / 2, 2.05f * u, 0.42f * u, ui::DIM,
                          1, W - 2 * u);
    }

    // The tree is laid out left to right; Arabic reads it from the right, so
    // every place is mirrored as it is drawn (first round on the right).
    const Geom g = geom(W, H, u);
    // m.x reflects a point and m.r a whole rectangle. Both are applied to unmirrored values at the
    // draw call; a value reflected twice would land back on the left-to-right side.
    const screens::Mirror m = screens::Mirror::of(W);
    const std::array<bool, 8> marks = out_marks(cup);

    // Column headers and the trophy.
    const float head_y = g.T + 0.07f * g.I;
    for (std::size_t c = 0; c < 3; ++c)
        typeset::set_line(false, font, upper(text::pick(HEADS[c])),
                          m.x(g.col_x[c] + g.col_w[c] / 2), head_y - 0.55f * u, 0.42f * u,
                          with(ui::LIGHT, 0.8f), 1, g.col_w[c]);
    skin::pic(1, m.x(g.col_x[3] + g.col_w[3] / 2), head_y - 0.65f * u, 0.9f * u, 1);

    // Runs from 0 to 1 and is shared by all live matches, so their highlights pulse in step.
    const float s = 0.5f + 0.5f * std::sin(4 * static_cast<float>(now));
    // The floors of 2 and 3 keep lines and dots visible when u is small.
    const float lw = std::max(0.12f * u, 2.0f);
    const float rn = std::max(0.13f * u, 3.0f);

    // Connectors.
    for (std::size_t k = 0; k < 7 && k < cup.matches.size(); ++k) {
        const proto::CupMatch& mt = cup.matches[k];
        const auto [a, b] = feeders(g, k);
        const pool_platform::Vec2 node = g.node[k];
        const std::array<Rect, 2> ends = {a, b};
        const bool decided = mt.state == CupState::Done && mt.winner;
        for (std::size_t side = 0; side < 2; ++side) {
            const auto who = entrant(cup, k, side);
            Color c{1, 1, 1, 0.16f};
            if (who) {
                // A match winner's branch is bright, gold for seat 0 and white for others. Seat 0
                // keeps a half-strength gold branch while its match is undecided or after it lost
                // there; other branches stay faint.
                if (decided && *mt.winner == *who)
                    c = *who == 0 ? with(GOLD, 0.95f) : Color{1, 1, 1, 0.6f};
                else
                    c = *who == 0 ? with(GOLD, 0.5f) : Color{1, 1, 1, 0.16f};
            }
            const Rect& r = ends[side];
            const float y = r.y + r.h / 2;
            // Two strokes per side: across from the plate's edge to the node's column, then along
            // that column to the node.
            draw::line(m.x(r.x + r.w), y, m.x(node.x), y, lw, c);
            draw::line(m.x(node.x), y, m.x(node.x), node.y, lw, c);
        }
        const Color out_c = !decided          ? Color{1, 1, 1, 0.16f}
                            : *mt.winner == 0 ? with(GOLD, 0.95f)
                                              : Color{1, 1, 1, 0.6f};
        draw::line(m.x(node.x), node.y, m.x(next_left(g, k)), node.y, lw, out_c);
    }

    // Nodes.
    for (std::size_t k = 0; k < 7 && k < cup.matches.size(); ++k) {
        const proto::CupMatch& mt = cup.matches[k];
        const pool_platform::Vec2 node{m.x(g.node[k].x), g.node[k].y};
        if (mt.state == CupState::Done) {
            // Comparing an empty optional with 0 gives false, so a finished match without a winner
            // gets the white dot.
            ui::dot(node.x, node.y, rn, mt.winner == 0 ? GOLD : Color{1, 1, 1, 0.5f});
        } else if (mt.state == CupState::Live && mt.watch) {
            const auto [a, b] = feeders(g, k);
            // Spans both feeding plates and the gap up to the next column, so a tap on either
            // player or on the node selects the match. It is mirrored as a whole because the
            // pointer test needs window coordinates.
            const Rect box = m.r({a.x, a.y, next_left(g, k) - a.x, b.y + b.h - a.y});
            const Rect grown{box.x - 3, box.y - 3, box.w + 6, box.h + 6};
            // The match already asked for holds a steady bright frame while other watchable ones
            // keep pulsing.
            const bool mine = v.asked && v.asked_m == k;
            ui::rrect_line(grown, 0.2f * grown.h, 2, with(GOLD, mine ? 0.95f : 0.3f + 0.5f * s));
            const float rw = std::max(0.42f * u, 9.0f);
            ui::glow(node.x, node.y, 2 * rw, with(GOLD, (0.4f + 0.6f * s) * 0.25f));
            ui::dot(node.x, node.y, rw, GOLD);
            ui::icon(ui::Icon::Play, node.x, node.y, 0.62f * rw, {0.133f, 0.102f, 0.024f, 1});
            // Once a match has been asked for, further taps are ignored, so a second request can't
            // follow while v.asked is set.
            if (v.taps && !v.asked && in.released && ui::inside(box, in.pointer)) {
                ui::click_cue();
                out = screens::Act::Watch{static_cast<std::uint8_t>(k)};
            }
        } else if (mt.state == CupState::Live) {
            ui::dot(node.x, node.y, (0.85f + 0.3f * s) * std::max(0.2f * u, 4.0f),
                    with(GOLD, 0.8f));
        } else {
            // A match that is neither done nor live gets a hollow ring.
            draw::poly_line(node.x, node.y, 20, rn, 0, 1.5f, {1, 1, 1, 0.25f});
        }
    }

    // Quarterfinal plates.
    for (std::size_t k = 0; k < 8; ++k) {
        // An empty nick means that the seat is free, even if the entry exists.
        const bool taken = k < cup.seats.size() && !cup.seats[k].nick.empty();
        const Plate kind = !taken     ? Plate::Empty
                           : k == 0   ? Plate::Own
                           : marks[k] ? Plate::Out
                                      : Plate::In;
        plate(m.r(g.quarter[k]), kind, now);
        if (taken) caption(font, m.r(g.quarter[k]), cup.seats[k], kind, true, true, u);
    }
    // Later plates.
    for (std::size_t k = 0; k < 7; ++k) {
        const Plate kind = winner_plate(cup, k, marks);
        plate(m.r(g.later[k]), kind, now);
        if (kind == Plate::Empty) continue;
        caption(font, m.r(g.later[k]), cup.seats[*cup.matches[k].winner], kind, false, false, u);
        if (k == 6) {
            // At the plate's far end: its left end in Arabic.
            const Rect& r = g.later[6];
            ui::icon(ui::Icon::Cup, m.x(r.x + r.w - r.h / 2), r.y + r.h / 2, 0.26f * r.h,
                     with(GOLD, 0.9f));
        }
    }

    // Bottom row.
    const float bh = 1.2f * u, top = H - 1.8f * u, bw = std::min(6.4f * u, 0.42f * W);
    const bool esc = input::key_pressed(input::Key::Escape);
    // Values 2 and 3 give a single centred button, cancel or menu, which needs no mirroring. For
    // other values there are two buttons, which swap sides in Arabic, and the first is enabled
    // only for 1.
    if (v.buttons == 2 || v.buttons == 3) {
        const ui::Plate p = ui::plate({W / 2 - bw / 2, top, bw, bh}, ui::Style::Glass, true, in);
        button_label(font, p, text::pick(v.buttons == 2 ? CANCEL : MENU));
        // Written after the tree, so a button or Escape replaces a Watch request made in the same
        // call.
        if (p.clicked || esc)
            out = v.buttons == 2 ? screens::Act{screens::Act::CancelSearch{}}
                                 : screens::Act{screens::Act::Back{}};
    } else {
        const ui::Plate n = ui::plate(m.r({W / 2 - 0.25f * u - bw, top, bw, bh}), ui::Style::Gold,
                                      v.buttons == 1, in);
        button_label(font, n, text::run_new());
        if (n.clicked) out = screens::Act::Quick{cup.table};
        const ui::Plate menu =
            ui::plate(m.r({W / 2 + 0.25f * u, top, bw, bh}), ui::Style::Glass, true, in);
        button_label(font, menu, text::pick(MENU));
        // Checked after the other button, so Escape wins over a new-game click made in the same
        // call.
        if (menu.clicked || esc) out = screens::Act::Back{};
    }
}

void watch_hud(screens::Act& out, const ui::Font& font, const screens::Layout& l,
               const play::Play& p, const ui::Input& in) {
    const float W = l.w, H = l.h, u = l.u;
    const float t = std::min(W / 852, H / 393);
    // Positions come from an 852 by 393 layout scaled by t. At exactly that size t = 1 and left =
    // 196 + round(364 / 2) = 378. The button and the line below it share a slot 96t wide, hence
    // the text centre at left + 48t.
    const float left = 196 * t + std::round((W - std::round(488 * t)) / 2);
    const ui::Plate b = ui::plate({left + 0.1f * u, 0.3f * u, 96 * t - 0.2f * u, 0.95f * u},
                                  ui::Style::Glass, true, in);
    button_label(font, b, text::pick(TO_BRACKET));
    const bool resting = !p.replay.has_value();
    std::string line;
    Color c = ui::DIM;
    // While a replay is present the result is held back, so the line doesn't name the winner
    // before the replay is over. The modulo keeps the index within the two names.
    if (p.game.winner && resting) {
        line = text::fill(text::pick(WINS), {p.names[*p.game.winner % 2]});
        c = GOLD;
    } else {
        line = text::pick(IN_PROGRESS);
        if (p.end != play::END_NONE && resting) c = GOLD;
    }
    typeset::set_line(false, font, line, left + 48 * t, 1.62f * u, 0.4f * u, c, 1, 96 * t);
    if (b.clicked || input::key_pressed(input::Key::Escape)) out = screens::Act::Unwatch{};
}

proto::CupView sample(std::string_view scene, std::uint8_t table, std::int64_t fee) {
    static constexpr std::array<std::string_view, 8> NICKS = {
        "Lena_Star", "Marta_K", "Ilya", "Sun Wei", "Pablo", "Chloé", "Omar", "Ada"};
    static constexpr std::array<std::string_view, 8> FLAGS = {"de", "es", "ua", "cn",
                                                              "ar", "fr", "eg", "gb"};
    static constexpr std::array<std::int32_t, 8> RATINGS = {1583, 1475, 1612, 1530,
                                                            1498, 1566, 1507, 1544};
    proto::CupView v;
    v.table = table;
    v.fee = fee;
    // The gathering scene fills three seats; the other five keep an empty nick, which screen()
    // draws as vacant plates.
    const std::size_t taken = scene == "gather" ? 3 : 8;
    for (std::size_t i = 0; i < 8; ++i) {
        proto::CupSeat s;
        if (i < taken) {
            s.nick = std::string(NICKS[i]);
            s.flag = std::string(FLAGS[i]);
            s.rating = RATINGS[i];
        }
        v.seats.push_back(std::move(s));
    }
    // Pairs neighbouring seats 2k and 2k + 1, as entrant() assumes for the quarterfinals.
    for (std::uint8_t k = 0; k < 4; ++k) {
        proto::CupMatch m;
        m.a = static_cast<std::uint8_t>(2 * k);
        m.b = static_cast<std::uint8_t>(2 * k + 1);
        v.matches.push_back(m);
    }
    const auto done = [&](std::size_t k, std::uint8_t w) {
        v.matches[k].state = CupState::Done;
        v.matches[k].winner = w;
    };
    // Brings the list to seven before the scenes assign semifinals and the final by index.
    for (std::size_t k = 4; k < 7; ++k) v.matches.push_back({});
    if (scene == "gather") {
        v.phase = CupPhase::Gather;
        v.left_ms = 18000;
    } else if (scene == "go") {
        v.phase = CupPhase::Go;
        v.round = 1;
        done(0, 0);
        done(1, 3);
        // Seats 0 and 3 won matches 0 and 1, so they must be the pair here; entrant() derives the
        // same two from the feeding matches.
        v.matches[4] = {std::uint8_t(0), std::uint8_t(3), CupState::Wait, std::nullopt, false};
        v.matches[2].state = CupState::Live;
        v.matches[3].state = CupState::Live;
    } else if (scene == "out") {
        v.phase = CupPhase::Out;
        // Seat 1 beats seat 0, so the player is out while match 1 is live and can be watched.
        done(0, 1);
        v.matches[1].state = CupState::Live;
        v.matches[1].watch = true;
        done(2, 4);
        v.matches[3].state = CupState::Live;
    } else if (scene == "won") {
        v.phase = CupPhase::Won;
        v.round = 3;
        done(0, 0);
        done(1, 2);
        done(2, 5);
        done(3, 6);
        // Follows from the four results above: 0 and 2 meet in match 4, 5 and 6 in match 5, and
        // their winners 0 and 6 in the final.
        v.matches[4] = {std::uint8_t(0), std::uint8_t(2), CupState::Done, std::uint8_t(0), false};
        v.matches[5] = {std::uint8_t(5), std::uint8_t(6), CupState::Done, std::uint8_t(6), false};
        v.matches[6] = {std::uint8_t(0), std::uint8_t(6), CupState::Done, std::uint8_t(0), false};
    } else {
        // Any other scene name ends up here: seat 0 has won and waits for the winner of match 1,
        // which is still live.
        v.phase = CupPhase::Wait;
        v.round = 1;
        done(0, 0);
        v.matches[1].state = CupState::Live;
        v.matches[1].watch = true;
        v.matches[2].state = CupState::Live;
        v.matches[2].watch = true;
        done(3, 7);
    }
    return v;
}

} // namespace pool_client::bracket
