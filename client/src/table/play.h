#pragma once
// The match controller: everything the client knows about one match on the
// table, online, spectated, recorded, party or practice. The player's own
// shot starts at once from our own simulation; at rest it is compared with
// the server's result bit for bit, and the server's state always wins.

#include "client/src/kit/settings.h"
#include "client/src/kit/sound.h"
#include "client/src/table/chat_state.h"
#include "client/src/table/coach.h"
#include "client/src/table/fx.h"
#include "client/src/table/lines.h"
#include "client/src/table/trend.h"
#include "core/src/guide.h"
#include "core/src/proto.h"
#include "core/src/proto_out.h"
#include "core/src/rules.h"
#include "core/src/shop.h"
#include "core/src/shot.h"
#include "core/src/sim.h"
#include "core/src/tape.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::play {

using pool_core::geom::Slots;
using pool_core::geom::V2;
using pool_core::proto::ToClient;
using pool_core::proto::ToServer;
using pool_core::rules::Game;
using pool_core::rules::Verdict;
using pool_core::shot::ShotSpec;
using pool_core::table::Pockets;

using sound::Hit;
using sound::Sfx;

// Diagnostics of shot checks go to standard error unless `LOG` is off.
inline bool LOG = true;
void emit(Sfx cue);
std::vector<Sfx> take_cues();

// The constants of the table's pocket kind.
double radius_of(Pockets pockets);
// Whether the game's rack holds ball `ball` (1 to 15): nine-ball racks 1 to 9,
// the reduced rack 1 to 4, the 8 and 9 to 12.
bool racked(const Game& g, std::size_t ball);
// How many object balls the game's rack holds: 9 or 15.
std::size_t object_balls(const Game& g);

// The cue's forward stroke before a shot.
struct Stroke {
    enum State : std::uint8_t { None, Pending, Struck };
    State state = None;
    double struck_at = 0.0;
    double angle = 0.0;
    double pull = 0.0; // cm
    V2 at;
    double start = 0.0;
    double lift = 0.0;
    std::uint8_t seat = 0;

    double duration() const;
};

// One ball's state just before a simulation step.
struct Prev {
    bool on_table = false;
    V2 at;
    V2 vel;
    std::array<double, 3> spin{}; // (-wx, -wy, wz)
};

// The shot on the table.
struct Replay {
    std::optional<std::uint8_t> call;
    std::optional<std::pair<Verdict, Game>> server;
    pool_core::sim::World world;
    Game before;
    Slots start{};
    std::array<Prev, 16> prev{};
    float strike_gain = 0.15f;
    bool strike_pending = true;
    ShotSpec spec;
    double acc = 0.0;
    std::size_t events_done = 0;
    bool finished = false;
    bool eight_cued = false;
};

// The last settled shot, kept for a rewatch.
struct LastShot {
    Slots start{};
    ShotSpec spec;
    Pockets pockets = Pockets::Standard;
    std::uint8_t seat = 0;
};

// A local replay of the last shot.
struct Rewatch {
    std::optional<double> ended_at; // none while running
    pool_core::sim::World world;
    std::vector<fx::Quat> saved_spins;
    float strike_gain = 0.15f;
    bool strike_pending = true;
    double acc = 0.0;
    std::size_t events_done = 0;
    bool kids = false;
};

// Practice: the state before a shot.
struct Undo {
    Slots balls{};
    double angle = 0.0;
    V2 spin;
    double lift = 0.0;
    std::uint32_t shots = 0;
};

struct Glide {
    V2 from;
    V2 to;
    double elapsed = 0.0;
    double duration = 0.0;
};

struct Swing {
    double from = 0.0;
    double elapsed = 0.0;
    double duration = 0.0;
};

struct RivalRecord {
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    bool unrated = false;
};

inline constexpr double FINE_DEFAULT = 0.3490658503988659; // 20 degrees
inline constexpr double TICK_S = 0.005;
inline constexpr double MAX_OWED_S = 0.25;
inline constexpr std::size_t MAX_UNDO = 40;
// How a match ended without a winner on the table.
inline constexpr std::uint8_t END_NONE = 255, END_LEFT = 0, END_REPLACED = 1, END_LOST = 2;

struct Play {
    // Identity of the match.
    std::uint8_t seat = 0;
    std::array<std::string, 2> names;
    std::array<std::string, 2> flags;
    std::array<std::int32_t, 2> ratings{}; // a watched cup match's, from its "look"
    std::array<std::string, 2> avatars;
    std::array<pool_core::shop::Gear, 2> gear{};
    std::uint8_t table = 0;
    std::int64_t stake = 0;
    bool friendly = false;
    bool practice = false;
    bool spectator = false;
    bool hot_seat = false;
    std::optional<RivalRecord> rival;
    std::optional<pool_core::tape::Tape> tape;

    // Match state.
    Game game;
    std::deque<ToClient> held;
    std::string status;
    // Notes for the toast, in turn; `honours`: experience the match brought.
    struct Note {
        std::string text;
        bool good = false;
        bool honours = false;
        friend bool operator==(const Note&, const Note&) = default;
    };
    std::deque<Note> toasts;
    std::uint8_t end = END_NONE;
    bool link_down = false;
    bool shot_sent = false;
    std::uint32_t mismatches = 0;
    std::uint32_t shots_done = 0;

