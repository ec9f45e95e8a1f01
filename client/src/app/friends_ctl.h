#pragma once
// The controller's side of friends: their messages, the player's requests
// on the friends screen, calls to a table and the list's upkeep.
#include "client/src/kit/act.h"
#include "client/src/social/friends.h"
#include "core/src/proto.h"

namespace pool_client {
struct Client;
}

namespace pool_client::friends {

// The frame's upkeep: time-outs, the invitation, the outbox and list polls.
void upkeep(Client& c, double now);
// The friends messages ("friends", "friend_*").
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// Friends requests: OpenFriends and AddRival to FriendsTab.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::friends
