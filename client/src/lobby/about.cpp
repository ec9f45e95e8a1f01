/*
 * Draws the About page and turns this frame's clicks into an act for the caller. The window's
 * width in units decides whether the card and the list stand side by side or stacked; the
 * resulting positions then serve both drawing and hit testing. The output act is written only on a
 * click or Escape, so otherwise it keeps the value the caller gave it. The back button comes after
 * the list, so its act replaces one set by an item in the same frame.
 */
#include "client/src/lobby/about.h"

#include "client/src/kit/share.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/web.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>

namespace pool_client::about {

namespace {

using text::Row;
constexpr const text::Row& TITLE = text::rows::ABOUT;
// The six texts of a row keep one language order: Russian, English, Chinese, Spanish, French,
// Arabic.
constexpr Row HOW = {"Как играть", "How to play",   "玩法教学",
                     "Cómo jugar", "Comment jouer", "طريقة اللعب"};
constexpr Row SHARE = {"Поделиться игрой",   "Share the game",  "分享游戏",
                       "Compartir el juego", "Partager le jeu", "شارك اللعبة"};
constexpr Row CONTACT = {"Написать разработчику",     "Contact the developer", "联系开发者",
                         "Escribir al desarrollador", "Écrire au développeur", "راسل المطوّر"};
constexpr Row PRIVACY = {
    "Политика конфиденциальности",  "Privacy policy", "隐私政策", "Política de privacidad",
    "Politique de confidentialité", "سياسة الخصوصية"};
constexpr Row MORE = {"Другие приложения", "More apps",     "更多应用",
                      "Más apps",          "Autres applis", "تطبيقات أخرى"};
constexpr Row VERSION_OF = {"Версия {}",  "Version {}", "版本 {}",
                            "Versión {}", "Version {}", "الإصدار {}"};
constexpr Row CREDIT = {"Разработчик — ",  "Developer: ",    "开发者：",
                        "Desarrollador: ", "Développeur : ", "المطوّر: "};
constexpr const text::Row& BACK = text::rows::BACK;
// These are kind numbers, not positions, so the gap at 1 is harmless. label_of and the click
// switch in screen() must agree on them, and the list's height follows from the array's size.
constexpr std::array<std::uint8_t, 5> ITEMS = {0, 2, 3, 4, 5};

// Kind 5 is served by the default, so a new kind without its own case would also be labelled MORE.
const Row& label_of(std::uint8_t kind) {
    switch (kind) {
    case 0: return HOW;
    case 2: return SHARE;
    case 3: return CONTACT;
    case 4: return PRIVACY;
    default: return MORE;
    }
}

} // namespace

std::span<const std::uint8_t> items() {
    return ITEMS;
}

void screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout, double now,
            const ui::Input& in) {
    using screens::Act;
    const float u = layout.u, w = layout.w, h = layout.h;
    ui::scene(0, w, h, now, 0.5f);
    const float F = 1.15f * u, Hc = 5.4f * u;
    const auto n = static_cast<float>(ITEMS.size());
    // Rows plus the gaps between them: five rows give 5 * 1.15 + 4 * 0.3 = 6.95 units.
    const float G = n * F + std::max(n - 1, 0.0f) * 0.3f * u;
    float f = 0, card_x = 0, card_y = 0, list_x = 0, list_y = 0;
    if (w >= 30 * u) {
        // Two columns with one unit between them: at w = 30u each is 13u wide and 1.5u stays free
        // on either side.
        f = std::min(13 * u, (w - 3 * u) / 2);
        const float N = std::max(Hc, G);
        // Centres the taller column between the 2.3u header band and a 0.6u bottom margin. In a
        // short window the max keeps it below the header and lets it run past the bottom instead.
        const float T = std::max(0.0f, (h - 2.3f * u - 0.6f * u - N) / 2) + 2.3f * u;
        card_x = (w - 2 * f - u) / 2;
        list_x = card_x + f + u;
        // Swapping the two left edges is enough to mirror the page because both columns have the
        // same width.
        if (ui::arabic()) std::swap(card_x, list_x);
        card_y = T + (N - Hc) / 2;
        list_y = T + (N - G) / 2;
    } else {
        f = std::min(16 * u, w - 2 * u);
        card_x = list_x = (w - f) / 2;
        card_y = std::max(0.0f, (h - 2.3f * u - 0.6f * u - (Hc + 0.5f * u + G)) / 2) + 2.3f * u;
        list_y = card_y + Hc + 0.5f * u;
    }
    typeset::set_line(true, font, text::pick(TITLE), 0.5f * w, 1.05f * u, 0.7f * u, ui::LIGHT, 1,
                      0.5f * w);

    const ui::Rect card{card_x, card_y, f, Hc};
    ui::rrect(card, 0.45f * u, {24 / 255.0f, 38 / 255.0f, 92 / 255.0f, 0.78f},
              {12 / 255.0f, 20 / 255.0f, 56 / 255.0f, 0.86f});
    ui::rrect_line(card, 0.45f * u, 1.5f, {1, 0.77f, 0.24f, 0.45f});
    const float cx = card_x + f / 2, cy = card_y + 1.3f * u, P = 0.9f * u;
    const ui::Color black{0.05f, 0.05f, 0.07f, 1};
    // The ball is painted back to front: black disc, faint highlight, white spot, then the digit.
    ui::dot(cx, cy, P, black);
    ui::dot(cx - 0.3f * P, cy - 0.35f * P, 0.32f * P, {1, 1, 1, 0.08f});
    ui::dot(cx, cy, 0.48f * P, {1, 1, 1, 1});
    typeset::set_line(false, font, "8", cx, cy, 0.62f * u, black, 1, P);
    typeset::set_line(true, font, "Vorlane", cx, card_y + 2.95f * u, 0.62f * u, ui::LIGHT, 1,
                      f - u);
    typeset::set_line(false, font, text::fill(text::pick(VERSION_OF), {VERSION}), cx,
                      card_y + 3.75f * u, 0.4f * u, ui::DIM, 1, f - u);
    typeset::set_line(false, font, std::string(text::pick(CREDIT)) + std::string(DEVELOPER), cx,
                      card_y + 4.4f * u, 0.4f * u, ui::LIGHT, 1, f - u);
    typeset::set_line(false, font, web::MAKER, cx, card_y + 4.95f * u, 0.36f * u, ui::DIM, 1,
                      f - u);

    for (std::size_t i = 0; i < ITEMS.size(); ++i) {
        const std::uint8_t kind = ITEMS[i];
        const ui::Rect r{list_x, list_y + static_cast<float>(i) * (F + 0.3f * u), f, F};
        const ui::Plate p = ui::plate(r, kind == 0 ? ui::Style::Gold : ui::Style::Glass, true, in);
        // The label is centred on the rectangle the plate was drawn at, not on r, so the two stay
        // together when they differ.
        typeset::set_line(false, font, text::pick(label_of(kind)), p.drawn.x + p.drawn.w / 2,
                          p.drawn.y + p.drawn.h / 2, 0.42f * r.h, p.label, 1, r.w - r.h / 2);
        if (kind == 2) {
            // Called in every frame, clicked or not, with the click passed along; this item never
            // sets an act.
            share::button(share::APP, r, share::app_text(web::game_site()), p.clicked);
            continue;
        }
        if (!p.clicked) continue;
        switch (kind) {
        case 0: out = Act{Act::Tutorial{}}; break;
        case 3: out = Act{Act::AboutLink{1}}; break;
        case 4: out = Act{Act::OpenPrivacy{""}}; break;
        default: out = Act{Act::AboutLink{2}}; break;
        }
    }
    // The Arabic x is the mirror of the left margin: w - 0.5u - 3.6u = w - 4.1u.
    if (ui::icon_button(font,
                        {ui::arabic() ? w - 4.1f * u : 0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u},
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in) ||
        pool_platform::input::key_pressed(pool_platform::input::Key::Escape))
        out = Act{Act::OpenSettings{}};
}

} // namespace pool_client::about
