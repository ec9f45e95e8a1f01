#pragma once
// Replay tapes: the inputs of one match (strokes, placements, time-outs) and
// their replay on the core, which rebuilds the server's messages bit for bit.

#include "core/src/geom.h"
#include "core/src/rules.h"
#include "core/src/shot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pool_core::proto {
struct ToClient;
}

namespace pool_core::tape {

// At most this many steps are recorded or replayed.
inline constexpr std::size_t MAX_STEPS = 600;
// The only tape format that can be replayed.
inline constexpr std::uint32_t VERSION = 3;

// One recorded input.
struct Step {
    // A stroke of the player on turn, with the called pocket.
    struct Shot {
        shot::ShotSpec spec;
        std::optional<std::uint64_t> call;
        friend bool operator==(const Shot&, const Shot&) = default;
    };
    // The cue ball placed from hand.
    struct Place {
        geom::V2 at;
        friend bool operator==(const Place&, const Place&) = default;
    };
    // The shot clock ran out.
    struct TimeOut {
        friend bool operator==(const TimeOut&, const TimeOut&) = default;
    };

    using Kind = std::variant<Shot, Place, TimeOut>;
    Kind kind;

    Step() = default;
    template <class K, class = std::enable_if_t<std::is_constructible_v<Kind, K&&>>>
    Step(K&& k) : kind(std::forward<K>(k)) {}

    friend bool operator==(const Step&, const Step&) = default;
};

// One replayed step: the game before it and the server message it produces
// ("placed", "shot" or "timeout"). A template only so that tape.h need not see
// the whole message set, which itself carries tapes; users include proto.h.
template <class Msg> struct FrameOf {
    rules::Game game;
    Msg msg;
};
using Frame = FrameOf<proto::ToClient>;

// One match as recorded: the game before its first step and the steps after.
struct Tape {
    std::uint32_t ver = VERSION;
    std::uint8_t table = 0;
    rules::Game start;
    std::vector<Step> steps;

    // Records a "placed", "shot" or "timeout" message; anything else, and
    // anything past MAX_STEPS, is dropped.
    void heard(const proto::ToClient& msg);
    // Every step replayed on the core; none for another version, more than
    // MAX_STEPS steps or a placement the rules refuse. Stops at the winner.
    std::optional<std::vector<Frame>> frames() const;
    // The game after the last replayed step.
    std::optional<rules::Game> end() const;
    // The number of shot steps.
    std::uint64_t shots() const;

    friend bool operator==(const Tape&, const Tape&) = default;
};

// One entry of the server's list of stored replays.
struct TapeRow {
    std::int64_t id = 0;
    std::int64_t at = 0; // Unix seconds
    std::uint8_t table = 0;
    std::uint8_t seat = 0;
    std::array<std::string, 2> names;
    std::array<std::string, 2> flags;
    std::uint8_t winner = 0;
    std::uint32_t shots = 0;

    friend bool operator==(const TapeRow&, const TapeRow&) = default;
};

} // namespace pool_core::tape
