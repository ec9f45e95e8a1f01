/*
 * Runs a four-state tutorial for the first shot and draws the card that guides it. Each call to
 * see moves the step on from the cue's angle, power and pull state, and overlay turns that step
 * into a highlight, a hint and buttons. The drawing never changes the step: it only returns which
 * button was used. card supplies one rectangle for both drawing and hit testing, so card_held
 * claims exactly the area the player sees.
 */
#include "client/src/offline/tutor.h"

#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/view.h"
#include "platform/src/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace pool_client::tutor {

namespace draw = pool_platform::draw;
using text::Row;

namespace {

// A row holds one text per language by position, so the order of languages must be the same in
// every row.
constexpr Row TITLE_WORD = {"Учебный удар",     "Practice shot", "练习击球",
                            "Tiro de práctica", "Coup d'essai",  "ضربة تدريبية"};
// The first slot takes the title word, the second the step number; the total of 3 is fixed here
// and must agree with the cap in overlay.
constexpr Row TITLE = {"{} · {}/3", "{} · {}/3", "{} · {}/3",
                       "{} · {}/3", "{} · {}/3", "{} · {}/3"};
constexpr Row HINT_TURN = {"Коснитесь стола или ведите по нему: кий повернётся туда",
                           "Touch or drag on the table: the cue turns that way",
                           "点击或拖动球桌：球杆会转向那里",
                           "Toca o arrastra sobre la mesa: el taco gira hacia allí",
                           "Touchez ou glissez sur la table : la queue s'oriente par là",
                           "المس الطاولة أو اسحب عليها: تتجه العصا إلى هناك"};
constexpr Row HINT_PULL = {
    "Потяните кий вниз по левой шкале: чем дальше, тем сильнее",
    "Pull the cue down on the left bar: the further, the harder",
    "在左侧力度条上向下拉球杆：拉得越远，力量越大",
    "Tira del taco hacia abajo en la barra izquierda: cuanto más, más fuerte",
    "Tirez la queue vers le bas sur la barre de gauche : plus loin, plus fort",
    "اسحب العصا لأسفل على الشريط الأيسر: كلما ابتعدت زادت القوة"};
constexpr Row HINT_TAP = {"Коснитесь левой шкалы: чем ниже, тем сильнее",
                          "Tap the left bar: the lower, the harder",
                          "点击左侧力度条：越低力量越大",
                          "Toca la barra izquierda: cuanto más abajo, más fuerte",
                          "Touchez la barre de gauche : plus bas, plus fort",
                          "انقر على الشريط الأيسر: كلما انخفضت زادت القوة"};
constexpr Row HINT_GO = {"Отпустите — удар!",   "Let go to shoot!",      "松手击球！",
                         "¡Suelta para tirar!", "Relâchez pour tirer !", "اترك لتضرب!"};
constexpr Row HINT_DONE = {"Отлично! Забейте свою группу, а чёрный 8 — последним",
                           "Great! Pot your group, then the black 8 last",
                           "太棒了！先打进你的球组，最后打黑8",
                           "¡Genial! Mete tu grupo y la negra 8 al final",
                           "Bravo ! Empochez votre groupe, puis la noire 8 en dernier",
                           "رائع! أدخل مجموعتك، ثم الكرة السوداء 8 أخيرًا"};
constexpr Row SKIP = {"Пропустить", "Skip", "跳过", "Omitir", "Passer", "تخطي"};
constexpr Row KEEP = {"Играть дальше",  "Keep playing", "继续练习",
                      "Seguir jugando", "Continuer",    "واصل اللعب"};
constexpr const text::Row& MENU_ROW = text::rows::MENU;

using ui::GOLD;
constexpr ui::Color WHITE = {0.96f, 0.965f, 1.0f, 1.0f};

} // namespace

// A sent shot finishes the tutorial from any step. It is tested first because pulling may end in
// the same frame, which would otherwise drop step 2 back to 1.
void Tutor::see(double angle, double power, bool aiming, bool pulling, bool sent) {
    if (sent) {
        step = 3;
        return;
    }
    switch (step) {
    case 0:
        // The turn counts only once aiming is over, so the hint stays up during a drag.
        if (!aiming) {
            constexpr double TWO_PI = 2 * std::numbers::pi;
            // Folds the turn into 0 to pi, so crossing the zero angle does not look like a full
            // circle. From 6.2 to 0.1 the difference is -6.1, then about 0.18 after adding a full
            // turn, which passes 0.12.
            double d = std::fmod(angle - start_angle, TWO_PI);
            if (d < 0) d += TWO_PI;
            if (d > std::numbers::pi) d = TWO_PI - d;
            if (d > 0.12) step = 1;
        }
        break;
    case 1:
        if (pulling && power >= 0.12) step = 2;
        break;
    case 2:
        // A pull that ends without a shot returns to the power hint.
        if (!pulling) step = 1;
        break;
    default: break;
    }
}

ui::Rect card(const view::Layout& l) {
    const float u = l.font, W = l.size.x;
    float cw = std::clamp(W - 2 * l.area_left - u, 14 * u, 26 * u);
    // The clamp's lower bound can exceed a narrow screen, so this second limit keeps half a unit
    // free on each side. With u = 20, W = 270 and area_left = 10, 230 is raised to 280, then cut
    // to 250.
    cw = std::min(cw, W - u);
    return {(W - cw) / 2, 2.2f * u + 0.3f * u, cw, 2.3f * u};
}

