/*
 * Runs the in-match chat: the button, the message bubbles, the panel of stickers and phrases, and
 * the typing overlay with its on-screen keyboard. frame() is the entry point: it drops expired
 * items, draws the bubbles and button, then shows either the typing overlay or the panel, and
 * returns the messages to send. All lasting state is in Chat; `typing` has effect only while
 * `open` is set, and `say_until` and `sticker_until` hold back the next send. ui::BLOCKED stops
 * the widgets from reacting while they are still drawn.
 */
#include "client/src/social/chat.h"

#include <algorithm>
#include <cmath>

#include "client/src/kit/parts.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/social/stickers.h"
#include "client/src/table/hud.h"
#include "client/src/table/view.h"
#include "core/src/proto_text.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::chat {

namespace {

namespace pd = pool_platform::draw;
using pool_core::proto::ToServer;
using pool_platform::Color;
using pool_platform::Vec2;
using Key = pool_platform::input::Key;
using Msgs = std::vector<ToServer>;

constexpr text::Row TITLE = {"Чат", "Chat", "聊天", "Chat", "Chat", "الدردشة"};
constexpr text::Row MUTED = {"Соперник без звука", "Opponent muted",  "已屏蔽对手",
                             "Rival silenciado",   "Adversaire muet", "الخصم مكتوم"};
constexpr text::Row WRITE = {"Написать", "Write", "输入", "Escribir", "Écrire", "اكتب"};
constexpr text::Row MUTE = {"Заглушить соперника", "Mute opponent", "屏蔽对手",
                            "Silenciar al rival",  "Rendre muet",   "كتم الخصم"};
constexpr text::Row UNMUTE = {"Включить соперника", "Unmute opponent", "取消屏蔽",
                              "Quitar silencio",    "Rétablir le son", "إلغاء كتم الخصم"};
constexpr text::Row REPORT = {"Пожаловаться", "Report", "举报", "Denunciar", "Signaler", "إبلاغ"};
constexpr text::Row REPORTED = {"Жалоба отправлена", "Report sent",        "举报已发送",
                                "Denuncia enviada",  "Signalement envoyé", "تم إرسال البلاغ"};
constexpr text::Row YOUR_MESSAGE = {"Ваше сообщение", "Your message",  "你的消息",
                                    "Tu mensaje",     "Votre message", "رسالتك"};
constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr text::Row SEND = {"Отправить", "Send", "发送", "Enviar", "Envoyer", "إرسال"};

using ui::GOLD;
constexpr Color GREY_BLUE = {0.62f, 0.68f, 0.84f, 1};
using ui::RED;
constexpr Color NEAR_WHITE = {0.96f, 0.965f, 1, 1};

// Scales the colour's own alpha, so a translucent colour keeps its proportion while it fades.
Color fade(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Tells typing() which keys use up the one-shot shift. Setting bit 0x20 folds A to Z onto a to z,
// so one range test covers both cases.
bool letter(char32_t c) {
    // An ASCII letter, or alphabetic from U+00AA on.
    return (c < 0x80 && (c | 0x20) >= U'a' && (c | 0x20) <= U'z') ||
           (c >= 0xAA && pool_core::ucd::is_alphanumeric(c));
}

// Removes one whole UTF-8 code point: continuation bytes have the form 10xxxxxx, and the loop
// stops after removing a byte that isn't one. For C3 A9 it drops A9, goes on, drops C3 and stops.
// An empty string is left alone.
void pop_char(std::string& s) {
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80) break;
    }
}

// Measures the visual form of the text rather than the stored one, so that bubble widths and the
// caret fit what appears on screen.
float line_width(const pool_platform::text::Font& font, std::string_view s, std::uint16_t px) {
    return typeset::measure(false, font, typeset::visual(s).view(), px).width;
}

