#pragma once
// The ball simulation of one shot: positions, velocities, spins, heights and
// supports of every ball, advanced in fixed ticks of 0.005 s until rest.
//
// Every formula keeps its operation order exactly: the client's result must
// equal the game server's bit for bit.

#include "core/src/geom.h"
#include "core/src/shot_spec.h"
#include "core/src/table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pool_core::sim {

using geom::Slots;
using geom::V2;
using table::Ground;
using table::Pockets;

// Physical constants of a run for one table kind.
struct Params {
    double slide = 0.0;        // deceleration of the sliding contact point, cm/s²
    double roll = 0.0;         // rolling deceleration, cm/s²
    double spin_decay = 0.0;   // side-spin decay on the bed, rad/s²
    double cushion_e = 0.0;    // cushion restitution of the normal speed
    double cushion_mu = 0.0;   // cushion friction
    double cushion_spin = 0.0; // spin imparted per unit of normal speed
    double capture = 0.0;      // pull radius around a hole centre, cm
    double pull = 0.0;         // pull acceleration, cm/s²
    double ball_e = 0.0;       // ball-to-ball restitution
    double ball_mu = 0.0;      // ball-to-ball friction (0 disables it)
    double radius = 0.0;       // ball radius, cm
    Pockets pockets = Pockets::Standard;

    static Params of(Pockets pockets);

    friend bool operator==(const Params&, const Params&) = default;
};

// A ball's support.
enum class Lie : std::uint8_t { Bed, Air, Rail };

// One physical event of a run; `t` is seconds from the stroke, balls are ball numbers.
struct Event {
    // Two balls touched (a < b); speed = closing speed along the line of centres.
    struct Hit {
        double t = 0.0;
        std::size_t a = 0;
        std::size_t b = 0;
        double speed = 0.0;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    // A ball struck the outline; rail is none for a pocket jaw or an outline corner.
    struct Cushion {
        double t = 0.0;
        std::size_t ball = 0;
        std::optional<std::uint8_t> rail;
        double speed = 0.0;
        V2 at;
        friend bool operator==(const Cushion&, const Cushion&) = default;
    };
    struct Pot {
        double t = 0.0;
        std::size_t ball = 0;
        std::uint8_t pocket = 0;
        double speed = 0.0;
        friend bool operator==(const Pot&, const Pot&) = default;
    };
    // A flying ball came down: on the rail top when `rail`, else on the bed.
    struct Land {
        double t = 0.0;
        std::size_t ball = 0;
        bool rail = false;
        double speed = 0.0;
        friend bool operator==(const Land&, const Land&) = default;
    };
    // A flying ball first came over the floor (once per ball).
    struct Floor {
        double t = 0.0;
        std::size_t ball = 0;
        friend bool operator==(const Floor&, const Floor&) = default;
    };
    // A ball left the game off the table; fell = it dropped below floor level.
    struct Lost {
        double t = 0.0;
        std::size_t ball = 0;
        bool fell = false;
        friend bool operator==(const Lost&, const Lost&) = default;
    };

    using Kind = std::variant<Hit, Cushion, Pot, Land, Floor, Lost>;
    Kind kind;

    Event() : kind(Hit{}) {}
    template <typename T>
    requires std::is_constructible_v<Kind, T> Event(T v) : kind(std::move(v)) {}

    double t() const;
    template <typename T> const T* as() const { return std::get_if<T>(&kind); }

    friend bool operator==(const Event&, const Event&) = default;
};

// What changed a ball's path at a Bend.
struct BendKind {
    enum Kind : std::uint8_t { Ball, Cushion, Pocket, Lost };
    Kind kind = Cushion;
    std::size_t other = 0;   // the other ball, for Ball
    std::uint8_t pocket = 0; // for Pocket

    friend bool operator==(const BendKind&, const BendKind&) = default;
};

// A point where a ball's path changed; recorded only after World::record_bends.
struct Bend {
    BendKind kind;
    double t = 0.0;
    std::size_t ball = 0;
    V2 at;

    friend bool operator==(const Bend&, const Bend&) = default;
};

inline constexpr std::size_t BALLS = 16;

// One shot's simulation. Ball i is slot i of the slots it was built from;
// each quantity lives in its own array.
struct World {
    template <typename T> using PerBall = std::array<T, BALLS>;

    PerBall<double> x{}, y{};
    PerBall<double> vx{}, vy{};
    PerBall<double> wx{}, wy{}, wz{};
    PerBall<bool> on_table{};
    PerBall<double> z{}, vz{};
    PerBall<Lie> lie{};
    PerBall<Ground> under{};
    PerBall<bool> floored{};
    std::vector<Event> events;
    std::optional<std::vector<Bend>> bends;
    Params params;
    std::uint32_t ticks = 0;
    bool lifted = false;

    // The constructor of a run (`new`): takes the slots as given, wherever they lie.
    static World create(const Slots& slots, const Params& params);

    // Gives ball i the velocity and spin of the stroke.
    void strike_lifted(std::size_t i, const shot::ShotSpec& spec);
    // One step of 0.005 s; false once the run has ended.
    bool tick();
    bool ball_active(std::size_t i) const;
    Slots positions() const;
    std::optional<V2> position(std::size_t ball) const;
    // Starts (or restarts) recording path points.
    void record_bends();

    // Resolves the contact of balls i < j at time t.
    void collide(std::size_t i, std::size_t j, double t);
    // Table contacts and flight.
    void rail(std::size_t i, double tx, double ty, double nx, double ny, double t,
              std::optional<std::uint8_t> rail);
    void edge(std::size_t i, std::size_t seg, double t);
    void bounce(std::size_t i, double vi, double e, double mu);
    void land(std::size_t i, double t);
    void take_off(std::size_t i);
    void drop_in(std::size_t i, std::uint8_t pocket, double t);
    void kill(std::size_t i);
    void finish();
    void pocket_pass();
    void flight_pass();
    // Friction, rolling and spin decay once per tick.
    void motion_pass();

    bool moving(std::size_t i) const;
};

} // namespace pool_core::sim
