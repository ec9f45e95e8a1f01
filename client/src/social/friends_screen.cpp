/*
 * Draws the friends screen and turns one frame of input into at most one Act, which the caller
 * carries out; the data in Ctx is only read. screen() draws the header and tabs, then hands over
 * to the sign-in panel, the friends and requests lists, or the page for adding players. What lasts
 * between frames lives in FriendsView: tab, scroll, drag, typed code, keyboard, QR overlay and
 * pending removal. Lists call scroll() before placing rows, because it clamps the offset and
 * decides whether this frame's clicks count as taps. Layout is in multiples of the unit u and is
 * mirrored for Arabic.
 */
#include "client/src/social/friends_screen.h"

#include "client/src/kit/parts.h"
#include "client/src/kit/reading.h"
#include "client/src/kit/share.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/web.h"
#include "client/src/social/friend_row.h"
#include "core/src/proto_text.h"
#include "core/src/sat.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pool_client::friends {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
namespace proto = pool_core::proto;
using screens::Act;
using ui::Color;
using ui::Rect;

namespace {

using ui::GOLD;
using ui::GREEN;
using ui::RED;
constexpr Color OFF = {1, 1, 1, 0.35f};
constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

constexpr const text::Row& TITLE = text::rows::FRIENDS;
// The order is the meaning of v.tab: 0 all friends, 1 online, 2 requests, 3 add. The code compares
// against these numbers directly, so moving an entry means changing those tests too.
constexpr std::array<text::Row, 4> TABS = {{
    {"Все", "All", "全部", "Todos", "Tous", "الكل"},
    {"В сети", "Online", "在线", "En línea", "En ligne", "متصل"},
    {"Заявки", "Requests", "请求", "Solicitudes", "Demandes", "الطلبات"},
    {"Добавить", "Add", "添加", "Añadir", "Ajouter", "إضافة"},
}};
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr text::Row PLAYING = {"в игре",         "in a game", "游戏中",
                               "en una partida", "en partie", "في مباراة"};
constexpr text::Row ONLINE = {"в сети", "online", "在线", "en línea", "en ligne", "متصل"};
constexpr text::Row OFFLINE = {"не в сети",    "offline",    "离线",
                               "desconectado", "hors ligne", "غير متصل"};
constexpr text::Row INVITE = {"Позвать", "Invite", "邀请", "Invitar", "Inviter", "دعوة"};
constexpr const text::Row& STARTING = text::rows::STARTING;
constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr text::Row SURE = {"Точно?", "Sure?", "确定？", "¿Seguro?", "Sûr ?", "متأكد؟"};
constexpr text::Row REMOVE = {"Удалить", "Remove", "删除", "Quitar", "Retirer", "إزالة"};
constexpr const text::Row& ACCEPT = text::rows::ACCEPT;
constexpr const text::Row& DECLINE = text::rows::DECLINE;
constexpr const text::Row& MY_ID = text::rows::MY_ID;
constexpr const text::Row& COPIED = text::rows::COPIED;
constexpr const text::Row& TAP_COPY = text::rows::TAP_COPY;
constexpr text::Row SHARE = {"Поделиться ссылкой", "Share invite link", "分享邀请链接",
                             "Compartir enlace",   "Partager le lien",  "مشاركة رابط الدعوة"};
constexpr text::Row FIND_BY_ID = {"Найти игрока по ID",       "Find a player by ID",
                                  "按 ID 查找玩家",           "Buscar jugador por ID",
                                  "Trouver un joueur par ID", "ابحث عن لاعب بالمعرف"};
constexpr text::Row PLACEHOLDER = {"6 символов, напр. K7Q-2MX", "6 characters, e.g. K7Q-2MX",
                                   "6 个字符，例如 K7Q-2MX",    "6 caracteres, p. ej. K7Q-2MX",
                                   "6 caractères, ex. K7Q-2MX", "6 أحرف، مثل K7Q-2MX"};
constexpr text::Row FIND = {"Найти", "Find", "查找", "Buscar", "Chercher", "بحث"};
constexpr const text::Row& NO_SUCH = text::rows::NO_PLAYER;
constexpr text::Row SEARCHING = {"Ищем…",     "Searching…", "搜索中…",
                                 "Buscando…", "Recherche…", "جار البحث…"};
constexpr text::Row RECENT = {"Недавние соперники", "Recent opponents",    "最近的对手",
                              "Rivales recientes",  "Adversaires récents", "الخصوم الأخيرون"};
constexpr text::Row RECENT_EMPTY = {"Сыграй партию, и здесь появятся твои соперники",
                                    "Play a game and your opponents will show up here",
                                    "打一局，你的对手就会出现在这里",
                                    "Juega una partida y aquí aparecerán tus rivales",
                                    "Joue une partie et tes adversaires apparaîtront ici",
                                    "العب مباراة وسيظهر خصومك هنا"};
constexpr text::Row THATS_YOU = {"Это ты",  "That's you", "这是你",
                                 "Eres tú", "C'est toi",  "هذا أنت"};
constexpr const text::Row& ALREADY = text::rows::FRIENDS;
constexpr text::Row SENT = {"Отправлено", "Sent", "已发送", "Enviada", "Envoyée", "أُرسل"};
constexpr const text::Row& ADD_FRIEND = text::rows::ADD_FRIEND;
constexpr text::Row SIGN_TEXT = {"Войди, чтобы добавлять друзей и звать их играть",
                                 "Sign in to add friends and invite them to play",
                                 "登录后可添加好友并邀请他们对战",
                                 "Entra para añadir amigos e invitarlos a jugar",
                                 "Connecte-toi pour ajouter des amis et les inviter à jouer",
                                 "سجل الدخول لإضافة أصدقاء ودعوتهم للعب"};
constexpr const text::Row& SIGN_BUTTON = text::rows::SIGN_BUTTON;
constexpr text::Row SIGN_INVITE = {"Войди, и твоя заявка игроку {} уйдёт",
                                   "Sign in and your request to {} will be sent",
                                   "登录后，你发给 {} 的请求就会发出",
                                   "Entra y tu solicitud a {} se enviará",
                                   "Connecte-toi et ta demande à {} sera envoyée",
                                   "سجل الدخول وسيُرسل طلبك إلى {}"};
// Joins a label with a value, as in "Cancel · 26" on the button of an outgoing call.
constexpr std::string_view DOT_PAIR = "{} · {}";

float text_width(const ui::Font& font, bool heading, std::string_view s, float size) {
    const typeset::Shown v = typeset::visual(s);
    return typeset::measure(heading, font, v.view(), typeset::pixel_size(size)).width;
}

// Scales a layout rectangle to device pixels, with 1 standing in for a scale that is not positive.
// The origin is rounded down and the size up: at scale 1.5, x 10.5 and width 100.5 become 15 and
// 151. The clip stays set until the caller lifts it with draw::clip(std::nullopt).
void device_clip(const Rect& r) {
    const float d = pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1;
    draw::clip(
        Rect{std::floor(r.x * d), std::floor(r.y * d), std::ceil(r.w * d), std::ceil(r.h * d)});
}

// A plate with its label; true when clicked.
bool labelled(const ui::Font& font, const Rect& r, ui::Style style, bool enabled,
              std::string_view label, const ui::Input& in) {
    // The label is placed and sized from p.drawn, the rectangle the plate reports as drawn, not
    // from r, so the two stay together when they differ.
    const ui::Plate p = ui::plate(r, style, enabled, in);
    typeset::set_line(true, font, label, p.drawn.x + p.drawn.w / 2, p.drawn.y + p.drawn.h / 2,
                      0.42f * p.drawn.h, p.label, 1, p.drawn.w - p.drawn.h / 2);
    return p.clicked;
}

void row_card(const Rect& r, float u) {
    ui::rrect(r, 0.3f * u, {1, 1, 1, 0.06f}, {1, 1, 1, 0.06f});
    ui::rrect_line(r, 0.3f * u, 1, {1, 1, 1, 0.14f});
}

// True only when the search slot is waiting for exactly this code. It greys out Find and keeps
// Enter, Done or retyping from starting the same search twice.
bool searching(const Friends& f, std::string_view code) {
    return f.find && f.find->code == code && std::holds_alternative<Find::Searching>(f.find->who);
}

// The coins capsule at the top right, as the lobby header shows it: gold and
// lit while the balance counts up. Arabic puts it at the top left, its coin
// after the amount.
void coins_capsule(const ui::Font& font, const screens::Layout& l, double coins, bool counting,
                   const screens::Mirror& m) {
    const float u = l.u;
    const std::string amount = ui::coins_text(pool_core::sat::round<std::int64_t>(coins));
    const float h = 1.1f * u;
    // The extra 1.6u is the 1.1u before the amount, where the coin sits, plus 0.5u after it. The
    // capsule therefore grows with the number while its outer edge stays 0.5u from the screen's
    // side.
    const float w = text_width(font, true, amount, 0.5f * u) + 1.6f * u;
    const Rect r = m.r({l.w - 0.5f * u - w, 0.5f * u, w, h});
    if (counting)
        ui::capsule(r, GOLD, 1);
    else
        ui::capsule(r, {0.3695f, 0.5815f, 0.734f, 1}, 0);
    // m.r has already moved the capsule; this flips positions inside it. With r.x 10 and width 4,
    // x 10.5 becomes 13.5.
    const auto mx = [&](float x) { return m.on ? 2 * r.x + r.w - x : x; };
    ui::coin(mx(r.x + 0.55f * u), r.y + h / 2, 0.35f * u, 1, 1);
    typeset::set_line(true, font, amount, mx(r.x + 1.1f * u), r.y + h / 2, 0.5f * u, GOLD, m.left(),
                      w - 1.2f * u);
}

// At the area's right inside edge; at its left one in Arabic.
void scrollbar(const Rect& area, std::size_t rows, float pitch, float scroll, float top, float u) {
    // A top of zero means the rows fit, so there is nothing to show, and the division by top below
    // is avoided.
    if (!(top > 0)) return;
    const float total = static_cast<float>(rows) * pitch;
    // The thumb takes the share of the track that the area takes of the content, but at least
    // 0.8u. With an area 10 high and content 40 high it is 2.5 high; at scroll 15 of 30 it starts
    // 3.75 down. A scroll within 0 to top keeps it inside the track.
    const float th = std::max(0.8f * u, area.h * area.h / total);
    const float ty = area.y + scroll / top * (area.h - th);
    const float x = ui::arabic() ? area.x : area.x + area.w - 0.1f * u;
    ui::rrect({x, ty, 0.1f * u, th}, 0.05f * u, {1, 1, 1, 0.18f}, {1, 1, 1, 0.18f});
}

screens::KeyRows code_rows() {
    // Shift is removed because type_code raises letters to capitals itself. The fifth row is
    // replaced by a lone Done key, and add_tab sizes the keyboard for exactly five rows.
    screens::KeyRows rows = screens::key_rows(true);
    for (auto& row : rows)
        std::erase_if(
            row, [](const screens::KeyCell& k) { return k.key.kind == screens::Key::Kind::Shift; });
    rows[4] = {{screens::Key::Done, 4}};
    return rows;
}

std::optional<Act> sign_in_panel(const ui::Font& font, const screens::Layout& l, const Ctx& ctx,
                                 const ui::Input& in) {
    // Also reached by a signed-in player whose friends state is absent, which is why ctx.state is
    // tested before its invite is read.
    const float u = l.u, W = l.w, H = l.h;
    const float pw = std::min(22 * u, W - u);
    const Rect panel{(W - pw) / 2, 2.4f * u, pw, std::min(H - 3 * u, 7 * u)};
    ui::panel(panel, 0.5f * u, ctx.now);
    typeset::set_line(false, font, text::pick(SIGN_TEXT), W / 2, panel.y + 2.2f * u, 0.5f * u,
                      ui::DIM, 1, pw - u);
    const float bw = std::min(9 * u, pw - u);
    std::optional<Act> out;
    if (labelled(font, {(W - bw) / 2, panel.y + 3.6f * u, bw, 1.3f * u}, ui::Style::Gold, true,
                 text::pick(SIGN_BUTTON), in))
        out = Act::SignIn{};
    // The invitation is sent after sign-in; the panel names its player.
    if (ctx.state && ctx.state->invite)
        typeset::set_line(
            false, font,
            text::fill(text::pick(SIGN_INVITE), {proto::friend_code_show(*ctx.state->invite)}),
            W / 2, panel.y + 5.75f * u, 0.42f * u, GOLD, 1, pw - u);
    return out;
}

std::optional<Act> list_tab(const ui::Font& font, const screens::Layout& l, FriendsView& v,
                            const Ctx& ctx, const ui::Input& in) {
    // Draws tabs 0 to 2 and needs a non-null ctx.state, which screen checks first. A row's action
    // is stored after the table arrows', so it wins if both occur in one frame.
    const float u = l.u, W = l.w, H = l.h;
    const Friends& f = *ctx.state;
    const screens::Mirror m = screens::Mirror::of(W);
    std::optional<Act> out;
    if (v.tab != 2) {
        // Call-table bar.
        const std::int64_t coins =
            ctx.signed_in ? pool_core::sat::round<std::int64_t>(ctx.coins) : 0;
        // The shown table and the list of tables come from the same rounded balance, so comparing
        // t with the ends of the list tells which arrows to offer. An empty list offers none, and
        // a list with one table equal to t offers none either.
        const std::uint8_t t = table(f.pick, coins);
        const std::vector<std::uint8_t> list = tables(coins);
        const float bw = std::min(13 * u, W - u);
        const Rect bar{(W - bw) / 2, 3.7f * u, bw, 1.1f * u};
        typeset::set_line(false, font, table_label(t), W / 2, bar.y + bar.h / 2, 0.46f * u, GOLD, 1,
                          bw - 2 * 1.1f * u - 0.4f * u);
        // The cheaper table is on the reading side: in Arabic on the right.
        const int back = m.on ? 1 : -1;
        if (!list.empty() && t != list.front() &&
            screens::arrow(m.r({bar.x, bar.y, 1.1f * u, 1.1f * u}), back, in))
            out = Act::CallTable{-1};
        if (!list.empty() && t != list.back() &&
            screens::arrow(m.r({bar.x + bw - 1.1f * u, bar.y, 1.1f * u, 1.1f * u}), -back, in))
            out = Act::CallTable{1};
    }
    const float pw = std::min(22 * u, W - u);
    // Requests has no table bar, so its panel starts where the bar would. On the other tabs the
    // bar ends at 4.8u and the panel begins 0.3u below it. The height never falls under 4u, even
    // in a short window.
    const float top = v.tab == 2 ? 3.7f * u : 5.1f * u;
    const Rect panel{(W - pw) / 2, top, pw, std::max(H - 0.5f * u - top, 4 * u)};
    ui::panel(panel, 0.5f * u, ctx.now);
    const float cx = W / 2, cy = panel.y + panel.h / 2;

    // These pointers refer into f.asks or *f.list and last only for this frame. Filtering here
    // keeps the row count, the scroll range and the scrollbar in agreement on the Online tab.
    std::vector<const proto::Friend*> rows;
    if (v.tab == 2) {
        for (const auto& a : f.asks) rows.push_back(&a);
    } else if (f.list) {
        for (const auto& a : *f.list)
            if (v.tab == 0 || a.online) rows.push_back(&a);
    }
    const auto centred = [&](std::string_view s, float y, float size) {
        typeset::set_line(false, font, s, cx, y, size, ui::DIM, 1, pw - 1.5f * u);
    };
    // A list that is not there yet gets a spinner, while one that is there but empty gets a
    // message. Requests has no such waiting state, since f.asks is a plain container.
    if (v.tab != 2 && !f.list) {
        screens::spinner(cx, cy - 0.5f * u, 0.4f * u, ctx.now);
        centred(text::pick(LOADING), cy + 0.5f * u, 0.46f * u);
    } else if (rows.empty()) {
        if (v.tab == 0) centred(text::friends_empty(), cy, 0.46f * u);
        if (v.tab == 1) centred(text::friends_none_online(), cy, 0.46f * u);
        if (v.tab == 2) {
            centred(text::friends_no_asks(), cy, 0.46f * u);
            if (!f.open) centred(text::friends_closed_hint(), cy + 0.7f * u, 0.38f * u);
        }
    }

    const Rect area{panel.x, panel.y + 0.2f * u, panel.w, panel.h - 0.4f * u};
    const float pitch = 1.7f * u;
    // This must run before the rows are placed: the row count can shrink between frames, and
    // scroll() brings the stored offset back into range.
    const auto [taps, top_scroll] = scroll(v, area, rows.size(), pitch, ctx.wheel, u, in);
    // Checked every frame so that an unanswered "Sure?" turns back into "Remove" by itself, with
    // no further tap.
    if (v.confirm && ctx.now - v.confirm->second > CONFIRM_WAIT) v.confirm.reset();
    std::optional<Act> row_act;
    device_clip(area);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = area.y + static_cast<float>(i) * pitch - v.scroll;
        // Rows wholly above or below the area are skipped, while those partly inside are drawn and
        // cut by the clip. A skipped row has no buttons this frame, so it cannot be clicked.
        if (y + pitch < area.y || y > area.y + area.h) continue;
        const proto::Friend& who = *rows[i];
        const Rect card{panel.x + 0.3f * u, y + 0.06f * u, panel.w - 0.6f * u, 1.58f * u};
        row_card(card, u);
        // Each button is 3.6u wide or 24% of the card, whichever is smaller, so the pair leaves
        // about half of a narrow card for the player.
        const float bw = std::min(3.6f * u, 0.24f * card.w);
        const float bh = card.h - 0.5f * u;
        const float by = card.y + 0.25f * u;
        // The buttons at the card's right end, at its left end in Arabic.
        const Rect second = m.r({card.x + card.w - 0.25f * u - bw, by, bw, bh});
        const Rect first = m.r({card.x + card.w - 0.5f * u - 2 * bw, by, bw, bh});
        // The side of the button pair that faces the player's details: the left edge of the first
        // button, or its right edge in Arabic. It tells face where the buttons begin.
        const float edge = m.on ? first.x + first.w : first.x;
        if (v.tab == 2) {
            face(font, card, who, std::nullopt, {}, edge, true, u);
            if (labelled(font, first, ui::Style::Green, true, text::pick(ACCEPT), in))
                row_act = Act::FriendReply{who.id, true};
            if (labelled(font, second, ui::Style::Glass, true, text::pick(DECLINE), in))
                row_act = Act::FriendReply{who.id, false};
            continue;
        }
        const Color dot = who.online ? (who.playing ? GOLD : GREEN) : OFF;
        const std::string_view status =
            text::pick(who.online ? (who.playing ? PLAYING : ONLINE) : OFFLINE);
        face(font, card, who, dot, status, edge, who.online, u);
        // There is one outgoing call at a time, and it decides the first button in every row. With
        // none, Invite works for a friend who is online and not playing, provided no call is
        // coming in. The called friend's row shows Starting or Cancel, and the other rows show a
        // disabled Invite.
        const auto& call = f.outgoing;
        if (!call) {
            if (labelled(font, first, ui::Style::Gold, who.online && !who.playing && !f.incoming,
                         text::pick(INVITE), in))
                row_act = Act::CallFriend{who.id};
        } else if (call->id == who.id && call->state == 1) {
            labelled(font, first, ui::Style::Glass, false, text::pick(STARTING), in);
        } else if (call->id == who.id) {
            // Counts down from 30 after the call began and never goes below zero. Rounding up
            // keeps 1 on show until the time has run out: with since at 100 and now at 104.2, the
            // 25.8 left reads 26.
            const double left = std::ceil(std::max(call->since + 30 - ctx.now, 0.0));
            if (labelled(font, first, ui::Style::Glass, true,
                         text::fill(DOT_PAIR, {text::pick(CANCEL),
                                               std::to_string(static_cast<long long>(left))}),
                         in))
                row_act = Act::FriendGo{false};
        } else {
            labelled(font, first, ui::Style::Gold, false, text::pick(INVITE), in);
        }
        const bool sure = v.confirm && v.confirm->first == who.id;
        if (labelled(font, second, sure ? ui::Style::Red : ui::Style::Glass, true,
                     text::pick(sure ? SURE : REMOVE), in))
            row_act = Act::Unfriend{who.id};
    }
    // The clip is lifted here so that it does not cut the scrollbar or anything drawn later in the
    // frame.
    draw::clip(std::nullopt);
    scrollbar(area, rows.size(), pitch, v.scroll, top_scroll, u);
    // Clicks are gathered in the loop but honoured only if the gesture was a tap inside the area,
    // so letting go of a drag over a button does nothing. A removal also passes through
    // remove_tap, which gives back nothing on the first tap; hence the second test of row_act.
    if (row_act && taps) {
        if (const auto* un = row_act->get<Act::Unfriend>())
            row_act = remove_tap(v, un->id, ctx.now);
        if (row_act) out = std::move(row_act);
    }
    return out;
}

