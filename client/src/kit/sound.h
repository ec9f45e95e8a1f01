#pragma once
// Interface cues and table sounds from the embedded WAV clips. Everything here
// runs on the UI thread; the mixer mixes on a thread of its own.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/src/sim.h"

namespace pool_client::sound {

enum class Sfx : std::uint8_t {
    Coins,
    Payout,
    Wait,
    Turn,
    Win,
    Lose,
    Tick,
    Foul,
    Call,
    EightWin,
    EightLose,
    Vs,
    Click,
    Rating,
    Bank,
    Fanfare,
};
inline constexpr std::size_t SFX_COUNT = 16;
std::string_view name(Sfx s);

enum class Kind : std::uint8_t {
    Cue,
    Ball,
    Rail,
    Pocket,
    Pop,
    Boing,
    Land,
    Wood,
    Whoosh,
    Floor,
    Toot,
    Puff,
    Blast,
    Splash,
    Plop,
    Knock,
};
inline constexpr std::size_t KIND_COUNT = 16;

struct Hit {
    float gain = 0;
    Kind kind = Kind::Ball;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// The clips of a cue or a table sound, in variant order.
std::span<const std::string_view> clips(Sfx s);
std::span<const std::string_view> clips(Kind k);
float gain(Sfx s);

inline constexpr std::size_t QUEUE_MAX = 64;
// Queues a cue to start `delay` seconds after the next update (negative or
// NaN counts as 0); dropped while QUEUE_MAX cues wait.
void emit_in(Sfx s, double delay);
std::vector<std::pair<Sfx, double>> take_events();

// One Hit per kind, loudest first.
std::vector<Hit> hits(std::span<const pool_core::sim::Event> events, bool kids);

// What the player needs of a mixer; tests hand in a fake.
using Clip = std::shared_ptr<const void>;
using Loaded = std::variant<Clip, std::string>; // the clip or the error's text
struct Mixer {
    // Starts loading; the returned poll gives nothing while the load runs.
    std::function<std::function<std::optional<Loaded>()>(std::string_view name,
                                                         std::span<const std::uint8_t> wav)>
        load;
    std::function<void(const Clip& clip, float volume)> play;
    // False while there is no device: nothing is loaded then, so a missing
    // device is one line at start-up rather than one per clip. Unset: a device.
    std::function<bool()> open;
};
// The platform's SDL mixer.
Mixer platform_mixer();
// Opens the platform's mixer; when it does not open, says so in one line.
bool open_mixer();

struct Slot {
    struct NotLoaded {
        std::string_view name;
        std::span<const std::uint8_t> bytes;
    };
    struct Loading {
        double started = 0;
        // Held by pointer: it keeps the variant's moves trivial to check.
        std::shared_ptr<const std::function<std::optional<Loaded>()>> poll;
        std::string_view name;
    };
    struct Ready {
        Clip clip;
    };
    struct Failed {};
    std::variant<NotLoaded, Loading, Ready, Failed> state;

    bool ready() const { return std::holds_alternative<Ready>(state); }
    void step(double now, const Mixer& mixer);
};

struct Group {
    std::vector<Slot> slots;
    std::size_t next = 0;
};

inline constexpr std::size_t FOLLOW_MAX = 16;
inline constexpr double LOAD_LIMIT = 20.0;
inline constexpr double REPEAT_GAP = 0.08;

struct Player {
    std::array<std::pair<Kind, Group>, KIND_COUNT> kinds;
    std::array<Group, SFX_COUNT> cues; // in CUE_ORDER
    std::vector<std::pair<double, Sfx>> pending;
    std::vector<std::pair<double, float>> follow_ups;
    std::uint32_t follow_count = 0;
    double now = 0;
    std::array<double, SFX_COUNT> last_start{};
    std::array<std::uint32_t, SFX_COUNT> starts{};
    float volume = 1;
    std::uint32_t plays = 0;
    bool on = true;
    Mixer mixer;

    // `new`: every variant not loaded yet.
    static Player create(bool on, float volume, Mixer mixer = platform_mixer());
    void play(std::span<const Hit> hits);
    void update(double now);
};

// The order of Player::cues (and of the run summary).
extern const std::array<Sfx, SFX_COUNT> CUE_ORDER;
std::size_t cue_group(Sfx s);

} // namespace pool_client::sound