    // Aim and clock.
    double angle = 0.0;
    double power = 0.0;
    V2 spin;
    double lift = 0.0;
    std::optional<std::uint8_t> call;
    double fine = FINE_DEFAULT;
    double swing = 1.0;
    bool power_tap = false;
    std::optional<Swing> cue_swing;
    double aim_since = 0.0;
    double clock_start = 0.0;
    double clock_s = 0.0;
    double sent_angle = std::numeric_limits<double>::quiet_NaN();
    double sent_power = std::numeric_limits<double>::quiet_NaN();
    double sent_at = 0.0;
    std::optional<std::uint8_t> sent_call;

    // The opponent.
    std::optional<std::pair<double, double>> rival_aim; // angle, power
    std::optional<std::uint8_t> rival_call;
    std::optional<double> rival_away_until;
    std::optional<Glide> glide;

    // The shot.
    std::optional<Replay> replay;
    Stroke stroke;
    std::optional<Rewatch> rewatch;
    std::optional<LastShot> last_shot;
    std::vector<Undo> undo;

    // Scene effects.
    std::vector<fx::Quat> spins;
    std::vector<fx::Squash> squash;
    std::vector<fx::Sink> sinks;
    std::vector<fx::Burst> bursts;
    fx::Rack rack;
    std::vector<std::size_t> last_pots;
    double last_pots_at = -std::numeric_limits<double>::infinity();
    std::vector<fx::LostMark> lost;
    std::vector<fx::TrailMark> trail;
    std::optional<std::pair<V2, double>> trail_last;
    std::optional<std::pair<std::uint8_t, double>> rail_flash;
    std::vector<Hit> hits;

    // Aids, input and companions.
    lines::Lines lines;
    lines::Flight flight;
    lines::Rebound rebound;
    std::optional<V2> drag_cue;
    // The pointer gesture of the table input.
    enum Gesture : std::uint8_t { None, Aim, Power, Spin, Lift, Fine, Place, Move };
    Gesture gesture = None;
    bool gesture_moved = false;
    std::array<float, 2> gesture_at{};
    double gesture_power = 0.0;
    std::uint8_t gesture_ball = 0;
    float fine_speed = 0.0f;
    std::optional<std::pair<std::uint8_t, V2>> tray_drag;
    bool menu_open = false;
    bool confirm_open = false;
    // The settings opened from the table menu; the table takes no input under it.
    std::optional<screens::SettingsView> settings_panel;
    bool aim_aid = false;
    std::uint8_t contrast = 0;
    chat::Chat chat;
    coach::Coach coach;
    trend::Trends trends;

    // Construction.
    static Play create(std::uint8_t seat, std::array<std::string, 2> names, Game game, double now,
                       std::uint64_t turn_ms);
    static std::optional<Play> back(ToClient msg, double fine, double swing, bool power_tap,
                                    double now);
    static Play watching(std::array<std::string, 2> names, Game game, std::uint64_t turn_ms,
                         std::uint8_t table, std::array<std::int32_t, 2> ratings,
                         std::array<std::string, 2> flags, double now);

    // Table replacement.
    void set_table(Game g, double now);
    void put_table(const Slots& balls);
    void set_layout(std::vector<std::optional<V2>> slots);
    void sync_rack();

    // Queries.
    bool decided() const;
    // The seat went: lost on a renewed link, or taken on another device.
    bool seat_gone() const { return end == END_REPLACED || end == END_LOST; }
    Slots balls() const;
    pool_core::guide::Guide guide(double aim) const;
    bool may_act() const;
    bool in_hand() const;
    bool calling() const;
    bool own_predicted() const;
    double shown_angle() const;
    double radius() const;

    // Messages.
    void on_msg(ToClient msg, double now);

    // Pocket calls and shown lists.
    void call_pocket(std::uint8_t pocket);
    std::optional<std::uint8_t> shown_call() const;
    std::optional<std::vector<std::size_t>> pots_shown(double now) const;

    // Aim and shot.
    void aim_at(double to);
    std::optional<ToServer> aim_update(double now);
    std::optional<ToServer> shoot(double now);

    // Shot playback.
    bool advance(double dt, double now);
    void confirm(Slots start, ShotSpec spec, std::optional<std::uint64_t> call, Verdict verdict,
                 Game g, double now);
    void start_replay(Slots start, ShotSpec spec, std::optional<std::uint64_t> call,
                      Verdict verdict, Game g, double now);

    // Aim aids.
    void refresh_lines();
    void refresh_flight();

    // Local rewatch.
    bool can_rewatch() const;
    void start_rewatch(double now);

private:
    void apply_msg(ToClient msg, double now, bool fresh);
    void drop_prediction();
    void end_rewatch();
    void settle(double now);
    void release_held(double now);
    void clear_turn_aim();
    std::optional<std::uint8_t> effective_call() const;
    bool call_due() const;
    lines::Key aim_key() const;
    void step_effects(double dt, double now);
    void step_rewatch(double dt, double now);
    void step_shot(double dt, double now);
    void on_tick_events(std::size_t from, double now);
    void turn_spins(const pool_core::sim::World& w);
};

// Where a ball may be put down near `want`; none when the table is full.
std::optional<V2> free_spot(const Slots& slots, std::size_t ball, V2 want, double r);
// The ball the automatic player should aim at.
std::optional<V2> aimed_ball(const Slots& slots, V2 from, const pool_core::rules::Target& target);

// A complete match in a named preview scene, for screenshots; none for an
// unknown name.
std::optional<Play> sample(std::string_view scene, std::uint8_t table_id);

} // namespace pool_client::play