std::optional<Act> add_tab(const ui::Font& font, const screens::Layout& l, FriendsView& v,
                           const Ctx& ctx, const ui::Input& in) {
    const float u = l.u, W = l.w, H = l.h;
    const Friends& f = *ctx.state;
    // The band is centred, so the page's mirror swaps its two panels.
    const screens::Mirror m = screens::Mirror::of(W);
    std::optional<Act> out;
    // Taken before any typing, so the end of the function can tell that the sixth character
    // arrived in this frame. Without it, a finished code would be searched again on each frame
    // after its answer came.
    const bool had_fewer = v.code.size() < 6;
    bool submit = false;

    // Typing: every key of the frame in order.
    for (const input::Stroke& s : input::strokes()) {
        // Strokes are read whether or not the on-screen keyboard is open. Enter only raises
        // submit; the length is checked at the end, once the whole frame's typing is in.
        if (s.ch != 0)
            type_code(v.code, std::u32string_view(&s.ch, 1));
        else if (s.key == input::Key::Backspace && !v.code.empty())
            v.code.pop_back();
        else if (s.key == input::Key::Enter)
            submit = true;
    }

    // The keyboard's place.
    const float g = 0.14f * u;
    // Twelve keys and eleven gaps must fit the width, and five rows with four gaps must fit in 45%
    // of the height. With u 40 and a window of 1600 by 800, both limits leave room for the full
    // sizes, 92 by 48, and the keyboard starts at 513.6.
    const float unit = std::min(2.3f * u, (W - u - 11 * g) / 12);
    const float key_h = std::min(1.2f * u, (0.45f * H - 0.6f * u - 4 * g) / 5);
    const float kb_top = H - (5 * key_h + 4 * g + 0.6f * u);

    const float bw = std::min(24 * u, W - u);
    const float top = 3.7f * u;
    // An open keyboard shortens the band to end above it. The player's own ID panel is then left
    // out, and the search panel takes the band's full width.
    const float bottom = v.keyboard ? kb_top - 0.3f * u : H - 0.5f * u;
    const Rect band{(W - bw) / 2, top, bw, std::max(bottom - top, 4 * u)};
    float right_x = band.x;
    if (!v.keyboard) {
        // The ID panel takes 38% of the band, held between 7.5u and 9u: a band of 20u gives 7.6u,
        // one of 24u gives 9u.
        const float lw = std::min(9 * u, std::max(7.5f * u, 0.38f * bw));
        const Rect left = m.r({band.x, band.y, lw, band.h});
        right_x = band.x + lw + 0.4f * u;
        ui::panel(left, 0.5f * u, ctx.now);
        typeset::set_line(false, font, text::pick(MY_ID), left.x + lw / 2, left.y + 0.65f * u,
                          0.42f * u, ui::DIM, 1, lw - 0.4f * u);
        if (!ctx.own_code.empty()) {
            share::id_chip(font, {left.x + 0.5f * u, left.y + 1.1f * u, lw - u, 1.4f * u},
                           ctx.own_code, u, in);
            // share::COPIED is a time, unlike the text row COPIED in this file. The green caption
            // shows while less than 2.5 has passed since it.
            const bool copied = ctx.now - share::COPIED < 2.5;
            typeset::set_line(false, font, text::pick(copied ? COPIED : TAP_COPY), left.x + lw / 2,
                              left.y + 2.85f * u, 0.36f * u, copied ? GREEN : ui::DIM, 1,
                              lw - 0.4f * u);
            const Rect share_r{left.x + 0.4f * u, left.y + left.h - 1.65f * u, lw - 0.8f * u,
                               1.2f * u};
            // The caption keeps clear of the button's glow (up to 0.39 of its
            // height around it), so letters that reach low, as Arabic ones
            // do, are not drawn over.
            const auto lines = share::scan_lines(font, lw - 0.8f * u, 0.36f * u);
            const float cap_top =
                share_r.y - 0.5f * u - static_cast<float>(lines.size()) * 0.45f * u;
            const float qtop = left.y + 3.3f * u;
            // The QR square gets what is left between the copy caption and the scan caption,
            // limited by the panel's width, and is dropped below 3u. With two caption lines, a
            // panel 10u high leaves 3.5u and shows it, while one 9u high leaves 2.5u and does not.
            const float side = std::min(lw - 0.8f * u, cap_top - 0.15f * u - qtop);
            if (side >= 3 * u) {
                const Rect q{left.x + (lw - side) / 2, qtop, side, side};
                share::qr(share::invite_link(web::game_site(), ctx.own_code), q);
                if (in.released && ui::inside(q, in.pointer) && !ui::BLOCKED) v.qr = true;
            }
            const ui::Plate p = ui::plate(share_r, ui::Style::Green, true, in);
            typeset::set_line(true, font, text::pick(SHARE), p.drawn.x + p.drawn.w / 2,
                              p.drawn.y + p.drawn.h / 2, 0.42f * p.drawn.h, p.label, 1,
                              p.drawn.w - p.drawn.h / 2);
            share::button(share::INVITE, share_r,
                          share::invite_text(web::game_site(), ctx.own_code), p.clicked);
            for (std::size_t i = 0; i < lines.size(); ++i)
                typeset::set_line(false, font, lines[i], left.x + lw / 2,
                                  cap_top + (static_cast<float>(i) + 0.5f) * 0.45f * u, 0.36f * u,
                                  ui::DIM, 1, lw - 0.8f * u);
        } else {
            screens::spinner(left.x + lw / 2, left.y + 1.9f * u, 0.4f * u, ctx.now);
        }
    }
    const Rect right = m.r({right_x, band.y, band.x + band.w - right_x, band.h});
    ui::panel(right, 0.5f * u, ctx.now);
    typeset::set_line(false, font, text::pick(FIND_BY_ID), right.x + right.w / 2,
                      right.y + 0.65f * u, 0.42f * u, ui::DIM, 1, right.w - u);
    const float find_w = std::min(0.32f * (right.w - u), 3.8f * u);
    // The panel's width is shared out as 0.5u, field, 0.3u, Find button, 0.5u. In a panel of 14.6u
    // the button is 3.8u wide and the field 9.5u.
    const float field_w = right.w - u - find_w - 0.3f * u;
    // right is already mirrored, so m.r(right) brings it back to unmirrored coordinates. The
    // offsets are added there, and the outer m.r mirrors the finished rectangle.
    const Rect field = m.r({m.r(right).x + 0.5f * u, right.y + 1.1f * u, field_w, 1.3f * u});
    screens::text_field(font, field, code_shown(v.code), text::pick(PLACEHOLDER), v.keyboard,
                        0.3f * u, 0.3f * u, ctx.now);
    const Rect find_r = m.r({m.r(right).x + 0.8f * u + field_w, field.y, find_w, 1.3f * u});
    if (labelled(font, find_r, ui::Style::Gold, v.code.size() == 6 && !searching(f, v.code),
                 text::pick(FIND), in))
        submit = true;

    // The keyboard opens from the field and closes on a release elsewhere.
    const Rect kb_area{0, kb_top, W, H - kb_top};
    // A release on Find does not count as elsewhere, nor does one in the strip the open keyboard
    // occupies. That strip spans the full width, so a miss between two keys does not close the
    // keyboard.
    if (in.released && !ui::BLOCKED) {
        if (ui::inside(field, in.pointer))
            v.keyboard = true;
        else if (!(v.keyboard && ui::inside(kb_area, in.pointer)) &&
                 !ui::inside(find_r, in.pointer))
            v.keyboard = false;
    }

    // The search answer.
    const float ay = right.y + 2.75f * u;
    // The answer shows only while it belongs to the code in the field. Editing the code hides it,
    // and typing the same code again brings it back.
    if (f.find && f.find->code == v.code) {
        if (std::holds_alternative<Find::NoSuch>(f.find->who)) {
            typeset::set_line(false, font, text::pick(NO_SUCH), right.x + right.w / 2,
                              ay + 0.4f * u, 0.44f * u, RED, 1, right.w - u);
        } else if (std::holds_alternative<Find::Searching>(f.find->who)) {
            screens::spinner(right.x + right.w / 2 + (m.on ? 2.5f : -2.5f) * u, ay + 0.4f * u,
                             0.25f * u, ctx.now);
            typeset::set_line(false, font, text::pick(SEARCHING), right.x + right.w / 2,
                              ay + 0.4f * u, 0.44f * u, ui::DIM, 1, right.w - u);
        } else {
            // std::get throws if who holds something else, so any further kind of answer needs its
            // own branch before this one.
            const auto& who = std::get<proto::Friend>(f.find->who);
            if (auto a = stranger({right.x + 0.3f * u, ay, right.w - 0.6f * u, 1.7f * u}, font, who,
                                  f.add_state(who, ctx.own_code), ctx.now, u, in))
                out = std::move(a);
        }
    }

    // Recent opponents.
    if (!v.keyboard) {
        typeset::set_line(false, font, text::pick(RECENT), right.x + right.w / 2,
                          right.y + 4.95f * u, 0.42f * u, ui::DIM, 1, right.w - u);
        const Rect area{right.x, right.y + 5.4f * u, right.w, std::max(right.h - 5.6f * u, u)};
        if (!f.recent) {
            screens::spinner(right.x + right.w / 2, area.y + 0.8f * u, 0.4f * u, ctx.now);
            typeset::set_line(false, font, text::pick(LOADING), right.x + right.w / 2,
                              area.y + 1.8f * u, 0.42f * u, ui::DIM, 1, right.w - u);
        } else if (f.recent->empty()) {
            typeset::set_line(false, font, text::pick(RECENT_EMPTY), right.x + right.w / 2,
                              area.y + u, 0.42f * u, ui::DIM, 1, right.w - u);
        } else {
            const float pitch = 1.7f * u;
            // Shares v.scroll and v.drag with the friends list, which is why screen sets the
            // offset to zero when a tab is chosen.
            const auto [taps, top_scroll] =
                scroll(v, area, f.recent->size(), pitch, ctx.wheel, u, in);
            device_clip(area);
            for (std::size_t i = 0; i < f.recent->size(); ++i) {
                const float y = area.y + static_cast<float>(i) * pitch - v.scroll;
                if (y + pitch < area.y || y > area.y + area.h) continue;
                const auto& who = (*f.recent)[i];
                // stranger also draws the card, so it runs for each visible row even during a
                // drag. Only its action is thrown away then.
                auto a = stranger(
                    {right.x + 0.3f * u, y + 0.06f * u, right.w - 0.6f * u, pitch - 0.12f * u},
                    font, who, f.add_state(who, ctx.own_code), ctx.now, u, in);
                if (a && taps) out = std::move(a);
            }
            draw::clip(std::nullopt);
            scrollbar(area, f.recent->size(), pitch, v.scroll, top_scroll, u);
        }
    }

    // The on-screen keyboard.
    if (v.keyboard) {
        // Built once, on the first frame that shows the keyboard, and reused afterwards.
        static const screens::KeyRows rows = code_rows();
        const screens::KeyGrid grid{kb_top, unit, key_h, g, 0.3f * u};
        if (const auto key = screens::keyboard_of(font, W, H, grid, rows, true, false, in)) {
            if (key->kind == screens::Key::Kind::Char) {
                const char32_t c = key->ch;
                type_code(v.code, std::u32string_view(&c, 1));
            } else if (key->kind == screens::Key::Kind::Back) {
                if (!v.code.empty()) v.code.pop_back();
            } else if (key->kind == screens::Key::Kind::Done) {
                // With fewer than six characters, Done just closes the keyboard, because the
                // length test below stops the search.
                v.keyboard = false;
                submit = true;
            }
        }
    }

    // The search starts with the sixth character, and again on Find or Enter.
    if (v.code.size() == 6 && (had_fewer || submit) && !searching(f, v.code)) {
        // Takes the place of any action set earlier in this frame. Closing the keyboard brings the
        // ID panel and the recent opponents back from the next frame.
        out = Act::FindFriend{v.code};
        v.keyboard = false;
    }
    return out;
}

} // namespace

