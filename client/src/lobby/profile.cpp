/*
 * Runs the profile editor: nickname, country flag, player ID with its QR code, and the account
 * buttons. ProfileEdit carries the state between frames, and profile_screen both draws it and
 * applies the input in one pass. An open QR view or sign-out question takes the whole frame;
 * otherwise typed keys come first, then the left column, the country list and the on-screen
 * keyboard. Focus 0 is the nickname, 1 the country search and 2 neither, and the keyboard shows
 * while a field has focus. Results leave through `out`, where a later request replaces an earlier
 * one, and `handled` keeps a used tap from also closing the keyboard.
 */
#include "client/src/lobby/profile.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/share.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/tools.h"
#include "core/src/countries.h"
#include "core/src/proto_text.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>

namespace pool_client::screens {

namespace {

namespace draw = pool_platform::draw;
namespace countries = pool_core::countries;
using text::Row;
using ui::Color;
using ui::Rect;

constexpr Row TITLE = {"Профиль", "Profile", "个人资料", "Perfil", "Profil", "الملف الشخصي"};
constexpr const text::Row& BACK = text::rows::BACK;
constexpr const text::Row& SAVE = text::rows::SAVE;
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr Row NICKNAME = {"Ник", "Nickname", "昵称", "Apodo", "Pseudo", "الاسم المستعار"};
constexpr Row NICK_RULE = {
    "3–16 знаков: латиница, кириллица, цифры, пробел, _ - .",
    "3–16 characters: Latin or Cyrillic letters, digits, space, _ - .",
    "3–16 个字符：拉丁或西里尔字母、数字、空格、_ - .",
    "3–16 caracteres: letras latinas o cirílicas, números, espacio, _ - .",
    "3 à 16 caractères : lettres latines ou cyrilliques, chiffres, espace, _ - .",
    "من 3 إلى 16 رمزا: حروف لاتينية أو كيريلية وأرقام ومسافة و _ - ."};
constexpr Row COUNTRY = {"Страна", "Country", "国家/地区", "País", "Pays", "البلد"};
constexpr Row NO_FLAG = {"Без флага",   "No flag",      "不显示国旗",
                         "Sin bandera", "Sans drapeau", "بدون علم"};
constexpr Row SEARCH = {"Поиск страны", "Search for a country", "搜索国家/地区",
                        "Buscar país",  "Rechercher un pays",   "ابحث عن بلد"};
constexpr Row NOTHING = {"Ничего не нашлось",   "Nothing found",  "未找到结果",
                         "No se encontró nada", "Aucun résultat", "لا توجد نتائج"};
constexpr const text::Row& MY_ID = text::rows::MY_ID;
constexpr const text::Row& TAP_COPY = text::rows::TAP_COPY;
constexpr const text::Row& COPIED = text::rows::COPIED;
constexpr const text::Row& SIGN_OUT = text::rows::SIGN_OUT;
constexpr Row DELETE = {"Удалить аккаунт", "Delete account",      "删除账号",
                        "Eliminar cuenta", "Supprimer le compte", "حذف الحساب"};
constexpr Row BROWSER = {"Чтобы играть и в браузере",
                         "To play in the browser too",
                         "也可在浏览器中游玩",
                         "Para jugar también en el navegador",
                         "Pour jouer aussi dans le navigateur",
                         "للعب في المتصفح أيضاً"};
constexpr Row ADD_LOGIN = {
    "Добавить вход quvani", "Add quvani sign-in",          "添加 quvani 登录",
    "Añadir acceso quvani", "Ajouter la connexion quvani", "إضافة تسجيل دخول quvani"};
constexpr Row OUT_Q = {"Выйти из аккаунта?", "Sign out?",        "退出账号？",
                       "¿Cerrar sesión?",    "Se déconnecter ?", "تسجيل الخروج؟"};
constexpr Row OUT_NOTE = {"Монеты и рейтинг останутся в аккаунте",
                          "Coins and rating stay in your account",
                          "金币和积分会保留在账号中",
                          "Monedas y ranking quedan en tu cuenta",
                          "Pièces et classement restent sur votre compte",
                          "تبقى العملات والتصنيف في حسابك"};
constexpr const text::Row& CANCEL = text::rows::CANCEL;

constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color RED{1, 0.36f, 0.42f, 1};
constexpr Color GREEN{0.125f, 0.91f, 0.475f, 1};

// The Cyrillic range 0x410 to 0x44F runs from А to я but leaves out Ё and ё, which sit at 0x401
// and 0x451 and are listed separately.
bool nick_char(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451 || c == U' ' || c == U'-' ||
           c == U'.' || c == U'_';
}

// Counts code points rather than bytes, so the limits and the counter treat a Cyrillic letter as
// one character although it takes two bytes.
std::size_t chars(std::string_view s) {
    return pool_core::utf8::decode(s).size();
}

// Removes one whole UTF-8 character: bytes of the form 10xxxxxx are continuations, so popping goes
// on until the lead byte is gone. For "я", stored as D1 8F, 8F is dropped, then D1 ends the loop.
// Stopping earlier would leave broken text.
void pop_char(std::string& s) {
    while (!s.empty()) {
        const unsigned char b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80) break;
    }
}

// The empty flag frame crossed by a line.
void no_flag(const Rect& r) {
    ui::rrect_line(r, 0.08f * r.h, 1.5f, {0.62f, 0.68f, 0.84f, 0.8f});
    draw::line(r.x, r.y + r.h, r.x + r.w, r.y, 1.5f, {0.62f, 0.68f, 0.84f, 0.6f});
}

// The argument is a position in the country tables, as country_of and the match list give it; it
// is not range-checked here.
std::string_view name_of(std::uint16_t country) {
    return countries::NAMES[country][text::column()];
}

// A binary search, so CODES must stay sorted. The position found also indexes NAMES, which has to
// keep the same order. A code that is not in the table gives nullopt, and the screen then shows
// the crossed frame.
std::optional<std::uint16_t> country_of(std::string_view code) {
    const auto it = std::lower_bound(countries::CODES.begin(), countries::CODES.end(), code);
    if (it == countries::CODES.end() || *it != code) return std::nullopt;
    return static_cast<std::uint16_t>(it - countries::CODES.begin());
}

void unfocus(ProfileEdit& e) {
    e.focus = 2;
    e.shift = false;
}

} // namespace

