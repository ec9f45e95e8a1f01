/*
 * Lays out three columns of samples and a keyboard under them, all in one call to frame().
 * Captions come from the Rows through text::pick, so they follow the current interface language,
 * while the text cases stay the same in all of them. Pointer state comes from `in` and animation
 * from `t`; frame() keeps nothing between calls and ignores whatever the widgets return, so a
 * click here has no consequence. Probe holds the positions that a check of the finished picture
 * needs to share with the drawing code.
 */
#pragma once
// One frame with every widget, icon, keyboard and text case of the kit, for
// the window test's pictures and the frame benchmark. Positions are for a
// 1280 x 720 window.
#include <array>
#include <string>
#include <string_view>

#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "platform/src/draw.h"

namespace gallery {

namespace ui = pool_client::ui;
namespace typeset = pool_client::typeset;
namespace screens = pool_client::screens;
namespace text = pool_client::text;

using Row = text::Row;

// Each Row gives the same caption in Russian, English, Chinese, Spanish, French and Arabic. Keep
// that order: frame() takes column 0 for Russian when it picks the keyboard.
inline constexpr Row TITLE = {"Галерея", "Gallery", "组件", "Galería", "Galerie", "المعرض"};
inline constexpr Row DESC = {
    "Кнопки, значки, поля и клавиатуры одного набора: всё рисуется заново каждый кадр",
    "Buttons, icons, fields and keyboards of one kit: everything is drawn anew every frame",
    "同一套按钮、图标、输入框和键盘：每一帧都重新绘制",
    "Botones, iconos, campos y teclados de un mismo kit: todo se dibuja de nuevo en cada cuadro",
    "Boutons, icônes, champs et claviers d'un même kit : tout est redessiné à chaque image",
    "أزرار وأيقونات وحقول ولوحات مفاتيح من مجموعة واحدة: كل شيء يُرسم من جديد في كل إطار"};
inline constexpr Row PLAY = {"Играть", "Play", "开始", "Jugar", "Jouer", "العب"};
inline constexpr Row SHOP = {"Магазин", "Shop", "商店", "Tienda", "Boutique", "المتجر"};
inline constexpr Row FRIENDS = {"Друзья", "Friends", "好友", "Amigos", "Amis", "الأصدقاء"};
inline constexpr Row LEAVE = {"Сдаться", "Resign", "认输", "Rendirse", "Abandonner", "استسلام"};
inline constexpr Row LATER = {"Позже", "Later", "稍后", "Luego", "Plus tard", "لاحقًا"};
inline constexpr Row BACK = {"Назад", "Back", "返回", "Atrás", "Retour", "رجوع"};
inline constexpr Row TABS_A = {"Столы", "Tables", "球桌", "Mesas", "Tables", "الطاولات"};
inline constexpr Row TABS_B = {"Кубки", "Cups", "杯赛", "Copas", "Coupes", "الكؤوس"};
inline constexpr Row TABS_C = {"Рейтинг", "Ranking", "排行", "Ranking", "Classement", "الترتيب"};
inline constexpr Row NAME = {"Имя игрока", "Player name",   "玩家名",
                             "Nombre",     "Nom du joueur", "اسم اللاعب"};

// The text cases, the same in every language.
inline constexpr std::string_view LONG_RU =
    "Очень длинная строка о турнире в зале на восьми игроков, которая не помещается";
// The digits read left to right inside a right-to-left sentence and the brackets have to be
// mirrored, so this line exercises both reordering and glyph choice.
inline constexpr std::string_view ARABIC = "فاز اللاعب (رقم 7) بـ 1500 عملة في الجولة 3";
inline constexpr std::string_view CHINESE = "八球台球：第3局，好友聊天";
// The opposite nesting: the sentence runs left to right and only the quoted name runs right to
// left.
inline constexpr std::string_view MIXED = "Игрок «عمر» набрал 120 очков";
// Probes the window test checks: an Arabic word, a space and a digit.
inline constexpr std::string_view RTL_PROBE = "السلام 1";

// Positions of the two lines meant for checking. The cut line sets LONG_RU at size 24 into 300,
// while the same string higher up gets 380 at size 20, so it has far less room. frame() makes its
// own Probe from these defaults, so move a line by changing them here; a caller's altered copy has
// no effect on the drawing.
struct Probe {
    float x = 880;
    float rtl_y = 330;
    float cut_y = 372;
    float cut_w = 300;
    float size = 24;
};

// Later calls paint over earlier ones, so each panel or card has to come before the widgets that
// lie on it. Passing false for `arrows` leaves out the two arrow squares and moves nothing else.
inline void frame(const ui::Font& font, const ui::Input& in, double t, bool arrows = true) {
    namespace draw = pool_platform::draw;
    const ui::Color white{1, 1, 1, 1};
    draw::clear({0.035f, 0.05f, 0.11f, 1});

    // Column A: title, buttons, icon buttons, icon squares, chips.
    ui::panel({12, 12, 416, 420}, 18, t);
    ui::title_block(font, text::pick(TITLE), 46, 380, {30, 74, 380, 0}, text::pick(DESC), ui::DIM,
                    34, false);
    // The first entry spells out std::pair because a bare inner brace there would be taken for the
    // array's own inner list, and the other three would then be too many.
    const std::array<std::pair<ui::Style, const Row*>, 4> styles = {
        std::pair{ui::Style::Gold, &PLAY},
        {ui::Style::Glass, &SHOP},
        {ui::Style::Green, &FRIENDS},
        {ui::Style::Red, &LEAVE}};
    // Two by two, with steps of 194 across and 56 down: i = 3 lands at x = 224, y = 186. The next
    // row of buttons goes on at 130 + 2 * 56 = 242.
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const float x = 30 + static_cast<float>(i % 2) * 194,
                    y = 130 + static_cast<float>(i / 2) * 56;
        ui::button(font, text::pick(*styles[i].second), {x, y, 180, 44}, styles[i].first, true, in);
    }
    // Gold like the first button, but with the flag that the four above set to true now false, so
    // the two looks can be compared.
    ui::button(font, text::pick(LATER), {30, 242, 180, 44}, ui::Style::Gold, false, in);
    ui::icon_button(font, {224, 242, 180, 44}, ui::Icon::Back, text::pick(BACK), ui::Style::Glass,
                    true, false, in);
    ui::icon_button(font, {30, 298, 374, 48}, ui::Icon::Play, text::pick(PLAY), ui::Style::Gold,
                    true, true, in);
    const ui::Icon squares[] = {ui::Icon::Globe, ui::Icon::SoundOn, ui::Icon::Gear, ui::Icon::Lock,
                                ui::Icon::Keyboard};
    // The 5 has to match the length of squares. The last square starts at 254 and ends at 298,
    // clear of the chips at 320.
    for (int i = 0; i < 5; ++i) {
        ui::icon_square({30 + static_cast<float>(i) * 56, 360, 44, 44}, squares[i], in);
    }
    ui::chip({320, 362, 40, 18}, true, false, t);
    ui::chip({364, 362, 40, 18}, false, true, t);
    ui::capsule({320, 386, 84, 18}, {0.3f, 0.9f, 0.5f, 1}, 0.5f);