// The send rule shared by Enter, Send and Done.
void send_typed(Chat& c, double now, Msgs& out) {
    // During the wait nothing changes: the text stays and the overlay remains open.
    if (c.say_until > now) return;
    // Text that chat_clean rejects also stays in place for editing.
    std::optional<std::string> clean = pool_core::proto::chat_clean(c.typed);
    if (!clean) return;
    c.say_until = now + SAY_WAIT_S;
    // The line as typed moves to last_sent and leaves `typed` empty, while the cleaned form is
    // what goes out.
    c.last_sent = std::exchange(c.typed, std::string());
    // A closed chat is how typing() learns that the line was really sent.
    c.open = false;
    c.typing = false;
    out.push_back(ToServer::Say{std::move(*clean)});
}

void backspace(Chat& c) {
    pop_char(c.typed);
    // Emptying the line turns shift on again, so the next message starts with a capital.
    if (c.typed.empty()) c.shift = true;
}

// True when this frame's release opened the panel.
bool button(Chat& c, const Rect& r, const ui::Input& in) {
    // The drawing is designed for a height of 44, and s scales its details to the real rectangle.
    const float s = r.h / 44, cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const ui::Touch t = ui::touch(r, true, in);
    const float shade = c.open ? 0.0196f : t.hover ? 0.12f : 0.06f;
    ui::rrect(r, 14 * s, {1, 1, 1, shade}, {1, 1, 1, shade});
    ui::rrect({cx - 12 * s, cy - 8.5f * s, 24 * s, 17 * s}, 6 * s, {1, 1, 1, 0.85f},
              {1, 1, 1, 0.85f});
    for (const float dx : {-5.0f, 0.0f, 5.0f})
        ui::dot(cx + dx * s, cy, 1.5f * s, {0.1f, 0.16f, 0.36f, 1});
    // A slash across the button shows that the opponent is muted.
    if (c.muted) {
        pd::line(cx - 0.285f * r.h, cy + 0.255f * r.h, cx + 0.285f * r.h, cy - 0.255f * r.h,
                 std::max(0.06f * r.h, 2.0f), RED);
    }
    if (c.unread) {
        const float bx = r.x + 0.86f * r.w, by = r.y + 0.16f * r.h;
        ui::dot(bx, by, 0.17f * r.h, {1, 1, 1, 1});
        ui::dot(bx, by, 0.13f * r.h, RED);
    }
    // Placed after the drawing, so a blocked button still shows but neither arms nor opens.
    if (ui::BLOCKED) return false;
    // A click has to begin and end on the button: the press arms it and the release opens the
    // panel. Pressing elsewhere and sliding onto the button therefore does nothing.
    if (in.pressed) c.armed = ui::inside(r, in.pointer) && !c.open;
    if (!c.open && c.armed && in.released && ui::inside(r, in.pointer)) {
        c.armed = false;
        c.open = true;
        c.typing = false;
        c.unread = false;
        sound::emit_in(sound::Sfx::Click, 0);
        return true;
    }
    return false;
}

