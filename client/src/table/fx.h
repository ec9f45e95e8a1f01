#pragma once
// Scene effects that live beside the match state: eased numbers, coin
// flights, the intro card's record, balls rolling and falling into pockets,
// the tray of potted balls, pot bursts, lost marks, squash and trail marks.
// Only the motion is here; the table scene draws them.

#include "core/src/geom.h"
#include "core/src/table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::fx {

using pool_core::geom::V2;

// A number easing from one value to the next (ease-out cubic).
struct Tween {
    double from = 0.0;
    double to = 0.0;
    double start = 0.0;
    double duration = 0.0;

    double value(double t) const;
    // Starts a new segment from the value shown now.
    void run(double target, double now, double at, double duration);
};

// Coins flying between two screen points.
struct Flight {
    std::array<float, 2> from{};
    std::array<float, 2> to{};
    double start = 0.0;
    std::uint32_t count = 0;

    // When the last coin lands.
    double end() const { return start + 0.055 * (count > 0 ? count - 1 : 0) + 0.75; }
    // The coins in the air at `now`, each `size` in radius.
    void draw(float size, double now) const;
};

// A player's card: photo, frame, flag, name and role.
void player_card(const pool_platform::text::Font& font, const pool_platform::Rect& r,
                 std::string_view name, std::int32_t rating, std::string_view flag,
                 std::string_view avatar, std::uint8_t frame, bool own, float opacity);

// The card that introduces a match.
struct Intro {
    std::optional<double> closing;
    std::array<std::string, 2> names, flags, avatars;
    std::optional<std::string> head;
    double start = 0.0;
    std::array<std::int32_t, 2> ratings{};
    std::int64_t stake = 0;
    std::uint8_t table = 0;
    std::int64_t prize = 0;
    std::array<std::uint8_t, 2> frames{};
    std::uint8_t prize_kind = 0; // 0 pot, 1 cup, 2 plain prize
    std::uint8_t seat = 0;
    std::uint8_t breaker = 0;

    // When the card is gone: 2.7 s with a stake, 1.9 s without, sooner when skipped.
    double end() const;
    // The card with the cup bout added to its heading.
    static Intro with_bout(Intro card, std::uint8_t bout);
    // The card over a W x H window with the layout's font unit u.
    void draw(const pool_platform::text::Font& font, float u, float W, float H, double now) const;
};

// Where the intro card's parts stand over a W x H window with the layout's
// font unit u, once landed. Lines are given by their middles.
struct IntroPlaces {
    float k = 0;               // the card's own unit
    float gap = 0;             // from the window's middle to either player card
    float side = 0;            // a player card's width
    float top = 0;             // the player cards' top
    float tall = 0;            // a player card's height
    float heading = 0;         // the heading line
    float pot = 0;             // the pot's capsule
    float breaker = 0;         // who breaks
    pool_platform::Rect whole; // from the heading's top to the break line's foot
};
IntroPlaces intro_places(float u, float W, float H);

// The middle height of a note `h` tall shown while the card is up: above the
// card where it fits, else below it, else above the player cards, clear of
// their names.
float intro_note_y(float u, float W, float H, float h);

// A rotation as (x, y, z, w); identity (0, 0, 0, 1).
using Quat = std::array<float, 4>;
inline constexpr Quat IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

// Turns q by the rotation vector r (radians): normalise(p ⊗ q).
Quat turn(const Quat& q, const std::array<float, 3>& r);

// The mouth circle of a pocket.
struct Hole {
    V2 centre;
    double radius = 0.0;
};
Hole hole(pool_core::table::Pockets pockets, std::uint8_t pocket);

// A ball falling into a pocket, with its own small simulation.
struct Sink {
    V2 at;
    V2 vel;
    Quat orientation = IDENTITY;
    std::uint8_t ball = 0;
    std::uint8_t pocket = 0;
    double z = 0.0;
    double vz = 0.0;
    std::array<double, 3> spin{}; // (-wx, -wy, wz) of the world's spin
    double age = 0.0;
    Hole hole;
    double radius = 0.0;
    std::uint32_t bounces = 0;
    bool inside = false;
    bool rolling = false;

    // A ball entering `pocket` from (at, vel) with the world's spin.
    static Sink enter(V2 at, V2 vel, std::array<double, 3> spin, Quat orientation,
                      std::uint8_t ball, std::uint8_t pocket, pool_core::table::Pockets kind);
    double inner() const;
    bool done() const;
    // One sub-step of h seconds.
    void step(double h);
    // Runs sub-steps of at most 1/240 s for dt seconds or until done.
    void run(double dt);
};

// A pot effect over a hole.
struct Burst {
    V2 at;
    double start = 0.0;
    std::uint8_t ball = 0;
    std::uint8_t effect = 0; // 1 to 5
};

struct LostMark {
    V2 at;
    std::uint8_t ball = 0;
    double time = 0.0;
};

struct TrailMark {
    V2 at;
    double time = 0.0;
    std::uint8_t kind = 0; // 1 to 5
};

// A ball's impact deformation.
struct Squash {
    enum State : std::uint8_t { Running = 0, Held = 1, None = 2 };
    V2 dir;
    double start = 0.0;
    float amount = 0.0f;
    State state = None;

    double strength(double t) const;
};

// Keep times of the marks.
inline constexpr double BURST_S = 0.95;
inline constexpr double LOST_S = 1.4;
inline constexpr double TRAIL_S = 0.55;

// The tray of potted balls beside the table.
struct Rack {
    struct Under {
        Quat orientation = IDENTITY;
        std::uint8_t ball = 0;
        double wait = 0.0;
    };
    struct Item {
        Quat orientation = IDENTITY;
        std::uint8_t ball = 0;
        double position = 0.0; // in ball slots; a resting ball at its index + 0.5
        double speed = 0.0;
        V2 roll;
    };
    std::vector<Under> under;
    std::vector<Item> items;
    std::vector<double> knocks; // gains of this frame's knocks, at most 32
    std::size_t count = 15;

    bool holds(std::uint8_t ball) const;
    // Moves the tray on by dt in sub-steps of at most 1/240 s.
    void step(double dt);
};

// How long a potted ball travels under the table from its pocket to the tray.
double under_wait(std::uint8_t pocket);

} // namespace pool_client::fx
