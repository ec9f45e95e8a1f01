/*
 * Runs one frame of a full-screen name entry. Typed strokes and taps on the drawn keyboard both
 * end up in the same NameEdit, and what happened is reported through flags in SheetOut. The two
 * calls share both objects: name_keys goes first and only raises flags, then name_sheet draws the
 * text as it stands and may raise more, or clear done on a cancel.
 */
#include "client/src/offline/name_sheet.h"

#include "client/src/kit/header.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <string>

namespace pool_client::practice {

namespace input = pool_platform::input;

namespace {

constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr const text::Row& SAVE = text::rows::SAVE;
constexpr ui::Color WHITE = {0.96f, 0.965f, 1.0f, 1.0f};
constexpr ui::Color GREY = {0.62f, 0.68f, 0.84f, 1.0f};
using ui::RED;

// Translates a tapped key into the codes NameEdit::press takes. The return after the switch treats
// a kind outside the six cases as Done.
char32_t code_of(const screens::Key& k) {
    using K = screens::Key::Kind;
    switch (k.kind) {
    case K::Char: return k.ch;
    case K::Back: return key::BACK;
    case K::Shift: return key::SHIFT;
    case K::Switch: return key::LANG;
    case K::Space: return key::SPACE;
    case K::Done: return key::DONE;
    }
    return key::DONE;
}

} // namespace

void name_keys(NameEdit& e, SheetOut& out) {
    // Every key of the frame, in order.
    for (const input::Stroke& s : input::strokes()) {
        if (s.ch != 0) {
            // A refused character leaves edited unset, so the caller can keep its warning on
            // screen.
            if (e.type_char(s.ch)) out.edited = true;
        } else if (s.key == input::Key::Backspace) {
            e.press(key::BACK);
            out.edited = true;
        } else if (s.key == input::Key::Enter) {
            out.done = true;
        }
    }
}

void name_sheet(const ui::Font& font, const SheetLook& look, NameEdit& e, const ui::Input& in,
                SheetOut& out) {
    const float W = look.w, H = look.h, u = look.u;
    const screens::Mirror m = screens::Mirror::of(W);
    pool_platform::draw::rect({0, 0, W, H}, {0.0314f, 0.0431f, 0.0627f, 0.94f});
    if (ui::button(font, text::pick(CANCEL), m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}),
                   ui::Style::Glass, true, in) ||
        input::key_pressed(input::Key::Escape)) {
        // Cancel beats an Enter from the same frame: done is cleared, and the return skips the
        // rest of the sheet.
        out.cancel = true;
        out.done = false;
        return;
    }
    typeset::set_line(true, font, look.title, W / 2, 1.05f * u, 0.6f * u, WHITE, 1, 0.4f * W);
    const float s = std::min(4.8f * u, 0.3f * W);
    // save_ok reaches only this button. Enter and the Done key set done regardless, so the caller
    // must check the name itself.
    if (ui::button(font, text::pick(SAVE), m.r({W - 0.5f * u - s, 0.5f * u, s, 1.1f * u}),
                   ui::Style::Gold, look.save_ok, in))
        out.done = true;
    const float f = std::min(W - 1.6f * u, 16 * u);
    const ui::Rect box{(W - f) / 2, 2.1f * u, f, 1.3f * u};
    // The counter keeps to the box's far end; the text's room moves with it.
    screens::text_field(font, box, e.text, "", true, m.on ? 1.9f * u : 0.45f * u,
                        m.on ? 0.45f * u : 1.9f * u, in.time);
    // Counts characters, not bytes: ten Cyrillic letters take 20 bytes but show as 10.
    const std::string count = std::to_string(chars(e.text)), most = std::to_string(e.max);
    typeset::set_line(false, font, text::fill("{}/{}", {count, most}),
                      m.x(box.x + box.w - 0.4f * u), box.y + box.h / 2, 0.36f * u, GREY, m.right(),
                      1.6f * u);
    if (look.warning)
        typeset::set_line(false, font, *look.warning, W / 2, box.y + box.h + 0.55f * u, 0.4f * u,
                          RED, 1, f);
    const float g = 0.14f * u;
    // Twelve keys and eleven gaps share the width less half a unit at each side.
    const float kw = std::min((W - u - 11 * g) / 12, 2.3f * u);
    // Five rows and four gaps fit in 45% of the height. With H = 20u a row could be 1.568u, so the
    // 1.2u cap applies and the grid starts at 12.84u.
    const float kh = std::min((0.45f * H - 0.6f * u - 4 * g) / 5, 1.2f * u);
    const screens::KeyGrid grid{H - (0.6f * u + 5 * kh + 4 * g), kw, kh, g, 0.3f * u};
    if (const auto k = screens::keyboard(font, W, H, grid, e.latin, e.shift, in)) {
        out.edited = true;
        if (e.press(code_of(*k))) out.done = true;
    }
}

} // namespace pool_client::practice