void bubble(Bubble& b, const pool_platform::text::Font& font, const view::Layout& l, std::uint8_t s,
            std::uint8_t own, bool pots, double now) {
    const float u = l.font, W = l.size.x, L = l.area_left;
    // Full strength until the last 0.4 of the bubble's time, then a linear fade: with 0.1 left,
    // alpha is 0.25.
    const float a = std::clamp(float((b.until - now) / 0.4), 0.0f, 1.0f);
    // Written as a negated test so that a NaN alpha is also rejected.
    if (!(a > 0)) return;
    // The bubble stays in its own half of the window, 0.4u short of the middle, within limits of
    // 4u and 12u.
    const float maxw = std::clamp(W / 2 - L - 0.4f * u, 4 * u, 12 * u);
    const float size = std::max(0.44f * u, 6.0f);
    // A sticker uses this 2.6u square as it is; text replaces both values below.
    float width = 2.6f * u, height = 2.6f * u;
    if (!b.sticker) {
        const std::uint16_t px = typeset::pixel_size(size);
        const float wrap_w = maxw - u;
        // Wrapped once per bubble: again only when the window changed size.
        if (b.wrapped_width != wrap_w || b.wrapped_px != px) {
            b.lines = typeset::wrap(b.text, wrap_w, false, font, px);
            // Text beyond five lines is dropped, which bounds the bubble's height.
            if (b.lines.size() > 5) b.lines.resize(5);
            b.widest = 0;
            for (const std::string& line : b.lines)
                b.widest = std::max(b.widest, line_width(font, line, px));
            // These two values are the key of the cached wrapping. Code that changes the text of
            // an existing bubble must also make them differ, or the old lines stay.
            b.wrapped_width = wrap_w;
            b.wrapped_px = px;
        }
        // Adds 0.5u of padding on either side of the widest line.
        width = std::clamp(b.widest + u, 2.6f * u, maxw);
        // 0.58u per line plus 0.3u above and below: two lines give 1.16u + 0.6u = 1.76u.
        height = 0.58f * u * float(b.lines.size()) + 0.6f * u;
    }
    // With pots shown, seat 0's bubble starts 1.6u lower.
    const float top = l.hud_below + 0.3f * u + (s == 0 && pots ? 1.6f * u : 0.0f);
    // Under the sender's card, on the right for seat 0 on the mirrored plate.
    const bool left = hud::card_left(s);
    const float x = left ? L : W - L - width;
    const Color edge = s == own ? fade(GOLD, a) : Color{1, 1, 1, 0.5f * a};
    const Rect r{x, top, width, height};
    ui::shadow(r, 0.4f * u, 0.2f * u);
    ui::rrect(r, 0.4f * u, {0.1f, 0.13f, 0.26f, 0.94f * a}, {0.05f, 0.07f, 0.16f, 0.94f * a});
    ui::rrect_line(r, 0.4f * u, 1.6f, edge);
    // The pointer sits 0.9u in from the bubble's outer edge and rises 0.35u above its top, towards
    // the card.
    const float t = left ? L + 0.9f * u : x + width - 0.9f * u;
    pd::triangle({t - 0.3f * u, top + 1}, {t + 0.3f * u, top + 1}, {t, top - 0.35f * u}, edge);
    if (b.sticker) {
        stickers::draw(*b.sticker, x + width / 2, top + height / 2, 1.04f * u, a);
        return;
    }
    const bool rtl = ui::arabic();
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
        typeset::set_line(false, font, b.lines[i], rtl ? x + width - 0.5f * u : x + 0.5f * u,
                          top + 0.3f * u + (float(i) + 0.5f) * 0.58f * u, size, fade(NEAR_WHITE, a),
                          rtl ? 2 : 0, width - u);
    }
}

// A plate with its label centred, as the panel's buttons look.
bool labelled(const pool_platform::text::Font& font, const Rect& r, ui::Style style, bool enabled,
              std::string_view label, const ui::Input& in) {
    const ui::Plate p = ui::plate(r, style, enabled, in);
    const Rect& d = p.drawn;
    typeset::set_line(false, font, label, d.x + d.w / 2, d.y + d.h / 2, 0.42f * d.h, p.label, 1,
                      d.w - 0.5f * d.h);
    return p.clicked;
}

