#pragma once
// Party mode: two people at one device. The local host stands in for the
// game server: it keeps its own game, checks each request as the server
// would and answers the match controller before the call returns.

#include "client/src/table/cues.h"
#include "client/src/table/play.h"
#include "core/src/proto.h"
#include "core/src/proto_out.h"
#include "core/src/rules.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pool_client::party {

enum class Kind : std::uint8_t { Eight, Nine, Kids };

// The mode and rule switches of a kind.
pool_core::rules::Game start_game(Kind kind, std::uint64_t seed);

// The host's answer to one request: "placed", "shot" or "error"; none for
// every other kind. Only a successful request changes `game`.
std::optional<pool_core::proto::ToClient> answer(pool_core::rules::Game& game,
                                                 const pool_core::proto::ToServer& msg);

// Answers one request of the controller through `Play::on_msg`; requests
// other than "place" and "shoot" get no answer.
void host(pool_core::rules::Game& game, double now, play::Play& play,
          pool_core::proto::ToServer msg);

struct Match {
    play::Play play;
    pool_core::rules::Game game;
    std::string a;
    std::string b;
    bool settled = false;
    Kind kind = Kind::Eight;
    cues::Cues cues; // per game: the end cue sounds once in each

    // Boxed: the controller is large and moves only as the box.
    static std::unique_ptr<Match> create(std::string a, std::string b, Kind kind,
                                         std::uint64_t seed, double now);
    // Sends one request of the controller to this match's host.
    void send(pool_core::proto::ToServer msg, double now) { host(game, now, play, std::move(msg)); }
};

} // namespace pool_client::party