// Appends the acceptable characters of typed to code and tells whether any were added. "k7q-2ml"
// gives K7Q2M1: letters are raised to capitals, the dash is dropped and L is read as 1. The order
// matters, since the look-alike tests know capitals only.
bool type_code(std::string& code, std::u32string_view typed) {
    bool changed = false;
    for (char32_t c : typed) {
        // Everything past ASCII is refused first, so the casts to char below lose nothing.
        if (c > 0x7F) continue;
        if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
        if (c == 'I' || c == 'L') c = '1';
        if (c == 'O') c = '0';
        if (ALPHABET.find(static_cast<char>(c)) == std::string_view::npos) continue;
        // A full code ignores further characters and does not shift or overwrite the ones it has.
        if (code.size() >= 6) continue;
        code.push_back(static_cast<char>(c));
        changed = true;
    }
    return changed;
}

// The dash is for display only and appears with the fourth character: K7Q stays as it is, K7Q2
// becomes K7Q-2. The stored code has no dash, so Backspace always removes a real character.
std::string code_shown(std::string_view code) {
    if (code.size() <= 3) return std::string(code);
    std::string out(code.substr(0, 3));
    out += '-';
    out += code.substr(3);
    return out;
}

// Removing a friend takes two taps on the same row within CONFIRM_WAIT. The first stores the id
// and time and returns nothing; the second returns the action. A tap on another friend moves the
// question to that one, and a late second tap counts as a first one because expiry is checked
// beforehand.
std::optional<Act> remove_tap(FriendsView& v, std::int64_t id, double now) {
    if (v.confirm && now - v.confirm->second > CONFIRM_WAIT) v.confirm.reset();
    if (v.confirm && v.confirm->first == id) {
        v.confirm.reset();
        return Act::Unfriend{id};
    }
    v.confirm = std::pair{id, now};
    return std::nullopt;
}

