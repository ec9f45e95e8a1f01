// The screen drawing dispatch and the top layer. The lobby and social screens
// draw here once they exist; until then they draw nothing and ask for nothing.
#include "client/src/app/lib.h"
#include "client/src/table/play_input.h"
#include "client/src/table/view.h"

namespace pool_client {

namespace {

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

screens::Act Client::draw_top(double) {
    return screens::Act{};
}

} // namespace pool_client