// Sending a sticker or phrase, closing, or starting to type returns at once, so one call can't
// also trigger a later control. Mute and report leave the panel open.
void panel(Chat& c, const pool_platform::text::Font& font, const view::Layout& l,
           const ui::Input& in, double now, Msgs& out) {
    const float u = l.font, W = l.size.x, H = l.size.y;
    const PanelGeo g = panel_geo(l, c.stickers_only);
    pd::rect({0, 0, W, H}, {0, 0, 0, 0.55f});
    ui::shadow(g.panel, 0.6f * u, 0.3f * u);
    ui::rrect(g.panel, 0.6f * u, {0.09f, 0.11f, 0.2f, 0.98f}, {0.04f, 0.05f, 0.1f, 0.98f});
    ui::rrect_line(g.panel, 0.6f * u, 1.5f, {1, 1, 1, 0.14f});
    const float title_y = g.close.y + g.close.h / 2;
    // In Arabic the panel is mirrored: title on the right, close on the left.
    const bool rtl = ui::arabic();
    const float title_x = rtl ? g.panel.x + g.panel.w - 0.6f * u : g.panel.x + 0.6f * u;
    typeset::set_line(true, font, text::pick(TITLE), title_x, title_y, 0.72f * u, GOLD, rtl ? 2 : 0,
                      8 * u);
    if (c.muted) {
        const float mx = rtl ? g.close.x + g.close.w + 0.3f * u : g.close.x - 0.3f * u;
        typeset::set_line(false, font, text::pick(MUTED), mx, title_y, 0.4f * u, GREY_BLUE,
                          rtl ? 0 : 2, g.panel.w - 11 * u);
    }
    const bool live = !ui::BLOCKED;
    // Escape is read from the platform directly, not through a widget, so the block has to be
    // tested here.
    if (labelled(font, g.close, ui::Style::Glass, true, "×", in) ||
        (live && pool_platform::input::key_pressed(Key::Escape))) {
        c.open = false;
        c.typing = false;
        return;
    }
    // Stickers have their own wait, separate from the one shared by phrases and typed text.
    const bool sticker_ready = c.sticker_until <= now;
    for (std::uint8_t i = 0; i < 8; ++i) {
        const Rect& cell = g.stickers[i];
        // The cells aren't ui::plate buttons, so the block and the wait are both folded into
        // hover, which in turn gates the release below.
        const bool hover = live && sticker_ready && ui::inside(cell, in.pointer);
        ui::rrect(cell, 0.3f * u, {1, 1, 1, hover ? 0.2f : 0.09f}, {1, 1, 1, 0.04f});
        ui::rrect_line(cell, 0.3f * u, 1.2f, hover ? fade(GOLD, 0.8f) : Color{1, 1, 1, 0.16f});
        stickers::draw(i, cell.x + cell.w / 2, cell.y + cell.h / 2, 0.36f * cell.w,
                       sticker_ready ? 1.0f : 0.35f);
        if (hover && in.released) {
            sound::emit_in(sound::Sfx::Click, 0);
            c.sticker_until = now + STICKER_WAIT_S;
            c.open = false;
            c.typing = false;
            out.push_back(ToServer::Sticker{i});
            return;
        }
    }
    const bool say_ready = c.say_until <= now;
    for (std::size_t i = 0; i < g.phrases.size(); ++i) {
        // labelled() comes first because it also draws the button; testing say_ready before it
        // would make the phrases vanish during the wait.
        if (!labelled(font, g.phrases[i], ui::Style::Glass, say_ready, PHRASES[i], in) ||
            !say_ready)
            continue;
        // Phrases pass through the same cleaning and wait as typed text, but a half-written
        // message in `typed` is left untouched.
        if (std::optional<std::string> clean = pool_core::proto::chat_clean(PHRASES[i])) {
            c.say_until = now + SAY_WAIT_S;
            c.last_sent = *clean;
            c.open = false;
            c.typing = false;
            out.push_back(ToServer::Say{std::move(*clean)});
            return;
        }
    }
    // The stickers-only layout has no write button, so typing can't be started from it.
    if (g.write) {
        // During the wait the label becomes the time left and the button is disabled.
        const std::string label =
            say_ready ? std::string(text::pick(WRITE)) : countdown(c.say_until, now);
        if (labelled(font, *g.write, ui::Style::Gold, say_ready, label, in)) {
            // `open` stays set, so the next call to frame() shows the typing overlay in place of
            // the panel.
            c.typing = true;
            c.shift = c.typed.empty();
            c.notice.reset();
            return;
        }
    }
    if (labelled(font, g.mute, c.muted ? ui::Style::Green : ui::Style::Glass, true,
                 text::pick(c.muted ? UNMUTE : MUTE), in)) {
        // The flag flips first, so the message carries the new state.
        c.muted = !c.muted;
        out.push_back(ToServer::Mute{c.muted});
    }
    if (labelled(font, g.report, ui::Style::Glass, !c.reported,
                 text::pick(c.reported ? REPORTED : REPORT), in)) {
        // Disables the button from the next draw on, so one report is sent while the flag is set.
        c.reported = true;
        out.push_back(ToServer::Report{});
    }
    // Comes after the controls. On the call that opened the panel `live` is false, so that same
    // release doesn't close it again.
    if (live && in.released && !ui::inside(g.panel, in.pointer)) {
        c.open = false;
        c.typing = false;
    }
}