// Updates v.scroll from drag and wheel, and returns whether clicks in the area count as taps,
// along with the largest offset. With 10 rows of 68 in an area 400 high that offset is 280; it is
// zero when the rows fit.
std::pair<bool, float> scroll(FriendsView& v, const Rect& area, std::size_t rows, float row_h,
                              float wheel, float u, const ui::Input& in) {
    const bool inside = ui::inside(area, in.pointer);
    if (in.pressed && inside) v.drag = FriendsView::Drag{in.pointer.y, v.scroll};
    bool taps = true;
    if (v.drag) {
        // The offset is worked out from the press, not from the last frame: pressed at y 300 with
        // scroll 50, a pointer at 260 gives 90.
        if (in.down) v.scroll = v.drag->scroll - (in.pointer.y - v.drag->y);
        // Decided before the drag is cleared, so the frame of the release still knows how far the
        // pointer ended from the press. Beyond 0.3u it is no longer a tap.
        taps = std::abs(in.pointer.y - v.drag->y) <= 0.3f * u;
        if (!in.down) v.drag.reset();
    }
    v.scroll -= row_h * 2 * wheel;
    const float top = std::max(static_cast<float>(rows) * row_h - area.h, 0.0f);
    // std::clamp would let NaN through, and it would then stay in v.scroll from frame to frame.
    if (std::isnan(v.scroll)) v.scroll = 0;
    v.scroll = std::clamp(v.scroll, 0.0f, top);
    return {inside && taps, top};
}

