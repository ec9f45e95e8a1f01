/*
 * Runs the cup's bracket screen: it polls the server for the cup, stores each answer with its
 * arrival time, chooses what to show and starts the player's next match when the cup says Go.
 * Watching another match begins in act, which notes the wanted match and asks the server;
 * take_look turns the matching answer into a table, and watch_step plays it until it ends or never
 * comes. The cup and the timers live in the Client, while the watch itself belongs to the Bracket
 * screen and ends with it.
 */
#include "client/src/app/bracket_ctl.h"

#include "client/src/app/lib.h"
#include "client/src/kit/diag.h"
#include "core/src/proto_diag.h"

#include <algorithm>
#include <cmath>

namespace pool_client::bracket {

namespace proto = pool_core::proto;
using proto::ToServer;

namespace {

void unwatch(Client& c) {
    c.send_if_linked(ToServer::Unwatch{});
}

} // namespace

// Returns true only if the table was taken. An answer can come late, after the player left the
// screen, stopped or asked for another match, or it can come twice; then the server is told to
// stop and nothing else changes.
bool take_look(Client& c, const proto::Look& look, double now) {
    auto* s = c.screen.get<Screen::Bracket>();
    Bracket* b = s ? s->view.get() : nullptr;
    const bool wanted = b && !b->idle() && b->asked && *b->asked == look.m && !b->watched;
    if (!wanted) {
        diag::line("просмотр матча " + diag::num(look.m) +
                   ": стол пришёл, а матч уже не нужен — прошу сервер замолчать");
        unwatch(c);
        return false;
    }
    diag::line("просмотр матча " + diag::num(look.m) + ": " + look.names[0] + " — " +
               look.names[1]);
    c.set_look(look.table, c.cup ? c.cup->fee : 0);
    c.end_last_match_notes();
    b->watched = std::make_unique<play::Play>(play::Play::watching(
        look.names, look.game, look.turn_ms, look.table, look.ratings, look.flags, now));
    b->state = 1;
    c.snaps.at(now + 1.5, "bracket-watch");
    return true;
}

// Ends a watch in two cases: no table came within WATCH_WAIT of asking, or the match has been over
// for longer than END_WAIT. Both also tell the server.
void watch_step(Client& c, double now, double dt) {
    auto* s = c.screen.get<Screen::Bracket>();
    if (!s || !s->view) return;
    Bracket& b = *s->view;
    if (b.state == 0 && !b.watched && now - b.asked_at > WATCH_WAIT) {
        b.stop();
        unwatch(c);
        return;
    }
    if (!b.watched) return;
    b.watched->advance(dt, now);
    if (!b.watched->hits.empty()) {
        if (c.sound) c.sound->play(b.watched->hits);
        // Cleared even without sound, or the same hits would be played again on the next frame.
        b.watched->hits.clear();
    }
    // The result can be known while the last shot is still rolling, so the match counts as over
    // only after the replay. The timer is set once; setting it each frame would keep pushing the
    // end away.
    const bool decided = b.watched->decided() && !b.watched->replay;
    if (decided && !b.end_timer) b.end_timer = now;
    if (b.end_timer && now - *b.end_timer > END_WAIT) {
        b.stop();
        unwatch(c);
    }
}

// Asks at most once per POLL, and only while the answer matters: on the bracket screen until the
// player is out or has won, or while queued at tables 30 to 64. The time moves only when a request
// is sent, so a skipped frame costs no waiting.
void poll(Client& c, double now) {
    if (!c.link || now - c.cup_polled < POLL) return;
    bool want = false;
    if (c.screen.is<Screen::Bracket>())
        want = !c.cup ||
               (c.cup->phase != proto::CupPhase::Out && c.cup->phase != proto::CupPhase::Won);
    if (const auto* w = c.screen.get<Screen::Wait>(); w && w->kind == Screen::Wait::Queued)
        want = w->table >= 30 && w->table <= 64;
    if (!want) return;
    c.cup_polled = now;
    c.link->send(ToServer::Cup{});
}

// The order decides: without a cup the screen closes, even over a watched table; then comes the
// watched table, then the bracket. The result points into the Client and the Bracket, so use it
// before either changes.
Shown shown(Client& c, double now) {
    auto* s = c.screen.get<Screen::Bracket>();
    Bracket* b = s ? s->view.get() : nullptr;
    if (!c.cup) return Closes{};
    if (b && !b->idle() && b->watched) return WatchedTable{b->watched.get()};
    View v;
    v.left_ms = left_ms(*c.cup, c.cup_at, now);
    v.now = now;
    v.cup = &*c.cup;
    const bool over = c.cup->phase == proto::CupPhase::Out || c.cup->phase == proto::CupPhase::Won;
    const bool can_pay = c.acct.signed_in() && c.acct.profile()->coins >= c.cup->fee;
    // With a fee of 100, a player who is out gets 1 with 100 coins and 0 with 80; while the cup
    // goes on it is 3.
    v.buttons = over ? (can_pay ? 1 : 0) : 3;
    v.asked = b && !b->idle();
    v.asked_m = b && b->asked ? *b->asked : 0;
    v.taps = true;
    return v;
}

std::optional<View> on_wait(const Client& c, double now) {
    const auto* w = c.screen.get<Screen::Wait>();
    const bool searching = w && (w->kind == Screen::Wait::Queued ||
                                 (w->kind == Screen::Wait::Connecting && !c.private_game));
    // A cup kept from another table must not appear in this search.
    if (!searching || !c.cup || c.search_table != c.cup->table) return std::nullopt;
    View v;
    v.left_ms = left_ms(*c.cup, c.cup_at, now);
    v.now = now;
    v.cup = &*c.cup;
    v.buttons = 2;
    v.asked = false;
    v.taps = false;
    return v;
}

void on_cup(Client& c, proto::CupView view, double now) {
    std::size_t taken = 0;
    // Counted before the move below, which empties the view.
    for (const proto::CupSeat& s : view.seats) taken += s.nick.empty() ? 0 : 1;
    diag::line("сетка: стол " + std::to_string(view.table) + ", " + proto::debug(view.phase) +
               ", круг " + std::to_string(view.round) + ", мест занято " + std::to_string(taken));
    c.cup = std::move(view);
    c.cup_at = now;
}

void auto_step(Client& c, double now) {
    auto* s = c.screen.get<Screen::Bracket>();
    Bracket* b = s ? s->view.get() : nullptr;
    if (b && std::holds_alternative<Closes>(shown(c, now))) {
        c.act(screens::Act::Back{}, now);
        return;
    }
    // A Go that arrived before the screen opened is ignored: with opened at 10.0, a cup from 9.5
    // starts nothing until a newer answer comes.
    const bool go = b && c.cup && c.cup_at >= b->opened && c.cup->phase == proto::CupPhase::Go;
    if (!go) {
        // A frame without Go restarts the delay, so Go has to hold for GO_DELAY without a break.
        c.ready_since.reset();
    } else if (!c.ready_since) {
        c.ready_since = now;
    } else if (now - *c.ready_since >= GO_DELAY) {
        const std::uint8_t t = c.cup->table;
        diag::line("сетка: соперник готов — начинаю бой за столом " + std::to_string(t));
        c.ready_since.reset();
        c.act(screens::Act::Quick{t}, now);
        return;
    }
    if (!c.cli.autowatch || !b || !b->idle() || now < c.autowatch_next || !c.cup) return;
    for (std::size_t k = 0; k < c.cup->matches.size(); ++k) {
        if (!c.cup->matches[k].watch) continue;
        c.autowatch_next = now + AUTOWATCH_EVERY;
        c.act(screens::Act::Watch{static_cast<std::uint8_t>(k)}, now);
        // One match per AUTOWATCH_EVERY, the first that can be watched. Returning at once matters,
        // as act may have changed the cup being looped over.
        return;
    }
}

void on_msg(Client& c, const proto::ToClient& msg, double now) {
    if (const auto* l = std::get_if<proto::Look>(&msg.kind)) take_look(c, *l, now);
}

void act(Client& c, screens::Act& a, double now) {
    using A = screens::Act;
    if (a.is<A::OpenBracket>()) {
        c.leave_play(now);
        auto b = std::make_unique<Bracket>();
        b->opened = now;
        c.screen = Screen::Bracket{std::move(b)};
        // Makes the next poll ask at once instead of waiting out the rest of POLL.
        c.cup_polled = NEG_INF;
        c.ready_since.reset();
        c.snaps.at(now + 1.2, "bracket");
    } else if (const auto* w = a.get<A::Watch>()) {
        auto* s = c.screen.get<Screen::Bracket>();
        if (!c.link || !s || !s->view || !s->view->idle()) return;
        diag::line("сетка: смотреть матч " + diag::num(w->match));
        // Noted before sending, because take_look accepts only the match stored here.
        s->view->ask(w->match, now);
        c.link->send(ToServer::Watch{w->match});
    } else if (a.is<A::Unwatch>()) {
        if (auto* s = c.screen.get<Screen::Bracket>(); s && s->view) s->view->stop();
        unwatch(c);
    }
}

} // namespace pool_client::bracket
