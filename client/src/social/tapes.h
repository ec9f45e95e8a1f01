#pragma once
// The replay archive and the replay player shown over any screen.
#include "client/src/app/act.h"
#include "client/src/table/play.h"
#include "core/src/proto.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pool_client {
struct Client;
}

namespace pool_client::tapes {

struct Theater {
    play::Play play;
    std::vector<pool_core::proto::ToClient> frames;
    std::size_t pos = 0;
    double next = 0;
    bool paused = false;
};

struct ReplaysView {
    std::optional<std::vector<pool_core::tape::TapeRow>> rows;
    double asked = -std::numeric_limits<double>::infinity();
    std::optional<std::pair<std::int64_t, double>> opening; // replay asked, with the time
};

// "tapes" and "tape".
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// OpenReplays, OpenTape, ReplayGame.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::tapes
