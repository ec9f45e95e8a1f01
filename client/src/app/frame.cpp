// One displayed frame: link upkeep, events, the table, drawing, snapshots,
// requests, sound, analytics and the end of automatic runs, in that order.
#include "client/src/app/lib.h"
#include "client/src/app/polls.h"
#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/kidslock.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "client/src/table/coach.h"
#include "client/src/table/seat.h"
#include "core/src/geom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pool_client {

using pool_core::geom::V2;
using pool_core::proto::ToServer;

namespace {

// Automatic connections are made only where a lobby page needs the server.
bool connects_on(const Screen& s, const funnel::Path& path) {
    // Cases are positions in the Screen variant, the same numbering page_of() uses to index NAMES.
    // Adding or moving a screen means changing both. Screens not listed, such as Wait (6), Play
    // (7) and Fail (8), never start a connection by themselves.
    switch (s.index()) {
    case 0:  // Hub
    case 1:  // Duel
    case 2:  // Rewards
    case 3:  // Hall
    case 4:  // Shop
    case 5:  // Code
    case 9:  // Language
    case 10: // Leaders
    case 14: // Deleted
    case 17: // Settings
    case 18: // Bracket
    case 20: // Friends
    case 21: // Replays
        return true;
    case 15: // Practice, while onboarding steps wait to be sent
        return !path.fresh_steps.empty();
    default: return false;
    }
}

// A shot in flight or held whose server result ends the game.
bool ending(const play::Play& p) {
    return p.decided();
}

} // namespace

