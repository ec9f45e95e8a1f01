// The practice table's controls over the scene: top bar, tray, held ball, the
// aim-settings panel, the layouts modal and the layout name entry.
#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/offline/name_sheet.h"
#include "client/src/offline/practice.h"
#include "client/src/table/balls.h"
#include "client/src/table/tray.h"
#include "client/src/table/view.h"
#include "core/src/table.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

namespace pool_client::practice {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
using screens::Act;
using text::Row;

namespace {

constexpr const text::Row& BACK = text::rows::BACK;
constexpr Row LAYOUTS = {"Расстановки", "Layouts", "布局", "Posiciones", "Positions", "التوزيعات"};
constexpr Row HINT = {"Двигайте шары, бейте как в игре",
                      "Drag the balls, shoot as in a game",
                      "拖动球，像比赛一样击球",
                      "Arrastra las bolas y tira como en una partida",
                      "Déplacez les billes, tirez comme en partie",
                      "اسحب الكرات واضرب كما في المباراة"};
constexpr Row NOTHING = {"Нечего отменять",   "Nothing to undo", "没有可撤销的操作",
                         "Nada que deshacer", "Rien à annuler",  "لا شيء للتراجع عنه"};
constexpr Row LINES_OFF = {"Линии выключены",     "Lines off",          "辅助线已关闭",
                           "Líneas desactivadas", "Lignes désactivées", "الخطوط متوقفة"};
constexpr Row LINES_ON = {"Линии включены: без оттяжки — удар в полную силу",
                          "Lines on: with no pull, a full-power shot",
                          "辅助线已开启：不拉杆时按全力击球计算",
                          "Líneas activadas: sin tirar, un tiro a toda potencia",
                          "Lignes activées : sans tirer, un coup à pleine puissance",
                          "الخطوط مفعّلة: بلا سحب، ضربة بكامل القوة"};
constexpr const text::Row& FINE = text::rows::FINE_AIM;
constexpr const text::Row& SWING = text::rows::CUE_SMOOTH;
constexpr const text::Row& INSTANT = text::rows::INSTANT;
constexpr const text::Row& DEFAULTS = text::rows::DEFAULTS;
constexpr Row CLOSE = {"Закрыть", "Close", "关闭", "Cerrar", "Fermer", "إغلاق"};
constexpr Row RACK8 = {"Пирамида на 8",       "8-ball rack",   "8球摆球",
                       "Triángulo de bola 8", "Triangle du 8", "رصّة الكرة 8"};
constexpr Row RACK9 = {"Ромб на 9",       "9-ball rack",  "9球摆球",
                       "Rombo de bola 9", "Losange du 9", "رصّة الكرة 9"};
constexpr Row CLEAR = {"Убрать все шары",        "Clear all balls",           "清空所有球",
                       "Quitar todas las bolas", "Retirer toutes les billes", "إزالة كل الكرات"};
constexpr Row SAVE_THIS = {"Сохранить эту", "Save this one",        "保存当前布局",
                           "Guardar esta",  "Enregistrer celle-ci", "احفظ هذا التوزيع"};
constexpr Row LIMIT = {"Не больше 30: сначала удалите одну",
                       "30 at most: delete one first",
                       "最多30个：请先删除一个",
                       "30 como máximo: borra una primero",
                       "30 au maximum : supprimez-en une d'abord",
                       "30 على الأكثر: احذف واحدًا أولًا"};
constexpr Row EMPTY = {"Сохранённых расстановок пока нет",
                       "No saved layouts yet",
                       "还没有保存的布局",
                       "Aún no hay posiciones guardadas",
                       "Aucune position enregistrée",
                       "لا توجد توزيعات محفوظة بعد"};
constexpr const text::Row& DELETE = text::rows::DELETE;
constexpr Row NAME = {"Название", "Name", "名称", "Nombre", "Nom", "الاسم"};

constexpr ui::Color WHITE = {0.96f, 0.965f, 1.0f, 1.0f};
constexpr ui::Color MUTED = {0.62f, 0.68f, 0.84f, 1.0f};
using ui::GOLD;

// The natural logarithm of 400. It must match the 400 that `aim_settings` raises to the slider's
// value, or the knob would jump away from where it was dropped.
constexpr double LN_400 = 5.991464547107982;

std::uint64_t wall_seed() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const double s =
        static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(since).count()) +
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since % std::chrono::seconds(1))
                .count()) /
            1e9;
    // Takes the bits of the double rather than its whole seconds, so two racks asked for within
    // the same second can still differ.
    return std::bit_cast<std::uint64_t>(s);
}

