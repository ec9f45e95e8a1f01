/*
 * Moves replays between the server, the Replays screen and the player. The poll asks for the list
 * until rows arrive, OpenTape asks for one recording, and on_msg turns the answers into rows or a
 * Theater, which playback then steps each frame. ReplayGame skips the server and plays the tape
 * kept by the current match.
 */
#include "client/src/app/tapes_ctl.h"

#include "client/src/app/lib.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "core/src/ladder.h"

#include <memory>

namespace pool_client::tapes {

namespace proto = pool_core::proto;

void on_msg(Client& c, const proto::ToClient& msg, double now) {
    auto* s = c.screen.get<Screen::Replays>();
    if (!s || !s->view) return;
    ReplaysView& v = *s->view;
    if (const auto* list = std::get_if<proto::Tapes>(&msg.kind)) {
        diag::line("архив: " + diag::num(static_cast<std::int64_t>(list->list.size())) + " партий");
        v.rows = list->list;
    } else if (const auto* one = std::get_if<proto::Tape>(&msg.kind)) {
        // Only the tape asked for last may open: after asking for 7 and then 9, a late answer for
        // 7 is dropped here.
        if (!v.asked || v.asked->first != one->row.id) return;
        v.asked.reset();
        auto th = Theater::create(one->tape, one->row.names, one->row.flags, now);
        if (!th) {
            c.say(std::string(text::err_tape_gone()), false, now);
            return;
        }
        const std::uint8_t t = one->row.table;
        // The bound keeps the index inside the stakes table; a table id of 30 or more gets stake
        // 0.
        c.set_look(t, t <= 29 ? pool_core::ladder::STAKES[t] : 0);
        c.end_last_match_notes();
        c.theater = std::make_unique<Theater>(std::move(*th));
    }
}

void act(Client& c, screens::Act& a, double now) {
    if (a.is<screens::Act::OpenReplays>()) {
        c.show(Screen::Replays{std::make_unique<ReplaysView>()}, now);
        c.snaps.at(now + 1.2, "tapes");
    } else if (const auto* o = a.get<screens::Act::OpenTape>()) {
        diag::line("архив: запись " + diag::num(o->id));
        c.ensure().send(proto::ToServer::Tape{o->id});
        if (auto* s = c.screen.get<Screen::Replays>(); s && s->view) s->view->asked = {o->id, now};
    } else if (a.is<screens::Act::ReplayGame>()) {
        play::Play* p = c.match();
        if (!p) return;
        // Stays empty both when the match has no tape and when the tape cannot be opened, so one
        // message covers both.
        std::optional<Theater> th;
        if (p->tape) th = Theater::create(*p->tape, p->names, p->flags, now);
        if (!th) {
            c.say(std::string(text::err_tape_gone()), false, now);
            return;
        }
        c.end_last_match_notes();
        c.theater = std::make_unique<Theater>(std::move(*th));
    }
}

void poll(Client& c, double now) {
    auto* s = c.screen.get<Screen::Replays>();
    // Once rows are set the poll stops for this view.
    if (!s || !s->view || s->view->rows || !c.acct.signed_in() || !c.link) return;
    if (now - s->view->polled_at < LIST_POLL) return;
    s->view->polled_at = now;
    c.link->send(proto::ToServer::Tapes{});
}

void playback(Client& c, double now, double dt) {
    if (c.theater) c.theater->step(dt, now);
}

} // namespace pool_client::tapes