// Events are applied before the table moves, so a result read in this frame is already in the
// match that table_step() advances. What the two drawn layers ask for is kept as acts and run
// after the snapshot, so no act replaces a screen while it is being drawn.
void Client::frame(double now, double dt) {
    connect_step(now);                       // 1
    polls::boards_and_rewards(*this, now);   // 2
    polls::friends(*this, now);              // 3
    polls::replays_and_halls(*this, now);    // 4
    polls::purchases(*this, now);            // 5
    ticket_step(now);                        // 6
    seat_step(now);                          // 7
    draw_rejoin_step(now);                   // 7, a draw's seat
    events_step(now);                        // 8
    table_step(now, dt);                     // 9
    polls::theater_and_cups(*this, now, dt); // 10
    kids_guard(now);                         // 11

    // 12: the frame's ground.
    if (host.clear) host.clear();

    // 14: the wheel of this frame: a few steps at most from each event, so a
    // fast spin still counts every one of its events.
    wheel = 0;
    // Clamping works on single events and not on the sum: events of 10, 1 and -5 notches become 3,
    // 1 and -3, so wheel ends at 1.
    if (host.wheel)
        for (const float notches : host.wheel()) wheel += std::clamp(notches, -3.0f, 3.0f);

    // 15: input blocking and the award queue.
    {
        // While a game is undecided, its own or a party's, busy holds the award queue back. A
        // winner or any end other than END_NONE frees it again.
        bool busy = false;
        if (play::Play* p = match()) busy = !(p->game.winner || p->end != play::END_NONE);
        if (auto* s = screen.get<Screen::Party>())
            if (s->view && s->view->running()) {
                const play::Play& m = *s->view->running();
                busy = !(m.game.winner || m.end != play::END_NONE);
            }
        if (screen.is<Screen::Fail>() || screen.is<Screen::Practice>() ||
            screen.is<Screen::Bracket>())
            busy = true;
        // Once a sign-out is asked for, no ring of the account goes up.
        if (award.step(now, !busy && !signed_out)) sound::emit_in(sound::Sfx::Fanfare, 0);
    }
    // Read after award.step(), so an award that goes up in this frame already blocks the screen
    // drawn below.
    const bool blocked = award.shown.has_value() || (friends.incoming) ||
                         (friends.outgoing && friends.outgoing->state == 1) || confirm.has_value();
    // The limit is 17.2 s past the draw's deadline: with a deadline at 100 the draw is removed
    // after 117.2 if no match has replaced it.
    if (rps && now > rps->deadline + 2.2 + 15.0) {
        diag::line("розыгрыш разбоя: старта нет — экран убран");
        draw_gone();
    }

    // 16: the screen.
    ui::BLOCKED = blocked || rps.has_value();
    // The returned act is held until step 24. Running it here would let it change the screen
    // before the toasts, the top layer and the snapshot have dealt with the one just drawn.
    screens::Act screen_act = draw(now, wheel);
    // During the draw the screen beneath is still painted, but with BLOCKED set, and whatever act
    // or tool it produced is thrown away. BLOCKED then goes back to the plain value, so draw_rps()
    // takes the pointer unless a card or dialog lies above it.
    if (rps) {
        ui::BLOCKED = blocked;
        screen_act = screens::Act{};
        tool = 255;
        draw_rps(now);
    }

    // 17: the in-match tools.
    if (tool != 255) {
        // 255 means no tool was pressed. The value is copied and cleared before use, so one press
        // acts once.
        const std::uint8_t t = tool;
        tool = 255;
        if (t == 2) {
            play::Play* p = match();
            // Practice and party games are not reached through match(), so they replace p here. A
            // party with no game running gives null, hence the test of p before the rewatch.
            if (auto* s = screen.get<Screen::Practice>(); s && s->view) p = &s->view->play;
            if (auto* s = screen.get<Screen::Party>(); s && s->view) p = s->view->running();
            if (p && p->can_rewatch()) p->start_rewatch(now);
        } else {
            // Changes go into a copy and through SaveControls, the path act() handles, and not
            // straight into settings. Contrast toggles between 0 and 2, so a stored 1 goes to 0
            // first.
            settings::Settings copy = settings;
            if (t == 0) copy.contrast = copy.contrast == 0 ? 2 : 0;
            if (t == 1) copy.lines = !copy.lines;
            act(screens::Act::SaveControls{true, copy}, now);
        }
    }

    polls::photos(*this, now); // 19

    // 20: notes of the table become the toast.
    if (auto* s = screen.get<Screen::Practice>(); s && s->view && s->view->note) {
        say(std::move(s->view->note->first), s->view->note->second, now);
        s->view->note.reset();
    }
    // Held notes belong to what came before: none is shown over a later
    // match, its break draw included.
    play::Play* on = match();
    // One held note is released at a time, when the toast slot is free. Its shown time is set to
    // now, because the time it spent waiting must not count as time on screen.
    if (!toast && !on && !rps && !held.empty()) {
        Toast next = std::move(held.front());
        held.pop_front();
        next.shown = now;
        toast = std::move(next);
    }
    if (!on && !rps && !signed_out && !held_rings.empty()) {
        award.push(held_rings);
        held_rings.clear();
    }
    // Notes of the match wait in their own queue and move up one by one as the toast slot empties.
    // The text is moved out, so the entry has to be popped straight after.
    if (on && !toast && !on->toasts.empty()) {
        play::Play::Note& n = on->toasts.front();
        toast = Toast{std::move(n.text), n.good, now, false, n.honours, n.honours};
        on->toasts.pop_front();
    }

    // The top layer's own cards take the pointer the screen below may not, and
    // the flag ends the frame cleared.
    const bool screen_blocked = std::exchange(ui::BLOCKED, false);
    screens::Act top_act = draw_top(now);     // 21
    polls::share(*this, now, screen_blocked); // 22
    snapshot_step(now);                       // 23
    // The screen's act runs before the top layer's. Either may change the screen, so code after
    // this point must look the screen up afresh.
    act(std::move(screen_act), now);          // 24
    act(std::move(top_act), now);
    // Closing the theatre is put off to this point, so neither the drawing nor the acts of this
    // frame lose it midway.
    if (std::exchange(theater_close, false)) theater.reset();
    wait_cue_step(now);      // 25
    sound_step(now);         // 26
    analytics_step(now, dt); // 27
    route_tick(now);         // 28
    run_end_step(now);       // 29
}

// ---- link upkeep ----

bool Client::connect_step(double now) {
    // A rejoin makes its own link, the one that asks for the seat.
    if (!link && !rejoin && now >= next_connect && connects_on(screen, path) && !offline_preview())
        ensure();
    // True while there is still no link, whether none was wanted here or the time for the next try
    // has not come.
    return !link;
}