void typing(Chat& c, const pool_platform::text::Font& font, const view::Layout& l,
            const ui::Input& in, double now, Msgs& out) {
    namespace pi = pool_platform::input;
    const bool live = !ui::BLOCKED;
    if (live) {
        // Every key of the frame in order; a sent line or Escape ends the typing.
        for (const pi::Stroke& s : pi::strokes()) {
            // A stroke that carries a character is text; the named keys are looked at only when it
            // carries none.
            if (s.ch != 0) {
                c.type_char(s.ch);
            } else if (s.key == Key::Backspace) {
                backspace(c);
            } else if (s.key == Key::Enter) {
                send_typed(c, now, out);
                // Still open means that the line was refused, and typing goes on. After a
                // successful send the remaining strokes are dropped with the overlay.
                if (!c.open) return;
            } else if (s.key == Key::Escape) {
                // Escape leaves just the typing; `open` is untouched, so the panel comes back.
                c.typing = false;
                return;
            }
        }
    }
    const float u = l.font, W = l.size.x, H = l.size.y;
    pd::rect({0, 0, W, H}, {0, 0, 0, 0.62f});
    const float bw = std::min(W - 1.6f * u, 26 * u);
    const Rect box{(W - bw) / 2, 2.6f * u, bw, 2.5f * u};
    ui::rrect(box, 0.4f * u, {0.09f, 0.11f, 0.2f, 1}, {0.04f, 0.05f, 0.1f, 1});
    ui::rrect_line(box, 0.4f * u, 2, GOLD);
    const std::uint16_t px = typeset::pixel_size(0.5f * u);
    // In Arabic lines start at the right edge and the caret sits at their left end.
    const bool rtl = ui::arabic();
    const float start = rtl ? box.x + bw - 0.45f * u : box.x + 0.45f * u;
    const std::uint8_t align = rtl ? 2 : 0;
    float caret_x = start;
    std::size_t k = 0;
    if (c.typed.empty()) {
        typeset::set_line(false, font, text::pick(YOUR_MESSAGE), start, box.y + 0.2f * u + 0.3f * u,
                          0.46f * u, GREY_BLUE, align, bw - 0.9f * u);
    } else {
        std::vector<std::string> lines = typeset::wrap(c.typed, bw - 0.9f * u, false, font, px);
        // Keeps the last three lines, so the end of the text, where the caret stands, stays
        // visible.
        if (lines.size() > 3) lines.erase(lines.begin(), lines.end() - 3);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            typeset::set_line(false, font, lines[i], start,
                              box.y + 0.2f * u + (float(i) + 0.5f) * 0.6f * u, 0.5f * u, NEAR_WHITE,
                              align, bw - 0.9f * u);
        }
        k = lines.size() - 1;
        // The width is capped at the text area, so an overlong last line can't push the caret out
        // of the box. In Arabic the caret moves left from the right edge by the same amount.
        const float end = std::min(line_width(font, lines.back(), px), bw - 0.9f * u);
        caret_x += rtl ? -end : end;
    }
    if (screens::caret_on(now)) {
        const float y = box.y + 0.2f * u + float(k) * 0.6f * u;
        const float x = rtl ? caret_x - 2 : caret_x + 2;
        pd::line(x, y + 0.08f * u, x, y + 0.52f * u, 2, GOLD);
    }
    const std::string count =
        text::fill("{}/{}", {std::to_string(chars(c.typed)), std::to_string(MAX_TYPED)});
    typeset::set_line(false, font, count, rtl ? box.x + 0.4f * u : box.x + bw - 0.4f * u,
                      box.y + box.h - 0.35f * u, 0.34f * u, GREY_BLUE, rtl ? 0 : 2, 2 * u);
    const float bh = 1.1f * u, bwid = std::min(7.5f * u, bw / 2 - 0.2f * u);
    const float by = box.y + box.h + 0.3f * u;
    // Cancel sits on the side where reading starts, and the two buttons trade places in Arabic.
    const float cancel_x = rtl ? box.x + bw - bwid : box.x,
                send_x = rtl ? box.x : box.x + bw - bwid;
    if (labelled(font, {cancel_x, by, bwid, bh}, ui::Style::Glass, true, text::pick(CANCEL), in)) {
        c.typing = false;
        return;
    }
    // The same two tests as in send_typed, so the button is enabled exactly when a send would go
    // through.
    const bool sendable = c.say_until <= now && pool_core::proto::chat_clean(c.typed);
    if (labelled(font, {send_x, by, bwid, bh}, ui::Style::Gold, sendable, text::pick(SEND), in)) {
        send_typed(c, now, out);
        if (!c.open) return;
    }
    if (c.notice) {
        typeset::set_line(false, font, c.notice->first, W / 2, by + bh + 0.7f * u, 0.4f * u, RED, 1,
                          bw);
    }
    // The keyboard is drawn even while blocked; its result is then discarded by the check below.
    const std::optional<screens::Key> key =
        screens::keyboard_chat(font, W, H, key_grid(l), c.latin, c.shift, in);
    if (!key || !live) return;
    using Kind = screens::Key::Kind;
    switch (key->kind) {
    case Kind::Char: {
        // Uppercasing may yield more than one character, hence a string and a loop.
        const std::u32string chs = c.shift ? ui::upper(key->ch) : std::u32string(1, key->ch);
        bool appended = false;
        // type_char must stay on the left of ||: the other way round, the first accepted character
        // would stop the rest from being typed.
        for (const char32_t ch : chs) appended = c.type_char(ch) || appended;
        // Shift lasts for one accepted letter. Digits and punctuation leave it on, and so does a
        // character that type_char refuses.
        if (appended && letter(key->ch)) c.shift = false;
        break;
    }
    case Kind::Back: backspace(c); break;
    case Kind::Shift: c.shift = !c.shift; break;
    case Kind::Switch: c.latin = !c.latin; break;
    case Kind::Space:
        // The space key adds no leading or double spaces and needs room for one more character
        // under MAX_TYPED.
        if (chars(c.typed) <= MAX_TYPED - 1 && !c.typed.empty() && c.typed.back() != ' ')
            c.typed += ' ';
        break;
    case Kind::Done: send_typed(c, now, out); break;
    }
}

} // namespace

