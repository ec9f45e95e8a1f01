/*
 * Draws the settings screen and handles its input in the same pass: settings_screen lays out the
 * controls, edits the settings copy held in the view, and reports what the caller must do through
 * one Act. Slider positions run from 0 to 1; fine_of and swing_of turn them into settings, and
 * fine_position and swing_position turn settings back into positions. The view keeps the edited
 * copy and the drag flags between calls, so a drag's start and end can be told apart. An act
 * assigned later in the pass replaces an earlier one, which makes the order of the sections
 * matter.
 */
#include "client/src/lobby/settings_screen.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>

namespace pool_client::screens {

namespace {

namespace draw = pool_platform::draw;
using text::Row;
using ui::Color;
using ui::Rect;

constexpr const text::Row& TITLE = text::rows::SETTINGS;
constexpr const text::Row& FINE = text::rows::FINE_AIM;
// The strings in a Row go in the order Russian, English, Chinese, Spanish, French, Arabic; a
// string out of place would show in the wrong language.
constexpr Row FINE_NOTE = {"Поворот кия, когда палец проходит колесо справа во всю высоту",
                           "How far the cue turns when you swipe the whole wheel on the right",
                           "手指划过右侧整条微调轮时球杆转动的角度",
                           "Cuánto gira el taco al recorrer toda la rueda de la derecha",
                           "Rotation de la queue pour toute la hauteur de la molette à droite",
                           "مقدار دوران العصا عند تمرير الإصبع على كامل العجلة اليمنى"};
constexpr const text::Row& SWING = text::rows::CUE_SMOOTH;
constexpr Row SWING_NOTE = {
    "Как быстро кий поворачивается к месту касания стола; 0 — сразу",
    "How fast the cue turns to where you tap the table; 0 is instant",
    "点击球台后球杆转向该处的快慢；0 为立即",
    "Lo rápido que el taco gira hacia donde tocas la mesa; 0 es al instante",
    "Vitesse à laquelle la queue se tourne vers le point touché ; 0 = immédiat",
    "مدى سرعة دوران العصا نحو مكان لمس الطاولة؛ 0 فوري"};
constexpr const text::Row& INSTANT = text::rows::INSTANT;
constexpr Row SOUND_ON = {"Звук: вкл",  "Sound: on", "声音：开",
                          "Sonido: sí", "Son : oui", "الصوت: تشغيل"};
constexpr Row SOUND_OFF = {"Звук: выкл", "Sound: off", "声音：关",
                           "Sonido: no", "Son : non",  "الصوت: إيقاف"};
constexpr Row PULL = {"Сила: тянуть кий", "Power: pull cue", "力度：拉杆",
                      "Fuerza: tirar",    "Force : tirer",   "القوة: سحب"};
constexpr Row TAP = {"Сила: тап",     "Power: tap",      "力度：点按",
                     "Fuerza: toque", "Force : toucher", "القوة: لمس"};
constexpr const text::Row& DEFAULTS = text::rows::DEFAULTS;
constexpr Row LOCK = {"Замок детского режима",     "Kids mode lock",        "儿童模式锁",
                      "Bloqueo del modo infantil", "Verrou du mode enfant", "قفل وضع الأطفال"};
constexpr Row LOCK_ON = {"Включён: выход из детского режима — только по PIN",
                         "On: leaving kids mode needs the PIN",
                         "已开启：退出儿童模式需要输入 PIN",
                         "Activado: para salir del modo infantil hace falta el PIN",
                         "Activé : quitter le mode enfant demande le code PIN",
                         "مفعّل: الخروج من وضع الأطفال برمز PIN فقط"};
constexpr Row LOCK_OFF = {"Выключен: выйти из детского режима может любой",
                          "Off: anyone can leave kids mode",
                          "未开启：任何人都能退出儿童模式",
                          "Desactivado: cualquiera puede salir del modo infantil",
                          "Désactivé : tout le monde peut quitter le mode enfant",
                          "متوقف: يمكن لأي شخص الخروج من وضع الأطفال"};
constexpr Row LOCK_HELP = {
    "Задайте PIN, откройте «Детям» и дайте ребёнку телефон. Без PIN из детского режима не выйти.",
    "Set a PIN, open the kids section and hand over the phone. Without the PIN, kids mode can't "
    "be left.",
    "设置 PIN 后打开儿童区，再把手机交给孩子。没有 PIN 无法退出儿童模式。",
    "Pon un PIN, abre la sección infantil y dale el teléfono. Sin el PIN no se sale del modo "
    "infantil.",
    "Définissez un code PIN, ouvrez la section enfants et donnez le téléphone. Sans le PIN, "
    "impossible de quitter le mode enfant.",
    "عيّن رمز PIN، وافتح قسم الأطفال، وأعطِ الهاتف لطفلك. بدون الرمز لا يمكن الخروج من وضع الأطفال."};
constexpr const Row& SET_PIN = text::rows::SET_PIN;
constexpr const Row& CHANGE_PIN = text::rows::CHANGE_PIN;
constexpr const Row& REMOVE_PIN = text::rows::REMOVE_PIN;
constexpr Row FRIENDS = {
    "Разрешить добавлять меня в друзья", "Allow friend requests",        "允许他人加我为好友",
    "Permitir solicitudes de amistad",   "Autoriser les demandes d'ami", "السماح بطلبات الصداقة"};
constexpr Row STATS = {
    "Статистика игры (Google Analytics)",     "Game statistics (Google Analytics)",
    "游戏统计（Google Analytics）",           "Estadísticas del juego (Google Analytics)",
    "Statistiques du jeu (Google Analytics)", "إحصاءات اللعبة (Google Analytics)"};
constexpr const text::Row& ABOUT = text::rows::ABOUT;
constexpr const text::Row& BACK = text::rows::BACK;

constexpr Color GOLD{1, 0.77f, 0.24f, 1};

// One unit of smoothness reads as a quarter of a second, so 1 shows 0.25 s and the slider's
// maximum of 2 shows 0.5 s. Zero gets a word instead of a time.
std::string swing_label(double s) {
    if (s == 0) return std::string(text::pick(INSTANT));
    return text::seconds(0.25 * s);
}

// The cue-turn demo: the cue swings between two points at the player's smoothness.
void demo(const Rect& D, float u, double swing, double now) {
    ui::rrect(D, 0.45f * u, {0.118f, 0.502f, 0.329f, 1}, {0.055f, 0.322f, 0.204f, 1});
    ui::rrect_line(D, 0.45f * u, 1.5f, {1, 1, 1, 0.16f});
    const float dpi = pool_platform::window::dpi_scale();
    // The clip rectangle is scaled by the DPI factor while the shapes below are passed unscaled.
    // The 1.5 inset keeps the long cue from painting over the panel's outline.
    draw::clip(Rect{(D.x + 1.5f) * dpi, (D.y + 1.5f) * dpi, (D.w - 3) * dpi, (D.h - 3) * dpi});
    const float Y = D.w;
    // The 5.8 here repeats the panel height the caller passes, so the two must change together.
    // The ball sits slightly below the middle because both targets are above it.
    const float cx = D.x + Y / 2, cy = D.y + 0.58f * 5.8f * u;
    const float r = 0.4f * std::min(Y, 5.8f * u), b = 0.32f * u;
    // Time is cut into 1.4 s swings: k numbers the swing and phi is the time since it began. At
    // now = 3.0, k is 2 and phi is 0.2, an even swing from -2.5 to -0.45. Odd swings go back, so
    // each one starts where the last one ended.
    const double k = std::floor(now / 1.4);
    const double phi = now - 1.4 * k;
    const bool even = std::fmod(k, 2.0) == 0;
    const double start = even ? -2.5 : -0.45, target = even ? -0.45 : -2.5;
    double e = 1;
    // Zero smoothness keeps e at 1, so the cue jumps straight to the target and the division by
    // swing is avoided. Otherwise the turn starts fast and eases out, taking about 0.28 s at 1 and
    // 0.57 s at 2, well inside the 1.4 s swing.
    if (swing > 0) {
        const double p = std::clamp(phi / (0.2835577586688896 * swing), 0.0, 1.0);
        e = 1 - (1 - p) * (1 - p) * (1 - p);
    }
    const double th = start + e * (target - start);
    const float dx = float(std::cos(th)), dy = float(std::sin(th));
    const float tx = float(std::cos(target)), ty = float(std::sin(target));
    // The target ring starts at opacity 0.7 and fades to 0.21 after 0.42 s, then stays there until
    // the next swing.
    const float ring_a = 0.7f * float(std::max(1 - phi / 0.6, 0.3));
    draw::poly_line(cx + r * tx, cy + r * ty, 30, 0.3f * u, 0, 2, {1, 1, 1, ring_a});
    draw::line(cx + b * dx, cy + b * dy, cx + r * dx, cy + r * dy, 1.5f, {1, 1, 1, 0.55f});
    // The cue starts 1.5 ball radii from the centre, on the side away from the target, leaving a
    // gap of half a radius to the ball.
    const float c0 = 1.5f * b;
    draw::line(cx - c0 * dx, cy - c0 * dy, cx - (c0 + 0.55f * Y) * dx, cy - (c0 + 0.55f * Y) * dy,
               0.2f * u, {0.871f, 0.729f, 0.471f, 1});
    // The pale tip covers the first 0.25u of the shaft, so it has to be drawn after it.
    draw::line(cx - c0 * dx, cy - c0 * dy, cx - (c0 + 0.25f * u) * dx, cy - (c0 + 0.25f * u) * dy,
               0.2f * u, {0.941f, 0.941f, 0.941f, 1});
    ui::dot(cx, cy, b, {0.980f, 0.973f, 0.941f, 1});
    // The clip is global drawing state; left in place, it would cut off what the screen draws
    // next.
    draw::clip(std::nullopt);
}

// Words at spaces, at most `max_lines` lines.
void wrapped(const ui::Font& font, std::string_view s, float x, float y, float size, float width,
             float step, std::size_t max_lines, const Color& c, std::uint8_t align) {
    const auto lines = typeset::wrap(s, width, false, font, typeset::pixel_size(size));
    for (std::size_t i = 0; i < std::min(lines.size(), max_lines); ++i)
        typeset::set_line(false, font, lines[i], x, y + step * float(i), size, c, align, width);
}

} // namespace

// Maps the slider position to degrees on a logarithmic scale from 1 to 400, giving small angles as
// much travel as large ones. Position 0.25 gives 4.47, rounded to 4.5; 0.75 gives 89.4, rounded to
// 89. Positions within 0.03 of the middle snap to 20, the default.
double fine_of(float v) {
    if (std::fabs(v - 0.5f) < 0.03f) return 20;
    const double f = std::pow(400.0, std::clamp(double(v), 0.0, 1.0));
    if (f < 10) return std::round(f * 10) / 10;
    return std::round(f);
}

// Maps the position linearly to 0..2 in steps of 0.05: 0.3 gives 12 / 20 = 0.6. Near the middle it
// snaps to exactly 1, the default that the Defaults button compares against.
double swing_of(float v) {
    const double p = std::clamp(double(v), 0.0, 1.0);
    if (std::fabs(p - 0.5) < 0.03) return 1;
    return std::round(40 * p) / 20;
}

// Inverse of fine_of apart from its rounding and snap: 20 gives 0.5. Zero or a negative angle has
// no finite logarithm and puts the knob at 0; angles outside 1..400 stop at the ends.
float fine_position(double fine_deg) {
    const double p = std::log(fine_deg) / std::log(400.0);
    return float(std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0);
}

float swing_position(double swing) {
    const double p = swing / 2;
    return float(std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0);
}

// Draws a checkbox row and returns whether it was clicked. It does not flip the state; the caller
// sends the change, and the box follows the value passed in. A checked value other than 1 draws as
// off.
bool check_row(const ui::Font& font, const Rect& r, std::uint8_t checked, std::string_view label,
               float u, const ui::Input& in) {
    const ui::Touch t = ui::touch(r, true, in);
    const bool on = checked == 1;
    const bool over = t.hover;
    ui::rrect(r, 0.4f * u, {0.094f, 0.149f, 0.361f, over ? 0.85f : 0.7f},
              {0.047f, 0.078f, 0.220f, 0.8f});
    ui::rrect_line(r, 0.4f * u, 1,
                   on ? Color{0.125f, 0.91f, 0.475f, 0.45f} : Color{0.62f, 0.68f, 0.84f, 0.45f});
    const float side = 0.62f * u;
    // The caller mirrors the row's rectangle as a whole, so the order inside it, box then label,
    // has to be reversed here for Arabic.
    const bool rtl = ui::arabic();
    const float bx = rtl ? r.x + r.w - 0.45f * u - side : r.x + 0.45f * u;
    const Rect box{bx, r.y + (r.h - side) / 2, side, side};
    if (on) {
        ui::rrect(box, 0.14f * u, {0.125f, 0.91f, 0.475f, 1}, {0.039f, 0.612f, 0.306f, 1});
        ui::icon(ui::Icon::Check, box.x + side / 2, box.y + side / 2, 0.22f * u, ui::LIGHT);
    } else {
        ui::rrect_line(box, 0.14f * u, 1.5f, {0.96f, 0.965f, 1, 0.7f});
    }
    const float lx = rtl ? box.x - 0.4f * u : box.x + side + 0.4f * u;
    // The label's width is the row less 1.92u: 0.45u margin, 0.62u box, 0.4u gap and 0.45u at the
    // far end.
    typeset::set_line(false, font, label, lx, r.y + r.h / 2, 0.42f * u, ui::LIGHT, rtl ? 2 : 0,
                      r.w - 1.92f * u);
    return t.clicked;
}

// For friends and analytics, 1 means on, 2 hides the row and other values mean off. A nonzero
// in_match leaves out the PIN card, both checkbox rows and the About button.
void settings_screen(Act& out, const ui::Font& font, const Layout& layout, SettingsView& view,
                     double now, std::uint8_t in_match, std::uint8_t friends,
                     std::uint8_t analytics, const ui::Input& in) {
    namespace input = pool_platform::input;
    const float u = layout.u, W = layout.w, H = layout.h;
    // Positions below are worked out left to right and passed through m where the side matters.
    // Shapes centred on the screen, such as the PIN card, need no mirroring.
    const Mirror m = Mirror::of(W);
    const float S = W / 2, P = std::min(25 * u, W - 2 * u), Q = (W - P) / 2;
    // Centres a block 15.1u high whose first 1.2u holds the title. On low screens T stops at 2.3u,
    // so the title stays on screen.
    const float T = std::max((H - 15.1f * u) / 2 + 1.2f * u, 2.3f * u);
    const float Y = std::min(0.25f * P, 5 * u), P1 = P - Y - 0.8f * u;
    settings::Settings& s = view.copy;
    // The settings and drag flags are copied before any control runs, so the save step can see
    // what this pass changed. Taken later, they would miss edits.
    const settings::Settings was = s;
    const std::array<bool, 2> held = view.dragging;

    ui::scene(0, W, H, now, 0.5f);
    const std::string_view title = text::pick(TITLE);
    typeset::set_line(true, font, title, S, T - 1.1f * u, 0.7f * u, ui::LIGHT, 1, S);
    const float tw = std::min(text_width(true, font, title, 0.7f * u), S);
    ui::gear(m.x(S - tw / 2 - 0.65f * u), T - 1.1f * u, 0.32f * u, ui::DIM);

    // Slider rows: fine aim, then smoothness.
    for (std::size_t i = 0; i < 2; ++i) {
        const float b = T + 3.3f * u * float(i);
        const std::string value = i == 0 ? text::degrees(s.fine_deg) : swing_label(s.swing);
        // The value takes at most 30% of the row, and the label gets what is left less a gap, so
        // the two texts cannot overlap.
        const float vw = std::min(text_width(false, font, value, 0.5f * u), 0.3f * P1);
        typeset::set_line(false, font, text::pick(i == 0 ? FINE : SWING), m.x(Q), b + 0.35f * u,
                          0.5f * u, ui::LIGHT, m.left(), P1 - vw - 0.4f * u);
        typeset::set_line(false, font, value, m.x(Q + P1), b + 0.35f * u, 0.5f * u, GOLD, m.right(),
                          0.3f * P1);
        const float pos = i == 0 ? fine_position(s.fine_deg) : swing_position(s.swing);
        const ui::Slid sl =
            ui::slider(m.r({Q, b + 0.8f * u, P1, 1.25f * u}), pos, 0.5f, view.dragging[i], in);
        // The setting is written only when the slider reports a change. Converting the position
        // back on each pass would round a stored value the player never touched.
        if (sl.changed) {
            if (i == 0)
                s.fine_deg = fine_of(sl.value);
            else
                s.swing = swing_of(sl.value);
        }
        typeset::set_line(false, font, text::pick(i == 0 ? FINE_NOTE : SWING_NOTE), m.x(Q),
                          b + 2.45f * u, 0.36f * u, ui::DIM, m.left(), P1);
    }
    // Runs after the sliders, so the demo already uses the smoothness set in this pass.
    demo(m.r({Q + P1 + 0.8f * u, T + 0.1f * u, Y, 5.8f * u}), u, s.swing, now);

    // Sound, power, defaults.
    const float R = std::min((P - 0.8f * u) / 3, 8 * u);
    for (std::size_t k = 0; k < 3; ++k) {
        const Rect r =
            m.r({S - 1.5f * R - 0.4f * u + float(k) * (R + 0.4f * u), T + 6.9f * u, R, 1.15f * u});
        // Defaults is enabled when fine aim, smoothness or the power mode differs from its
        // default. Sound is neither checked here nor reset below.
        const bool enabled = k < 2 || s.swing != 1 || s.fine_deg != 20 || s.power_tap;
        const std::string_view label = k == 0   ? text::pick(s.sound ? SOUND_ON : SOUND_OFF)
                                       : k == 1 ? text::pick(s.power_tap ? TAP : PULL)
                                                : text::pick(DEFAULTS);
        const ui::Plate p = ui::plate(r, ui::Style::Glass, enabled, in);
        // The label is centred from p.drawn, where the plate was actually drawn, rather than from
        // r.
        typeset::set_line(false, font, label, p.drawn.x + r.w / 2, p.drawn.y + r.h / 2, 0.42f * r.h,
                          p.label, 1, r.w - r.h / 2);
        if (!p.clicked) continue;
        if (k == 0) s.sound = !s.sound;
        if (k == 1) s.power_tap = !s.power_tap;
        if (k == 2) {
            s.fine_deg = 20;
            s.swing = 1;
            s.ver = 2;
            s.power_tap = false;
        }
    }

    // A slider held before this pass and released in it has ended its drag. That sends an act even
    // if the value did not move in this pass, so a drag always closes with a final one.
    const bool ended = (held[0] && !view.dragging[0]) || (held[1] && !view.dragging[1]);
    if (!(s == was) || ended) {
        // The first field is false for changes in the middle of a drag and true for button presses
        // and releases, which lets the receiver tell passing values from settled ones.
        const bool live = !ended && view.dragged();
        out = Act::SaveControls{!live, s};
    }

    if (in_match == 0) {
        // A hash of zero stands for no PIN set.
        const bool has_pin = s.kids.hash != 0;
        const Rect card{Q, T + 8.65f * u, P, 3.6f * u};
        ui::rrect(card, 0.45f * u, {0.094f, 0.149f, 0.361f, 0.78f},
                  {0.047f, 0.078f, 0.220f, 0.86f});
        ui::rrect_line(card, 0.45f * u, 1.5f,
                       has_pin ? Color{1, 0.77f, 0.24f, 0.55f} : Color{0.62f, 0.68f, 0.84f, 0.55f});
        const float Z = std::min(5.6f * u, 0.36f * P), xb = Q + P - 0.5f * u - Z;
        // The text gets the card's width less the button column and three 0.5u spaces: left edge,
        // gap and right edge.
        const float Wt = P - 1.5f * u - Z;
        ui::icon(ui::Icon::Lock, m.x(Q + 0.75f * u), T + 9.25f * u, 0.25f * u,
                 has_pin ? GOLD : ui::LIGHT);
        typeset::set_line(false, font, text::pick(LOCK), m.x(Q + 1.2f * u), T + 9.25f * u,
                          0.48f * u, ui::LIGHT, m.left(), Wt - 0.7f * u);
        typeset::set_line(false, font, text::pick(has_pin ? LOCK_ON : LOCK_OFF), m.x(Q + 0.5f * u),
                          T + 9.95f * u, 0.38f * u, has_pin ? GOLD : ui::DIM, m.left(), Wt);
        // Three lines at 0.48u put the last one at T + 11.56u, above the card's lower edge at T +
        // 12.25u.
        wrapped(font, text::pick(LOCK_HELP), m.x(Q + 0.5f * u), T + 10.6f * u, 0.34f * u, Wt,
                0.48f * u, 3, ui::DIM, m.left());
        // Mirrors the rectangle itself, so callers pass it unmirrored; mirroring it twice would
        // put the button back on the wrong side.
        const auto pin_plate = [&](const Rect& r, std::string_view label) {
            const ui::Plate p = ui::plate(m.r(r), ui::Style::Glass, true, in);
            typeset::set_line(false, font, label, p.drawn.x + r.w / 2, p.drawn.y + r.h / 2,
                              0.42f * r.h, p.label, 1, r.w - r.h / 2);
            return p.clicked;
        };
        if (has_pin) {
            if (pin_plate({xb, T + 9.25f * u, Z, 1.05f * u}, text::pick(CHANGE_PIN)))
                out = Act::OpenPin{2};
            if (pin_plate({xb, T + 10.6f * u, Z, 1.05f * u}, text::pick(REMOVE_PIN)))
                out = Act::OpenPin{3};
        } else if (ui::icon_button(font, m.r({xb, T + 9.925f * u, Z, 1.05f * u}), ui::Icon::Lock,
                                   text::pick(SET_PIN), ui::Style::Gold, true, false, in)) {
            // OpenPin takes 1 to set a PIN, 2 to change it and 3 to remove it. The single button
            // sits at 9.925u, halfway between the two it replaces.
            out = Act::OpenPin{1};
        }

        // The friend and statistics rows: one full row, side by side, or stacked.
        const float y = T + 12.6f * u, rh = 1.15f * u, half = (P - 0.3f * u) / 2;
        // Both rows start as the same full-width rectangle, which is right when just one is shown.
        // With both shown, they must be separated below or they would overlap.
        Rect fr{Q, y, P, rh}, sr{Q, y, P, rh};
        if (friends != 2 && analytics != 2) {
            // Side by side needs 10.92u per row, so a column of at least 22.14u. Otherwise the
            // second row goes 0.25u below the first.
            if (half >= 10.92f * u) {
                fr = {Q, y, half, rh};
                sr = {Q + P - half, y, half, rh};
            } else {
                sr = {Q, T + 14.0f * u, P, rh};
            }
        }
        // Drawing and input both happen inside check_row, so skipping the call for 2 hides the row
        // and ignores taps on it. The act carries the wanted state: 1 sends false, 0 sends true.
        if (friends != 2 && check_row(font, m.r(fr), friends, text::pick(FRIENDS), u, in))
            out = Act::FriendsOpen{friends != 1};
        if (analytics != 2 && check_row(font, m.r(sr), analytics, text::pick(STATS), u, in))
            out = Act::Consent{analytics != 1};

        // The button grows with the translated label but stays between 4u and 8u wide; a longer
        // label is held to the width passed to set_line.
        const float A = std::clamp(1.4f * u + text_width(false, font, text::pick(ABOUT), 0.44f * u),
                                   4 * u, 8 * u);
        const Rect ar = m.r({W - 0.5f * u - A, 0.5f * u, A, 1.1f * u});
        const ui::Plate p = ui::plate(ar, ui::Style::Glass, true, in);
        typeset::set_line(false, font, text::pick(ABOUT), p.drawn.x + A / 2, p.drawn.y + 0.55f * u,
                          0.42f * 1.1f * u, p.label, 1, A - 0.55f * u);
        if (p.clicked) out = Act::OpenAbout{};
    }

    // The button comes before the key test because the second half of the condition is skipped
    // after a click; the other way round, Escape would leave the button undrawn for that pass.
    // Being last, Back replaces any act set above.
    if (ui::icon_button(font, m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}), ui::Icon::Back,
                        text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = Act::Back{};
}

} // namespace pool_client::screens