// Finishes a sign-in begun in the browser: it looks for the ticket four times a second and trades
// it, with the verifier kept since the start, for a session.
void Client::ticket_step(double now) {
    if (now < acct.pending_poll) return;
    acct.pending_poll = now + 0.25;
    if (!acct.pending) return;
    if (std::optional<account::Ticket> parcel = acct.pending->tickets.try_recv()) {
        // None when the listener gave up waiting on us: it has told the browser so.
        std::optional<std::string> ticket = parcel->open();
        // The verifier lives inside acct.pending, so it has to be moved out before the reset
        // destroys it.
        std::string verifier = std::move(acct.pending->verifier);
        acct.pending.reset();
        if (!ticket) {
            diag::line("вход: билет отозван петлёй, вход не состоялся");
            return;
        }
        diag::line("вход: билет получен, меняю на сессию");
        ensure().send(ToServer::Login{std::move(*ticket), std::move(verifier)});
        return;
    }
    // Checked after the receive, so a ticket that is already waiting wins over the 600 s limit.
    if (now - acct.pending->started > 600) {
        acct.pending.reset();
        diag::line("вход: браузер не вернулся за 600 с");
    }
}

// Handles the return to a seat from the Returning wait screen, with no table shown yet.
// rejoin->first is when the attempts began and rejoin->second the earliest time of the next one. A
// match still on screen is served by rejoin_step(), and a draw by draw_rejoin_step().
void Client::seat_step(double now) {
    auto* w = screen.get<Screen::Wait>();
    if (!w || w->kind != Screen::Wait::Returning || !rejoin) return;
    if (now - rejoin->first > 70) {
        diag::line("возврат в партию: сервер не ответил за 70 с — отказываюсь");
        draw_gone();
        forget_seat();
        screen = Screen::Hub{};
        // After 70 s the server has given the seat up as well.
        say(text::error("bad_token"), false, now);
        return;
    }
    // A new link is opened only when the last one is gone and 2 s have passed since the last try.
    // With rejoin->first at 100, tries may go on until 170, after which the branch above gives up.
    if (!link && now >= rejoin->second && seat) {
        diag::line("возврат в партию " + seat->first + ": отправляю жетон места");
        link = connect(cli.server, acct);
        link->send(ToServer::Resume{seat->first, seat->second});
        rejoin->second = now + 2.0;
    }
}

// Takes over from rejoin_step(), which stands aside while due.drawn is set, so the two never work
// on the same seat in one frame. On timeout draw_gone() ends the draw.
void Client::draw_rejoin_step(double now) {
    if (!rejoin || !due.drawn || !seat || returning()) return;
    if (now - rejoin->first > 70) {
        diag::line("возврат в партию: сервер не ответил за 70 с — отказываюсь");
        draw_gone();
        return;
    }
    resume_try(now);
}

// Callers must have checked rejoin and seat, since both are dereferenced here without a test. A
// link that is up but silent is left alone; the callers' 70 s limit deals with that case.
void Client::resume_try(double now) {
    if (link || now < rejoin->second) return;
    diag::line("возврат в партию " + seat->first + ": попытка через " +
               diag::fixed(now - rejoin->first, 0) + " с после обрыва");
    link = connect(cli.server, acct);
    link->send(ToServer::Resume{seat->first, seat->second});
    rejoin->second = now + 2.0;
}

void Client::events_step(double now) {
    pool_platform::log::tick(); // the counts of lines left out of a burst
    if (!link) return;
    // The link is drained into a batch before any event is handled. A handler may drop or replace
    // the link, and polling between handlers would then use a link that is gone.
    std::vector<net::NetEvent> batch;
    while (std::optional<net::NetEvent> ev = link->poll()) batch.push_back(std::move(*ev));
    for (net::NetEvent& ev : batch) on_event(std::move(ev), now);
}

// ---- the table ----

void Client::play_hits(play::Play& p) {
    // Hits are cleared even without a sound device; otherwise they would pile up for the whole
    // match.
    if (sound && !p.hits.empty()) sound->play(p.hits);
    p.hits.clear();
}

