// The screen drawing dispatch and the top layer. The lobby and social screens
// draw here once they exist; until then they draw nothing and ask for nothing.
#include "client/src/app/diag.h"
#include "client/src/app/lib.h"
#include "client/src/kit/ui.h"
#include "client/src/table/play_input.h"
#include "client/src/table/rps.h"
#include "client/src/table/view.h"
#include "platform/src/window.h"

#include <algorithm>
#include <string>

namespace pool_client {

namespace {

namespace input = pool_platform::input;

// Online, the table's messages go to the server link; without one they are dropped.
void send_online(void* ctx, play::Play&, pool_core::proto::ToServer msg) {
    auto* c = static_cast<Client*>(ctx);
    if (c->link) c->link->send(std::move(msg));
}

} // namespace

screens::Act Client::draw(double now, float wheel_steps) {
    if (auto* s = screen.get<Screen::Play>(); s && s->p) {
        play::Play& p = *s->p;
        const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
        const bool nine = p.game.mode == pool_core::rules::Mode::Nine;
        const auto l = view::Layout::build(w, h, {!p.practice, float(p.radius()), nine ? 9 : 15});
        // The intro card: dropped at its end, skipped by a press, Space or Escape.
        if (intro) {
            if (cli.intro_screen && now < intro->end()) intro->start = now - 2.0;
            if (now >= intro->end()) {
                intro.reset();
                autoplay_at = now;
            } else if (!intro->closing &&
                       ((!ui::BLOCKED && input::mouse_pressed(input::Button::Left)) ||
                        input::key_pressed(input::Key::Space) ||
                        input::key_pressed(input::Key::Escape))) {
                intro->closing = now;
            }
        }
        // Table input only when no card or menu covers the table.
        if (!intro && !p.menu_open && !p.confirm_open) {
            play_input(p, l, this, send_online, now, wheel_steps);
        } else {
            p.gesture = play::Play::None;
        }
        p.contrast = cli.contrast.value_or(settings.contrast);
        p.lines.enabled = settings.lines;
        p.refresh_lines();
        p.refresh_flight();
        if (art && table_meshes && main_font) {
            if (auto look = tables::theme_for(p.table, p.stake)) {
                table_meshes->set_look(*look, p.gear[p.seat % 2].cloth);
            }
            table_meshes->set_pockets(p.game.rules.pockets);
            view::draw_play(*main_font, *art, table_meshes->meshes, l, p, now);
        }
    }
    return screens::Act{};
}

screens::Act Client::draw_top(double now) {
    const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
    const float F = std::clamp(std::min(w, h) / 20, 14.0f, 60.0f);
    // The intro card lies over the match, under everything else of this layer.
    if (intro && main_font && screen.is<Screen::Play>()) intro->draw(*main_font, F, w, h, now);
    std::erase_if(flights, [&](const fx::Flight& f) { return now >= f.end(); });
    for (const fx::Flight& f : flights) f.draw(0.34f * F, now);
    return screens::Act{};
}

void Client::draw_rps(double now) {
    if (!rps || !main_font) return;
    const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
    const float F = std::clamp(std::min(w, h) / 20, 14.0f, 60.0f);
    const auto hand = rps::overlay(*main_font, F, w, h, *rps, ui::input(), now);
    if (!hand || rps->pick) return;
    rps->pick = *hand;
    diag::line("розыгрыш разбоя: выбрана рука " + std::to_string(*hand));
    if (link) link->send(pool_core::proto::ToServer::Rps{*hand});
}

} // namespace pool_client
