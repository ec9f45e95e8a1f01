#include "client/src/app/polls.h"

#include "client/src/app/lib.h"

namespace pool_client::polls {

void boards_and_rewards(Client&, double) {}
void friends(Client&, double) {}
void replays_and_halls(Client&, double) {}
void purchases(Client&, double) {}
void theater_and_cups(Client&, double) {}
void photos(Client&, double) {}
void share(Client&, double) {}

} // namespace pool_client::polls
