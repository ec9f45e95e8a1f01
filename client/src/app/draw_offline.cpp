// Drawing of the party and practice screens: the table scene through the
// scene's own drawing, with the offline controls over it.
#include "client/src/app/lib.h"
#include "client/src/app/table_top.h"
#include "client/src/kit/text.h"
#include "client/src/offline/party_pages.h"
#include "client/src/offline/tutor.h"
#include "client/src/table/play_input.h"
#include "client/src/table/tools.h"
#include "client/src/table/tray.h"
#include "client/src/table/view.h"

namespace pool_client {

namespace {

// Practice keeps every message of the table input to itself.
void send_nowhere(void*, play::Play&, pool_core::proto::ToServer) {}

struct HostCtx {
    party::Match* m;
    double now;
};
void send_host(void* ctx, play::Play&, pool_core::proto::ToServer msg) {
    auto* h = static_cast<HostCtx*>(ctx);
    h->m->send(std::move(msg), h->now);
}

view::Layout table_layout(const Client& c, const play::Play& p) {
    const auto [w, h] = c.host.size ? c.host.size() : std::pair<float, float>{1280, 720};
    return view::Layout::build(w, h,
                               {!p.practice, float(p.radius()), int(play::object_balls(p.game))});
}

// The common scene step of the table screens; the look was chosen when the
// table opened.
void scene(Client& c, play::Play& p, const view::Layout& l, double now) {
    p.contrast = c.cli.contrast.value_or(c.settings.contrast);
    p.refresh_lines();
    p.refresh_flight();
    if (c.art && c.table_meshes && c.main_font) {
        c.table_meshes->set_pockets(p.game.rules.pockets);
        view::draw_play(*c.main_font, *c.art, c.table_meshes->meshes, l, p, now);
    }
}

screens::Act draw_practice(Client& c, practice::Practice& pr, const DrawCtx& d) {
    play::Play& p = pr.play;
    const view::Layout l = table_layout(c, p);
    const bool dragged = p.gesture == play::Play::Move && p.gesture_moved;
    const bool card = pr.tutor && pr.tutor->card_held(l, d.in);
    const bool panel = pr.on_aim_panel(l, d.in);
    if (card || panel || pr.edit || pr.list_open) {
        p.gesture = play::Play::None;
        p.tray_drag.reset();
    } else {
        play_input(p, l, nullptr, send_nowhere, d.now, d.wheel);
    }
    scene(c, p, l, d.now);
    // Practice has no rewatch: the colour wheel alone. Its tool slot lies
    // under the bar's Layouts button, so it stands in the bar's own row.
    view::Layout wl = l;
    wl.top_buttons[1] = tray::bar_of(l).wheel();
    if (const std::uint8_t t =
            tools::frame(d.font, wl, p.contrast != 0, 2, !dragged && !pr.list_open && !pr.edit);
        t != tools::NOTHING)
        c.tool = t;
    screens::Act out =
        practice::overlay(d.font, c.art ? &*c.art : nullptr, l, pr, dragged, d.wheel, d.now, d.in);
    if (!pr.tutor) return out;
    tutor::Tutor& t = *pr.tutor;
    t.see(p.angle, p.power, p.gesture == play::Play::Aim, p.gesture == play::Play::Power,
          p.shot_sent);
    static constexpr std::array<std::string_view, 4> STEPS{"", "tutor_aim", "tutor_power",
                                                           "tutor_shot"};
    if (t.step >= 1 && t.step <= 3) c.path.mark(STEPS[t.step]);
    const std::uint8_t step = t.step;
    switch (tutor::overlay(d.font, l, step, p.power_tap, d.now, d.in)) {
    case tutor::FIRST:
        if (step != 3) c.path.mark("tutor_skip");
        pr.tutor.reset();
        break;
    case tutor::MENU: out = screens::Act::Back{}; break;
    default: break;
    }
    return out;
}

// The party game page: the table with the local host answering, then the
// panel, the result card, or the tools and menu, as over an online match.
screens::Act draw_party_game(Client& c, party::PartyView& v, const DrawCtx& d) {
    party::Match& m = *v.match;
    play::Play& p = m.play;
    const view::Layout l = table_layout(c, p);
    // A press that closed the menu owns the pointer until it is released.
    const bool held = tools::held(d.in);
    const bool outer = ui::BLOCKED;
    if (!p.menu_open && !p.confirm_open && !p.settings_panel && !p.decided() && !held && !outer) {
        HostCtx ctx{&m, d.now};
        play_input(p, l, &ctx, send_host, d.now, d.wheel);
    } else {
        p.gesture = play::Play::None;
    }
    p.aim_aid = aim_aid(c);
    p.lines.enabled = c.settings.lines;
    scene(c, p, l, d.now);
    if (auto a = tabletop::settings_panel(c, d.font, p, d.in, d.now)) return std::move(*a);
    const party::Frame frame{d.layout.w, d.layout.h, d.layout.u, d.now, d.wheel, d.in};
    if (p.decided()) {
        p.menu_open = false;
        p.confirm_open = false;
        screens::Act out;
        party::result(out, d.font, frame, v);
        return out;
    }
    tabletop::tool_buttons(c, d.font, l, p, outer || held);
    ui::BLOCKED = outer || held;
    const auto pick = tabletop::menu(c, d.font, l, p, true, text::party_leave_note());
    ui::BLOCKED = outer;
    if (!pick) return screens::Act{};
    if (*pick != tools::MenuPick::Leave) return tabletop::on_pick(c, p, *pick);
    // The game is dropped unrecorded, as the confirmation said.
    v.quit_game();
    return screens::Act{};
}

} // namespace

std::optional<screens::Act> Client::draw_offline(const DrawCtx& d) {
    if (auto* s = screen.get<Screen::Practice>()) {
        if (!s->view) return screens::Act{};
        return draw_practice(*this, *s->view, d);
    }
    if (auto* s = screen.get<Screen::Party>()) {
        if (!s->view) return screens::Act{};
        party::PartyView& v = *s->view;
        if (v.page != party::PartyPage::Game || !v.match) {
            screens::Act out;
            party::screen(out, d.font,
                          party::Frame{d.layout.w, d.layout.h, d.layout.u, d.now, d.wheel, d.in},
                          v);
            return out;
        }
        return draw_party_game(*this, v, d);
    }
    return std::nullopt;
}

} // namespace pool_client

namespace pool_client::offline {

void previews(Client& c, double now) {
    if (c.cli.practice_screen) {
        c.act(screens::Act::Practice{}, now);
        if (auto* s = c.screen.get<Screen::Practice>(); s && s->view) {
            s->view->preview = true;
            practice::sample(*s->view, *c.cli.practice_screen);
            c.snaps.at(now + 1.2, "practice-" + *c.cli.practice_screen);
        }
    }
    if (c.cli.party_screen) {
        const std::string& word = *c.cli.party_screen;
        c.act(screens::Act::OpenParty{}, now);
        if (auto* s = c.screen.get<Screen::Party>()) {
            s->view = std::make_unique<party::PartyView>(party::sample(word, now));
            if (word == "game" || word == "result") c.act(screens::Act::PartyStart{}, now);
            c.snaps.at(now + 1.2, "party-" + word);
        }
    }
}

} // namespace pool_client::offline
