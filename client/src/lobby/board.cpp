/*
 * Draws the leaderboard and lets the player switch its scope, step through leagues and scroll.
 * What lasts between frames is in Leaders: the scope, the board received for it, a refusal flag,
 * the scroll offset and a drag in progress. board_screen draws the scene, title and back button
 * and hands the rest to board_body, which handles the tabs before it draws anything that depends
 * on the scope. Scope changes go through reset, so rows of the old scope are not shown under the
 * new one. The code here reads the board and the refusal flag but does not fill them in.
 */
#include "client/src/lobby/board.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/reading.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/deco.h"
#include "core/src/countries.h"
#include "core/src/league.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>

namespace pool_client::screens {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
using pool_core::proto::Scope;
using ui::Color;
using ui::Rect;

namespace {

constexpr const text::Row& TITLE = text::rows::LEADERS;
constexpr const text::Row& BACK = text::rows::BACK;
constexpr text::Row WORLD = {"Мир", "World", "全球", "Mundo", "Monde", "العالم"};
constexpr text::Row COUNTRY = {"Страна", "Country", "国家", "País", "Pays", "البلد"};
constexpr const text::Row& LEAGUE = text::rows::LEAGUE;
constexpr const text::Row& PLAYERS = text::rows::PLAYERS;
constexpr text::Row RATING = {"Рейтинг", "Rating", "积分", "Ranking", "Cote", "التصنيف"};
constexpr text::Row RECORD = {"Счёт", "Record", "战绩", "Balance", "Bilan", "السجل"};
constexpr text::Row PICK_COUNTRY = {
    "Выберите страну в профиле",  "Pick a country in your profile",    "请在个人资料中选择国家",
    "Elige un país en tu perfil", "Choisissez un pays dans le profil", "اختر بلدًا في ملفك الشخصي"};
constexpr text::Row SIGN_IN = {"Войдите, чтобы попасть в таблицу",
                               "Sign in to get on the board",
                               "登录后即可上榜",
                               "Entra para aparecer en la tabla",
                               "Connectez-vous pour être classé",
                               "سجل الدخول لتظهر في القائمة"};
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr text::Row NOBODY = {"Пока никого — сыграйте первые партии на монеты",
                              "Nobody here yet — play your first coin games",
                              "还没有人上榜，快来进行金币对局吧",
                              "Aún no hay nadie: juega tus primeras partidas por monedas",
                              "Personne pour l'instant — jouez vos premières parties avec mise",
                              "لا أحد بعد — العب أولى مبارياتك بالعملات"};
constexpr text::Row YOUR_PLACE = {"Ваше место: {}", "Your place: {}",   "你的排名：{}",
                                  "Tu puesto: {}",  "Votre place : {}", "مركزك: {}"};
// The number's place differs between languages, so the text is filled in at {} rather than joined
// from parts.
constexpr text::Row TO_LIST = {"До таблицы — партий на монеты: {}",
                               "Coin games to get listed: {}",
                               "再进行 {} 局金币对局即可上榜",
                               "Partidas por monedas para entrar: {}",
                               "Parties avec mise avant d'être classé : {}",
                               "مباريات بالعملات المتبقية لدخول القائمة: {}"};

constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color RED{1, 0.36f, 0.42f, 1};
// Indexed by row, first place first; only rows 0 to 2 may look here.
constexpr std::array<Color, 3> PODIUM = {
    Color{1, 0.77f, 0.24f, 1}, Color{0.808f, 0.839f, 0.886f, 1}, Color{0.839f, 0.588f, 0.376f, 1}};
constexpr float PITCH = 1.15f; // row pitch in units

std::string two(std::string_view a, std::string_view b) {
    std::string s(a);
    s += " · ";
    s += b;
    return s;
}

// Binary search, so CODES must stay sorted ascending, and NAMES must keep the same order because
// the index found in one is used in the other. An unknown code gives an empty view, which the
// caller takes as nothing to draw.
std::string_view country_name(std::string_view code) {
    const auto& codes = pool_core::countries::CODES;
    const auto it = std::lower_bound(codes.begin(), codes.end(), code);
    if (it == codes.end() || *it != code) return {};
    const auto i = static_cast<std::size_t>(it - codes.begin());
    return pool_core::countries::NAMES[i][static_cast<std::size_t>(ui::lang())];
}

// The direction is the one on screen, not the reading direction; callers work Arabic into the flag
// themselves.
void arrow_mark(float cx, float cy, float u, bool right, const Color& c) {
    const float hw = 0.2f * u, hh = 0.26f * u;
    if (right)
        draw::triangle({cx - hw, cy - hh}, {cx - hw, cy + hh}, {cx + hw, cy}, c);
    else
        draw::triangle({cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy}, c);
}

} // namespace

// The scope is taken by value, so it survives the state being overwritten, and it is put in place
// only afterwards because the assignment would wipe it.
void reset(Leaders& s, Scope scope) {
    s = Leaders{};
    s.scope = std::move(scope);
}

// Only a country scope can be unusable, when its code is empty: a signed-out player or one without
// a flag. The world and the leagues need nothing from the player.
bool usable(const Scope& scope) {
    const auto* c = std::get_if<Scope::Country>(&scope.v);
    return !c || !c->code.empty();
}

// Finds the row to highlight. The stated place is tried first, place 3 being index 2; if another
// nick stands there, the whole list is searched, so a place that disagrees with the rows still
// finds the player. Without a place the answer is empty even if the nick is listed.
std::optional<std::size_t> own_row(const pool_core::proto::Board& b, std::string_view nick) {
    // Place 0 is no place: it would name the row before the first.
    if (!b.place || *b.place == 0) return std::nullopt;
    const std::size_t at = *b.place - 1;
    if (at < b.top.size() && b.top[at].nick == nick) return at;
    for (std::size_t i = 0; i < b.top.size(); ++i)
        if (b.top[i].nick == nick) return i;
    return std::nullopt;
}

// Zero gives an empty text, which callers use as a sign to leave the count out. 99999 is written
// exactly; from 100000 on the text stays at that figure with a plus.
std::string players_text(std::uint32_t total) {
    if (total == 0) return {};
    const std::string n =
        total >= 100000 ? ui::coins_text(100000) + "+" : ui::coins_text(std::int64_t{total});
    return text::fill(text::pick(PLAYERS), {n});
}

// The limit itself is still exact: 10000 prints as a plain number, and 10001 is the first to get
// the capped form with a plus.
std::string place_text(std::uint32_t place) {
    if (place <= 10000) return std::to_string(place);
    return ui::coins_text(10000) + "+";
}

// With 20 rows of 1.15u in a view of 10u, the offset may reach 23u - 10u = 13u. A list shorter
// than the view gives a maximum of 0, which pins it to the top and keeps the clamp's bounds in
// order.
float clamp_scroll(float scroll, std::size_t rows, float pitch, float view_h) {
    const float most = std::max(static_cast<float>(rows) * pitch - view_h, 0.0f);
    return std::clamp(scroll, 0.0f, most);
}

// An empty `who` means nobody is signed in. y0 is the top of the panel, and everything down to the
// rows is placed relative to it; the player's own line hangs from the window's bottom instead.
void board_body(const ui::Font& font, const Layout& layout, Leaders& s,
                const std::optional<BoardWho>& who, float wheel, double now, float y0,
                const ui::Input& in) {
    const float w = layout.w, h = layout.h, u = layout.u;
    // Arabic: every x across the window's centre line, alignments swapped.
    const Mirror M = Mirror::of(w);
    const float m = std::min(22 * u, w - u);
    // The panel stops 1.9u above the bottom to leave room for the player's own line, but is never
    // less than 4u high, so in a very short window it may reach over that line.
    const Rect panel{(w - m) / 2, y0, m, std::max(h - 1.9f * u, y0 + 4 * u) - y0};
    ui::panel(panel, 0.5f * u, now);
    const float L = panel.x, R = panel.x + panel.w;

    // Scope tabs; a new scope starts afresh in this frame.
    const std::array<std::string_view, 3> tabs = {text::pick(WORLD), text::pick(COUNTRY),
                                                  text::pick(LEAGUE)};
    // The variant's index doubles as the tab number, so the tabs must keep the order of its
    // alternatives: world, country, league.
    const std::size_t selected = s.scope.v.index();
    const float tw = std::min(15 * u, m - u);
    if (const auto pick = ui::segmented_read(font, {(w - tw) / 2, y0 + 0.3f * u, tw, 0.85f * u},
                                             tabs, selected, in)) {
        if (*pick == 0) reset(s, Scope{Scope::World{}});
        // Signed out, the country code is empty, which makes the scope unusable and brings up the
        // sign-in message below.
        if (*pick == 1) reset(s, Scope{Scope::Country{who ? std::string(who->flag) : ""}});
        if (*pick == 2)
            reset(s,
                  Scope{Scope::League{who ? pool_core::league::of(who->rating) : std::uint8_t{1}}});
    }

    // Scope line.
    const float line_y = y0 + 1.975f * u;
    // Read after the tabs, so a scope chosen in this frame already shows no count from the
    // previous board.
    const std::uint32_t total = s.board ? s.board->total : 0;
    const std::string players = players_text(total);
    if (std::holds_alternative<Scope::World>(s.scope.v)) {
        if (!players.empty())
            typeset::set_line(false, font, players, w / 2, line_y, 0.4f * u, ui::DIM, 1, m - u);
    } else if (const auto* c = std::get_if<Scope::Country>(&s.scope.v)) {
        // Both the flag and the name must be known; otherwise this line stays blank.
        const std::string_view name = flags::index(c->code) ? country_name(c->code) : "";
        if (!name.empty()) {
            const std::string t = players.empty() ? std::string(name) : two(name, players);
            const float fw = 0.72f * u, gap = 0.3f * u;
            const float tx = std::min(text_width(false, font, t, 0.42f * u), m - 2 * u);
            // Flag, gap and text are centred as one group: with text 4u wide the group is 0.72 +
            // 0.3 + 4 = 5.02u, so it starts 2.51u before the centre. Flag and text are then
            // mirrored separately, which puts the flag at the reading start in Arabic too.
            const float x = w / 2 - (fw + gap + tx) / 2;
            flags::draw(c->code, M.r({x, line_y - 0.27f * u, fw, 0.54f * u}), 1);
            typeset::set_line(false, font, t, M.x(x + fw + gap), line_y, 0.42f * u, ui::LIGHT,
                              M.left(), m - 2 * u);
        }
    } else if (const auto* g = std::get_if<Scope::League>(&s.scope.v)) {
        // A copy, so it still holds the old league when a reset below replaces the scope that g
        // points into.
        const std::uint8_t lg = pool_core::league::clamp(g->index);
        const float b = 0.9f * u;
        // The lower league sits at the reading start, its arrow pointing outwards.
        const Rect left = M.r({L + 0.5f * u, line_y - b / 2, b, b});
        const Rect right = M.r({R - 0.5f * u - b, line_y - b / 2, b, b});
        const bool can_down = lg > 0, can_up = lg < pool_core::league::TOP;
        const ui::Plate pl = ui::plate(left, ui::Style::Glass, can_down, in);
        arrow_mark(pl.drawn.x + pl.drawn.w / 2, line_y, u, !can_down != M.on,
                   {1, 1, 1, can_down ? 1.0f : 0.25f});
        const ui::Plate pr = ui::plate(right, ui::Style::Glass, can_up, in);
        arrow_mark(pr.drawn.x + pr.drawn.w / 2, line_y, u, !M.on, {1, 1, 1, can_up ? 1.0f : 0.25f});
        const std::string_view name = text::league_name(lg);
        const Color lc = deco::league_colour(lg);
        typeset::set_line(true, font, name, w / 2, line_y - 0.28f * u, 0.5f * u, lc, 1, m - 4 * u);
        // Capped at the width the name may take, so the emblem stays beside the name when the text
        // is too long for its room.
        const float nw = std::min(text_width(true, font, name, 0.5f * u), m - 4 * u);
        deco::league(lg, M.x(w / 2 - nw / 2 - 0.6f * u), line_y - 0.05f * u, 0.95f * u);
        const std::string range = text::league_range(lg);
        typeset::set_line(false, font, players.empty() ? range : two(range, players), w / 2,
                          line_y + 0.36f * u, 0.34f * u, ui::DIM, 1, m - 4 * u);
        // The steps come after the league line is drawn, so that line shows the old league for one
        // more frame, while the rows below already see the reset state.
        if (pl.clicked && can_down) reset(s, Scope{Scope::League{std::uint8_t(lg - 1)}});
        if (pr.clicked && can_up) reset(s, Scope{Scope::League{std::uint8_t(lg + 1)}});
    }

    // Column header.
    const float y1 = y0 + 2.75f * u;
    const bool ok = usable(s.scope);
    if (ok) {
        // The column positions here are repeated in the rows below (0.95u from the start, 3.4u and
        // 0.6u from the end); change them together or the headings leave their columns.
        const float hy = y1 + 0.35f * u;
        typeset::set_line(false, font, "#", M.x(L + 0.95f * u), hy, 0.36f * u, ui::DIM, 1,
                          1.2f * u);
        typeset::set_line(false, font, text::pick(RATING), M.x(R - 3.4f * u), hy, 0.36f * u,
                          ui::DIM, M.right(), 3 * u);
        typeset::set_line(false, font, text::pick(RECORD), M.x(R - 0.6f * u), hy, 0.36f * u,
                          ui::DIM, M.right(), 2.6f * u);
        draw::line(L + 0.4f * u, y1 + 0.8f * u, R - 0.4f * u, y1 + 0.8f * u, 1, {1, 1, 1, 0.08f});
    }

    // Rows.
    const float vt = y1 + 0.85f * u;
    const Rect view{L, vt, m, std::max(panel.y + panel.h - 0.15f * u - vt, 2 * u)};
    const float mid = view.y + view.h / 2;
    if (!s.board) {
        // Without a board there is nothing to scroll, and a drag kept from before would move the
        // next list as soon as it arrived.
        s.drag.reset();
        s.scroll = 0;
        if (!ok) {
            // Checked before a refusal and before loading, since without a country there is no
            // list to wait for.
            typeset::set_line(false, font, text::pick(who ? PICK_COUNTRY : SIGN_IN), w / 2, mid,
                              0.48f * u, ui::DIM, 1, m - 1.5f * u);
        } else if (s.refused) {
            typeset::set_line(false, font, text::error("db_down"), w / 2, mid, 0.5f * u, RED, 1,
                              m - u);
        } else {
            spinner(w / 2, mid - 0.4f * u, 0.4f * u, now);
            typeset::set_line(false, font, text::pick(LOADING), w / 2, mid + u, 0.45f * u, ui::DIM,
                              1, m - u);
        }
    } else if (s.board->top.empty()) {
        typeset::set_line(false, font, text::pick(NOBODY), w / 2, mid, 0.48f * u, ui::DIM, 1,
                          m - u);
    } else {
        const auto& rows = s.board->top;
        const float pitch = PITCH * u;
        // A drag begins only with a press inside the rows, and remembers the pointer's height and
        // the offset at that moment.
        if (in.pressed && in.pointer.x >= L && in.pointer.x <= R && ui::inside(view, in.pointer))
            s.drag = std::make_pair(in.pointer.y, s.scroll);
        // The offset is worked out from the start of the drag, not added up frame by frame: moving
        // the pointer up 2u raises it by 2u. The pointer may leave the view while the button is
        // held.
        if (s.drag && in.down) s.scroll = s.drag->second - (in.pointer.y - s.drag->first);
        if (s.drag && !in.down) s.drag.reset();
        // A positive wheel value moves towards the top, two rows for each unit.
        s.scroll -= 2 * pitch * wheel;
        // Has to follow both the drag and the wheel, since the first row's index is derived from
        // the result. It also pulls the offset back after the window grew or the list became
        // shorter.
        s.scroll = clamp_scroll(s.scroll, rows.size(), pitch, view.h);

        const std::optional<std::size_t> own = who ? own_row(*s.board, who->nick) : std::nullopt;
        // Rows at both ends may be cut by the view, and the clip hides what sticks out. It must be
        // lifted after the loop, or the scroll bar and the player's own line would be clipped as
        // well.
        ui::clip_to(view);
        // Starts at the first row still partly visible: an offset of 3u over a pitch of 1.15u
        // gives 2.6, so row 2, whose top lies 0.7u above the view. The loop stops at the first row
        // below the view, so a long list costs no more than a screenful.
        for (auto k = static_cast<std::size_t>(std::max(std::floor(s.scroll / pitch), 0.0f));
             k < rows.size(); ++k) {
            const float top = view.y + pitch * static_cast<float>(k) - s.scroll;
            if (top > view.y + view.h) break;
            const pool_core::proto::Leader& r = rows[k];
            // 0.06u above and below a box of 1.03u makes up the 1.15u pitch, so neighbouring boxes
            // stand 0.12u apart.
            const Rect box{L + 0.25f * u, top + 0.06f * u, m - 0.5f * u, 1.03f * u};
            if (own && *own == k) {
                ui::rrect(box, 0.3f * u, {1, 0.77f, 0.24f, 0.22f}, {1, 0.77f, 0.24f, 0.12f});
                ui::rrect_line(box, 0.3f * u, 1.5f, {1, 0.77f, 0.24f, 0.6f});
            } else if (k % 2 == 1) {
                ui::rrect(box, 0.3f * u, {1, 1, 1, 0.03f}, {1, 1, 1, 0.03f});
            }
            const float cy = box.y + box.h / 2;
            const bool podium = k < 3;
            const Color rc = podium ? PODIUM[k] : ui::DIM;
            // The number shown is the row's position in the list, not a place taken from the
            // entry.
            typeset::set_line(true, font, std::to_string(k + 1), M.x(L + 0.95f * u), cy,
                              podium ? 0.52f * u : 0.42f * u, rc, 1, 1.3f * u);
            ui::avatar(font, r.nick, M.x(L + 2.3f * u), cy, 0.4f * u, 1,
                       podium ? rc : Color{1, 1, 1, 0.25f});
            float nx = L + 3 * u;
            if (flags::index(r.flag)) {
                flags::draw(r.flag, M.r({nx, cy - 0.27f * u, 0.72f * u, 0.54f * u}), 1);
                // The nick moves along only when there is a flag, so players without one leave no
                // hole.
                nx += 0.95f * u;
            }
            // The room ends 0.2u before the rating column, which reaches from R - 3.4u back to R -
            // 6.4u.
            typeset::set_line(false, font, r.nick, M.x(nx), cy, 0.46f * u, ui::LIGHT, M.left(),
                              std::max(R - 6.6f * u - nx, u));
            typeset::set_line(true, font, std::to_string(r.rating), M.x(R - 3.4f * u), cy,
                              0.48f * u, GOLD, M.right(), 3 * u);
            typeset::set_line(false, font, std::to_string(r.wins) + "–" + std::to_string(r.losses),
                              M.x(R - 0.6f * u), cy, 0.4f * u, ui::DIM, M.right(), 2.6f * u);
        }
        draw::clip(std::nullopt);
        const float content = static_cast<float>(rows.size()) * pitch;
        if (content > view.h) {
            // The bar's share of the view equals the view's share of the content: a 10u view of
            // 23u gives 4.35u, with a minimum of 0.8u for long lists.
            const float bh = std::max(view.h * view.h / content, 0.8f * u);
            const float most = content - view.h;
            // The bar travels only the height it leaves free, so at the largest offset it ends
            // exactly at the view's bottom. The enclosing condition keeps the divisor above zero.
            const float by = view.y + (s.scroll / most) * (view.h - bh);
            ui::rrect(M.r({R - 0.22f * u - 0.12f * u, by, 0.12f * u, bh}), 0.06f * u,
                      {1, 1, 1, 0.25f}, {1, 1, 1, 0.18f});
        }
    }

    // The player's own line.
    const float oy = h - u;
    if (who) {
        std::string left;
        // From five rated games on the place is shown, if the board carries one; a missing or zero
        // place leaves the text empty. Below five the games still needed are counted: 3 played
        // gives 2.
        if (who->rated >= 5) {
            if (s.board && s.board->place && *s.board->place > 0)
                left = text::fill(text::pick(YOUR_PLACE), {place_text(*s.board->place)});
        } else {
            left = text::fill(
                text::pick(TO_LIST),
                {std::to_string(std::max<std::int64_t>(5 - std::int64_t{who->rated}, 1))});
        }
        const std::string rating = text::rating(who->rating);
        const std::string record = text::record(who->wins, who->losses);
        // Both widths are capped at the same shares of m that the texts are drawn with, because
        // the record is placed from the rating's width and the left text gets what remains.
        const float rw = std::min(text_width(false, font, rating, 0.48f * u), 0.3f * m);
        const float cw = std::min(text_width(false, font, record, 0.42f * u), 0.25f * m);
        typeset::set_line(false, font, rating, M.x(R - 0.3f * u), oy, 0.48f * u, GOLD, M.right(),
                          0.3f * m);
        typeset::set_line(false, font, record, M.x(R - 0.3f * u - rw - 0.6f * u), oy, 0.42f * u,
                          ui::DIM, M.right(), 0.25f * m);
        if (!left.empty())
            typeset::set_line(false, font, left, M.x(L + 0.3f * u), oy, 0.44f * u, ui::LIGHT,
                              M.left(), std::max(m - 0.6f * u - rw - cw - 1.2f * u, u));
    } else {
        typeset::set_line(false, font, text::pick(SIGN_IN), w / 2, oy, 0.44f * u, ui::DIM, 1, m);
    }
}

void board_screen(Act& out, const ui::Font& font, const Layout& layout, Leaders& state,
                  const std::optional<BoardWho>& who, float wheel, double now,
                  const ui::Input& in) {
    // Cleared first, so an act left from an earlier frame is not repeated.
    out = Act::None{};
    const float w = layout.w, u = layout.u;
    ui::scene(3, w, layout.h, now, 0.35f);
    typeset::set_line(true, font, text::pick(TITLE), 0.5f * w, 1.05f * u, 0.75f * u, ui::LIGHT, 1,
                      0.5f * w);
    if (ui::icon_button(font, Mirror::of(w).r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}),
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = Act::Back{};
    // Runs even when the player is leaving, so the page is complete in that frame. The body starts
    // at 2.1u, below the back button, which ends at 1.6u.
    board_body(font, layout, state, who, wheel, now, 2.1f * u, in);
}

} // namespace pool_client::screens
