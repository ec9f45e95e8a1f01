#pragma once
// The controller's side of the cup bracket: the cup's messages, watching a
// live cup match, the cup poll and the automatic bout start.
#include "client/src/kit/act.h"
#include "client/src/social/bracket.h"
#include "core/src/proto.h"

#include <cstdint>
#include <optional>

namespace pool_client {
struct Client;
}

namespace pool_client::bracket {

// The bracket screen's content for this frame.
Shown shown(Client& c, double now);

// The bracket shown in place of the wait screen while a cup search waits.
std::optional<View> on_wait(const Client& c, double now);

// "cup".
void on_cup(Client& c, pool_core::proto::CupView view, double now);

// Every frame on the bracket: closing it when it has nothing to show, the
// automatic bout start and automatic watching.
void auto_step(Client& c, double now);

// A "look": taken only for the match asked for, on the bracket, before its
// table is shown; otherwise "unwatch" answers it.
bool take_look(Client& c, const pool_core::proto::Look& look, double now);

// Every frame: the watch time-out and the watched match's playback and end.
void watch_step(Client& c, double now, double dt);

// Every frame: the cup poll of the bracket screen.
void poll(Client& c, double now);

// "cup", "run" (after the account step), "look".
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);

// OpenBracket, Watch, Unwatch.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::bracket