// Brings names and queries to one comparable form, so that "Côte d’Ivoire" and "cote d'ivoire"
// match. Lowering comes first, which is why the switch lists only small letters. It also joins ё
// with е, three forms of the Arabic alef with the bare one, and the curly apostrophe with the
// straight one. Other characters pass unchanged. Both sides of a comparison must go through it.
std::string fold(std::string_view text) {
    std::u32string lower;
    for (char32_t c : pool_core::utf8::decode(text)) pool_core::ucd::append_lower(lower, c);
    for (char32_t& c : lower) {
        switch (c) {
        case U'à':
        case U'á':
        case U'â':
        case U'ã':
        case U'ä':
        case U'å':
        case U'ā': c = U'a'; break;
        case U'ç': c = U'c'; break;
        case U'è':
        case U'é':
        case U'ê':
        case U'ë': c = U'e'; break;
        case U'ì':
        case U'í':
        case U'î':
        case U'ï': c = U'i'; break;
        case U'ñ': c = U'n'; break;
        case U'ò':
        case U'ó':
        case U'ô':
        case U'õ':
        case U'ö':
        case U'ø': c = U'o'; break;
        case U'ù':
        case U'ú':
        case U'û':
        case U'ü': c = U'u'; break;
        case U'ý':
        case U'ÿ': c = U'y'; break;
        case U'ё': c = U'е'; break;
        case 0x622:
        case 0x623:
        case 0x625: c = 0x627; break;
        case 0x2019: c = U'\''; break;
        default: break;
        }
    }
    return pool_core::utf8::encode(lower);
}

// Expects both strings already folded. Hits inside a word are skipped and the search goes on: for
// "e" in "united arab emirates" the one in "united" fails, and the one after the second space
// succeeds. Searching from position 1 keeps name[at - 1] valid, and the separators are ASCII, so
// comparing single bytes is correct in UTF-8.
bool starts_word(std::string_view name, std::string_view query) {
    if (name.starts_with(query)) return true;
    for (std::size_t at = name.find(query, 1); at != std::string_view::npos;
         at = name.find(query, at + 1)) {
        const char before = name[at - 1];
        if (before == ' ' || before == '(' || before == '-') return true;
    }
    return false;
}