// `aim_settings` draws in this rectangle and `on_aim_panel` tests presses against it, so both must
// take it from here. It is at most 36 units wide and on a narrow window keeps `area_left` free on
// both sides.
ui::Rect aim_panel(const view::Layout& l) {
    const float u = l.font, W = l.size.x;
    const float pw = std::min(W - 2 * l.area_left, 36 * u);
    return {(W - pw) / 2, 2.2f * u + 0.35f * u, pw, 2.9f * u};
}

double radius_of(const play::Play& p) {
    return play::radius_of(p.game.rules.pockets);
}

} // namespace

// Decides at the press and remembers the answer in `panel_press`. A slider drag that slides off
// the panel still belongs to it, and a press begun on the table does not become the panel's by
// crossing it. It has to run on the frame of the press, or the remembered answer is an old one.
bool Practice::on_aim_panel(const view::Layout& l, const ui::Input& in) {
    if (!panel_open) {
        panel_press = false;
        return false;
    }
    if (in.pressed) {
        panel_press = ui::inside(aim_panel(l), in.pointer);
        return panel_press;
    }
    // The frame of the release still gets the remembered answer; the first idle frame after it
    // clears the flag.
    if (in.down || in.released) return panel_press;
    panel_press = false;
    return false;
}

void Practice::undo() {
    if (play.undo.empty()) {
        note.emplace(std::string(text::pick(NOTHING)), false);
        return;
    }
    // Copied before the pop, which destroys the entry the lines below read from.
    const play::Undo u = play.undo.back();
    play.undo.pop_back();
    play.put_table(u.balls);
    // A gesture under way belonged to the table just replaced, so it is dropped before the stored
    // aim is put back.
    play.gesture = play::Play::None;
    play.angle = u.angle;
    play.spin = u.spin;
    play.lift = u.lift;
    play.game.shots = u.shots;
}