// Advances whichever table is on: a match, practice or a party game, tried in that order. For a
// match the link upkeep comes first, so the later steps see its current end and link_down.
void Client::table_step(double now, double dt) {
    if (play::Play* p = match()) {
        rejoin_step(*p, now);
        drop_test(*p, now);
        if (p->advance(dt, now)) snaps.at(now + 0.15, "shot" + std::to_string(p->game.shots));
        play_hits(*p);
        // A match of the account before the one signed in shows no card: its
        // coins, rating and rematch are not this account's.
        if (screen.get<Screen::Play>()->last_account &&
            (p->game.winner || p->end != play::END_NONE) && !p->replay) {
            diag::line("партия прежней учётной записи решена — в меню без итогов");
            // After the sign-in's note, which it would otherwise cut short.
            say_after(Toast{std::string(verdict(*p)), victory(*p), now, true}, now);
            // The match belongs to the Play screen that this replaces, so the verdict is read
            // before it and p must not be touched afterwards.
            show(Screen::Hub{}, now);
            return;
        }
        const bool flying = p->replay.has_value();
        // Catches the moment a shot starts to roll, and only for the first two: with shots at 0
        // the picture is named rolling1, with shots at 1 rolling2.
        if (flying && !shot_moving && p->game.shots <= 1)
            snaps.at(now + 0.3, "rolling" + std::to_string(p->game.shots + 1));
        shot_moving = flying;
        bool intro_on = false;
        if (intro) {
            // The card lasts 2.7 s with a stake and 1.9 s without, and closing can only shorten
            // that. Started at 10 with a stake it ends at 12.7; closed at 11 it ends at 11.35;
            // closed at 12.6 it still ends at 12.7.
            double end = intro->start + (intro->stake > 0 ? 2.7 : 1.9);
            if (intro->closing) end = std::min(end, *intro->closing + 0.35);
            intro_on = now < end;
        }
        for (sound::Sfx cue : cues.watch(*p, intro_on, now)) sound::emit_in(cue, 0);
        coach::upkeep(*p, lessons, now, intro_on, link.has_value());
        autoplay_step(*p, now);
        exit_arming(*p, now);
        return;
    }
    if (auto* s = screen.get<Screen::Practice>(); s && s->view) {
        play::Play& p = s->view->play;
        if (p.advance(dt, now))
            snaps.at(now + 0.15, "practice-shot" + std::to_string(p.game.shots));
        play_hits(p);
        return;
    }
    if (auto* s = screen.get<Screen::Party>(); s && s->view) {
        if (s->view->match) {
            play::Play& p = s->view->match->play;
            if (p.advance(dt, now))
                snaps.at(now + 0.15, "party-shot" + std::to_string(p.game.shots));
            play_hits(p);
            for (sound::Sfx cue : s->view->match->cues.watch(p, false, now)) sound::emit_in(cue, 0);
        }
        s->view->settle();
        if (s->view->note) {
            say(std::move(s->view->note->first), s->view->note->second, now);
            s->view->note.reset();
        }
    }
}

void Client::rejoin_step(play::Play& p, double now) {
    // Beneath the next match's draw the seat and its rejoin are the draw's.
    if (due.drawn) return;
    if (rejoin) {
        // Attempts stop once the link is back, and also when the shot being shown already decides
        // the game, as there is nothing left to return to.
        const bool keep = p.link_down && !ending(p);
        if (!keep) rejoin.reset();
    }
    // A decided match is never resumed: a program closed on the result
    // screen must not try to return to it at the next start.
    if (seat_stored && p.decided()) {
        seat_stored = false;
        seat::remove();
    }
    if (!rejoin || !seat) return;
    // The limit holds whether or not a new link is up, so a server that takes
    // the connection but never answers cannot hold the match for ever.
    if (now - rejoin->first > 70) {
        // Giving up is a normal end of the match: END_LOST makes it count as over for the award
        // queue, the cues and analytics. Clearing link_down and rejoin stops further tries.
        p.end = play::END_LOST;
        p.link_down = false;
        rejoin.reset();
        return;
    }
    resume_try(now);
}

void Client::drop_test(play::Play& p, double now) {
    // A test run's deliberate disconnection, made once. It waits until drop_after shots are done
    // and no replay is running, then sets up the state a lost link needs: link_down, and a rejoin
    // whose first try comes 1 s later.
    if (!cli.drop_after || drop_done || p.shots_done < *cli.drop_after) return;
    if (p.game.winner || p.end != play::END_NONE || p.replay) return;
    diag::line("проверка возврата: рву связь после удара " + std::to_string(p.shots_done));
    drop_done = true;
    drop_link();
    p.link_down = true;
    rejoin = std::pair{now, now + 1.0};
}

// ---- the automatic player ----

