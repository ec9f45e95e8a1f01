// Determinism guard: a fixed set of shots hashed down to one 64-bit value.
// Any change of compiler, flags or arithmetic order that moves a single bit of
// a final position or an event field changes the hash.

#include "core/src/shot.h"
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using table::Pockets;

// Folds words into a running hash. The xor comes before the multiplication, which wraps modulo
// 2^64, so the result depends on the order of the words as well as on their values.
struct Hasher {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    void word(std::uint64_t v) { h = (h ^ v) * 0x100000001B3ULL; }
    // Takes the bit pattern, so a change in the last bit or in the sign of a zero counts.
    void num(double v) { word(std::bit_cast<std::uint64_t>(v)); }
    void point(V2 p) {
        num(p.x);
        num(p.y);
    }
};

// Feeds the final positions, the tick count and then the events with their fields to the hash.
// Changing the order of these calls changes the recorded value even when the simulation gives the
// same results.
void hash_world(Hasher& hs, const sim::World& w) {
    for (const auto& slot : w.positions()) {
        if (slot) {
            hs.point(*slot);
        } else {
            // An empty slot still adds a word, so the hash depends on which slot is empty and not
            // just on the balls left.
            hs.word(0xE0);
        }
    }
    hs.word(w.ticks);
    hs.word(w.events.size());
    for (const auto& ev : w.events) {
        // The index is the place of the kind in the variant, so reordering the alternatives also
        // moves the hash.
        hs.word(ev.kind.index());
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                hs.num(e.t);
                if constexpr (std::is_same_v<E, sim::Event::Hit>) {
                    hs.word(e.a);
                    hs.word(e.b);
                    hs.num(e.speed);
                } else if constexpr (std::is_same_v<E, sim::Event::Cushion>) {
                    hs.word(e.ball);
                    // A cushion event may carry no rail; 0xFF then takes its place and keeps the
                    // number of words the same.
                    hs.word(e.rail ? *e.rail : 0xFF);
                    hs.num(e.speed);
                    hs.point(e.at);
                } else if constexpr (std::is_same_v<E, sim::Event::Pot>) {
                    hs.word(e.ball);
                    hs.word(e.pocket);
                    hs.num(e.speed);
                } else if constexpr (std::is_same_v<E, sim::Event::Land>) {
                    hs.word(e.ball);
                    hs.word(e.rail ? 1 : 0);
                    hs.num(e.speed);
                } else if constexpr (std::is_same_v<E, sim::Event::Floor>) {
                    hs.word(e.ball);
                } else {
                    // Takes every kind not named above, so a new kind of event compiles here only
                    // if it has ball and fell.
                    hs.word(e.ball);
                    hs.word(e.fell ? 1 : 0);
                }
            },
            ev.kind);
    }
}

struct Shot {
    Pockets pockets;
    Slots balls;
    shot::ShotSpec spec;
};

// Builds 30 breaks, 30 spin shots, 60 jumps and 5 hops, 125 shots in all. Their order is part of
// the hash, so adding or moving one needs a new recorded value.
std::vector<Shot> shots() {
    std::vector<Shot> out;
    constexpr Pockets KINDS[] = {Pockets::Standard, Pockets::Narrow10, Pockets::Narrow20,
                                 Pockets::Tight, Pockets::Kids};
    // Full-power breaks of every rack on every table kind.
    for (Pockets kind : KINDS) {
        for (std::uint64_t seed : {3ULL, 77ULL}) {
            for (int r = 0; r < 3; ++r) {
                Slots balls = r == 0 ? table::rack(seed)
                                     : (r == 1 ? table::rack9(seed) : table::rack_few(seed));
                balls[0] = V2{-63.5, r == 2 ? 10.0 : 0.0};
                // The remainder varies the aim slightly: seed 3 gives 0.006 and seed 77 gives 77 %
                // 5 = 2, so 0.004.
                auto spec = shot::ShotSpec::from_input_on(0.002 * static_cast<double>(seed % 5),
                                                          1.0, 0.0, 0.1, balls, true);
                out.push_back({kind, balls, *spec});
            }
        }
    }
    // Spin, draw, follow and soft shots on a small layout.
    Slots layout{};
    layout[0] = V2{-40.0, 12.0};
    layout[1] = V2{10.0, 4.0};
    layout[2] = V2{60.0, -30.0};
    layout[8] = V2{100.0, 50.0};
    layout[9] = V2{-110.0, -55.0};
    const double tips[][2] = {{0.0, 0.0}, {0.7, 0.0}, {-0.7, 0.3}, {0.0, -0.9}, {0.2, 0.8}};
    const double powers[] = {0.05, 0.4, 0.85};
    for (Pockets kind : {Pockets::Standard, Pockets::Kids}) {
        for (const auto& tip : tips) {
            for (double power : powers) {
                // The sideways tip offset also turns the aim, so the shots differ in direction as
                // well as spin: a tip of 0.7 gives -0.17 + 0.7 = 0.53.
                auto spec = shot::ShotSpec::from_input_on(-0.17 + tip[0], power, tip[0], tip[1],
                                                          layout, false);
                out.push_back({kind, layout, *spec});
            }
        }
    }
    // Jumps and raised cues: over balls, onto the rail top, off the table.
    Slots jump{};
    jump[0] = V2{-80.0, 0.0};
    jump[1] = V2{-55.0, 0.5};
    jump[3] = V2{-30.0, -3.0};
    jump[5] = V2{110.0, 55.0};
    const double lifts[] = {0.2, 0.5, 0.77, 0.9, shot::MAX_LIFT};
    const double angles[] = {0.0, 0.5, 2.9, -1.4};
    for (Pockets kind : {Pockets::Standard, Pockets::Tight, Pockets::Kids}) {
        for (double lift : lifts) {
            for (double angle : angles) {
                // A raised cue is built in two steps: a flat shot first, then a lifted copy of it.
                auto flat = shot::ShotSpec::from_input_on(angle, 1.0, 0.1, -0.4, jump, false);
                out.push_back({kind, jump, *flat->lifted(lift)});
            }
        }
    }
    // Hops onto the rail top (one stays there and is lost) and into a corner pocket.
    const struct {
        V2 at;
        double angle, power, lift;
    } hops[] = {{{-50.0, 30.0}, 1.5707963267948966, 0.5, 0.8},
                {{-50.0, 30.0}, 1.2, 0.7, shot::MAX_LIFT},
                {{100.0, 40.0}, 0.6, 0.3, 0.6},
                {{100.0, 40.0}, 0.6, 0.45, 0.9},
                {{-5.0, -40.0}, -1.5707963267948966, 0.35, 0.7}};
    for (const auto& hop : hops) {
        Slots balls{};
        balls[0] = hop.at;
        balls[4] = V2{0.0, 0.0};
        auto flat = shot::ShotSpec::from_input_on(hop.angle, hop.power, 0.0, -0.5, balls, false);
        out.push_back({Pockets::Standard, balls, *flat->lifted(hop.lift)});
    }
    return out;
}

std::uint64_t golden_hash() {
    Hasher hs;
    // One hasher runs through all the shots, so the final value shows that something moved but not
    // in which shot.
    for (const Shot& s : shots()) {
        hash_world(hs, shot::simulate_on(s.pockets, s.balls, s.spec));
    }
    return hs.h;
}

TEST(Golden, FixedShotsHashToTheRecordedValue) {
    // Recorded from this implementation; a change here means results moved.
    EXPECT_EQ(golden_hash(), 0x4F9E0E536600E4DDULL);
}

} // namespace
