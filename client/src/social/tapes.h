#pragma once
// The replay archive and the replay player shown over any screen.
#include "client/src/kit/act.h"
#include "client/src/table/play.h"
#include "core/src/proto.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pool_client::tapes {

// Waits of the player: before the first move, after a move's animation, after
// a jump.
inline constexpr double FIRST_WAIT = 0.8;
inline constexpr double MOVE_WAIT = 0.8;
inline constexpr double SEEK_WAIT = 0.35;
// The archive asks for its list this often until one arrives.
inline constexpr double LIST_POLL = 5.0;

// The player's controls, by button or key.
enum class Control : std::uint8_t { Close, Back, Toggle, Forward };

struct Theater {
    play::Play play;
    std::vector<pool_core::tape::Frame> frames;
    pool_core::rules::Game end;
    std::array<std::string, 2> names;
    std::array<std::string, 2> flags;
    std::size_t pos = 0;
    double next_at = 0;
    bool paused = false;
    std::uint8_t table = 0;

    // None when the tape cannot be replayed or has no steps.
    static std::optional<Theater> create(const pool_core::tape::Tape& tape,
                                         std::array<std::string, 2> names,
                                         std::array<std::string, 2> flags, double now);
    // Shows the position before frame `i` (the end past the last); gives `pos`.
    std::size_t seek(std::size_t i, double now);
    // The playback step of one frame.
    void step(double dt, double now);
    // A button or key; true when the player should close after this frame.
    bool control(Control c, double now);
    // A move's animation is running.
    bool moving() const;
    // "Move {} of {}", or "{} wins" at the decided end; gold for the latter.
    std::pair<std::string, bool> status() const;

private:
    void play_next(double now);
    play::Play watch(const pool_core::rules::Game& g, double now) const;
};

// The controls the keys pressed this frame ask for, in order.
std::vector<Control> key_controls();

struct ReplaysView {
    std::optional<std::vector<pool_core::tape::TapeRow>> rows;
    double polled_at = -std::numeric_limits<double>::infinity();
    std::optional<std::pair<std::int64_t, double>> asked; // replay asked, with the time
    // The list drag: pointer y and offset at the press.
    struct Drag {
        float y = 0, scroll = 0;
        bool on = false;
    };
    Drag drag;
    float scroll = 0;
};

// A deterministic eight-ball game of at most `n` recorded shots and placements.
pool_core::tape::Tape sample_tape(std::size_t n);

} // namespace pool_client::tapes