screens::KeyGrid key_grid(const view::Layout& l) {
    const float u = l.font, W = l.size.x, H = l.size.y, g = 0.14f * u;
    // Twelve keys and eleven gaps fit into the window width less u, and a key is never wider than
    // 2.3u.
    const float kw = std::min((W - u - 11 * g) / 12, 2.3f * u);
    // Five rows, four gaps and 0.6u of margin fit into 45% of the window height, with a cap of
    // 1.2u per key. The first value returned is the top edge that makes this block end at the
    // bottom of the window.
    const float kh = std::min((0.45f * H - 0.6f * u - 4 * g) / 5, 1.2f * u);
    return {H - (5 * kh + 4 * g + 0.6f * u), kw, kh, g, 0.3f * u};
}

// Takes the size and height of the third top button and stands 52 layout units to the right of it.
Rect button_rect(const view::Layout& l) {
    const Rect& menu = l.top_buttons[2];
    return {menu.x + 52 * l.unit, menu.y, menu.w, menu.h};
}

PanelGeo panel_geo(const view::Layout& l, bool stickers_only) {
    const float u = l.font, W = l.size.x, H = l.size.y;
    const float rows = stickers_only ? 1.0f : 3.0f;
    const float pw = std::min(W - u, 24 * u), cw = pw - 1.2f * u;
    // Everything in the panel's height except the two sticker rows: 4.9u with one button row and
    // 8.1u with three. It must match the row steps below: the last row ends at 7.5u plus the
    // stickers, which leaves a 0.6u bottom margin.
    const float ph0 = 1.2f * u * rows + 2.5f * u + 0.4f * u * (rows + 2);
    // The sticker cell is the largest square that fits four across with three 0.4u gaps, is at
    // most 3.4u, and lets two rows fit the free height.
    const float c = std::min({(cw - 1.2f * u) / 4, 3.4f * u, (H - 2.2f * u - 0.6f * u - ph0) / 2});
    const float ph = ph0 + 2 * c;
    const float px = (W - pw) / 2;
    // Centres the panel in the free height below 2.5u; when nothing is left over, max pins it
    // there instead of moving it up.
    const float py = 2.2f * u + 0.3f * u + std::max(H - 2.2f * u - 0.6f * u - ph, 0.0f) / 2;
    PanelGeo g;
    g.panel = {px, py, pw, ph};
    g.close = {px + pw - 0.6f * u - 1.1f * u, py + 0.7f * u, 1.1f * u, 1.1f * u};
    const float gw = 4 * c + 1.2f * u, gx = px + (pw - gw) / 2;
    const float gy = py + 0.6f * u + 1.3f * u + 0.4f * u;
    for (std::size_t i = 0; i < 8; ++i) {
        // Four to a row: sticker 5 lands in column 1 of the second row, counting from zero.
        g.stickers[i] = {gx + float(i % 4) * (c + 0.4f * u), gy + float(i / 4) * (c + 0.4f * u), c,
                         c};
    }
    float row = gy + 2 * c + 0.8f * u;
    if (!stickers_only) {
        // Five phrases with four gaps of 0.25u, which together make the 1.0u subtracted.
        const float bw = (cw - 1.0f * u) / 5;
        for (int i = 0; i < 5; ++i)
            g.phrases.push_back({px + 0.6f * u + float(i) * (bw + 0.25f * u), row, bw, 1.2f * u});
        row += 1.6f * u;
        g.write = Rect{gx, row, gw, 1.2f * u};
        row += 1.6f * u;
    }
    // Mute takes 58% of the width left after the gap and report the rest, so the pair lines up
    // with the sticker grid.
    const float mw = (gw - 0.4f * u) * 0.58f;
    g.mute = {gx, row, mw, 1.2f * u};
    g.report = {gx + mw + 0.4f * u, row, gw - mw - 0.4f * u, 1.2f * u};
    if (ui::arabic()) {
        // Mirrored about the panel's centre line; stickers and phrases read from the right.
        const auto flip = [&](Rect& r) { r.x = 2 * px + pw - r.x - r.w; };
        flip(g.close);
        for (Rect& r : g.stickers) flip(r);
        for (Rect& r : g.phrases) flip(r);
        if (g.write) flip(*g.write);
        flip(g.mute);
        flip(g.report);
    }
    return g;
}