namespace {

// Two sliders and Defaults; gives SaveControls when the settings changed or a
// drag ended. Laid out left to right; Arabic mirrors it (the panel is centred),
// the sliders still growing to the right as on the settings page.
void aim_settings(const ui::Font& font, const view::Layout& l, Practice& p, const ui::Input& in,
                  Act& out) {
    const float u = l.font;
    const screens::Mirror m = screens::Mirror::of(l.size.x);
    const ui::Rect r = aim_panel(l);
    ui::panel(r, 0.4f * u, in.time);
    // Both copies are taken before any control runs; comparing with them at the end shows whether
    // a setting changed and whether a slider was let go on this frame.
    const settings::Settings before = p.settings;
    const std::array<bool, 2> held_before = p.slider_held;
    settings::Settings& s = p.settings;
    const float wr = std::min(0.2f * r.w, 5.4f * u);
    // Compares the three values that Defaults sets below, so the two places must change together.
    // `ver` is not compared: a different `ver` alone does not count as off default.
    const bool off_default = s.fine_deg != 20 || s.swing != 1 || s.power_tap;
    if (ui::button(font, text::pick(DEFAULTS),
                   m.r({r.x + r.w - 0.55f * u - wr, r.y + (r.h - 1.25f * u) / 2, wr, 1.25f * u}),
                   ui::Style::Glass, off_default, in)) {
        s.fine_deg = 20;
        s.swing = 1;
        s.power_tap = false;
        s.ver = 2;
    }
    // Half of what remains after two margins of 0.55 u, the button and two gaps of 0.7 u. With u =
    // 10 and a panel 360 wide the button takes 54, leaving (360 - 11 - 54 - 14) / 2 = 140.5 for
    // each slider.
    const float wk = (r.w - 2 * 0.55f * u - wr - 2 * 0.7f * u) / 2;
    const float x1 = r.x + 0.55f * u;
    const auto block = [&](float x, std::string_view title, const std::string& value, float pos,
                           bool& held) {
        const auto px = typeset::pixel_size(std::max(std::round(0.42f * u), 6.0f));
        const typeset::Shown shown = typeset::visual(value);
        const float vw = typeset::measure(false, font, shown.view(), px).width;
        // The title gives way to the value: it gets the slider's width less the measured value,
        // counted as at most 0.3 of that width, which is also the limit the value itself is set
        // with.
        typeset::set_line(false, font, title, m.x(x), r.y + 0.72f * u, 0.4f * u, WHITE, m.left(),
                          wk - std::min(vw, 0.3f * wk) - 0.3f * u);
        typeset::set_line(false, font, value, m.x(x + wk), r.y + 0.72f * u, 0.42f * u, GOLD,
                          m.right(), 0.3f * wk);
        return ui::slider(m.r({x, r.y + 1.2f * u, wk, 1.3f * u}), pos, 0.5f, held, in);
    };
    const std::string fine_text = text::degrees(s.fine_deg);
    // A logarithmic scale, so small angles get as much travel as large ones: 1 sits at 0, 20 at
    // 0.5 and 400 at 1. Settings outside that range are clamped to an end.
    const float fine_pos = float(std::clamp(std::log(s.fine_deg) / LN_400, 0.0, 1.0));
    if (const ui::Slid a = block(x1, text::pick(FINE), fine_text, fine_pos, p.slider_held[0]);
        a.changed) {
        const double v = a.value;
        // Close to the middle the slider snaps to the default. Elsewhere the value is 400 to the
        // power v: 0.25 gives 4.47, kept as 4.5, and 0.75 gives 89.4, kept as 89. Tenths are kept
        // below 10, where a whole step would be coarse.
        if (std::abs(v - 0.5) < 0.03) {
            s.fine_deg = 20;
        } else {
            const double w = std::pow(400.0, std::clamp(v, 0.0, 1.0));
            s.fine_deg = w < 10 ? std::round(10 * w) / 10 : std::round(w);
        }
    }
    // A swing of 1 reads as 0.25 seconds; zero gets a word instead of a number.
    const std::string swing_text =
        p.settings.swing == 0 ? std::string(text::pick(INSTANT)) : text::seconds(0.25 * s.swing);
    // Half the swing, so the slider spans 0 to 2 and the default of 1 sits in the middle.
    const float swing_pos = float(std::clamp(0.5 * s.swing, 0.0, 1.0));
    if (const ui::Slid a =
            block(x1 + wk + 0.7f * u, text::pick(SWING), swing_text, swing_pos, p.slider_held[1]);
        a.changed) {
        const double c = std::clamp(double(a.value), 0.0, 1.0);
        // Steps of 0.05: a position of 0.3 gives 12 / 20 = 0.6. Within 0.03 of the middle it snaps
        // to 1.
        s.swing = std::abs(c - 0.5) < 0.03 ? 1.0 : std::round(40 * c) / 20;
    }
    const bool dragging = p.slider_held[0] || p.slider_held[1];
    const bool ended =
        (held_before[0] && !p.slider_held[0]) || (held_before[1] && !p.slider_held[1]);
    // The flag is false while a slider is held and true otherwise, so a drag sends a stream of
    // false updates. The release needs its own message even when nothing changed on that frame,
    // because the last change went out with false.
    if (!(s == before)) {
        out = Act::SaveControls{!dragging, s};
    } else if (ended) {
        out = Act::SaveControls{true, s};
    }
}

// Laid out left to right; Arabic mirrors every x (the panel is centred), so the
// presets stand at the right, the list at the left and each row reads from the
// right with its Delete at the left.
void layouts_modal(const ui::Font& font, const view::Layout& l, Practice& p, float wheel,
                   const ui::Input& in) {
    const float u = l.font, W = l.size.x, Hs = l.size.y;
    const screens::Mirror m = screens::Mirror::of(W);
    draw::rect({0, 0, W, Hs}, {0, 0, 0, 0.55f});
    const float pw = std::min(26 * u, W - 1.6f * u), ph = std::min(16 * u, Hs - u);
    const float px = (W - pw) / 2, py = (Hs - ph) / 2;
    const ui::Rect panel{px, py, pw, ph};
    ui::panel(panel, 0.5f * u, in.time);
    const float wc = std::min(0.3f * pw, 4.2f * u);
    const float cx = px + pw - 0.45f * u - wc;
    typeset::set_line(true, font, text::pick(LAYOUTS), m.x(px + 0.7f * u),
                      py + 0.4f * u + 0.575f * u, 0.62f * u, WHITE, m.left(), cx - px - 1.2f * u);
    if (ui::button(font, text::pick(CLOSE), m.r({cx, py + 0.4f * u, wc, 1.15f * u}),
                   ui::Style::Glass, true, in)) {
        p.list_open = false;
        // Leaves before the presets and rows run, so the click that closes the list cannot also
        // load a layout.
        return;
    }
    const float wb = std::min(9.5f * u, 0.4f * pw);
    const float bx = px + 0.6f * u;
    // Presets stand 1.8 u apart and are 1.45 u high, which leaves a gap of 0.35 u: with u = 10
    // they begin 20, 38, 56 and 74 below the panel's top.
    const auto top = [&](int k) { return py + 2 * u + float(k) * 1.8f * u; };
    const auto preset = [&](int k) { return m.r({bx, top(k), wb, 1.45f * u}); };
    if (ui::button(font, text::pick(RACK8), preset(0), ui::Style::Glass, true, in)) {
        const auto rack = pool_core::table::rack(wall_seed());
        p.play.set_layout({rack.begin(), rack.end()});
        // Unlike Close, a preset lets the frame run on: the modal is drawn once more and is gone
        // on the next frame.
        p.list_open = false;
    }
    if (ui::button(font, text::pick(RACK9), preset(1), ui::Style::Glass, true, in)) {
        const auto rack = pool_core::table::rack9(wall_seed());
        p.play.set_layout({rack.begin(), rack.end()});
        p.list_open = false;
    }
    if (ui::button(font, text::pick(CLEAR), preset(2), ui::Style::Glass, true, in)) {
        std::vector<std::optional<pool_core::geom::V2>> slots(16);
        // Slot 0 is carried over as it is, whether filled or empty; the other fifteen stay empty
        // and so leave the table.
        slots[0] = p.play.game.balls[0];
        p.play.set_layout(std::move(slots));
        p.list_open = false;
    }
    const bool save_pressed =
        ui::button(font, text::pick(SAVE_THIS), preset(3), ui::Style::Gold, true, in);
    // Nothing is stored yet: this opens the name entry with a proposed name, and `name_entry`
    // stores on confirmation. `list_open` stays set, so cancelling the entry comes back to this
    // list.
    if (save_pressed) {
        NameEdit e;
        e.text = next_name(p.layouts);
        e.max = MAX_LAYOUT_NAME;
        e.latin = text::current() != text::Lang::Ru;
        e.shift = false;
        p.edit = std::move(e);
    } else if (p.layouts.size() >= MAX_LAYOUTS) {
        // A notice, not a block: Save stays enabled at the limit because a layout saved under an
        // existing name replaces the old one and needs no room.
        typeset::set_line(false, font, text::pick(LIMIT), m.x(bx + wb / 2),
                          top(3) + 1.45f * u + 0.5f * u, 0.36f * u, MUTED, 1, wb);
    }

    const float lx = bx + wb + 0.6f * u, ly = py + 2 * u;
    const float lw = px + pw - 0.6f * u - lx, lh = py + ph - 0.5f * u - ly;
    const ui::Rect list = m.r({lx, ly, lw, lh});
    ui::rrect(list, 0.3f * u, {0.039f, 0.051f, 0.075f, 0.9f}, {0.039f, 0.051f, 0.075f, 0.9f});
    ui::rrect_line(list, 0.3f * u, 1, {1, 1, 1, 0.1f});
    if (p.layouts.empty()) {
        typeset::set_line(false, font, text::pick(EMPTY), m.x(lx + lw / 2), ly + 1.4f * u,
                          0.44f * u, MUTED, 1, lw - 0.6f * u);
        return;
    }
    const float rh = 1.65f * u;
    const std::size_t n = p.layouts.size();
    // How far the rows overflow the list, less a margin of 0.1 u at the top and bottom. With u =
    // 10, ten rows of 16.5 in a list 100 high give 165 - 98 = 67; rows that fit give 0.
    const float smax = std::max(float(n) * rh - (lh - 0.2f * u), 0.0f);

    // Press and drag; a tap counts only when the press did not become a drag.
    ListDrag& d = p.list_drag;
    // Keeps the pointer and the scroll at the press; the drag below is measured from these two, so
    // clamping the scroll on one frame does not disturb the next.
    if (in.pressed && ui::inside(list, in.pointer)) d = {in.pointer.y, p.scroll, 0};
    bool tap_ok = d.phase == 2;
    const float dy = in.pointer.y - d.start_y;
    if (d.phase == 0) {
        if (in.down) {
            // With u = 20 the threshold is 5: a move of 4 is still a tap, a move of 6 makes it a
            // drag. From then on the phase stays 1 until the release, so moving back to the start
            // does not make it a tap again.
            if (std::abs(dy) > 0.25f * u) {
                d.phase = 1;
                p.scroll = d.start_scroll - dy;
            } else {
                tap_ok = true;
            }
        } else {
            // The pointer can jump and be released between two frames without ever reaching phase
            // 1, so the distance is checked again here.
            tap_ok = std::abs(dy) <= 0.25f * u;
            d.phase = 2;
        }
    } else if (d.phase == 1) {
        if (in.down)
            p.scroll = d.start_scroll - dy;
        else
            d.phase = 2;
        // Also false on the frame that ends the drag, which is the one where the rows below see
        // the release.
        tap_ok = false;
    }
    // One notch moves two rows. Clamping on each frame also pulls the scroll back after a deletion
    // has shortened the list.
    p.scroll = std::clamp(p.scroll - 2 * wheel * rh, 0.0f, smax);

    // The clip rectangle is scaled by the window's DPI factor, unlike the drawing calls around it;
    // a factor that is not positive counts as 1.
    const float s = pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1;
    draw::clip(
        ui::Rect{std::floor(list.x * s), std::floor(ly * s), std::ceil(lw * s), std::ceil(lh * s)});
    const float wd = std::min(3.6f * u, 0.38f * (lw - 0.3f * u));
    std::optional<std::size_t> delete_hit, row_hit;
    const bool in_list = ui::inside(list, in.pointer);
    // Starts at the first row still partly in view: a scroll of 40 with rows of 16.5 gives row 2.
    // The clamp above keeps the scroll from being negative, which the conversion to an unsigned
    // index relies on.
    for (std::size_t i = std::size_t(p.scroll / rh); i < n; ++i) {
        const float ai = ly + 0.1f * u + float(i) * rh - p.scroll;
        if (ai > ly + lh) break;
        const float yi = ai + 0.05f * u;
        const ui::Rect band = m.r({lx + 0.15f * u, yi, lw - 0.3f * u, rh - 0.1f * u});
        if (i % 2 == 1) draw::rect(band, {1, 1, 1, 0.03f});
        const float dx = lx + 0.15f * u + (lw - 0.3f * u) - wd - 0.1f * u;
        const float mid = yi + (rh - 0.1f * u) / 2;
        typeset::set_line(false, font, p.layouts[i].name, m.x(lx + 0.5f * u), mid, 0.55f * u, WHITE,
                          m.left(), dx - (lx + 0.15f * u) - 0.6f * u);
        const bool armed = p.delete_armed == i;
        const ui::Rect del = m.r({dx, mid - 0.6f * u, wd, 1.2f * u});
        // Delete lies inside the row's band, so a release on it is kept from counting as a tap on
        // the row. Hits are only noted here and acted on after the loop, since erasing a layout
        // now would shift the rows still to be drawn.
        if (ui::button(font, text::pick(DELETE), del, armed ? ui::Style::Red : ui::Style::Glass,
                       true, in))
            delete_hit = i;
        else if (in.released && ui::inside(band, in.pointer) && !ui::inside(del, in.pointer))
            row_hit = i;
    }
    draw::clip(std::nullopt);
    // A row cut off by the list's edge is clipped when drawn, but its rectangle reaches past the
    // edge, so the pointer must be inside the list as well.
    if (delete_hit && tap_ok && in_list) {
        // Deleting takes two taps on the same row: the first arms it and turns its button red, the
        // second erases. A tap on another row's Delete moves the arming there.
        if (p.delete_armed == *delete_hit) {
            p.layouts.erase(p.layouts.begin() + std::ptrdiff_t(*delete_hit));
            // After the erase the same index names the following layout, which must not inherit
            // the arming.
            p.delete_armed.reset();
            p.save_list(std::nullopt);
        } else {
            p.delete_armed = *delete_hit;
        }
    } else if (row_hit && tap_ok && in_list) {
        p.play.set_layout(p.layouts[*row_hit].balls);
        p.list_open = false;
    } else if (screens::released_in(panel, in)) {
        // A release elsewhere in the panel disarms Delete, and so does the one that ends a scroll
        // drag.
        p.delete_armed.reset();
    }
    if (smax > 0) {
        // The thumb takes the visible share of the rows: a list 100 high over 200 of rows gives
        // 50, with a minimum of 0.8 u to stay visible. The check on `smax` also keeps the position
        // below from dividing by zero.
        const float hb = std::max(lh * lh / (float(n) * rh), 0.8f * u);
        // On the list's far side: its left edge in Arabic.
        ui::rrect(m.r({lx + lw - 0.2f * u, ly + (p.scroll / smax) * (lh - hb), 0.12f * u, hb}),
                  0.06f * u, {1, 1, 1, 0.25f}, {1, 1, 1, 0.18f});
    }
}

void name_entry(const ui::Font& font, const view::Layout& l, Practice& p, const ui::Input& in) {
    // Needs an open entry in `p.edit`. It is moved out for the frame and put back on the last
    // line, so returning early is what closes it, after a cancel as well as after a store.
    NameEdit e = std::move(*p.edit);
    p.edit.reset();
    SheetOut o;
    name_keys(e, o);
    // Layouts are stored under trimmed names, so the search for an existing one must trim too: "
    // Rack " finds "Rack". Text of nothing but blanks gives an empty string.
    const std::string trimmed = [&] {
        const auto b = e.text.find_first_not_of(" \t");
        if (b == std::string::npos) return std::string();
        return e.text.substr(b, e.text.find_last_not_of(" \t") - b + 1);
    }();
    const bool ok = may_store(p.layouts, e.text);
    bool exists = false;
    for (const Saved& s : p.layouts)
        if (s.name == trimmed) exists = true;
    SheetLook look{text::pick(NAME), ok, std::nullopt, l.size.x, l.size.y, l.font};
    // At the limit the warning is for new names; an existing name replaces its layout and keeps
    // the count.
    if (p.layouts.size() >= MAX_LAYOUTS && !exists) look.warning = text::pick(LIMIT);
    name_sheet(font, look, e, in, o);
    if (o.cancel) return;
    // Asked again instead of reusing `ok`, which was worked out before `name_sheet` was handed the
    // entry.
    if (o.done && may_store(p.layouts, e.text)) {
        p.store_layout(e.text);
        return;
    }
    p.edit = std::move(e);
}

} // namespace