// The one gate for text from the keyboard, the on-screen keys and samples. It returns whether the
// character was added, which the on-screen keyboard uses to decide if shift is spent. Without a
// focused field the character is dropped.
bool ProfileEdit::type_char(char32_t c) {
    if (focus == 0) {
        if (!nick_char(c) || chars(nick) >= NICK_MAX) return false;
        // No leading or double spaces. A single trailing space has to be allowed, since the next
        // word may follow; trimming removes it before checking and saving.
        if (c == U' ' && (nick.empty() || nick.back() == ' ')) return false;
        nick += pool_core::utf8::encode(std::u32string(1, c));
        return true;
    }
    if (focus == 1) {
        // The search takes any script but refuses control characters, which are the codes below
        // 0x20 and 0x7F to 0x9F.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || chars(search) >= SEARCH_MAX) return false;
        if (c == U' ' && (search.empty() || search.back() == ' ')) return false;
        search += pool_core::utf8::encode(std::u32string(1, c));
        return true;
    }
    return false;
}

void ProfileEdit::backspace() {
    if (focus == 0) {
        pop_char(nick);
        // An emptied nickname starts again with a capital letter.
        if (nick.empty()) shift = true;
    } else if (focus == 1) {
        pop_char(search);
    }
}

// Compares the trimmed nickname, so adding a space at the end of an unchanged name does not enable
// saving. Either a new name or a new flag is enough, but the name must be valid in both cases.
bool ProfileEdit::can_save() const {
    const std::string_view t = pool_core::ucd::trim(nick);
    return pool_core::proto::nick_ok(t) && (t != nick_was || flag != flag_was);
}

void ProfileEdit::match(std::uint8_t lang) {
    // This runs every frame, so the list is rebuilt only when the search text or the language
    // changes. Leaving early also preserves the scroll position.
    if (matched_for && matched_for->first == search && matched_for->second == lang) return;
    const auto& order = countries::ORDER[lang % countries::LANGUAGES];
    matches.clear();
    const std::string q = fold(pool_core::ucd::trim(search));
    if (q.empty()) {
        matches.assign(order.begin(), order.end());
    } else {
        // Ranks from best to worst: the name in the current language starts with the query, one of
        // its words does, the country code or an English or Russian word fits, the query occurs
        // anywhere. The else-if chain puts a country in one group at most, so there are no
        // duplicates, and each group keeps the language's own order. In English "guinea" puts
        // Guinea ahead of Equatorial Guinea.
        std::array<std::vector<std::uint16_t>, 4> groups;
        for (const std::uint16_t i : order) {
            const std::string own = fold(countries::NAMES[i][lang % 6]);
            const std::string en = fold(countries::NAMES[i][1]);
            const std::string ru = fold(countries::NAMES[i][0]);
            if (own.starts_with(q))
                groups[0].push_back(i);
            else if (starts_word(own, q))
                groups[1].push_back(i);
            else if ((q.size() == 2 && q == countries::CODES[i]) || starts_word(en, q) ||
                     starts_word(ru, q))
                groups[2].push_back(i);
            else if (own.find(q) != std::string::npos || en.find(q) != std::string::npos ||
                     ru.find(q) != std::string::npos)
                groups[3].push_back(i);
        }
        for (const auto& g : groups) matches.insert(matches.end(), g.begin(), g.end());
    }
    matched_for = std::pair{search, lang};
    // The old offset belonged to a different list, so the new one starts at its top.
    scroll = 0;
}

void sample_search(ProfileEdit& e, std::string_view query) {
    e.search.clear();
    // Focus has to be set before typing, because type_char sends characters to the focused field.
    // Going through it applies the same limits as real input.
    e.focus = 1;
    e.shift = false;
    for (const char32_t c : pool_core::utf8::decode(query)) e.type_char(c);
}

