// The screen drawing dispatch and the top layer. Each screen family draws in
// its own file; the hub is drawn for the screen no family claims.
#include "client/src/app/lib.h"
#include "client/src/app/table_top.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/hub.h"
#include "client/src/lobby/result.h"
#include "client/src/lobby/settings_screen.h"
#include "client/src/lobby/top.h"
#include "client/src/social/chat.h"
#include "client/src/table/fx.h"
#include "client/src/table/play_input.h"
#include "client/src/table/rps.h"
#include "client/src/table/tables.h"
#include "client/src/table/tools.h"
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

// The match's result card is up: the match decided, no shot still rolling,
// and the server has said whose match it is.
bool result_up(const Client& c, const play::Play& p) {
    return (p.game.winner || p.end != play::END_NONE) && !c.due.unjudged && !p.replay;
}

// Over the scene: tool buttons, chat, then the menu; each layer takes the
// pointer from those drawn before it while it is open.
screens::Act table_top(Client& c, const ui::Font& font, const view::Layout& l, play::Play& p,
                       bool blocked, double now) {
    // A decided match keeps only its chat until its last shot rests.
    const bool over = p.game.winner || p.end != play::END_NONE;
    // The rival's "+" sits on the table, under every open layer.
    ui::BLOCKED = blocked || p.menu_open || p.confirm_open || p.chat.open;
    const bool plus = rival_plus(c, l, p, now);
    if (!over) tabletop::tool_buttons(c, font, l, p, blocked);
    if (!p.spectator) {
        ui::BLOCKED = blocked || p.menu_open || p.confirm_open;
        p.chat.stickers_only = p.game.rules.pockets == pool_core::table::Pockets::Kids;
        const bool live = !p.game.winner && p.end == play::END_NONE;
        for (auto& msg :
             chat::frame(p.chat, font, l, p.seat, live, p.pots_shown(now).has_value(), now))
            if (c.link) c.link->send(std::move(msg));
    }
    ui::BLOCKED = blocked;
    if (over) return screens::Act{};
    const auto pick = tabletop::menu(c, font, l, p, !p.chat.open, text::leave_loss());
    ui::BLOCKED = blocked;
    if (plus) return screens::Act::AddRival{};
    if (!pick) return screens::Act{};
    if (*pick == tools::MenuPick::Leave) return screens::Act::Resign{};
    return tabletop::on_pick(c, p, *pick);
}

} // namespace

namespace tabletop {

std::optional<screens::Act> settings_panel(Client& c, const ui::Font& font, play::Play& p,
                                           const ui::Input& in, double now) {
    if (!p.settings_panel) return std::nullopt;
    screens::SettingsView& view = *p.settings_panel;
    screens::Act out;
    screens::settings_screen(out, font, c.lobby_layout(), view, now, 1, 2, 2, in);
    if (out.is<screens::Act::Back>()) {
        // A slider let go by closing the panel is stored before the panel goes.
        screens::Act save;
        if (view.dragged()) save = screens::Act::SaveControls{true, view.copy};
        p.settings_panel.reset();
        return save;
    }
    if (out.is<screens::Act::SaveControls>()) return out;
    return screens::Act{};
}

void tool_buttons(Client& c, const ui::Font& font, const view::Layout& l, const play::Play& p,
                  bool blocked) {
    const bool menu = p.menu_open || p.confirm_open;
    ui::BLOCKED = blocked || menu || p.chat.open;
    const std::uint8_t second = p.can_rewatch() ? 1 : 0;
    if (const std::uint8_t t = tools::frame(font, l, p.contrast != 0, second, !menu);
        t != tools::NOTHING)
        c.tool = t;
    ui::BLOCKED = blocked;
}

std::optional<tools::MenuPick> menu(const Client& c, const ui::Font& font, const view::Layout& l,
                                    play::Play& p, bool enabled, std::string_view leave_note) {
    // Not offered (none) where the aim aid is not allowed.
    std::optional<bool> lines;
    if (aim_aid(c)) lines = c.settings.lines;
    return tools::table_menu(font, l, p.menu_open, p.confirm_open, c.settings.sound, lines, enabled,
                             leave_note);
}

screens::Act on_pick(Client& c, play::Play& p, tools::MenuPick pick) {
    switch (pick) {
    case tools::MenuPick::Settings:
        p.settings_panel = screens::SettingsView{c.settings, {false, false}};
        return screens::Act{};
    case tools::MenuPick::Sound: return screens::Act::SoundToggle{};
    case tools::MenuPick::Lines: c.tool = 1; return screens::Act{};
    case tools::MenuPick::Leave: return screens::Act{};
    }
    return screens::Act{};
}

play::Play* played(Client& c) {
    if (play::Play* p = c.match()) return p;
    if (auto* s = c.screen.get<Screen::Party>(); s && s->view) return s->view->running();
    return nullptr;
}

} // namespace tabletop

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
    v.table = static_cast<std::uint8_t>(duel_index);
    v.sound_icon = sound ? (settings.sound ? 1 : 0) : 2;
    v.signing_in = acct.pending.has_value();
    v.minis = main_font ? tables::mini : nullptr;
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
    v.counting = coin_counter.counting(now);
    v.coins = coin_counter.active ? coin_counter.shown(now) : double(v.acct.coins);
    return v;
}

