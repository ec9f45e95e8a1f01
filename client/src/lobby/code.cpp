/*
 * Runs the four-digit code pad for one frame and reports the result through out. Keyboard strokes
 * and keypad buttons edit the same string in the caller's view, which carries the digits from
 * frame to frame. Strokes are applied before drawing, so the boxes and the keypad's enabled states
 * already show them. Later writes to out replace earlier ones: keypad first, then Enter, then
 * leaving.
 */
#include "client/src/lobby/code.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "platform/src/window.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace pool_client::screens {

namespace {

constexpr text::Row TITLE = {"Код партии от соперника",
                             "Game code from your opponent",
                             "对手给你的对局代码",
                             "Código de partida de tu rival",
                             "Code de la partie reçu de l'adversaire",
                             "رمز المباراة من خصمك"};
constexpr const text::Row& BACK = text::rows::BACK;

Act back_of(std::uint8_t kind) {
    if (kind == 1) return Act::OpenKids{};
    return Act::OpenDuel{};
}

} // namespace

void code_screen(Act& out, const ui::Font& font, const Layout& layout, CodeView& view, double now,
                 const ui::Input& in, std::span<const pool_platform::input::Stroke> keys) {
    namespace input = pool_platform::input;
    out = Act::None{};
    const float w = layout.w, h = layout.h, u = layout.u;
    ui::scene(0, w, h, now, 0.5f);
    typeset::set_line(false, font, text::pick(TITLE), w / 2, 1.6f * u, 0.6f * u, ui::DIM, 1,
                      0.7f * w);

    // Every key of the frame in order. Only ASCII digits count: other scripts'
    // digits would not reach the server as a code.
    std::optional<std::string> entered;
    for (const input::Stroke& s : keys) {
        if (s.ch >= U'0' && s.ch <= U'9' && view.typed.size() < 4) view.typed += char(s.ch);
        // A stroke that carries a character ends here, so the key checks below see only strokes
        // without one.
        if (s.ch != 0) continue;
        if (s.key == input::Key::Backspace && !view.typed.empty()) view.typed.pop_back();
        // Copies the code at this point in the order, so a Backspace later in the same frame
        // doesn't shorten what is sent.
        if (s.key == input::Key::Enter && view.typed.size() == 4) entered = view.typed;
    }

    const float pulse = 0.4f + 0.6f * (0.5f + 0.5f * float(std::sin(5 * now)));
    for (std::size_t i = 0; i < 4; ++i) {
        // Four boxes 1.6u wide at a pitch of 1.95u span 3 * 1.95 + 1.6 = 7.45u, so starting 3.725u
        // left of the middle centres them.
        const ui::Rect box{w / 2 - 3.725f * u + float(i) * 1.95f * u, 2.4f * u, 1.6f * u, 2 * u};
        ui::rrect(box, 0.3f * u, {0.055f, 0.067f, 0.094f, 1}, {0.118f, 0.137f, 0.180f, 1});
        // The pulsing outline marks the next digit's box; with four digits typed, no index
        // matches.
        ui::rrect_line(box, 0.3f * u, 2,
                       i == view.typed.size() ? ui::Color{1, 0.77f, 0.24f, pulse}
                                              : ui::Color{1, 1, 1, 0.15f});
        if (i < view.typed.size())
            typeset::set_line(true, font, view.typed.substr(i, 1), box.x + box.w / 2,
                              box.y + box.h / 2, 1.2f * u, ui::LIGHT, 1, box.w);
    }

    static constexpr std::array<std::string_view, 12> KEYS = {"1", "2", "3", "4", "5", "6",
                                                              "7", "8", "9", "⌫", "0", "OK"};
    for (std::size_t k = 0; k < KEYS.size(); ++k) {
        const ui::Rect r{w / 2 - 2.425f * u + float(k % 3) * 1.7f * u,
                         5.2f * u + float(k / 3) * 1.7f * u, 1.45f * u, 1.45f * u};
        const bool ok = k == 11, del = k == 9;
        // Worked out per key inside the loop, so a digit pressed on an earlier key already counts
        // for the keys after it.
        const bool enabled = ok    ? view.typed.size() == 4
                             : del ? !view.typed.empty()
                                   : view.typed.size() < 4;
        if (!ui::button(font, KEYS[k], r, ok ? ui::Style::Gold : ui::Style::Glass, enabled, in))
            continue;
        if (ok)
            out = Act::Join{view.kind, view.typed};
        else if (del)
            view.typed.pop_back();
        else
            view.typed += KEYS[k];
    }
    if (entered) out = Act::Join{view.kind, std::move(*entered)};
    // Comes last so that leaving wins over a join chosen in the same frame.
    if (ui::icon_button(font, Mirror::of(w).r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}),
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = back_of(view.kind);
}

} // namespace pool_client::screens