bool Tutor::card_held(const view::Layout& l, const ui::Input& in) {
    // Ownership is decided once, at the press, and kept while the pointer moves off the card. The
    // release frame still reports it; the first frame with no pointer activity clears it.
    if (in.pressed) {
        card_press = ui::inside(card(l), in.pointer);
        return card_press;
    }
    if (in.down || in.released) return card_press;
    card_press = false;
    return false;
}

std::uint8_t overlay(const ui::Font& font, const view::Layout& l, std::uint8_t step, bool power_tap,
                     double now, const ui::Input& in) {
    const float u = l.font;
    // Highlights first, under the card.
    if (step == 0) {
        // A sawtooth from 0 to 1: the ring grows from 0.5u to 1.7u while its opacity falls from
        // 0.9 to 0, then starts again.
        const double f = now * 1.6 - std::floor(now * 1.6);
        const ui::Color c{GOLD.r, GOLD.g, GOLD.b, float((1 - f) * 0.9)};
        draw::poly_line(l.table_at.x, l.table_at.y, 30, float(1.2 * f + 0.5) * u, 0, 3, c);
        ui::dot(l.table_at.x, l.table_at.y, 0.28f * u, {GOLD.r, GOLD.g, GOLD.b, 0.85f});
    } else if (step == 1 || step == 2) {
        // s swings between 0 and 1, so the outline stands 3 to 8 pixels off the bar and brightens
        // as it widens.
        const float s = float(0.5 * std::sin(4 * now) + 0.5);
        const float g = 5 * s + 3;
        const ui::Rect& b = l.power_bar;
        ui::rrect_line({b.x - g, b.y - g, b.w + 2 * g, b.h + 2 * g}, g + 0.4f * u, 3,
                       {GOLD.r, GOLD.g, GOLD.b, 0.5f * s + 0.45f});
    }
    // The card is centred: Arabic mirrors its content, the buttons to the left
    // and the text reading from the right.
    const screens::Mirror m = screens::Mirror::of(l.size.x);
    const ui::Rect c = card(l);
    ui::rrect(c, 0.45f * u, {0.071f, 0.110f, 0.282f, 0.94f}, {0.039f, 0.063f, 0.180f, 0.94f});

    const bool last = step >= 3;
    const float bw = std::min(5.2f * u, 0.3f * c.w);
    const float bx = c.x + c.w - 0.5f * u - bw;
    const int n = last ? 2 : 1;
    // Two buttons with a gap take 2.2u of the card's 2.3u height; a single one takes u and is
    // centred.
    const float stack = float(n) * u + float(n - 1) * 0.2f * u;
    const float by = c.y + c.h / 2 - stack / 2;
    std::uint8_t out = NOTHING;
    // The stack fills the card to 0.05u of its edges: the buttons' glow is
    // kept inside the card and its outline drawn over them.
    ui::clip_to(c);
    if (last) {
        if (ui::button(font, text::pick(KEEP), m.r({bx, by, bw, u}), ui::Style::Gold, true, in))
            out = FIRST;
        // A separate test rather than an else, so this button is still drawn in the frame the
        // first one is clicked.
        if (ui::button(font, text::pick(MENU_ROW), m.r({bx, by + 1.2f * u, bw, u}),
                       ui::Style::Glass, true, in))
            out = MENU;
    } else if (ui::button(font, text::pick(SKIP), m.r({bx, by, bw, u}), ui::Style::Glass, true,
                          in)) {
        out = FIRST;
    }
    // Must come before the return, or later drawing would stay cut to the card.
    draw::clip(std::nullopt);
    ui::rrect_line(c, 0.45f * u, 1.5f, {GOLD.r, GOLD.g, GOLD.b, 0.6f});

    const float tx = c.x + 0.5f * u;
    // The text gets what the buttons leave: a 14u card with 4.2u buttons gives 8.3u. The floor of
    // 1 keeps the width positive.
    const float room = std::max(bx - 0.5f * u - tx, 1.0f);
    // Steps 0, 1, 2 and 3 show as 1, 2, 3 and 3, since the done state is not a gesture of its own.
    const std::string shown = std::to_string(std::min<int>(step, 2) + 1);
    typeset::set_line(false, font, text::fill(text::pick(TITLE), {text::pick(TITLE_WORD), shown}),
                      m.x(tx), c.y + 0.55f * u, 0.36f * u, GOLD, m.left(), room);
    const Row& hint = step == 0   ? HINT_TURN
                      : step == 1 ? (power_tap ? HINT_TAP : HINT_PULL)
                      : step == 2 ? HINT_GO
                                  : HINT_DONE;
    const auto lines =
        typeset::wrap(text::pick(hint), room, false, font, typeset::pixel_size(0.44f * u));
    // Only two lines fit, at 1.2u and 1.8u; a third would land at 2.4u, below the card's edge, so
    // further lines are dropped.
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
        typeset::set_line(false, font, lines[i], m.x(tx), c.y + 1.2f * u + 0.6f * u * float(i),
                          0.44f * u, WHITE, m.left(), room);
    return out;
}

} // namespace pool_client::tutor