std::vector<ToServer> frame(Chat& c, const pool_platform::text::Font& font, const view::Layout& l,
                            std::uint8_t seat, bool live, bool pots, double now) {
    Msgs out;
    // Expired bubbles and notices go first, even when nothing will be drawn, so they don't linger.
    for (auto& b : c.bubbles)
        if (b && b->until <= now) b.reset();
    if (c.notice && c.notice->second <= now) c.notice.reset();
    // Rejects a zero, negative or NaN font size, since the whole layout is scaled by it.
    if (!(l.font > 0)) return out;
    // Leaving live play closes the chat, so it doesn't reappear open later; bubbles aren't drawn
    // in this state either.
    if (!live) {
        c.open = false;
        c.typing = false;
        return out;
    }
    // Clears typing left over from the full layout, so an open chat shows the panel here.
    if (c.stickers_only) c.typing = false;
    const ui::Input in = ui::input();
    for (std::uint8_t s = 0; s < 2; ++s)
        if (c.bubbles[s]) bubble(*c.bubbles[s], font, l, s, seat % 2, pots, now);
    const bool opened = button(c, button_rect(l), in);
    // The release that opened the panel is not also a release outside it.
    const bool outer = std::exchange(ui::BLOCKED, ui::BLOCKED || opened);
    if (c.open && c.typing) {
        chat::typing(c, font, l, in, now, out);
    } else if (c.open) {
        panel(c, font, l, in, now, out);
    }
    ui::BLOCKED = outer;
    return out;
}

} // namespace pool_client::chat
