// The screen drawing dispatch and the top layer. Each screen family draws in
// its own file; a screen no family draws yet shows the hub.
#include "client/src/app/diag.h"
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/hub.h"
#include "client/src/table/play_input.h"
#include "client/src/table/tools.h"
#include "client/src/table/view.h"
#include "platform/src/window.h"

#include <algorithm>

namespace pool_client {

namespace {

// Online, the table's messages go to the server link; without one they are dropped.
void send_online(void* ctx, play::Play&, pool_core::proto::ToServer msg) {
    auto* c = static_cast<Client*>(ctx);
    if (c->link) c->link->send(std::move(msg));
}

constexpr double YEAR_S = 365.0 * 24 * 3600;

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

screens::Layout Client::lobby_layout() const {
    const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
    // The lobby's font unit F, not the table unit.
    const float font_unit = std::clamp(std::min(w, h) / 20.0f, 14.0f, 60.0f);
    return {w, h, font_unit};
}

screens::LobbyView Client::lobby_view(double now) const {
    screens::LobbyView v;
    v.now = now;
    v.clock = host.wall ? host.wall() : now;
    v.table = last_quick;
    v.sound_icon = sound ? (settings.sound ? 1 : 0) : 2;
    v.signing_in = acct.pending.has_value();
    if (const Profile* p = acct.profile()) {
        v.acct.state = screens::Who::State::SignedIn;
        v.acct.nick = p->nick;
        v.acct.flag = p->flag;
        v.acct.avatar = p->avatar;
        v.acct.coins = p->coins;
        v.acct.aura = p->aura;
        v.acct.xp = p->xp;
        v.acct.rating = p->rating;
        v.acct.wins = p->wins;
        v.acct.rings.bits = p->rings;
    } else if (const auto* a = std::get_if<Anonymous>(&acct.state)) {
        v.acct.state = screens::Who::State::Anonymous;
        v.acct.login = a->login;
    }
    v.counting = coin_counter.active;
    v.coins = coin_counter.active ? coin_counter.shown(now) : double(v.acct.coins);
    return v;
}

screens::Act Client::draw_table(double now, float wheel_steps) {
    auto* s = screen.get<Screen::Play>();
    if (!s || !s->p) return {};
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
    if (!main_font) return {};
    const screens::Act a = table_top(*this, *main_font, l, p, outer || held || intro, now);
    // The layers after the screen see the frame's own blocking again.
    ui::BLOCKED = outer;
    return a;
}

screens::Act Client::draw_hub(const DrawCtx& d) {
    auto* s = screen.get<Screen::Hub>();
    // A screen not drawn yet borrows a carousel of its own.
    static thread_local hub::HubState spare;
    hub::HubState& state = s ? s->state : spare;
    std::optional<hub::Run> run;
    if (this->run.phase != 255) {
        run = hub::Run{this->run.fee, this->run.won,
                       static_cast<pool_core::proto::RunPhase>(this->run.phase)};
    }
    // Asked until the player answers; a refusal holds for a year.
    const bool refused_lately =
        stats.consent &&
        (stats.consent->yes || d.lobby.clock - double(stats.consent->at) / 1000.0 < YEAR_S);
    const bool banner = !stats.quiet && !kids_engaged() && !refused_lately;
    namespace key = pool_platform::input;
    const hub::Keys keys{key::key_pressed(key::Key::Left), key::key_pressed(key::Key::Right),
                         pool_platform::window::frame_time()};
    screens::Act out;
    hub::hub(out, d.font, d.layout, d.lobby, board, run, friends.asks.size(), banner, state,
             d.wheel, d.in, keys);
    return out;
}

screens::Act Client::draw(double now, float wheel_steps) {
    if (screen.is<Screen::Play>()) return draw_table(now, wheel_steps);
    if (!main_font) return {};
    ui::Input in = ui::input();
    in.time = now;
    const DrawCtx d{*main_font, lobby_layout(), lobby_view(now), in, now, wheel_steps};
    if (auto a = draw_lobby(d)) return std::move(*a);
    if (auto a = draw_account(d)) return std::move(*a);
    if (auto a = draw_social(d)) return std::move(*a);
    if (auto a = draw_offline(d)) return std::move(*a);
    return draw_hub(d);
}

screens::Act Client::draw_top(double) {
    return screens::Act{};
}

} // namespace pool_client
