/*
 * Tracks the cup run and the street prize allowance on the client, and opens the hall screens.
 * Opening the street hall clears the allowance, poll then asks until on_halls fills it in, and
 * street_refused pushes the next question back. The run set by on_run decides which quick games
 * may start and where a hall opens.
 */
#include "client/src/app/halls_ctl.h"

#include "client/src/app/lib.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "core/src/proto_diag.h"

#include <memory>

namespace pool_client::halls {

namespace proto = pool_core::proto;

namespace {

bool street_hall(const Client& c) {
    const auto* h = c.screen.get<Screen::Hall>();
    return h && h->view && h->view->kind == 2;
}

} // namespace

void poll(Client& c, double now) {
    if (!street_hall(c) || now < c.halls_next || c.street_left || !c.acct.signed_in() || !c.link)
        return;
    c.link->send(proto::ToServer::Halls{});
    // Moved on only after a send, so without a link the question goes out on the first frame that
    // has one.
    c.halls_next = now + ASK_EVERY;
}

void on_run(Client& c, const proto::Run& r) {
    diag::line("заход: стол " + std::to_string(r.table) + ", взнос " + diag::num(r.fee) +
               ", побед " + std::to_string(r.won) + ", " + proto::debug(r.phase));
    c.run = CupRun{r.fee, r.table, r.won, static_cast<std::uint8_t>(r.phase)};
}

void on_halls(Client& c, const proto::Halls& h) {
    c.street_left = h.asphalt_left;
}

bool street_refused(Client& c, const std::string& code, double now) {
    if (!street_hall(c) || c.street_left) return false;
    diag::line("асфальт: отказ " + code);
    // A refusal at second 100 puts the next question at 112, where poll alone would ask about
    // every 4 seconds.
    c.halls_next = now + ASK_AFTER_REFUSAL;
    return true;
}

bool quick_allowed(Client& c, std::uint8_t t, double now) {
    const bool here = c.run.active() && c.run.table == t;
    // With a run at table 33, table 33 passes and keeps the cup view, table 40 is refused, and
    // table 12 passes but drops the view.
    if (t >= 30 && t <= 64 && c.run.active() && !here) {
        c.say(std::string(text::run_finish_first()), false, now);
        return false;
    }
    if (!here) c.cup.reset();
    return true;
}

void act(Client& c, const screens::Act& a, double now) {
    using A = screens::Act;
    if (a.is<A::OpenTours>()) {
        open(c, 0, now);
    } else if (a.is<A::OpenKids>()) {
        // Without a PIN hash the lock stays off, and one already armed isn't stored again.
        if (c.settings.kids.hash != 0 && !c.settings.kids.on) {
            c.settings.kids.on = true;
            diag::line("детский режим: замок взведён");
            c.store_settings(now);
        }
        open(c, 1, now);
    } else if (a.is<A::OpenAsphalt>()) {
        // The allowance is asked for afresh on every visit.
        c.street_left.reset();
        c.halls_next = 0;
        open(c, 2, now);
    }
}

void open(Client& c, std::uint8_t kind, double now) {
    auto v = std::make_unique<screens::HallView>();
    v->kind = kind;
    if (c.run.active() && c.run.table >= 30 && c.run.table <= 64) {
        // A run at table 42 gives {0, 2, 2}, since 42 - 30 = 12, 12 / 5 = 2 and 12 % 5 = 2: the
        // cups hall opens on row 2, fee 2. Another kind of hall keeps its defaults.
        if (const auto hall = hall_of(c.run.table); hall && (*hall)[0] == kind) {
            v->row = (*hall)[1];
            v->fee = (*hall)[2];
        }
    }
    c.show(Screen::Hall{std::move(v)}, now);
}

void preview(Client& c, const std::string& which, double now) {
    auto v = std::make_unique<screens::HallView>();
    v->kind = which == "kids" ? 1 : which == "asphalt" ? 2 : 0;
    c.screen = Screen::Hall{std::move(v)};
    c.street_left = 3;
    c.snaps.at(now + 1.2, "hall-" + which);
}

void signed_in_anew(Client& c) {
    // The old table, fee and wins stay in c.run, so active() must be tested before they are read,
    // as open and quick_allowed do.
    c.run.phase = 255;
    c.cup.reset();
    c.street_left.reset();
}

} // namespace pool_client::halls
