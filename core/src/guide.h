#pragma once
// The straight aim line: from the cue ball to the first ball it would strike,
// or to the cushion line when nothing is in the way.

#include "core/src/geom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace pool_core::guide {

using geom::V2;

struct Guide {
    // Nothing is struck first: the cue ball's centre reaches the cushion line at `to`.
    struct Rail {
        V2 from;
        V2 to;
        friend bool operator==(const Rail&, const Rail&) = default;
    };
    // Ball `ball` is struck first; `to` is the ghost-ball position.
    struct Ball {
        V2 from;
        V2 to;
        std::uint64_t ball = 0;
        V2 obj_dir;        // where the struck ball leaves
        V2 cue_dir;        // where the cue ball leaves; (0, 0) for a full hit
        double full = 0.0; // cosine of the cut angle
        friend bool operator==(const Ball&, const Ball&) = default;
    };
    // No line: the cue ball is absent or the direction is unusable.
    struct Nothing {
        friend bool operator==(const Nothing&, const Nothing&) = default;
    };

    using Kind = std::variant<Nothing, Rail, Ball>;
    Kind kind;

    template <typename T> const T* as() const { return std::get_if<T>(&kind); }

    friend bool operator==(const Guide&, const Guide&) = default;
};

// `dir` may have any non-zero length; r is the ball radius of the table kind.
Guide guide(std::span<const std::optional<V2>> slots, std::uint64_t cue, V2 dir, double r);

} // namespace pool_core::guide