    // Column B: icons, coins, badges, avatars, controls, fields.
    ui::card({440, 12, 400, 60}, 14, ui::BLUE, true, t);
    // Running to ICON_KINDS makes a new icon appear without a change here, as long as the enum
    // values run from 0 without gaps. There is room for 14: the last would sit at 462 + 13 * 27.5
    // = 819.5, but a fifteenth at 847 is past the card's edge at 840.
    for (int k = 0; k < ui::ICON_KINDS; ++k) {
        ui::icon(static_cast<ui::Icon>(k), 462 + static_cast<float>(k) * 27.5f, 42, 9, ui::LIGHT);
    }
    ui::card({440, 82, 400, 70}, 14, ui::GOLD_HALO, false, t);
    ui::gear(470, 117, 16, ui::LIGHT);
    ui::globe(512, 117, 15, ui::LIGHT);
    ui::coin(552, 117, 16, 1, 1);
    ui::coin(588, 117, 16, 0.5f, 1);
    ui::coin(616, 117, 16, 0, 1);
    // One, two and three digits, since the number's width is what varies in a badge.
    ui::count_badge(font, 650, 105, 7, 10);
    ui::count_badge(font, 676, 105, 42, 10);
    ui::count_badge(font, 702, 105, 120, 10);
    // First letters from different scripts, one with a diaeresis, and an empty name that has no
    // first letter at all.
    const std::string_view names[] = {"Анна", "Bob", "李雷", "", "Ülkü"};
    for (int i = 0; i < 5; ++i) {
        ui::avatar(font, names[i], 650 + static_cast<float>(i) * 40, 132, 15, 1, ui::CARET);
    }
    const std::string_view tabs[] = {text::pick(TABS_A), text::pick(TABS_B), text::pick(TABS_C)};
    ui::segmented(font, {450, 166, 380, 40}, tabs, 1, in);
    // Starts as false in each call, so a drag never carries over into the next frame.
    bool drag = false;
    ui::slider({450, 218, 260, 26}, 0.62f, 0.4f, drag, in);
    ui::rsq_stroke(750, 231, 18, 6, 3, 0.7f, ui::CARET);
    ui::rsq_stroke(800, 231, 18, 6, 3, 1.0f, {0.33f, 0.6f, 1.0f, 1});
    screens::text_field(font, {450, 262, 260, 40}, "Vorlane_42", text::pick(NAME), true, 14, 14, 0);
    screens::text_field(font, {450, 310, 260, 40}, "", text::pick(NAME), false, 14, 14, 0);
    screens::spinner(770, 300, 22, t);
    if (arrows) {
        screens::arrow({730, 340, 34, 34}, -1, in);
        screens::arrow({778, 340, 34, 34}, 1, in);
    }
    // Split by thousands, 1234567 breaks twice, -1000 breaks once after its sign and 999 not at
    // all.
    const std::string coins =
        ui::coins_text(1234567) + "   " + ui::coins_text(-1000) + "   " + ui::coins_text(999);
    ui::coin(460, 372, 9, 1, 1);
    typeset::set_line(true, font, coins, 476, 372, 18, ui::GOLD_TOP, 0, 240);

