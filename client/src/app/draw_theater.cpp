// The replay player: drawn instead of the current screen while it is open,
// which keeps its own state underneath until the replay closes.
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/social/tapes.h"
#include "client/src/table/hud.h"
#include "client/src/table/view.h"
#include "platform/src/draw.h"

#include <algorithm>
#include <array>

namespace pool_client {

namespace {

namespace pd = pool_platform::draw;

// Draws the open replay: the table scene, a title and status line above it, and a row of four
// round buttons at the bottom. The buttons are drawn and read in one pass, and the one pressed
// goes to the theater's own control, which changes the playback or asks to close. Closing is only
// flagged in theater_close, as the theater is still in use here. The Act returned is empty in
// every case, so the screen underneath gets no request from the replay.
constexpr text::Row TITLE = {"Повтор партии",    "Game replay",
                             "对局回放",         "Repetición de la partida",
                             "Revoir la partie", "إعادة المباراة"};

using ui::GOLD;

// The button icons, drawn on a face centred on (x, y) of radius f.
void close_icon(float x, float y, float f, const ui::Color& c) {
    const float k = 0.32f * f, w = 0.13f * f;
    pd::line(x - k, y - k, x + k, y + k, w, c);
    pd::line(x - k, y + k, x + k, y - k, w, c);
}

// Two triangles and a bar, pointing the way the step goes.
void step_icon(float x, float y, float f, bool forward, const ui::Color& c) {
    // d mirrors the whole icon about x. With f = 100 and forward, the triangles span -36 to -12
    // and -12 to 12, and the bar 18 to 30; backward, the bar lies at -30 to -18.
    const float d = forward ? 1.0f : -1.0f, k = 0.26f * f;
    for (const float base : {-0.36f, -0.12f})
        pd::triangle({x + d * base * f, y - k}, {x + d * base * f, y + k},
                     {x + d * (base + 0.24f) * f, y}, c);
    const float bx = x + d * 0.24f * f;
    pd::rect({bx - 0.06f * f, y - k, 0.12f * f, 2 * k}, c);
}

void toggle_icon(float x, float y, float f, bool paused, const ui::Color& c) {
    const float k = 0.3f * f;
    // The icon shows what a press will do, not the present state: a play triangle while paused,
    // two bars while running.
    if (paused) {
        pd::triangle({x - 0.2f * f, y - k}, {x - 0.2f * f, y + k}, {x + 0.32f * f, y}, c);
        return;
    }
    pd::rect({x - 0.24f * f, y - k, 0.16f * f, 2 * k}, c);
    pd::rect({x + 0.08f * f, y - k, 0.16f * f, 2 * k}, c);
}

// The four round buttons centred at the bottom; the pressed one, if any.
std::optional<tapes::Control> controls(const tapes::Theater& th, float w, float h, float F,
                                       const ui::Input& in) {
    // The size follows the width up to 30 but is never below the font size F. At w = 1280 and F =
    // 20, w / 28 is about 45.7, so s is 30; at w = 700 it is 25.
    const float s = std::max(F, std::min(w / 28, 30.0f));
    const float d = 1.1f * s, gap = 0.35f * s;
    // Four buttons and three gaps are centred as one row. With s = 30 a button is 33 wide and a
    // gap 10.5, so the row is 163.5 wide and starts at 558.25 on a 1280 screen.
    const float x0 = (w - (4 * d + 3 * gap)) / 2, y = h - 0.25f * s - d;
    constexpr std::array<tapes::Control, 4> order = {tapes::Control::Close, tapes::Control::Back,
                                                     tapes::Control::Toggle,
                                                     tapes::Control::Forward};
    std::optional<tapes::Control> picked;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ui::Face face = ui::round_face({x0 + float(i) * (d + gap), y, d, d}, in);
        // The icon is sized and centred from the face as drawn, not from the rectangle asked for,
        // so the two stay together if they differ.
        const float f = face.drawn.w / 2;
        const float cx = face.drawn.x + f, cy = face.drawn.y + face.drawn.h / 2;
        switch (order[i]) {
        case tapes::Control::Close: close_icon(cx, cy, f, ui::LIGHT); break;
        case tapes::Control::Back: step_icon(cx, cy, f, false, ui::LIGHT); break;
        case tapes::Control::Toggle: toggle_icon(cx, cy, f, th.paused, ui::LIGHT); break;
        case tapes::Control::Forward: step_icon(cx, cy, f, true, ui::LIGHT); break;
        }
        // The loop goes on after a click, as the buttons that follow must still be drawn this
        // frame.
        if (face.clicked) picked = order[i];
    }
    return picked;
}

} // namespace

// The theater must be open: it is dereferenced without a check.
screens::Act Client::draw_theater(double now) {
    tapes::Theater& th = *theater;
    play::Play& p = th.play;
    const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
    const auto l = view::Layout::build(
        w, h, {!p.practice, float(p.radius()), int(play::object_balls(p.game))});
    // No table input: a gesture begun before the replay opened ends here.
    p.gesture = play::Play::None;
    // A contrast given on the command line wins over the saved setting.
    p.contrast = cli.contrast.value_or(settings.contrast);
    if (art && table_meshes && main_font) {
        table_meshes->set_pockets(p.game.rules.pockets);
        view::draw_play(*main_font, *art, table_meshes->meshes, l, p, now);
    }
    // Everything below needs the font, so without it no button is drawn or read either.
    if (!main_font) return {};
    const ui::Font& font = *main_font;
    const float F = l.font;
    const ui::Rect box = hud::geo(l).middle;
    const float cx = box.x + box.w / 2;
    typeset::set_line(true, font, text::pick(TITLE), cx, 0.78f * F, 0.48f * F, ui::LIGHT, 1, box.w);
    const auto [status, won] = th.status();
    typeset::set_line(false, font, status, cx, 1.55f * F, 0.4f * F, won ? GOLD : ui::DIM, 1, box.w);
    ui::Input in = ui::input();
    in.time = now;
    // The buttons are drawn on every pass through here, but control is called only when one was
    // pressed; its true result means close.
    if (const auto c = controls(th, w, h, F, in); c && th.control(*c, now)) theater_close = true;
    return {};
}

} // namespace pool_client