// Runs one frame in a fixed order: tray and carried ball, top bar, Escape, then at most one
// overlay, with the name entry before the layouts list and the list before the aim panel. The top
// bar is drawn even under an open modal, but `open` keeps its buttons from acting. The returned
// act stays empty unless Back was chosen or the aim panel has settings to save.
Act overlay(const ui::Font& font, balls::BallArt* art, const view::Layout& l, Practice& p,
            bool dragged, float wheel, double, const ui::Input& in) {
    Act out;
    const tray::Bar b = tray::bar_of(l);
    const float u = b.u;
    const auto trays = tray::balls(l, p.play);
    if (trays.empty()) {
        const float e = std::max(b.free_w(), 0.0f);
        typeset::set_line(false, font, text::pick(HINT), b.x(b.free_x() + e / 2), b.B / 2,
                          0.42f * u, MUTED, 1, e);
    } else if (art) {
        for (const tray::Ball& t : trays)
            art->lit(std::uint8_t(t.ball), t.x, t.y, t.r, 1, balls::Light{}, fx::IDENTITY);
    } else {
        for (const tray::Ball& t : trays) ui::dot(t.x, t.y, t.r, view::ball_colour(t.ball));
    }
    if (p.play.tray_drag) {
        const auto& [ball, at] = *p.play.tray_drag;
        const ui::Vec2 c = l.screen(at);
        // The carried ball is drawn a tenth larger than one lying on the table, with a gold ring 2
        // outside it.
        const float r = l.table_scale * float(radius_of(p.play)) * 1.1f;
        // A ball number past the end of `spins` gets the identity orientation instead of reading
        // outside the vector.
        const fx::Quat q = ball < p.play.spins.size() ? p.play.spins[ball] : fx::IDENTITY;
        if (art)
            art->lit(ball, c.x, c.y, r, 1, balls::Light{}, q);
        else
            ui::dot(c.x, c.y, r, view::ball_colour(ball));
        draw::poly_line(c.x, c.y, 30, r + 2, 0, 2, GOLD);
    }

    // Taken before any button runs, so all of the top bar judges by the state in which the frame
    // began.
    const bool open = p.edit || p.list_open;
    // A carried ball may be let go over a button; `dragged` keeps that release from counting as a
    // click.
    const bool tap = !dragged && !open;
    if (ui::icon_button(font, b.back(), ui::Icon::Back, text::pick(BACK), ui::Style::Glass, !open,
                        false, in) &&
        !dragged)
        out = Act::Back{};
    if (ui::button(font, text::pick(LAYOUTS), b.layouts(), ui::Style::Glass, !open, in) &&
        !dragged) {
        p.list_open = true;
        p.panel_open = false;
        p.delete_armed.reset();
        p.scroll = 0;
        // Ends the frame here, so the release that opened the list is not also read by
        // `layouts_modal` as a tap on whatever lies under the pointer.
        return out;
    }
    const ui::Rect gear = b.gear(), lines = b.lines(), undo = b.undo();
    // The three squares are called unconditionally because the call draws as well as tests; `tap`
    // decides afterwards whether a hit counts.
    const bool undo_hit = ui::icon_square(undo, ui::Icon::Replay, in);
    const bool lines_hit = ui::icon_square(lines, ui::Icon::Bank, in);
    const bool gear_hit = ui::icon_square(gear, ui::Icon::Gear, in);
    if (p.play.lines.enabled) ui::rrect_line(lines, 0.5f * b.H, 2, GOLD);
    if (p.panel_open) ui::rrect_line(gear, 0.5f * b.H, 2, GOLD);
    if (tap && undo_hit) p.undo();
    if (tap && lines_hit) {
        const bool was = p.play.lines.enabled;
        p.play.lines.enabled = !was;
        p.note.emplace(std::string(text::pick(was ? LINES_OFF : LINES_ON)), true);
    }
    if (tap && gear_hit) p.panel_open = !p.panel_open;

    // Closes one layer for each press, innermost first: the name entry, then the list, then the
    // aim panel, and with none of them open it leaves the screen. The early return keeps a closed
    // layer from being drawn or handling input on this frame.
    if (input::key_pressed(input::Key::Escape)) {
        if (p.edit)
            p.edit.reset();
        else if (p.list_open)
            p.list_open = false;
        else if (p.panel_open)
            p.panel_open = false;
        else
            out = Act::Back{};
        return out;
    }
    if (p.edit) {
        name_entry(font, l, p, in);
    } else if (p.list_open) {
        layouts_modal(font, l, p, wheel, in);
    } else if (p.panel_open) {
        aim_settings(font, l, p, in, out);
    }
    return out;
}

