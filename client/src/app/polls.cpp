/*
 * Runs the parts of a frame that depend on elapsed time, comparing the caller's clock with times
 * kept in Client. Leaderboard and rewards requests are sent here directly, with their own retry
 * intervals; most other screens are passed on to their controllers. Requests written here go out
 * only while a link exists, and a missing one is not an error: the next frame tries again.
 */
#include "client/src/app/polls.h"
#include "client/src/app/bracket_ctl.h"
#include "client/src/app/friends_ctl.h"
#include "client/src/app/shop_ctl.h"
#include "client/src/app/tapes_ctl.h"

#include "client/src/app/halls_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/share.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/board.h"
#include "client/src/social/bracket.h"
#include "client/src/social/friends.h"
#include "client/src/social/shop_screen.h"
#include "client/src/social/tapes.h"

namespace pool_client::polls {

void boards_and_rewards(Client& c, double now) {
    namespace proto = pool_core::proto;
    // The leaderboard shown, on its screen or the rewards screen's tab.
    screens::Leaders* lead = nullptr;
    if (auto* s = c.screen.get<Screen::Leaders>()) lead = &s->view;
    if (auto* s = c.screen.get<Screen::Rewards>(); s && s->view && s->view->tab == 4)
        lead = &s->view->board;
    // Asks again every 4 s until a board or a refusal has arrived.
    if (lead && c.link && !lead->board && !lead->refused && screens::usable(lead->scope) &&
        now - lead->asked > 4) {
        lead->asked = now;
        c.link->send(proto::ToServer::Board{lead->scope});
    }

    // A claim unanswered for over 3 s is given up. Marking the rewards stale makes the next call
    // fetch the real state.
    if (c.claim_asked && now - *c.claim_asked > 3) {
        diag::line("награда: ответа нет за 3 с — читаю состояние заново");
        c.claim_asked.reset();
        c.rewards_stale = true;
        return;
    }
    const bool page =
        c.screen.is<Screen::Hub>() || c.screen.is<Screen::Duel>() || c.screen.is<Screen::Rewards>();
    if (!page || !c.acct.signed_in()) return;
    // Due when nothing is known, when marked stale, or when the last answer is 300 s old.
    const bool due = !c.board_known || c.rewards_stale || now - c.rewards_got >= 300;
    if (!due) return;
    // Two brakes: an outstanding request blocks another for 4 s, and rewards_next keeps sends 1.5
    // s apart even once rewards_asked is cleared.
    if (c.rewards_asked && now - *c.rewards_asked < 4) return;
    if (now < c.rewards_next || !c.link) return;
    c.link->send(proto::ToServer::Rewards{});
    c.rewards_asked = now;
    c.rewards_next = now + 1.5;
    c.rewards_stale = false;
}
void friends(Client& c, double now) {
    friends::upkeep(c, now);
}
void replays_and_halls(Client& c, double now) {
    tapes::poll(c, now);
    halls::poll(c, now);
}
void purchases(Client& c, double now) {
    shop_screen::watch(c, now);
}
void theater_and_cups(Client& c, double now, double dt) {
    tapes::playback(c, now, dt);
    bracket::poll(c, now);
    bracket::watch_step(c, now, dt);
    bracket::auto_step(c, now);
    if (!c.theater) return;
    // The first control that reports true marks the theater for closing; later keys are not looked
    // at in this frame.
    for (const tapes::Control k : tapes::key_controls()) {
        if (!c.theater->control(k, now)) continue;
        c.theater_close = true;
        break;
    }
    c.play_hits(c.theater->play);
}
void photos(Client& c, double now) {
    {
        pool_platform::log::Burst burst("фото");
        photos::poll(now); // pictures decoded off this thread become textures here
    }
    // Checked before to_fetch, so no keys are taken from it while they cannot be sent.
    if (!c.link) return;
    for (std::string& key : photos::to_fetch(now))
        c.link->send(pool_core::proto::ToServer::AvatarGet{std::move(key)});
}
void share(Client& c, double now, bool blocked) {
    for (const share::Done& d : share::settle(now, blocked)) {
        // Only a successful copy is counted; the toast appears for failures too.
        if (d.failed.empty())
            c.stats.push("share", {{"kind", share::kind_name(d.id)}, {"method", "copy"}});
        c.say(share::toast(d), d.failed.empty(), now);
    }
}

} // namespace pool_client::polls