namespace {

// Aim points in table coordinates with the origin at the centre: four corners and two middles.
// Their order need not match the numbering of the pockets, which is why hole_near() translates an
// aim point into a pocket number.
constexpr std::array<V2, 6> POCKET_AIM{V2{-130.8, -67.3}, V2{0, -72}, V2{130.8, -67.3},
                                       V2{-130.8, 67.3},  V2{0, 72},  V2{130.8, 67.3}};

// Squared distance is enough, because the callers only compare the results.
double dist2(V2 a, V2 b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The pocket the ball at `ball` goes to most easily: the nearest aim point.
std::size_t pocket_for(V2 ball) {
    // On a tie the lower index stays. A ball at (0, 0) is 5184 from both middle points, squared,
    // so index 1 wins over index 4.
    std::size_t best = 0;
    for (std::size_t i = 1; i < POCKET_AIM.size(); ++i)
        if (dist2(ball, POCKET_AIM[i]) < dist2(ball, POCKET_AIM[best])) best = i;
    return best;
}

// The number of the pocket whose mouth lies nearest to an aim point.
std::uint8_t hole_near(V2 aim, pool_core::table::Pockets pockets) {
    std::uint8_t best = 0;
    for (std::uint8_t i = 1; i < 6; ++i)
        if (dist2(fx::hole(pockets, i).centre, aim) < dist2(fx::hole(pockets, best).centre, aim))
            best = i;
    return best;
}

} // namespace

// Plays the seat's turn over many frames: place the cue ball if it is in hand, call a pocket if
// the rules ask for one, aim after 0.3 s and shoot after 0.9 s. It does nothing out of turn,
// during a replay or without a link.
void Client::autoplay_step(play::Play& p, double now) {
    if (!cli.autoplay) return;
    const pool_core::rules::Game& g = p.game;
    if (g.turn != p.seat || g.winner || p.end != play::END_NONE || p.spectator || p.replay ||
        p.rewatch || p.shot_sent || !link || p.link_down)
        return;
    // It waits for the intro card to end (its end time lands in autoplay_at).
    if (intro) return;
    const std::string n = std::to_string(g.shots + 1);

    if (g.in_hand != pool_core::rules::InHand::No &&
        !(autoplay_done.first && autoplay_done.second == g.shots)) {
        for (V2 at : {V2{-63.5, 0}, V2{-63.5, 30}, V2{-63.5, -30}, V2{0, 0}}) {
            // A spot where the cue ball already lies is skipped, as placing it there would move
            // nothing.
            if (!g.can_place(at) || (g.balls[0] && *g.balls[0] == at)) continue;
            diag::line("ставлю биток в V2 { x: " + diag::fixed(at.x, 1) +
                       ", y: " + diag::fixed(at.y, 1) + " }");
            link->send(ToServer::Place{at});
            p.drag_cue = at;
            // Raising shot_sent makes the test at the top end this step in later frames, so no
            // stroke goes out while the placement is unanswered.
            p.shot_sent = true;
            break;
        }
        // Recorded even when no spot was legal. Placement is tried once per shot count, and the
        // code then goes on to shoot from where the ball stands.
        autoplay_done = {true, g.shots};
        if (p.shot_sent) return;
    }

    const std::optional<V2> cue = g.balls[0];
    std::optional<V2> ball;
    if (cue && !g.breaking) ball = play::aimed_ball(g.balls, *cue, g.target(p.seat));
    if (g.calls(p.seat) && !p.call) {
        // A pocket forced by the rules comes first; otherwise it is the one nearest the aimed
        // ball. With neither, nothing is called and the next frame tries again.
        std::optional<std::uint8_t> pocket = g.forced_call(p.seat);
        if (!pocket && ball) pocket = hole_near(POCKET_AIM[pocket_for(*ball)], g.rules.pockets);
        if (pocket) {
            p.call_pocket(*pocket);
            p.call = *pocket;
            diag::line("заказываю лузу Some(" + std::to_string(*pocket) + ")");
            snaps.at(now + 0.25, "call" + n);
        }
    }

    // Times count from the later of the turn's start and the end of the intro card. With aim_since
    // 20 and autoplay_at 21.9, aiming begins after 22.2 and the stroke comes after 22.8.
    const double since = std::max(p.aim_since, autoplay_at);
    if (now - since > 0.3) {
        double angle = 0;
        double power = 0.5;
        if (cue && g.breaking) {
            angle = V2{63.5 - cue->x, 0 - cue->y}.angle();
            power = 1.0;
        } else if (cue && ball) {
            const V2 aim =
                p.call ? fx::hole(g.rules.pockets, *p.call).centre : POCKET_AIM[pocket_for(*ball)];
            const double dx = aim.x - ball->x;
            const double dy = aim.y - ball->y;
            const double len = std::sqrt(dx * dx + dy * dy);
            // The cue ball is sent to where its centre must be on contact: two radii behind the
            // object ball, on the line from the pocket. With radius 3, a ball at (0, -30) and an
            // aim point at (0, -72), that is (0, -24). A ball exactly on the aim point has no such
            // line, and the test of len avoids dividing by zero.
            const double r2 = 2.0 * p.radius();
            const V2 ghost = len > 0 ? V2{ball->x - dx / len * r2, ball->y - dy / len * r2} : *ball;
            angle = V2{ghost.x - cue->x, ghost.y - cue->y}.angle();
            power = 0.55;
        }
        // Power is still 0 the first time through and is set just below, so the aiming picture is
        // scheduled once and not on each frame.
        if (p.power == 0) snaps.at(now + 0.55, "aim" + n);
        p.aim_at(angle);
        p.cue_swing.reset();
        p.power = power;
        if (std::optional<ToServer> m = p.aim_update(now)) link->send(std::move(*m));
    }
    if (now - since > 0.9) {
        if (std::optional<ToServer> m = p.shoot(now)) {
            link->send(std::move(*m));
            snaps.at(now + 0.07, "stroke" + n);
        }
    }
}

// Decides when an automatic run may stop by setting exit_at; run_end_step() does the actual exit.
// A cup run still in progress at this table holds it back, unless the asked number of shots is
// reached.
void Client::exit_arming(play::Play& p, double now) {
    const bool reached = cli.exit_after && p.shots_done >= *cli.exit_after;
    const bool free = run.phase == 255 || run.table != p.table || run.phase >= 2 || reached;
    const bool over = p.game.winner || p.end != play::END_NONE;
    if (cli.autoplay && over && !p.replay && free) {
        if (exit_at) return;
        // A seat that went brings no settlement on this link.
        if (!reached && p.stake > 0 && p.table <= 29 && !settled && !p.seat_gone()) {
            if (!decided_at) decided_at = now;
            if (now - *decided_at > 3) {
                diag::line("монеты не рассчитаны за 3 с после конца партии");
                exit_at = now;
            }
            return;
        }
        exit_at = now + 0.6;
        return;
    }
    if (reached && !exit_at) exit_at = now + 0.6;
}

// ---- the kids lock ----

void Client::kids_guard(double now) {
    if (pin_pad()) pin::cap_pause(settings.kids, host.wall ? host.wall() : 0);
    if (!settings.kids.engaged()) return;
    // Refusal is the default: while the lock is engaged, a screen not named below is left for the
    // kids hall. A new screen that children may use has to be added here.
    bool stays = false;
    if (auto* s = screen.get<Screen::Hall>()) stays = s->view && s->view->kind == 1;
    if (auto* s = screen.get<Screen::Code>()) stays = s->view.kind == 1;
    if (auto* s = screen.get<Screen::Wait>()) {
        // A queue knows its own table. Other waits go by search_table, and one with no table
        // chosen yet is let through.
        stays = s->kind == Screen::Wait::Queued ? pin::kids_table(s->table)
                                                : (!search_table || pin::kids_table(*search_table));
    }
    if (play::Play* p = match()) stays = pin::kids_table(p->table);
    if (screen.is<Screen::Fail>() || screen.is<Screen::Pin>()) stays = true;
    if (screen.is<Screen::Bracket>()) stays = !cup || pin::kids_table(cup->table);
    if (stays) return;
    diag::line("детский режим под замком: экран вне режима — назад в «Детям»");
    leave_play(now);
    retry_delay = 5;
    // Brings the next connection attempt forward to now if it was set later, so the hall opened
    // below need not sit out an old delay.
    next_connect = std::min(next_connect, now);
    open_hall(1, now);
}

// ---- snapshots, cues and the end of automatic runs ----

void Client::snapshot_step(double now) {
    // Taken after both layers are drawn and before the acts run, so the picture shows this frame
    // complete.
    if (std::optional<std::string> path = snaps.take(now)) {
        if (host.capture) host.capture(*path);
        diag::line("снимок: " + *path);
    }
}

void Client::wait_cue_step(double now) {
    const auto* w = screen.get<Screen::Wait>();
    if (w && w->kind != Screen::Wait::Connecting && w->kind != Screen::Wait::Returning) {
        if (now >= wait_tick) {
            sound::emit_in(sound::Sfx::Wait, 0);
            wait_tick = now + 3.2;
        }
        return;
    }
    // Off the waiting screens the tick keeps being pushed ahead, so the first sound comes 0.9 s
    // after a wait begins, and later ones 3.2 s apart.
    wait_tick = now + 0.9;
}

void Client::sound_step(double now) {
    if (sound)
        sound->update(now);
    else
        (void)sound::take_events();
}

void Client::run_end_step(double now) {
    if (cli.autoplay || cli.autowatch || offline_preview()) {
        if (const auto* f = screen.get<Screen::Fail>()) {
            if (!exit_at) {
                diag::line("прогон оборвался: " + f->text);
                exit_at = now + 0.5;
            }
        }
    }
    // A run that only takes snapshots ends once the last scheduled one is
    // written, however long the frames took.
    if (!exit_at && snaps.dir && !cli.autoplay && !cli.autowatch && snaps.taken > 0 &&
        snaps.pending.empty()) {
        diag::line("снимки готовы: " + std::to_string(snaps.taken));
        if (host.exit) host.exit(0);
        return;
    }
    // Pictures still pending hold the exit back even after exit_at has passed.
    if (!exit_at || now < *exit_at || !snaps.pending.empty()) return;
    // Exit codes: 2 when no match is on screen, 3 when replays disagreed with the server's
    // results, 4 when a finished staked game was never settled, 0 otherwise. A mismatch outranks a
    // missing settlement.
    int code = 2;
    if (play::Play* p = match()) {
        std::string played;
        std::uint32_t total = 0;
        if (sound) {
            total = sound->plays;
            for (std::size_t i = 0; i < sound::CUE_ORDER.size(); ++i) {
                if (sound->starts[i] == 0) continue;
                if (!played.empty()) played += ", ";
                played += std::string(sound::name(sound::CUE_ORDER[i])) + " " +
                          std::to_string(sound->starts[i]);
            }
        }
        diag::line("итог: ударов " + std::to_string(p->game.shots) + ", повторов " +
                   std::to_string(p->shots_done) + ", расхождений " +
                   std::to_string(p->mismatches) + ", звуков " + std::to_string(total) +
                   ", события: " + played);
        const bool staked = p->stake > 0 && p->table <= 29;
        if (staked) {
            if (!settled) {
                diag::line("итог монет: ставка " + std::to_string(p->stake) + ", расчёта нет");
            } else {
                const std::int64_t d = settled->coin_change;
                diag::line("итог монет: ставка " + std::to_string(p->stake) + ", изменение " +
                           (d >= 0 ? "+" : "") + std::to_string(d) + ", монет " +
                           std::to_string(settled->coins) + ", рейтинг " +
                           std::to_string(settled->rating));
            }
        }
        // A cup run ended at this table: what it paid and the coins it left.
        if (run.phase != 255 && !run.active() && run.table == p->table) {
            std::string line = "итог кубка: стол " + std::to_string(run.table) + ", взнос " +
                               std::to_string(run.fee) + ", побед " + std::to_string(run.won);
            if (settled) {
                const std::int64_t d = settled->coin_change;
                line += ", изменение " + std::string(d >= 0 ? "+" : "") + std::to_string(d);
            }
            if (const Profile* pr = acct.profile()) line += ", монет " + std::to_string(pr->coins);
            diag::line(line);
        }
        const bool reached = cli.exit_after && p->shots_done >= *cli.exit_after;
        const bool over = p->game.winner || p->end != play::END_NONE;
        if (p->mismatches != 0)
            code = 3;
        else if (staked && over && !settled && !reached)
            code = 4;
        else
            code = 0;
    }
    if (host.exit) host.exit(code);
}

// ---- analytics and onboarding ----

namespace {

std::string_view page_of(const Client& c) {
    // The theatre hides whatever screen lies below, so it names the page first. The empty entry in
    // NAMES is the Hall's, whose name comes from its kind instead; a hall with no view yet counts
    // as tours.
    if (c.theater) return "replay";
    static constexpr std::array<std::string_view, 23> NAMES{
        "hub",   "duel",     "rewards", "",        "shop",    "code",    "wait",    "play",
        "fail",  "language", "leaders", "profile", "photo",   "delete",  "deleted", "practice",
        "party", "settings", "bracket", "pin",     "friends", "replays", "about"};
    if (const auto* h = c.screen.get<Screen::Hall>()) {
        const std::uint8_t k = h->view ? h->view->kind : 0;
        return k == 1 ? "kids" : k == 2 ? "asphalt" : "tours";
    }
    if (const auto* s = c.screen.get<Screen::Play>(); s && s->p) {
        if (s->pad) return "pin";
        if (s->p->game.winner || s->p->end != play::END_NONE) return "result";
    }
    return NAMES[c.screen.index()];
}

bool funnel_page(std::string_view p) {
    for (std::string_view s : {"hub", "duel", "shop", "kids", "fail", "tours", "party", "rewards",
                               "leaders", "friends", "profile", "settings", "language"})
        if (s == p) return true;
    return false;
}

} // namespace

void Client::analytics_step(double now, double dt) {
    // 1: the end of a started match.
    if (stats.open_match && !screen.is<Screen::Wait>()) {
        // Left empty while the match goes on, which keeps open_match for a later frame. Any screen
        // other than the match itself or a wait means the player left.
        std::optional<std::string> result;
        std::uint32_t shots = 0;
        if (const play::Play* p = match()) {
            shots = p->game.shots;
            if (p->game.winner)
                result = *p->game.winner == p->seat ? "win" : "loss";
            else if (p->end != play::END_NONE)
                result = "left";
        } else {
            result = "left";
        }
        if (result) {
            const auto [start, table] = *stats.open_match;
            stats.open_match.reset();
            // Length is measured on the analytics clock, not on now, and never goes below zero.
            // Opened at 40 and ended at 100.6, it is sent as 61 seconds.
            const double secs = std::max(stats.clock - start, 0.0);
            stats.push("match_end", {{"table", std::to_string(table)},
                                     {"result", *result},
                                     {"shots", shots},
                                     {"secs", static_cast<std::int64_t>(std::llround(secs))}});
        }
    }

    // 2: funnel flags and marks.
    path.locked = kids_engaged();
    const auto* pr = screen.get<Screen::Practice>();
    const bool tutorial = pr && pr->view && pr->view->tutor;
    // Practice without a tutor, or with no view yet, counts as free practice. Unlike the tutorial,
    // it does not turn an unfinished match into match_left below.
    const bool free_practice = pr && !tutorial;
    if (free_practice) path.mark("practice");
    if (const play::Play* p = match()) {
        if (p->game.winner) {
            // Taking the flag while testing it gives one mark per match, though this code runs on
            // each frame of the result screen.
            if (std::exchange(path.in_match, false)) path.mark("match_done");
        } else if (p->end != play::END_NONE) {
            if (std::exchange(path.in_match, false)) path.mark("match_left");
        }
    } else if (!screen.is<Screen::Wait>() && !free_practice) {
        if (std::exchange(path.in_match, false)) path.mark("match_left");
    }

    // 3: consent and steps to the server.
    if (acct.known() && link) {
        // The told flag is stored before sending, so the choice goes out once and not again at the
        // next start.
        if (stats.consent && !stats.consent->told) {
            stats.consent->told = true;
            stats.store();
            link->send(ToServer::StatsConsent{stats.consent->yes, stats.cid});
        }
        if (kids_engaged()) {
            // Steps gathered under the kids lock are discarded, not kept for later sending.
            path.fresh_steps.clear();
        } else if (!path.fresh_steps.empty()) {
            link->send(ToServer::Steps{std::exchange(path.fresh_steps, {}), 2, path.fresh});
        }
    }

    // 4: the page name.
    const std::string_view page = page_of(*this);
    // Visits and page marks are counted on entry only; staying on a page adds nothing. A match
    // reaching its result also changes the page, though the screen stays the same.
    const bool page_changed = page != path.page;
    if (page_changed) {
        path.page = std::string(page);
        if (page == "hub") ++path.hub_visits;
        if (funnel_page(page)) path.mark(page);
    }

    // 5: the analytics clock.
    const double wall = host.wall ? host.wall() : 0;
    const bool signed_in = acct.signed_in();
    stats.tick(now, dt, wall, page, text::current().code(), signed_in, kids_engaged());
}

} // namespace pool_client