// Starts from a rack with a fixed seed and three slots emptied, so a scene's table does not depend
// on the clock. A scene name that matches nothing keeps just this table.
void sample(Practice& p, std::string_view scene) {
    std::vector<std::optional<pool_core::geom::V2>> slots;
    {
        const auto rack = pool_core::table::rack(7);
        slots.assign(rack.begin(), rack.end());
    }
    for (std::size_t n : {3, 11, 14}) slots[n].reset();
    p.play.set_layout(slots);
    if (scene == "aim") {
        p.panel_open = true;
    } else if (scene == "pot") {
        // Replaces the shared table with two balls at fixed places; the angle is set after
        // `set_layout` and goes with exactly these positions.
        std::vector<std::optional<pool_core::geom::V2>> two(16);
        two[0] = pool_core::geom::V2{-32.98790220567702, 20.9731331685173};
        two[3] = pool_core::geom::V2{-77.447946657642, 39.84898172828217};
        p.play.set_layout(std::move(two));
        p.play.angle = 2.7400968056314765;
        p.play.lines.enabled = true;
    } else if (scene == "name") {
        NameEdit e;
        e.text = next_name(p.layouts);
        e.max = MAX_LAYOUT_NAME;
        e.latin = text::current() != text::Lang::Ru;
        e.shift = false;
        p.edit = std::move(e);
    } else if (scene == "panel") {
        // Emptied first, so the list shows four entries whatever was loaded; each holds a copy of
        // the current table.
        p.layouts.clear();
        const auto& balls = p.play.game.balls;
        for (std::uint32_t n = 1; n <= 4; ++n)
            p.layouts.push_back({numbered(n), {balls.begin(), balls.end()}});
        p.list_open = true;
    } else if (scene == "lines") {
        p.play.lines.enabled = true;
    }
}

} // namespace pool_client::practice