// The card for a found player or a recent opponent. add_state picks the button: 0 the player
// themself, 1 already a friend, 2 request sent, 3 a spinner, anything else an Add button. Only
// that last one can return an action, which carries the player's code.
std::optional<Act> stranger(const Rect& area, const ui::Font& font, const proto::Friend& who,
                            std::uint8_t add_state, double now, float u, const ui::Input& in) {
    row_card(area, u);
    const float bw = std::min(0.34f * area.w, 3.8f * u), bh = 1.05f * u;
    // The button at the card's right end; in Arabic at its left end.
    const bool rtl = ui::arabic();
    const Rect b{rtl ? area.x + 0.25f * u : area.x + area.w - 0.25f * u - bw,
                 area.y + (area.h - bh) / 2, bw, bh};
    std::optional<Act> out;
    switch (add_state) {
    case 0: labelled(font, b, ui::Style::Glass, false, text::pick(THATS_YOU), in); break;
    case 1: labelled(font, b, ui::Style::Glass, false, text::pick(ALREADY), in); break;
    case 2: labelled(font, b, ui::Style::Glass, false, text::pick(SENT), in); break;
    case 3:
        ui::plate(b, ui::Style::Glass, false, in);
        screens::spinner(b.x + b.w / 2, b.y + b.h / 2, 0.3f * u, now);
        break;
    default:
        if (labelled(font, b, ui::Style::Green, true, text::pick(ADD_FRIEND), in))
            out = Act::AskFriend{who.code};
    }
    face(font, area, who, std::nullopt,
         who.code.empty() ? std::string() : proto::friend_code_show(who.code),
         rtl ? b.x + b.w : b.x, true, u);
    return out;
}

