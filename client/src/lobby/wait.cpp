/*
 * Draws one of four waiting pictures, chosen by the variant in the view, above a shared Cancel
 * button. The screen keeps no state: each call resets `out` to None, paints the frame and changes
 * `out` only if the player cancels. The two text helpers build the queue caption and the
 * spread-out game code that the matching pictures show.
 */
#include "client/src/lobby/wait.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/ladder.h"
#include "core/src/utf8.h"
#include "core/src/venue.h"
#include "platform/src/window.h"

#include <algorithm>

namespace pool_client::screens {

namespace {

constexpr text::Row CONNECTING = {"Подключаюсь к серверу…", "Connecting to the server…",
                                  "正在连接服务器…",        "Conectando con el servidor…",
                                  "Connexion au serveur…",  "جار الاتصال بالخادم…"};
constexpr text::Row RETURNING = {"Возвращаемся в партию…", "Returning to your game…",
                                 "正在返回对局…",          "Volviendo a la partida…",
                                 "Retour dans la partie…", "جار العودة إلى المباراة…"};
constexpr text::Row CODE_TITLE = {"Ждём соперника. Код партии:",
                                  "Waiting for an opponent. Game code:",
                                  "等待对手。对局代码：",
                                  "Esperando rival. Código de partida:",
                                  "En attente d'un adversaire. Code :",
                                  "في انتظار الخصم. رمز المباراة:"};
constexpr text::Row LOOKING = {
    "Ищем соперника…", "Looking for an opponent…",   "正在寻找对手…",
    "Buscando rival…", "Recherche d'un adversaire…", "جار البحث عن خصم…"};
constexpr text::Row TABLE_POT = {"«{}» · Банк {}", "{} · Pot {}",      "{} · 奖池 {}",
                                 "{} · Bote {}",   "{} · Cagnotte {}", "{} · الجائزة {}"};
constexpr const text::Row& CUP = text::rows::CUP;
constexpr const text::Row& CANCEL = text::rows::CANCEL;

using ui::GOLD;

} // namespace

// Table numbers fall into three ranges. Below 30 the number indexes the stakes directly and the
// pot is both players' stakes, so a stake of 50 shows 100. From 30 to 64 it is a cup, and above 64
// the hall's heading stands alone.
std::string wait_caption(std::uint8_t table) {
    if (table < 30) {
        const std::string pot = ui::coins_text(2 * pool_core::ladder::STAKES[table]);
        return text::fill(text::pick(TABLE_POT), {text::TOURS[table](), pot});
    }
    const std::string head = text::hall_head(table);
    // Must come before the fee lookup, which is meant for cups only. There five fees repeat every
    // five tables: table 37 uses index 2, and the prize shown is three times that fee.
    if (table > 64) return head;
    const std::string prize = ui::coins_text(3 * pool_core::venue::FEES[(table - 30) % 5]);
    const std::string cup = text::fill(text::pick(CUP), {prize});
    return text::fill("{} · {}", {head, cup});
}

// Works on decoded characters, not bytes, so a multi-byte character is never split. "AB12" becomes
// "A B 1 2" and an empty code stays empty. The space goes before each character but the first, so
// no trailing space pushes the centred text aside.
std::string spaced_code(std::string_view code) {
    std::string out;
    for (char32_t c : pool_core::utf8::decode(code)) {
        if (!out.empty()) out += ' ';
        pool_core::utf8::append(out, c);
    }
    return out;
}

void wait_screen(Act& out, const ui::Font& font, const Layout& layout, const WaitView& view,
                 double now, const ui::Input& in) {
    out = Act::None{};
    const float w = layout.w, h = layout.h, u = layout.u;
    // Enlarges the content up to 1.5 times where the height allows. The first ratio fits 1.8 U
    // between the queue title at 0.5 h and Cancel at 0.74 h, the second fits 6.25 U between the
    // code title at 0.2 h and Cancel. The tighter one wins: a height of 16 u gives about 1.33. It
    // never drops below 1, so short windows keep the plain unit.
    const float U = u * std::clamp(std::min((0.24f * h - 0.3f * u) / (1.8f * u),
                                            (0.54f * h - 0.3f * u) / (6.25f * u)),
                                   1.0f, 1.5f);
    ui::scene(0, w, h, now, 0.5f);
    const float p = std::min(8 * U, 0.86f * w);

    // Both states share one picture and differ only in the caption.
    if (std::holds_alternative<WaitView::Connecting>(view.state) ||
        std::holds_alternative<WaitView::Returning>(view.state)) {
        spinner(w / 2, 0.3f * h, 1.3f * U, now);
        const bool back = std::holds_alternative<WaitView::Returning>(view.state);
        typeset::set_line(true, font, text::pick(back ? RETURNING : CONNECTING), w / 2, 0.52f * h,
                          0.7f * U, ui::LIGHT, 1, 0.9f * w);
    } else if (const auto* c = std::get_if<WaitView::Code>(&view.state)) {
        typeset::set_line(false, font, text::pick(CODE_TITLE), w / 2, 0.2f * h, 0.65f * U, ui::DIM,
                          1, 0.9f * w);
        const ui::Rect box{(w - p) / 2, 0.2f * h + 0.8f * U, p, 3 * U};
        ui::panel(box, 0.5f * U, now);
        ui::rrect_line(box, 0.5f * U, 2, {1.0f, 0.77f, 0.24f, 0.6f});
        typeset::set_line(true, font, spaced_code(c->code), w / 2, box.y + box.h / 2, 2 * U, GOLD,
                          1, 0.9f * p);
        spinner(w / 2, box.y + box.h + 1.6f * U, 0.7f * U, now);
    } else if (const auto* q = std::get_if<WaitView::Queued>(&view.state)) {
        spinner(w / 2, 0.3f * h, 1.3f * U, now);
        typeset::set_line(true, font, text::pick(LOOKING), w / 2, 0.5f * h, 0.75f * U, ui::LIGHT, 1,
                          0.9f * w);
        const ui::Rect card{(w - p) / 2, 0.5f * h + 0.8f * U, p, U};
        ui::shadow(card, 0.5f * U, std::max(0.1f * U, 2.0f));
        ui::rrect(card, 0.5f * U, {0.078f, 0.118f, 0.290f, 0.9f}, {0.031f, 0.047f, 0.149f, 0.94f});
        ui::rrect_line(card, 0.5f * U, 1.5f, {0.33f, 0.6f, 1.0f, 0.45f});
        // Arabic mirrors the row: the coin moves to the right edge and the caption is anchored to
        // the right beside it. The width limit leaves 0.98 U on the coin's side and 0.17 U on the
        // other.
        const bool rtl = ui::arabic();
        const float cy = card.y + card.h / 2;
        ui::coin(rtl ? card.x + card.w - 0.52f * U : card.x + 0.52f * U, cy, 0.34f * U, 1, 1);
        typeset::set_line(true, font, wait_caption(q->table),
                          rtl ? card.x + card.w - 0.98f * U : card.x + 0.98f * U, cy, 0.58f * U,
                          GOLD, rtl ? 2 : 0, p - 1.15f * U);
    }

    const float cw = std::min(6 * U, 0.8f * w);
    const ui::Rect cancel{(w - cw) / 2, 0.74f * h, cw, 1.2f * U};
    // The button must stay the left operand: it draws as well as tests, and with Escape first the
    // short circuit would skip drawing it on the frame of the key press.
    if (ui::button(font, text::pick(CANCEL), cancel, ui::Style::Glass, true, in) ||
        pool_platform::input::key_pressed(pool_platform::input::Key::Escape))
        out = Act::CancelSearch{};
}

} // namespace pool_client::screens