void profile_screen(Act& out, const ui::Font& font, const Layout& layout, ProfileEdit& e,
                    float wheel, double now, const ui::Input& in,
                    std::span<const pool_platform::input::Stroke> keys,
                    std::string_view site_root) {
    namespace input = pool_platform::input;
    const float u = layout.u, W = layout.w, H = layout.h;
    const Mirror m = Mirror::of(W);
    ui::scene(0, W, H, now, 0.5f);

    // Returning here keeps keys and taps from reaching the screen beneath the overlay.
    if (e.qr_open) {
        if (share::qr_overlay(font, layout, e.code, in)) e.qr_open = false;
        return;
    }
    const auto title = [&] {
        typeset::set_line(true, font, text::pick(TITLE), W / 2, 1.05f * u, 0.75f * u, ui::LIGHT, 1,
                          0.4f * W);
    };
    if (e.confirm_out) {
        title();
        // The table's confirmation card, laid out in the table unit t.
        const float table_unit = std::min(W / 852, H / 393);
        const std::uint8_t a =
            tools::confirm_modal(font, table_unit, text::pick(OUT_Q), text::pick(OUT_NOTE),
                                 text::pick(CANCEL), text::pick(SIGN_OUT));
        // Any decision closes the question, but only the destructive answer signs out. Until then
        // the function returns each frame without reading the keys.
        if (a != tools::UNDECIDED) e.confirm_out = false;
        if (a == tools::DESTRUCTIVE) out = Act::SignOut{};
        return;
    }

    // Keys, every one of the frame in order.
    bool save_asked = false;
    // Enter and Escape work in two steps: with a field focused they just leave it, and without one
    // they save or go back. Focus changes at once, so two Enters in a single frame leave the field
    // and then ask to save.
    for (const input::Stroke& s : keys) {
        if (s.ch != 0) {
            e.type_char(s.ch);
        } else if (s.key == input::Key::Backspace) {
            e.backspace();
        } else if (s.key == input::Key::Enter) {
            if (e.focus != 2)
                unfocus(e);
            else
                save_asked = true;
        } else if (s.key == input::Key::Escape) {
            if (e.focus != 2)
                unfocus(e);
            else
                out = Act::Back{};
        }
    }
    bool handled = false;

    title();
    const Rect back_r = m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u});
    if (ui::icon_button(font, back_r, ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true,
                        false, in)) {
        out = Act::Back{};
        handled = true;
    }
    const float P = std::min(0.3f * W, 4.8f * u);
    const Rect save_r = m.r({W - 0.5f * u - P, 0.5f * u, P, 1.1f * u});
    const bool can = e.can_save();
    const ui::Plate sp = ui::plate(save_r, ui::Style::Gold, !e.saving && can, in);
    typeset::set_line(false, font, text::pick(e.saving ? LOADING : SAVE), sp.drawn.x + P / 2,
                      sp.drawn.y + 0.55f * u, 0.42f * 1.1f * u, sp.label, 1, P - 0.55f * u);
    // Enter passes the same conditions as the button, so it cannot send an invalid or unchanged
    // profile. Setting `saving` blocks a second request, and nothing on this screen clears it.
    if ((sp.clicked || save_asked) && !e.saving && can) {
        unfocus(e);
        e.saving = true;
        out = Act::SaveProfile{std::string(pool_core::ucd::trim(e.nick)), e.flag};
        handled = true;
    }

    // The keyboard's place, when a field has the focus.
    const float kw = std::min(2.3f * u, (W - 2.54f * u) / 12);
    // Limits the keyboard with its gaps and margins to 45% of the height: five rows, four gaps of
    // 0.14 units and two margins of 0.3 make 5 × kh + 1.16. In a window 20 units high the 1.2 cap
    // applies and the keyboard starts at 20 - 7.16 = 12.84 units.
    const float kh = std::min(1.2f * u, (0.45f * H - 1.16f * u) / 5);
    const float ktop = H - (5 * kh + 0.56f * u + 0.6f * u);
    // Fixed for the rest of the frame. A tap further down may change the focus, but the keyboard
    // appears or disappears on the next frame, so layout and tap tests agree within this one.
    const bool keys_shown = e.focus != 2;
    // The keyboard lies over the lower controls; their tap tests check this so that a key press
    // does not also hit what is behind it.
    const bool over_keys = keys_shown && in.pointer.y >= ktop;

    // Left column.
    const float C = std::max(0.42f * W - 0.8f * u, 6 * u);
    const float acx = m.x(0.8f * u + C / 2), acy = 3.8f * u, r = 1.25f * u;
    const std::string_view trimmed = pool_core::ucd::trim(e.nick);
    ui::glow(acx, acy, 3.25f * u, {1, 0.77f, 0.24f, 0.10f});
    photos::avatar(font, e.avatar, acx, acy, r, trimmed, GOLD, 1);
    if (!e.flag.empty())
        flags::draw(
            e.flag,
            {acx + 0.72f * r - 0.55f * r, acy + 0.72f * r - 0.4125f * r, 1.1f * r, 0.825f * r}, 1);
    // Signed-in players get a camera badge, drawn from simple shapes, and a tap on the photo or
    // the badge opens the photo editor. The badge's tap radius of 0.7 units is larger than its
    // drawn 0.5, which makes it easier to hit.
    if (e.signed_in) {
        const float bx = acx - 0.74f * r, by = acy + 0.74f * r;
        ui::dot(bx, by + 0.06f * u, 0.55f * u, {0, 0, 0, 0.35f});
        ui::dot(bx, by, 0.5f * u, GOLD);
        const float k = 0.275f * u;
        const Color brown{0.17f, 0.09f, 0, 1};
        ui::rrect({bx - 1.1f * k, by - 0.7f * k, 2.2f * k, 1.5f * k}, 0.25f * k, brown, brown);
        draw::rect({bx - 0.45f * k, by - 0.95f * k, 0.9f * k, 0.3f * k}, brown);
        ui::dot(bx, by + 0.05f * k, 0.45f * k, {1, 1, 1, 0.9f});
        const auto near = [&](float x, float y, float d) {
            return std::hypot(in.pointer.x - x, in.pointer.y - y) <= d;
        };
        if (in.released && !over_keys && !e.saving &&
            (near(acx, acy, r) || near(bx, by, 0.7f * u))) {
            unfocus(e);
            out = Act::OpenPhoto{};
            handled = true;
        }
    }
    const float lx = m.x(0.8f * u);
    typeset::set_line(false, font, text::pick(NICKNAME), lx, 5.75f * u, 0.4f * u, ui::DIM, m.left(),
                      C);
    const Rect nf = m.r({0.8f * u, 6.15f * u, C, 1.3f * u});
    // The counter sits at the field's far end: its room moves with the mirror.
    text_field(font, nf, e.nick, "", e.focus == 0, m.on ? 1.9f * u : 0.45f * u,
               m.on ? 0.45f * u : 1.9f * u, now);
    const std::string counter =
        text::fill("{}/{}", {std::to_string(chars(e.nick)), std::to_string(NICK_MAX)});
    typeset::set_line(false, font, counter, m.on ? nf.x + 0.4f * u : nf.x + nf.w - 0.4f * u,
                      nf.y + nf.h / 2, 0.36f * u, ui::DIM, m.right(), 2 * u);
    if (released_in(nf, in) && !over_keys) {
        e.focus = 0;
        // Shift starts on for an empty nickname, so the first letter comes out as a capital.
        e.shift = e.nick.empty();
        handled = true;
    }
    // An empty field is not marked red, although it cannot be saved either.
    const bool bad = !trimmed.empty() && !pool_core::proto::nick_ok(trimmed);
    typeset::set_line(false, font, text::pick(NICK_RULE), lx, 7.85f * u, 0.36f * u,
                      bad ? RED : ui::DIM, m.left(), C);
    typeset::set_line(false, font, text::pick(COUNTRY), lx, 8.75f * u, 0.4f * u, ui::DIM, m.left(),
                      C);
    const Rect cr = m.r({0.8f * u, 9.15f * u, C, 1.2f * u});
    ui::rrect(cr, 0.3f * u, {1, 1, 1, 0.03f}, {1, 1, 1, 0.03f});
    ui::rrect_line(cr, 0.3f * u, 1.5f, {1, 1, 1, 0.12f});
    {
        const std::optional<std::uint16_t> n = country_of(e.flag);
        const float fx = m.on ? cr.x + cr.w - 0.3f * u - 0.96f * u : cr.x + 0.3f * u;
        const Rect fr{fx, cr.y + (cr.h - 0.72f * u) / 2, 0.96f * u, 0.72f * u};
        if (n)
            flags::draw(e.flag, fr, 1);
        else
            no_flag(fr);
        const float tx = m.on ? fr.x - 0.3f * u : fr.x + fr.w + 0.3f * u;
        typeset::set_line(false, font, n ? name_of(*n) : text::pick(NO_FLAG), tx, cr.y + cr.h / 2,
                          0.46f * u, ui::LIGHT, m.left(), C - 1.9f * u);
    }
    // A tap on the chosen country moves the focus to the search field, since the list itself is
    // already on screen.
    if (released_in(cr, in) && !over_keys) {
        e.focus = 1;
        e.shift = false;
        handled = true;
    }

    if (!keys_shown && !e.code.empty()) {
        const float y0 = 10.8f * u;
        // Height kept free at the bottom for the account buttons: more when the quvani caption and
        // button are shown too, and just a margin when signed out.
        const float free = e.signed_in ? (e.pgs ? 5.2f * u : 3.2f * u) : 0.5f * u;
        // The QR side is the smallest of three limits, and the ID chip takes the width left over.
        // With H = 20, C = 12 and 3.2 units kept free, S = min(6, 5.04, 6) = 5.04 and A = 12 -
        // 5.04 - 0.4 = 6.56. If either falls below its minimum, the whole block is left out.
        const float S = std::min({6 * u, 0.42f * C, H - free - y0});
        const float A = std::min(7.5f * u, C - S - 0.4f * u);
        if (S >= 2.5f * u && A >= 3.5f * u) {
            typeset::set_line(false, font, text::pick(MY_ID), lx, y0 + 0.3f * u, 0.4f * u, ui::DIM,
                              m.left(), A);
            const Rect chip = m.r({0.8f * u, y0 + 0.7f * u, A, 1.3f * u});
            share::id_chip(font, chip, e.code, u, in);
            const bool copied = now - share::COPIED < 2.5;
            typeset::set_line(false, font, text::pick(copied ? COPIED : TAP_COPY), lx,
                              y0 + 2.45f * u, 0.36f * u, copied ? GREEN : ui::DIM, m.left(), A);
            // A caption too long for the chip's width takes a second line.
            const auto lines = share::scan_lines(font, A, 0.34f * u);
            for (std::size_t i = 0; i < lines.size(); ++i)
                typeset::set_line(false, font, lines[i], lx,
                                  y0 + 3.05f * u + static_cast<float>(i) * 0.42f * u, 0.34f * u,
                                  ui::DIM, m.left(), A);
            const Rect q = m.r({0.8f * u + C - S, y0, S, S});
            // The code needs a light ground to be readable by a scanner, so a white square goes
            // under it first.
            draw::rect(q, {1, 1, 1, 1});
            share::qr(share::invite_link(site_root, e.code), q);
            if (released_in(q, in) && !e.saving) {
                unfocus(e);
                e.qr_open = true;
                handled = true;
            }
        }
    }
    if (!keys_shown && e.signed_in) {
        const float bw = std::min(6.4f * u, C);
        // Draws one account button and reports its click. While a save is running the buttons are
        // disabled and report nothing.
        const auto button = [&](float y, const Row& label, ui::Style style) {
            const Rect b = m.r({0.8f * u, y, bw, u});
            const ui::Plate p = ui::plate(b, style, !e.saving, in);
            typeset::set_line(false, font, text::pick(label), p.drawn.x + bw / 2, p.drawn.y + u / 2,
                              0.42f * u, p.label, 1, bw - u / 2);
            return p.clicked && !e.saving;
        };
        // Signing out first opens the question handled at the top of the function, whereas
        // deletion leaves at once for its own screen.
        if (button(H - 2.9f * u, SIGN_OUT, ui::Style::Glass)) {
            unfocus(e);
            e.confirm_out = true;
            handled = true;
        }
        if (button(H - 1.6f * u, DELETE, ui::Style::Glass)) {
            out = Act::OpenDelete{};
            handled = true;
        }
        if (e.pgs) {
            typeset::set_line(false, font, text::pick(BROWSER), lx, H - 4.75f * u, 0.36f * u,
                              ui::DIM, m.left(), C);
            if (button(H - 4.3f * u, ADD_LOGIN, ui::Style::Gold)) {
                unfocus(e);
                out = Act::SignIn{};
                handled = true;
            }
        }
    }

    // Right column: search and the country list.
    const float x1 = 0.8f * u + C + 0.8f * u, C1 = W - 0.8f * u - x1;
    const Rect sf = m.r({x1, 2.3f * u, C1, 1.2f * u});
    text_field(font, sf, e.search, text::pick(SEARCH), e.focus == 1, m.on ? 1.2f * u : 1.1f * u,
               m.on ? 1.1f * u : 1.2f * u, now);
    {
        const float gx = m.on ? sf.x + sf.w - 0.6f * u : sf.x + 0.6f * u, gy = sf.y + sf.h / 2;
        const float gr = 0.22f * u;
        draw::poly_line(gx, gy, 20, gr, 0, 2, ui::DIM);
        const float d = gr * 0.7071f;
        draw::line(gx + d, gy + d, gx + 1.5f * d + d, gy + 1.5f * d + d, 2, ui::DIM);
    }
    const Rect clear_r = m.r({x1 + C1 - 1.2f * u, 2.3f * u, 1.2f * u, 1.2f * u});
    if (!e.search.empty())
        typeset::set_line(false, font, "×", clear_r.x + clear_r.w / 2, clear_r.y + clear_r.h / 2,
                          0.7f * u, ui::DIM, 1, 1.2f * u);
    // The × lies inside the search field, so it must be tested first; otherwise the tap would
    // focus the field instead of clearing it. Clearing leaves the focus as it was.
    if (!over_keys && !e.search.empty() && released_in(clear_r, in)) {
        e.search.clear();
        handled = true;
    } else if (!over_keys && released_in(sf, in)) {
        e.focus = 1;
        e.shift = false;
        handled = true;
    }

    const std::uint8_t lang = static_cast<std::uint8_t>(text::column());
    e.match(lang);
    // The "no flag" row heads the list only while the search is blank. When present it shifts the
    // countries down by one, so row k stands for matches[k - 1] in the tap and drawing code below.
    const bool with_none = pool_core::ucd::trim(e.search).empty();
    const std::size_t rows = e.matches.size() + (with_none ? 1 : 0);
    const float bottom = keys_shown ? ktop - 0.3f * u : H - 0.5f * u;
    const Rect panel = m.r({x1, 3.8f * u, C1, std::max(2 * u, bottom - 3.8f * u)});
    ui::panel(panel, 0.4f * u, now);
    const float step = 1.1f * u, list_top = panel.y + 0.15f * u, visible = panel.h - 0.3f * u;
    const float total = float(rows) * step;
    // Clamped every frame, even without wheel movement, because the list or the panel may have
    // shrunk. One wheel step moves 2.2 units, which is two rows, and a list shorter than the panel
    // stays at 0.
    e.scroll =
        std::min(std::max(0.0f, total - visible), std::max(0.0f, e.scroll - wheel * 2.2f * u));
    const bool in_list = ui::inside(panel, in.pointer) && !over_keys;
    // `drag` is 0 for a press that may still be a tap, 1 while scrolling and 2 when no press from
    // the list is being followed. A press that began elsewhere therefore never scrolls.
    if (in.pressed && in_list) {
        e.press_y = in.pointer.y;
        e.press_scroll = e.scroll;
        e.drag = 0;
    }
    // Movement beyond 0.25 units turns the press into a scroll, and it stays one even if the
    // pointer returns. The offset is computed from the press position each time, so clamping at an
    // end adds up no error.
    if (in.down && e.drag != 2 &&
        (e.drag == 1 || std::fabs(in.pointer.y - e.press_y) > 0.25f * u)) {
        e.scroll = std::clamp(e.press_scroll - (in.pointer.y - e.press_y), 0.0f,
                              std::max(0.0f, total - visible));
        e.drag = 1;
    }
    if (in.released) {
        if (e.drag == 0 && in_list) {
            // Finds the row under the pointer. For example 3 units below the list's top with a
            // scroll of 2.2 gives 5.2 / 1.1 = 4.7, so row 4. The range check rejects the margin
            // above the first row and the space below the last.
            const float at = std::floor((in.pointer.y - list_top + e.scroll) / step);
            if (at >= 0 && at < float(rows)) {
                const std::size_t row = static_cast<std::size_t>(at);
                if (with_none && row == 0)
                    e.flag.clear();
                else
                    e.flag = countries::CODES[e.matches[row - (with_none ? 1 : 0)]];
                unfocus(e);
                handled = true;
            }
        }
        // Cleared on any release, wherever it happens, so that the next press starts fresh.
        e.drag = 2;
    }
    const float dpi = pool_platform::window::dpi_scale();
    // The clip rectangle is scaled by the DPI factor, unlike the coordinates given to the drawing
    // calls. It must be lifted again after the rows and scrollbar, or later drawing would be cut
    // to the panel.
    draw::clip(Rect{panel.x * dpi, panel.y * dpi, panel.w * dpi, panel.h * dpi});
    if (rows == 0)
        typeset::set_line(false, font, text::pick(NOTHING), panel.x + panel.w / 2,
                          panel.y + panel.h / 2, 0.46f * u, ui::DIM, 1, panel.w);
    // Starts at the row crossing the top edge and stops past the bottom one, so the cost depends
    // on the visible rows and not on the number of countries.
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, e.scroll / step));
    for (std::size_t k = first; k < rows; ++k) {
        const float y = list_top + float(k) * step - e.scroll;
        if (y > panel.y + panel.h) break;
        const bool none_row = with_none && k == 0;
        // The 0 is a filler for the "no flag" row; each later use of n checks none_row first.
        const std::uint16_t n = none_row ? 0 : e.matches[k - (with_none ? 1 : 0)];
        const bool selected = none_row ? e.flag.empty() : countries::CODES[n] == e.flag;
        const Rect band{panel.x + 0.2f * u, y, panel.w - 0.4f * u, u};
        if (selected) {
            ui::rrect(band, 0.25f * u, {1, 0.77f, 0.24f, 0.22f}, {1, 0.77f, 0.24f, 0.12f});
            ui::rrect_line(band, 0.25f * u, 1.5f, {1, 0.77f, 0.24f, 0.6f});
        } else if (k % 2 == 1) {
            draw::rect(band, {1, 1, 1, 0.03f});
        }
        const float fw = 0.66f * u, fh = 0.495f * u;
        const float fx = m.on ? band.x + band.w - 0.3f * u - fw : band.x + 0.3f * u;
        const Rect fr{fx, y + (u - fh) / 2, fw, fh};
        if (none_row)
            no_flag(fr);
        else
            flags::draw(countries::CODES[n], fr, 1);
        const float tx = m.on ? fr.x - 0.3f * u : fr.x + fw + 0.3f * u;
        typeset::set_line(false, font, none_row ? text::pick(NO_FLAG) : name_of(n), tx, y + u / 2,
                          0.44f * u, selected ? GOLD : ui::LIGHT, m.left(), band.w - 2.4f * u);
        if (selected) {
            const float cx = m.on ? band.x + 0.5f * u : band.x + band.w - 0.5f * u;
            typeset::set_line(false, font, "✓", cx, y + u / 2, 0.5f * u, GOLD, 1, u);
        }
    }
    if (total > visible) {
        // The thumb's length is the panel's share of the list, but at least 0.8 units so that it
        // stays visible. With a panel of 10 and a list of 40 units it is 2.5 long and travels the
        // other 7.5.
        const float len = std::max(panel.h * panel.h / total, 0.8f * u);
        const float room = panel.h - len;
        const float t = total - visible > 0 ? e.scroll / (total - visible) : 0;
        const float bx = m.on ? panel.x : panel.x + panel.w - 0.12f * u;
        ui::rrect({bx, panel.y + room * t, 0.12f * u, len}, 0.06f * u, {1, 1, 1, 0.25f},
                  {1, 1, 1, 0.18f});
    }
    draw::clip(std::nullopt);

    if (keys_shown) {
        const KeyGrid grid{ktop, kw, kh, 0.14f * u, 0.3f * u};
        if (const std::optional<Key> k = keyboard(font, W, H, grid, e.latin, e.shift, in)) {
            handled = true;
            switch (k->kind) {
            case Key::Kind::Back: e.backspace(); break;
            case Key::Kind::Shift: e.shift = !e.shift; break;
            case Key::Kind::Switch: e.latin = !e.latin; break;
            case Key::Kind::Space: e.type_char(U' '); break;
            case Key::Kind::Done: unfocus(e); break;
            case Key::Kind::Char: {
                // Upper-casing yields a string, so its characters are typed one by one.
                const std::u32string up = e.shift ? ui::upper(k->ch) : std::u32string(1, k->ch);
                bool added = false;
                // type_char stands first in the condition on purpose: the other way round, ||
                // would skip the remaining characters after the first success.
                for (char32_t c : up) added = e.type_char(c) || added;
                const char32_t c = k->ch;
                // Shift lasts for one letter. Codes above 0xA9 count as letters to cover accented
                // and non-Latin keys, while digits and punctuation leave shift on.
                const bool letter =
                    (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0xA9;
                if (added && letter) e.shift = false;
                break;
            }
            }
        }
    }
    // A tap on empty space closes the keyboard. The list, Back and Save are excluded by area as
    // well, so ending a scroll or tapping a disabled Save button keeps the focus.
    if (in.released && !handled && !over_keys && !ui::inside(panel, in.pointer) &&
        !ui::inside(back_r, in.pointer) && !ui::inside(save_r, in.pointer))
        unfocus(e);
}

} // namespace pool_client::screens