// Draws the whole screen for one frame. If several things happen at once, a single action leaves:
// Back beats the tab's content, which beats the change of tab.
std::optional<Act> screen(const ui::Font& font, const screens::Layout& l, FriendsView& v,
                          const Ctx& ctx, const ui::Input& in) {
    const float W = l.w, H = l.h, u = l.u;
    ui::scene(0, W, H, ctx.now, 0.3f);
    // The QR overlay replaces the rest of the screen. Returning here keeps the buttons and the
    // Escape handling below from acting while it is open.
    if (v.qr) {
        if (share::qr_overlay(font, l, ctx.own_code, in)) v.qr = false;
        return std::nullopt;
    }
    typeset::set_line(true, font, text::pick(TITLE), W / 2, 1.05f * u, 0.95f * u, ui::LIGHT, 1,
                      std::max(W - 11 * u, 4 * u));
    std::optional<Act> out;
    const screens::Mirror m = screens::Mirror::of(W);
    bool back = ui::icon_button(font, m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}), ui::Icon::Back,
                                text::pick(text::rows::BACK), ui::Style::Glass, true, false, in);
    // Escape works in two steps: it closes the on-screen keyboard if that is open, and otherwise
    // leaves the screen.
    if (input::key_pressed(input::Key::Escape)) {
        if (v.keyboard)
            v.keyboard = false;
        else
            back = true;
    }
    if (!ctx.signed_in || !ctx.state) {
        out = sign_in_panel(font, l, ctx, in);
        if (back) out = Act::Back{};
        return out;
    }
    const Friends& f = *ctx.state;
    coins_capsule(font, l, ctx.coins, ctx.lobby && ctx.lobby->counting, m);

    // Tabs.
    const float sw = std::min(18 * u, W - u);
    const Rect seg{(W - sw) / 2, 2.05f * u, sw, 1.3f * u};
    std::array<std::string_view, 4> labels{};
    for (std::size_t i = 0; i < 4; ++i) labels[i] = text::pick(TABS[i]);
    if (const auto chosen = ui::segmented_read(font, seg, labels, v.tab, in)) {
        v.tab = static_cast<std::uint8_t>(*chosen);
        // Marks the opening choice of tab as made, so a friends list arriving later cannot move a
        // player who has already picked a tab.
        v.loaded = true;
        v.keyboard = false;
        v.scroll = 0;
        if (v.tab == 3) out = Act::FriendsTab{};
    }
    if (!f.asks.empty()) {
        // The Requests segment's top right corner, mirrored in Arabic.
        ui::count_badge(font, m.x(seg.x + 3 * (sw / 4)), seg.y, f.asks.size(), 0.32f * u);
    }
    // Runs once, when the list first arrives. A player with no friends and no requests is taken
    // from the first tab to Add, with the same action that choosing that tab returns.
    if (!v.loaded && f.list) {
        v.loaded = true;
        if (v.tab == 0 && f.list->empty() && f.asks.empty()) {
            v.tab = 3;
            out = Act::FriendsTab{};
        }
    }

    std::optional<Act> content =
        v.tab == 3 ? add_tab(font, l, v, ctx, in) : list_tab(font, l, v, ctx, in);
    if (content) out = std::move(content);
    if (back) out = Act::Back{};
    (void)H;
    return out;
}

