// The screen drawing dispatch and the top layer. The lobby and social screens
// draw here once they exist; until then they draw nothing and ask for nothing.
#include "client/src/app/diag.h"
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "client/src/table/play_input.h"
#include "client/src/table/tools.h"
#include "client/src/table/view.h"

namespace pool_client {

namespace {

// Online, the table's messages go to the server link; without one they are dropped.
void send_online(void* ctx, play::Play&, pool_core::proto::ToServer msg) {
    auto* c = static_cast<Client*>(ctx);
    if (c->link) c->link->send(std::move(msg));
}

// Over the scene: tool buttons, chat, then the menu; each layer takes the
// pointer from those drawn before it while it is open.
screens::Act table_top(Client& c, const ui::Font& font, const view::Layout& l, play::Play& p,
                       bool blocked, double now) {
    const bool menu = p.menu_open || p.confirm_open;
    ui::BLOCKED = blocked || menu || p.chat.open;
    const std::uint8_t second = p.can_rewatch() ? 1 : 0;
    if (const std::uint8_t t = tools::frame(font, l, p.contrast != 0, second, !menu);
        t != tools::NOTHING)
        c.tool = t;
    if (!p.spectator) {
        ui::BLOCKED = blocked || menu;
        p.chat.stickers_only = p.game.rules.pockets == pool_core::table::Pockets::Kids;
        const bool live = !p.game.winner && p.end == play::END_NONE;
        for (auto& msg : p.chat.frame(font, l, p.seat, live, p.pots_shown(now).has_value(), now))
            if (c.link) c.link->send(std::move(msg));
    }
    ui::BLOCKED = blocked;
    std::optional<bool> lines;
    if (p.game.rules.aim != pool_core::ladder::Line::Off) lines = c.settings.lines;
    const auto pick = tools::table_menu(font, l, p.menu_open, p.confirm_open, c.settings.sound,
                                        lines, !p.chat.open, text::leave_loss());
    ui::BLOCKED = blocked;
    if (!pick) return screens::Act{};
    switch (*pick) {
    case tools::MenuPick::Settings:
        // The settings screen replaces the table, which would drop a running
        // match; until settings can show over the table they wait for its end.
        if (!p.game.winner && p.end == play::END_NONE) {
            diag::line("меню стола: настройки откроются после партии");
            return screens::Act{};
        }
        return screens::Act::OpenSettings{};
    case tools::MenuPick::Sound: return screens::Act::SoundToggle{};
    case tools::MenuPick::Lines: c.tool = 1; return screens::Act{};
    case tools::MenuPick::Leave: return screens::Act::Resign{};
    }
    return screens::Act{};
}

} // namespace

screens::Act Client::draw(double now, float wheel_steps) {
    if (auto* s = screen.get<Screen::Play>(); s && s->p) {
        play::Play& p = *s->p;
        const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
        const bool nine = p.game.mode == pool_core::rules::Mode::Nine;
        const auto l = view::Layout::build(w, h, {!p.practice, float(p.radius()), nine ? 9 : 15});
        // A press that closed an overlay clicks nothing beneath until released.
        const bool outer = ui::BLOCKED;
        const bool held = tools::held(ui::input());
        // Table input only when no card, menu or chat covers the table.
        if (!intro && !p.menu_open && !p.confirm_open && !p.chat.open && !held && !outer) {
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
        if (main_font) {
            const screens::Act a = table_top(*this, *main_font, l, p, outer || held || intro, now);
            // The layers after the screen see the frame's own blocking again.
            ui::BLOCKED = outer;
            return a;
        }
    }
    return screens::Act{};
}

screens::Act Client::draw_top(double) {
    return screens::Act{};
}

} // namespace pool_client
