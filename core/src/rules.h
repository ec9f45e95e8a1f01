#pragma once
// Eight-ball and nine-ball: the state of a match, the rule queries asked
// before a shot and the judgement of a finished shot.
//
// Every copy of a match (server, client, party host, replay) must reach the
// same state bit for bit, so search orders and placement orders are fixed.

#include "core/src/geom.h"
#include "core/src/ladder.h"
#include "core/src/result.h"
#include "core/src/sim.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pool_core::rules {

using geom::Slots;
using geom::V2;

enum class Mode : std::uint8_t { Eight, Nine };
// Solids are balls 1-7, stripes 9-15.
enum class Group : std::uint8_t { Solids, Stripes };
// Kitchen: behind the head string, x <= -63.5.
enum class InHand : std::uint8_t { No, Kitchen, Anywhere };
enum class Foul : std::uint8_t { Scratch, NoHit, WrongFirst, NoRail, CueOff, OffTable };
enum class Loss : std::uint8_t { EarlyEight, EightOnFoul, WrongPocket, NoBank, Missed, EightOff };
enum class PlaceError : std::uint8_t { NotInHand, OffTable, PastHeadString, Overlap };

// What a seat must hit next.
struct Target {
    // The eight-ball break: any ball.
    struct Break {
        friend bool operator==(const Break&, const Break&) = default;
    };
    // Open table: any ball but the 8.
    struct Open {
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Group {
        rules::Group group = rules::Group::Solids;
        friend bool operator==(const Group&, const Group&) = default;
    };
    struct Eight {
        friend bool operator==(const Eight&, const Eight&) = default;
    };
    // Nine-ball: the lowest ball on the table.
    struct Ball {
        std::size_t ball = 1;
        friend bool operator==(const Ball&, const Ball&) = default;
    };

    using Kind = std::variant<Break, Open, Group, Eight, Ball>;
    Kind kind{};

    Target() = default;
    template <typename T>
    requires std::is_constructible_v<Kind, T> Target(T v) : kind(std::move(v)) {}

    template <typename T> const T* as() const { return std::get_if<T>(&kind); }

    friend bool operator==(const Target&, const Target&) = default;
};

// The outcome of one shot.
struct Verdict {
    std::optional<Foul> foul{};
    std::vector<std::size_t> potted{}; // event order, cue ball included
    std::optional<std::size_t> first_hit{};
    bool keeps_turn = false;
    bool eight_respotted = false;
    bool nine_respotted = false;
    std::optional<std::uint8_t> winner{};
    std::optional<Loss> loss{};
    std::vector<std::size_t> respotted{}; // placement order; never the 8 or 9 reported above
    std::vector<std::size_t> off{};       // event order, cue ball included

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// The state of a match between seats 0 and 1.
//
// Seats outside 0 and 1 are mapped to 1 where they enter (`start`, every method's
// seat argument, `turn` at the start of `apply`), so a bad value cannot index out of bounds.
struct Game {
    Slots balls{};
    std::uint8_t turn = 0;
    std::optional<std::array<Group, 2>> groups{}; // element s is seat s's group
    InHand in_hand = InHand::No;
    bool breaking = false;
    std::optional<std::uint8_t> winner{};
    std::uint32_t shots = 0;
    Mode mode = Mode::Eight;
    ladder::Rules rules{};
    std::array<std::optional<std::uint8_t>, 2> last_in{}; // pocket of each group's latest ball

    static Game start(Mode mode, std::uint64_t seed, std::uint8_t first,
                      const ladder::Rules& rules);

    Target target(std::uint8_t seat) const;
    // Smallest of balls 1-8 on the table, 9 when none is.
    std::size_t lowest() const;
    bool on_last(std::uint8_t seat) const;
    bool needs_call(std::uint8_t seat) const;
    bool calls(std::uint8_t seat) const;
    std::optional<std::uint8_t> forced_call(std::uint8_t seat) const;
    std::optional<std::uint8_t> required_rails(std::uint8_t seat,
                                               std::optional<std::uint8_t> call) const;
    // Whether the cue ball may be placed at `at`, or why not.
    StatusOf<PlaceError> can_place(V2 at) const;
    // On success the cue ball moves to `at`; `in_hand` stays so the player may place again.
    StatusOf<PlaceError> place(V2 at);
    // Where a ball returning to the table goes: along the long axis from x0 (towards +x when
    // `forward`), back the other way, then row by row over the bed; every ball on the table
    // counts as an obstacle.
    V2 free_spot(double x0, bool forward) const;
    // Whether a numbered-rail contact of `ball` (or, unless the bank rule is Own, of the cue
    // ball) came before `ball` dropped; with `restrict` only rails in `mask` count.
    bool bank_touch(std::span<const sim::Event> events, std::size_t ball, bool restrict,
                    std::uint8_t mask) const;

    // Judges one finished shot from the rest positions and events, moving the game on.
    Verdict apply(const Slots& positions, std::span<const sim::Event> events,
                  std::optional<std::uint8_t> call);

    friend bool operator==(const Game&, const Game&) = default;
};

} // namespace pool_core::rules