screens::Act Client::draw_table(double now, float wheel_steps) {
    auto* s = screen.get<Screen::Play>();
    if (!s || !s->p) return {};
    play::Play& p = *s->p;
    const auto [w, h] = host.size ? host.size() : std::pair<float, float>{1280, 720};
    const auto l = view::Layout::build(
        w, h, {!p.practice, float(p.radius()), int(play::object_balls(p.game))});
    // The intro card: dropped at its end, skipped by a press, Space or Escape.
    if (intro) {
        // The preview holds the card as it looks 2 s in, however late the first
        // frame comes; a friendly card, shorter, is held just before it fades.
        if (cli.intro_screen && !intro->closing) {
            const double length = intro->end() - intro->start;
            intro->start = now - std::min(2.0, length - 0.4);
        }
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
    // A press that closed an overlay clicks nothing beneath until released.
    const bool outer = ui::BLOCKED;
    const bool held = tools::held(ui::input());
    // Table input only when no card, menu, panel or chat covers the table.
    if (!intro && !p.menu_open && !p.confirm_open && !p.settings_panel && !p.chat.open && !held &&
        !outer) {
        play_input(p, l, this, send_online, now, wheel_steps);
    } else {
        p.gesture = play::Play::None;
    }
    p.contrast = cli.contrast.value_or(settings.contrast);
    p.aim_aid = aim_aid(*this);
    p.lines.enabled = settings.lines;
    p.refresh_lines();
    p.refresh_flight();
    if (art && table_meshes && main_font) {
        table_meshes->set_pockets(p.game.rules.pockets);
        view::draw_play(*main_font, *art, table_meshes->meshes, l, p, now);
    }
    // Nothing but the intro card over the scene while it shows.
    if (intro) {
        if (main_font) {
            const screens::Layout ll = lobby_layout();
            intro->draw(*main_font, ll.u, ll.w, ll.h, now);
        }
        return {};
    }
    if (main_font) {
        ui::Input in = ui::input();
        in.time = now;
        if (auto a = tabletop::settings_panel(*this, *main_font, p, in, now)) return std::move(*a);
    }
    // Once the match is decided and the server has said whose it is, its
    // menus shut; the result card comes up when no shot rolls.
    if ((p.game.winner || p.end != play::END_NONE) && !due.unjudged) {
        p.menu_open = false;
        p.confirm_open = false;
        if (result_up(*this, p)) return draw_result(p, now);
    }
    if (!main_font) return {};
    const screens::Act a = table_top(*this, *main_font, l, p, outer || held, now);
    // The layers after the screen see the frame's own blocking again.
    ui::BLOCKED = outer;
    return a;
}

bool aim_aid(const Client& c) {
    if (const Profile* p = c.acct.profile(); p && c.acct.signed_in() && p->owner) return true;
    return c.cli.play_screen && c.cli.owner && !c.seat;
}

bool consent_offer(const Client& c, double clock) {
    // An answer either way holds for a year; a refusal is as final as an agreement.
    return !c.stats.quiet && !c.kids_engaged() && !c.path.locked &&
           !c.stats.decided_lately(clock) && c.path.hub_visits >= 2;
}

screens::Act Client::draw_hub(const DrawCtx& d) {
    auto* s = screen.get<Screen::Hub>();
    if (s)
        if (auto a = deletion_notice(d)) return std::move(*a);
    std::optional<hub::Run> run;
    if (this->run.phase != 255) {
        run = hub::Run{this->run.fee, this->run.won,
                       static_cast<pool_core::proto::RunPhase>(this->run.phase)};
    }
    const bool banner = consent_offer(*this, d.lobby.clock);
    if (banner && s) path.mark("offer");
    const hub::Keys keys{screens::arrow_presses(), pool_platform::window::frame_time()};
    screens::Act out;
    hub::hub(out, d.font, d.layout, d.lobby, board, run, friends.asks.size(), banner, carousel,
             d.wheel, d.in, keys);
    return out;
}

screens::Act Client::draw(double now, float wheel_steps) {
    if (theater) return draw_theater(now);
    auto* play = screen.get<Screen::Play>();
    if (play && !play->pad) return draw_table(now, wheel_steps);
    if (!main_font) return {};
    ui::Input in = ui::input();
    in.time = now;
    const DrawCtx d{*main_font, lobby_layout(), lobby_view(now), in, now, wheel_steps};
    // The pad covers the whole window; the match goes on beneath it.
    if (play) return draw_pad(*play->pad, d);
    if (auto a = draw_lobby(d)) return std::move(*a);
    if (auto a = draw_account(d)) return std::move(*a);
    if (auto a = draw_social(d)) return std::move(*a);
    if (auto a = draw_offline(d)) return std::move(*a);
    return draw_hub(d);
}

namespace {

constexpr const text::Row& LEAVE_MATCH = text::rows::LEAVE_ASK;
constexpr text::Row LEAVE_RUN = {
    "Выйти из турнира пока?",      "Leave the tournament for now?",       "暂时离开锦标赛？",
    "¿Dejar el torneo por ahora?", "Quitter le tournoi pour l'instant ?", "مغادرة البطولة الآن؟"};
constexpr text::Row RUN_WAITS = {"Он ждёт до 30 минут: вернитесь через «Турниры»",
                                 "It waits up to 30 minutes: come back via Tournaments",
                                 "最多保留 30 分钟：可从“锦标赛”返回",
                                 "Te espera hasta 30 minutos: vuelve desde Torneos",
                                 "Il vous attend 30 minutes : revenez par Tournois",
                                 "تنتظرك حتى 30 دقيقة: عد عبر البطولات"};
constexpr const text::Row& STAY = text::rows::STAY;
constexpr const text::Row& LEAVE = text::rows::LEAVE;
constexpr const text::Row& MENU = text::rows::MENU;
constexpr text::Row INVITES = {"{} зовёт вас сыграть", "{} invites you to play", "{} 邀请你对战",
                               "{} te invita a jugar", "{} vous invite à jouer", "{} يدعوك للعب"};
constexpr text::Row WAITING_FOR = {"Ждём {}…",        "Waiting for {}…",   "等待 {}…",
                                   "Esperando a {}…", "En attente de {}…", "بانتظار {}…"};
constexpr text::Row IS_READY = {"{} готов — начинаем?",        "{} is ready — start?",
                                "{} 已就绪，开始吗？",         "{} está listo: ¿empezamos?",
                                "{} est prêt — on commence ?", "{} جاهز — هل نبدأ؟"};
constexpr const text::Row& STARTING = text::rows::STARTING;
constexpr const text::Row& ACCEPT = text::rows::ACCEPT;
constexpr const text::Row& DECLINE = text::rows::DECLINE;
constexpr text::Row START = {"Начать", "Start", "开始", "Empezar", "Commencer", "ابدأ"};
constexpr const text::Row& CANCEL = text::rows::CANCEL;

// Whether a held request still applies, so its confirmation still means something.
bool confirm_applies(const Client& c, const screens::Act& held) {
    if (held.is<screens::Act::CancelSearch>()) {
        const auto* w = c.screen.get<Screen::Wait>();
        return w && w->kind == Screen::Wait::Returning;
    }
    if (held.is<screens::Act::Back>()) {
        if (!c.run.active()) return false;
        if (c.screen.is<Screen::Bracket>()) return true;
        const auto* s = c.screen.get<Screen::Play>();
        return s && s->p && (s->p->game.winner || s->p->end != play::END_NONE) &&
               s->p->table == c.run.table;
    }
    return false;
}

} // namespace

screens::Act Client::draw_top(double now) {
    screens::Act out;
    // 1: the coin flights.
    std::erase_if(flights, [now](const fx::Flight& f) { return now >= f.end(); });
    if (!main_font) return out;
    const ui::Font& font = *main_font;
    const screens::Layout layout = lobby_layout();
    const float F = layout.u;
    for (const fx::Flight& f : flights) f.draw(0.34f * F, now);
    ui::Input in = ui::input();
    in.time = now;

    // 2: the toast.
    if (toast && now - toast->shown > screens::toast_life(toast->text)) toast.reset();
    if (toast) {
        std::optional<float> centre;
        // The replay player covers whatever screen lies beneath it.
        const play::Play* table = nullptr;
        if (theater)
            table = &theater->play;
        else if (auto* s = screen.get<Screen::Play>(); s && s->p)
            table = s->p.get();
        else if (auto* s = screen.get<Screen::Practice>(); s && s->view)
            table = &s->view->play;
        else if (auto* s = screen.get<Screen::Party>(); s && s->view && s->view->running())
            table = s->view->running();
        else if (auto* s = screen.get<Screen::Bracket>(); s && s->view && !s->view->idle())
            table = s->view->watched.get();
        // The intro card covers the table while it is up: the note keeps
        // off the players' names. Over the result card it keeps off the
        // coins and the lines under them.
        const auto* match = screen.get<Screen::Play>();
        const bool match_shown = !theater && match && match->p && !match->pad;
        if (intro && match_shown) {
            centre = fx::intro_note_y(layout.u, layout.w, layout.h,
                                      screens::toast_height(font, layout, toast->text));
        } else if (match_shown && result_up(*this, *match->p)) {
            std::string subtitle;
            bool bracket = false;
            const screens::ResultView card =
                screens::result_view(result_record(*this, *match->p, now, subtitle, bracket));
            centre = screens::result_note_y(layout, card,
                                            screens::toast_height(font, layout, toast->text));
        } else if (table) {
            const auto l = view::Layout::build(
                layout.w, layout.h,
                {!table->practice, float(table->radius()), int(play::object_balls(table->game))});
            centre = l.table_at.y;
            const bool pots = !theater && (screen.is<Screen::Play>() || screen.is<Screen::Party>());
            if (pots && table->pots_shown(now)) *centre += 3 * F;
        }
        screens::toast(font, layout, toast->text, toast->good, now - toast->shown, centre);
    }

    // A held request that no longer applies has nothing left to confirm.
    if (confirm && !confirm_applies(*this, confirm->second)) confirm.reset();

    // 3: the award card; a pending confirmation lies above it and takes the pointer.
    const bool award_up = !award.empty() && award.shown;
    if (award_up) {
        ui::Input award_in = in;
        if (confirm) award_in.down = award_in.pressed = award_in.released = false;
        ui::BLOCKED = confirm.has_value();
        const double t = now - *award.shown;
        if (screens::award_card(font, layout, award.queue.front(), t, now, award_in) ==
            screens::AwardTap::Dismiss) {
            if (award.dismiss(now)) sound::emit_in(sound::Sfx::Fanfare, 0);
        }
        ui::BLOCKED = false;
    }

    // 4: the confirmation card.
    if (confirm) {
        const bool run_card = confirm->first == 1;
        // The table's confirmation card, laid out in the table unit t.
        const float table_unit = std::min(layout.w / 852, layout.h / 393);
        const std::uint8_t a =
            tools::confirm_modal(font, table_unit, text::pick(run_card ? LEAVE_RUN : LEAVE_MATCH),
                                 run_card ? text::pick(RUN_WAITS) : text::leave_loss(),
                                 text::pick(STAY), text::pick(run_card ? MENU : LEAVE));
        if (a == tools::SAFE) {
            confirm.reset();
        } else if (a == tools::DESTRUCTIVE) {
            confirmed = true;
            out = std::move(confirm->second);
            confirm.reset();
        }
        return out;
    }

    // 5: a call that needs the player, once no award card covers the window.
    std::optional<screens::CallCard> card;
    std::uint8_t which = 0; // 1 incoming ringing, 2 outgoing ready
    if (const auto& c = friends.incoming) {
        card = screens::CallCard{};
        card->line = friends::table_label(c->table);
        if (c->state == 0) {
            card->title = text::fill(text::pick(INVITES), {c->nick});
            card->remaining = c->since + 30 - now;
            card->limit = 30;
            card->first = text::pick(ACCEPT);
            card->second = text::pick(DECLINE);
            which = 1;
        } else {
            card->title = text::fill(text::pick(WAITING_FOR), {c->nick});
            card->remaining = c->state_at + 10 - now;
            card->limit = 10;
            card->spinner = true;
        }
    } else if (const auto& o = friends.outgoing; o && o->state == 1) {
        card = screens::CallCard{};
        if (!o->confirmed) {
            card->title = text::fill(text::pick(IS_READY), {o->nick});
            card->line = friends::table_label(o->table);
            card->remaining = o->state_at + 10 - now;
            card->limit = 10;
            card->first = text::pick(START);
            card->second = text::pick(CANCEL);
            which = 2;
        } else {
            card->title = std::string(text::pick(STARTING));
            card->spinner = true;
        }
    }
    if (card && !award_up) {
        const std::uint8_t a = screens::call_card(font, layout, *card, now, in);
        if (a < 2 && which == 1) out = screens::Act::CallAnswer{a == 0};
        if (a < 2 && which == 2) out = screens::Act::FriendGo{a == 0};
    }
    return out;
}

void Client::draw_rps(double now) {
    if (!rps || !main_font) return;
    const auto [w, h, F] = lobby_layout();
    const auto hand = rps::overlay(*main_font, F, w, h, *rps, ui::input(), now);
    if (!hand || rps->pick) return;
    rps->pick = *hand;
    diag::line("розыгрыш разбоя: выбрана рука " + std::to_string(*hand));
    if (link) link->send(pool_core::proto::ToServer::Rps{*hand});
}

} // namespace pool_client