    // Column C: text cases.
    ui::panel({852, 12, 416, 420}, 18, t);
    const Probe p;
    const float x = p.x;
    typeset::set_line(true, font, "Text", x, 40, 26, ui::LIGHT, 0, 360);
    typeset::set_line(false, font, LONG_RU, x, 84, 20, white, 0, 380);
    typeset::set_line(false, font, ARABIC, x, 124, 22, white, 0, 380);
    typeset::set_line(false, font, CHINESE, x, 164, 22, white, 0, 380);
    typeset::set_line(false, font, MIXED, x, 204, 22, white, 0, 380);
    const typeset::Block b = typeset::fit_block(
        "Удар: свояк в лузу, шар 8 остаётся на столе, следующий ход за соперником", 380, 70, 20, 12,
        font);
    // The fitted size sets the spacing: line centres start half a size below 240 and go down by
    // 1.12 sizes. At size 20 three lines sit at 250, 272.4 and 294.8, above the probe line at 330.
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
        typeset::set_line(false, font, b.lines[i], x,
                          240 + b.size * 0.5f + static_cast<float>(i) * 1.12f * b.size, b.size,
                          ui::DIM, 0, 380);
    }
    typeset::set_line(false, font, RTL_PROBE, x, p.rtl_y, p.size, white, 0, 380);
    typeset::set_line(false, font, LONG_RU, x, p.cut_y, p.size, white, 0, p.cut_w);

    // The keyboard: Cyrillic in Russian, Latin otherwise.
    const bool latin = text::column() != 0;
    // The side panels end at y = 432, which leaves the strip from there to the bottom of the
    // window for the keys.
    screens::keyboard(font, 1280, 720, {446, 62, 44, 8, 12}, latin, true, in);
}

} // namespace gallery
