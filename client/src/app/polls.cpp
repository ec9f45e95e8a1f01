#include "client/src/app/polls.h"

#include "client/src/app/lib.h"
#include "client/src/kit/ui.h"
#include "client/src/social/bracket.h"
#include "client/src/social/friends.h"
#include "client/src/social/halls.h"
#include "client/src/social/share.h"
#include "client/src/social/shop_screen.h"
#include "client/src/social/tapes.h"

namespace pool_client::polls {

void boards_and_rewards(Client&, double) {}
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
    if (c.theater)
        if (const auto k = tapes::key_control(); k && c.theater->control(*k, now))
            c.theater_close = true;
}
void photos(Client&, double) {}
void share(Client& c, double now) {
    share::sync(c, now, ui::BLOCKED);
}

} // namespace pool_client::polls