// Builds fixed data for a named scene: "asks", "ready", "called", "add" or "add_kb". Any other
// name gives the plain friends list with one waiting request.
std::pair<Friends, FriendsView> sample(std::string_view scene, double now) {
    const auto player = [](std::int64_t i, std::string nick, std::string flag, std::int32_t rating,
                           std::uint64_t xp, std::optional<std::uint8_t> ring, bool online,
                           bool playing) {
        proto::Friend p;
        p.id = i;
        p.nick = std::move(nick);
        p.flag = std::move(flag);
        p.rating = rating;
        p.xp = xp;
        p.ring = ring;
        p.online = online;
        p.playing = playing;
        // Makes a distinct code from the id: seven times the id, padded to three digits, with each
        // 0 turned into Q. Id 1 gives K7MQQ7 and id 10 gives K7MQ7Q. Ids above 142 would make four
        // digits and a code of seven characters.
        std::string digits = std::to_string(7 * i);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        for (char& c : digits)
            if (c == '0') c = 'Q';
        p.code = "K7M" + digits;
        return p;
    };
    Friends f;
    f.list = std::vector<proto::Friend>{
        player(1, "Marta_K", "es", 1612, 2600, 4, true, false),
        player(2, "Ilya", "ua", 1540, 900, std::nullopt, true, true),
        player(3, "Sun Wei", "cn", 1498, 420, 11, false, false),
        player(4, "Chloé", "fr", 1475, 130, std::nullopt, false, false),
    };
    f.asks = {player(5, "Omar", "eg", 1530, 1500, std::nullopt, true, false)};
    // Minus infinity makes the time passed since these moments endless, so no wait counted from
    // them can still be running.
    f.last_send = -std::numeric_limits<double>::infinity();
    f.last_list = -std::numeric_limits<double>::infinity();
    f.open = true;
    FriendsView v;
    v.loaded = true;
    if (scene == "asks") v.tab = 2;
    if (scene == "ready") {
        Call c;
        // State 1 on a call to friend 1 makes that row show Starting, with Invite disabled in the
        // other rows.
        c.state = 1;
        c.nick = "Marta_K";
        c.id = 1;
        c.since = now - 5;
        c.state_at = now;
        c.table = 1;
        f.outgoing = c;
    }
    if (scene == "called") {
        Call c;
        c.nick = "Marta_K";
        c.id = 1;
        c.since = now;
        c.table = 1;
        f.incoming = c;
    }
    if (scene == "add" || scene == "add_kb") {
        v.tab = 3;
        const proto::Friend found = player(8, "Ada", "gb", 1566, 3100, 2, true, false);
        // "add" types the whole code, so the answer below matches and is shown. "add_kb" stops
        // after K7MQ, which leaves the answer hidden and the keyboard open.
        v.code = scene == "add" ? found.code : found.code.substr(0, 4);
        v.keyboard = scene == "add_kb";
        f.find = Find{found.code, found, now};
        f.recent = std::vector<proto::Friend>{
            player(9, "Pablo", "ar", 1507, 700, std::nullopt, false, false),
            player(10, "Lena", "de", 1583, 2400, 1, true, false),
            player(11, "Kenji", "jp", 1544, 1100, std::nullopt, false, false),
            player(12, "Zoe", "ca", 1520, 260, std::nullopt, true, false),
        };
        // A code depends on the id alone, so this blank player yields the same code as recent
        // opponent 10 above.
        f.sent.push_back(player(10, "", "", 0, 0, std::nullopt, false, false).code);
    }
    return {std::move(f), std::move(v)};
}

} // namespace pool_client::friends
