/*
 * Keeps a pending friend invitation as a stored entry, builds the links and messages that carry a
 * friend code, and offers them through copy buttons and QR codes. While a frame is drawn, button()
 * gathers zones in FRAME and copy results in DONE; settle() then empties both, publishes the zones
 * in SENT and stamps COPIED. Its results go to toast() for their wording. qr() keeps the last
 * encoded symbol in QR, so drawing the same text again skips the encoding. This state is
 * thread_local, so the calls of one frame must share a thread.
 */
#include "client/src/kit/share.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/kit/web.h"
#include "core/src/proto_text.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace pool_client::share {

namespace draw = pool_platform::draw;
using ui::GOLD;
using ui::Rect;

namespace {

constexpr std::string_view ENTRY = "friend";
// A code, a space and a Unix time: at most 27 bytes.
constexpr std::size_t ENTRY_LIMIT = 64;

// The rows here keep one order of languages: Russian, English, Chinese, Spanish, French, Arabic. A
// new row must follow it.
constexpr text::Row SCAN = {"Друг сканирует камерой — вам придёт заявка",
                            "A friend scans it to send you a request",
                            "好友扫码即可向你发送好友请求",
                            "Tu amigo lo escanea y te llega su solicitud",
                            "Votre ami le scanne pour vous envoyer une demande",
                            "يمسحه صديقك فيصلك طلب صداقة"};

constexpr text::Row ADD_ME = {
    "Добавь меня в друзья в Vorlane, мой ID {}",    "Add me as a friend in Vorlane, my ID is {}",
    "在 Vorlane 中加我为好友，我的 ID 是 {}",       "Agrégame como amigo en Vorlane, mi ID es {}",
    "Ajoute-moi en ami sur Vorlane, mon ID est {}", "أضفني صديقًا في Vorlane، معرّفي {}"};
constexpr text::Row PLAYING = {"Играю в бильярд Vorlane — сыграем?",
                               "I'm playing Vorlane billiards. Fancy a game?",
                               "我在玩 Vorlane 台球，来一局吗？",
                               "Juego al billar en Vorlane. ¿Echamos una partida?",
                               "Je joue au billard sur Vorlane. Une partie ?",
                               "ألعب البلياردو في Vorlane. هل نلعب؟"};
constexpr text::Row ID_COPIED = {"ID скопирован", "ID copied", "ID 已复制",
                                 "ID copiado",    "ID copié",  "تم نسخ المعرّف"};
constexpr text::Row INVITE_COPIED = {
    "Приглашение скопировано", "Invite copied",     "邀请已复制",
    "Invitación copiada",      "Invitation copiée", "تم نسخ الدعوة"};
constexpr text::Row NOT_COPIED = {
    "Не удалось скопировать: {}", "Couldn't copy: {}",         "无法复制：{}",
    "No se pudo copiar: {}",      "Impossible de copier : {}", "تعذّر النسخ: {}"};
constexpr text::Row LINK_COPIED = {"Ссылка скопирована", "Link copied", "链接已复制",
                                   "Enlace copiado",     "Lien copié",  "تم نسخ الرابط"};

// The root without its closing slash, so paths join with exactly one.
std::string_view bare(std::string_view root) {
    while (root.ends_with('/')) root.remove_suffix(1);
    return root;
}

// An optional sign then digits only.
std::optional<std::int64_t> signed_decimal(std::string_view s) {
    // from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s == "-") return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be used up: "12x" stops at the x and is refused, as is a value that
    // does not fit in 64 bits.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Less than a day old; a time ahead of the clock counts as new. The distance is
// taken unsigned, so no stored time can overflow it.
bool fresh(std::int64_t at, std::int64_t now) {
    const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
    if (at > now) return true;
    // With now at 100000, an entry from 13601 is 86399 seconds old and still fresh; one from 13600
    // is exactly 86400 old and is not.
    return u(now) - u(at) < static_cast<std::uint64_t>(INVITE_LIFE);
}

} // namespace

// Held per thread: replacing it on one thread leaves the function used by the others as it was.
thread_local Copy CLIPBOARD = pool_platform::input::set_clipboard;

// A given code that cleans up wins over the stored one and is written in its place with the
// current time, so a later call without `given` still finds it. A given text that is no code falls
// through to the stored entry. Returning a stored code does not remove it.
std::optional<std::string> invite_take(std::optional<std::string_view> given, std::int64_t now) {
    if (given) {
        if (auto code = pool_core::proto::friend_code_clean(*given)) {
            // A failed write costs only the memory of the code: this call still returns it.
            if (!account::store::write(ENTRY, *code + " " + std::to_string(now)))
                diag::line("приглашение " + *code + " не запомнилось — после входа его не будет");
            return code;
        }
    }
    const auto entry = account::store::read(ENTRY, ENTRY_LIMIT);
    if (!entry) return std::nullopt;
    const std::string_view e = *entry;
    const auto space = e.find(' ');
    if (space != std::string_view::npos) {
        const auto at = signed_decimal(e.substr(space + 1));
        auto code = pool_core::proto::friend_code_clean(e.substr(0, space));
        if (at && code && fresh(*at, now)) return code;
    }
    // Reached when the entry has no space, when either half does not parse, or when it is too old;
    // removing it spares later calls the same check.
    account::store::remove(ENTRY);
    return std::nullopt;
}

std::string invite_link(std::string_view root, std::string_view code) {
    // The code enters the query unescaped, so callers pass it already cleaned.
    return std::string(bare(root)) + "/app/Vorlane/play/?friend=" + std::string(code);
}

std::string invite_text(std::string_view root, std::string_view code) {
    // The message carries the code in its display form, the link as it was given.
    const std::string shown = pool_core::proto::friend_code_show(code);
    return text::fill(text::pick(ADD_ME), {shown}) + "\n" + invite_link(root, code);
}

std::string app_text(std::string_view root) {
    return std::string(text::pick(PLAYING)) + "\n" + std::string(bare(root)) + "/app/Vorlane/";
}

std::string_view kind_name(std::uint8_t id) {
    switch (id) {
    case ID: return "id";
    case INVITE: return "invite";
    case APP: return "app";
    default: return "";
    }
}

std::string_view scan_caption() {
    return text::pick(SCAN);
}

std::vector<std::string> scan_lines(const ui::Font& font, float width, float size) {
    auto lines = typeset::wrap(scan_caption(), width, false, font, typeset::pixel_size(size));
    if (lines.size() > 2) lines.resize(2);
    return lines;
}

std::string clip_text(std::string_view t) {
    std::string s(t);
    // The share texts built above put one line break between message and link, so replacing the
    // first puts both on a single line.
    if (const auto n = s.find('\n'); n != std::string::npos) s[n] = ' ';
    return s;
}

bool button(std::uint8_t id, const pool_platform::Rect& rect, std::string_view t, bool pressed) {
    // The zone is recorded on every call, pressed or not, and keeps the text with its line break;
    // only the clipboard gets the flattened form.
    FRAME.push_back(Zone{std::string(t), rect, id});
    if (pressed) {
        const pool_core::Status copied = CLIPBOARD(clip_text(t));
        // An empty `failed` means success to settle() and toast(). The return value below tells
        // only of the press, so a caller learns of a failed copy through settle().
        DONE.push_back(Done{id, copied ? std::string() : copied.error()});
    }
    return pressed;
}

std::vector<Done> settle(double now, bool blocked) {
    std::vector<Zone> zones = std::exchange(FRAME, {});
    // Blocking drops the zones alone; copies already made are still handed over below.
    if (blocked) zones.clear();
    if (zones != SENT) SENT = std::move(zones);
    std::vector<Done> done = std::exchange(DONE, {});
    // One success is enough to move the time; a frame with only failures leaves the earlier one.
    for (const Done& d : done)
        if (d.failed.empty()) COPIED = now;
    return done;
}

std::string toast(const Done& d) {
    if (!d.failed.empty()) return text::fill(text::pick(NOT_COPIED), {d.failed});
    const text::Row& row = d.id == ID ? ID_COPIED : d.id == INVITE ? INVITE_COPIED : LINK_COPIED;
    return std::string(text::pick(row));
}

std::optional<Symbol> encode(std::string_view t) {
    using qrcodegen::QrCode;
    try {
        // encodeText wants a terminated string, which a string_view does not promise, hence the
        // copy. It throws when the text is too long for a QR code, and the handler turns that into
        // a logged empty result.
        const QrCode q = QrCode::encodeText(std::string(t).c_str(), QrCode::Ecc::LOW);
        Symbol s;
        s.size = q.getSize();
        s.dark.resize(static_cast<std::size_t>(s.size * s.size));
        for (int y = 0; y < s.size; ++y)
            for (int x = 0; x < s.size; ++x)
                s.dark[static_cast<std::size_t>(y * s.size + x)] = q.getModule(x, y) ? 1 : 0;
        return s;
    } catch (const std::exception& e) {
        diag::line("QR-код не собран для " + std::string(t) + ": " + e.what());
        return std::nullopt;
    }
}

Fit fit(const pool_platform::Rect& r, int n, float s) {
    // Written as a negation so that NaN, as well as zero or less, becomes 1.
    if (!(s > 0)) s = 1;
    const float side = std::min(r.w, r.h);
    // One module is a whole number of device pixels, which keeps its edges sharp. For 29 modules
    // in a 200 by 200 rectangle at scale 2, 400 / 37 is rounded down to 10 pixels, giving a module
    // of 5 and a side of 185. The minimum of one pixel means that a very small rectangle is
    // overrun.
    const float m = std::max(1.0f, std::floor(side * s / static_cast<float>(n + 2 * QUIET)));
    Fit f;
    f.module = m / s;
    f.side = static_cast<float>(n + 2 * QUIET) * f.module;
    // The corner is rounded in device pixels too: in the example above 7.5 becomes 15 pixels and
    // stays 7.5.
    f.x = std::round((r.x + r.w / 2 - f.side / 2) * s) / s;
    f.y = std::round((r.y + r.h / 2 - f.side / 2) * s) / s;
    return f;
}

void qr(std::string_view t, const pool_platform::Rect& rect) {
    if (!QR || QR->first != t) {
        auto sym = encode(t);
        if (!sym) {
            QR.reset();
            return;
        }
        QR.emplace(std::string(t), std::move(*sym));
    }
    const Symbol& sym = QR->second;
    const Fit f = fit(rect, sym.size, pool_platform::window::dpi_scale());
    const pool_platform::Color white{1, 1, 1, 1};
    // The white square includes the quiet zone, the light margin a scanner needs to find the
    // symbol on a dark page.
    ui::rrect({f.x, f.y, f.side, f.side}, 2 * f.module, white, white);
    const pool_platform::Color ink{0.04f, 0.05f, 0.09f, 1.0f};
    const float ox = f.x + QUIET * f.module, oy = f.y + QUIET * f.module;
    for (int y = 0; y < sym.size; ++y) {
        int x = 0;
        while (x < sym.size) {
            if (!sym.at(x, y)) {
                ++x;
                continue;
            }
            // Neighbouring dark modules in a row become one rectangle, which saves draws and
            // avoids seams. If 2, 3 and 4 are dark, `from` is 2, x stops at 5 and the width is 3
            // modules.
            const int from = x;
            while (x < sym.size && sym.at(x, y)) ++x;
            pool_platform::draw::rect({ox + static_cast<float>(from) * f.module,
                                       oy + static_cast<float>(y) * f.module,
                                       static_cast<float>(x - from) * f.module, f.module},
                                      ink);
        }
    }
}

void id_chip(const ui::Font& font, const Rect& r, std::string_view code, float u,
             const ui::Input& in) {
    const ui::Touch t = ui::touch(r, true, in);
    const float raise = t.held ? 0.08f : t.hover ? 0.04f : 0.0f;
    const float h = r.h;
    ui::rrect(r, 0.3f * h, {GOLD.r, GOLD.g, GOLD.b, 0.18f + raise},
              {GOLD.r, GOLD.g, GOLD.b, 0.07f + raise});
    ui::rrect_line(r, 0.3f * h, 1.5f, {GOLD.r, GOLD.g, GOLD.b, t.hover ? 0.9f : 0.6f});
    const std::string shown = pool_core::proto::friend_code_show(code);
    const float l = 0.32f * h;
    // Leaves 2.6 l for the copy sign and 0.15 u on either side of the text.
    const float tw = r.w - 2.6f * l - 0.3f * u;
    // Arabic puts the copy sign at the chip's left end; the sign keeps its look.
    const bool rtl = ui::arabic();
    // Mirrors a point about the chip's centre: for a chip at 10 with width 100, 30 becomes 90.
    const auto mx = [&](float x) { return rtl ? 2 * r.x + r.w - x : x; };
    typeset::set_line(true, font, shown, mx(r.x + 0.15f * u + tw / 2), r.y + h / 2, 0.48f * h, GOLD,
                      1, tw);
    // The sign is 2 l wide, from `back`'s left edge to `front`'s right. Mirroring swaps its edges,
    // so for Arabic the right edge is mirrored to get the left one.
    const float bx = rtl ? mx(r.x + r.w - 1.3f * l + l) : r.x + r.w - 1.3f * l - l;
    const float by = r.y + h / 2 - l;
    const float lw = std::max(0.16f * l, 1.4f);
    const Rect back{bx, by, 1.25f * l, 1.25f * l};
    const Rect front{bx + 0.75f * l, by + 0.75f * l, 1.25f * l, 1.25f * l};
    ui::rrect_line(back, 0.2f * l, lw, {GOLD.r, GOLD.g, GOLD.b, 0.57f});
    // The opaque fill hides the part of `back` that lies under `front`, so it must come between
    // the two outlines.
    ui::rrect(front, 0.2f * l, {0.05f, 0.06f, 0.16f, 1}, {0.05f, 0.06f, 0.16f, 1});
    ui::rrect_line(front, 0.2f * l, lw, {GOLD.r, GOLD.g, GOLD.b, 0.95f});
    share::button(share::ID, r, shown, t.clicked);
}

bool qr_overlay(const ui::Font& font, const screens::Layout& l, std::string_view code,
                const ui::Input& in) {
    const float u = l.u, W = l.w, H = l.h;
    draw::rect({0, 0, W, H}, {0, 0, 0, 0.82f});
    // The height limit leaves 5 u free; with the 2.6 u kept below for the two captions, the square
    // stays at least 1.2 u from the top.
    const float s = std::min({16 * u, W - 2 * u, H - 5 * u});
    const Rect square{(W - s) / 2, (H - 2.6f * u - s) / 2, s, s};
    share::qr(share::invite_link(web::game_site(), code), square);
    typeset::set_line(true, font, pool_core::proto::friend_code_show(code), W / 2,
                      square.y + s + 0.9f * u, 0.8f * u, GOLD, 1, W - 2 * u);
    typeset::set_line(false, font, scan_caption(), W / 2, square.y + s + 2 * u, 0.44f * u,
                      ui::LIGHT, 1, W - 2 * u);
    namespace key = pool_platform::input;
    // Escape closes even while ui::BLOCKED is set; a release, wherever it happens, counts only
    // when it is not.
    return key::key_pressed(key::Key::Escape) || (in.released && !ui::BLOCKED);
}

} // namespace pool_client::share
