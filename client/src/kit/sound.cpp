/*
 * Decides which clip sounds, when and how loud. Table sounds take a direct path: hits() folds a
 * batch of simulation events into one Hit per kind, and Player::play starts a clip for each.
 * Interface cues pass through a per-thread queue that emit_in fills and Player::update drains, so
 * both must run on one thread. update also moves each Slot from NotLoaded towards Ready or Failed,
 * so play finds no clip until update has run with an open mixer.
 */
#include "client/src/kit/sound.h"
#include "platform/src/log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/src/assets.h"
#include "platform/src/audio.h"

namespace pool_client::sound {

namespace {

using pool_core::sim::Event;

constexpr std::array<std::string_view, SFX_COUNT> SFX_NAMES = {
    "Coins", "Payout",   "Wait",      "Turn", "Win",   "Lose",   "Tick", "Foul",
    "Call",  "EightWin", "EightLose", "Vs",   "Click", "Rating", "Bank", "Fanfare",
};

// Each list holds the variants of one sound; a position in it is the slot index that rotate() and
// the length tables use.
constexpr std::string_view COIN[] = {"sfx/coin0.wav"};
constexpr std::string_view PAYOUT[] = {"sfx/coin1.wav"};
constexpr std::string_view WAIT[] = {"sfx/wait0.wav"};
constexpr std::string_view TURN[] = {"sfx/turn0.wav"};
constexpr std::string_view WIN[] = {"sfx/win0.wav", "sfx/win1.wav"};
constexpr std::string_view LOSE[] = {"sfx/lose0.wav", "sfx/lose1.wav"};
constexpr std::string_view TICK[] = {"sfx/tick0.wav"};
constexpr std::string_view FOUL[] = {"sfx/foul0.wav"};
constexpr std::string_view CALL[] = {"sfx/call0.wav", "sfx/call1.wav"};
constexpr std::string_view EIGHTWIN[] = {"sfx/eightwin0.wav"};
constexpr std::string_view EIGHTLOSE[] = {"sfx/eightlose0.wav"};
constexpr std::string_view VS[] = {"sfx/vs0.wav", "sfx/vs1.wav"};
constexpr std::string_view CLICK[] = {"sfx/click0.wav"};
constexpr std::string_view RATE[] = {"sfx/rate0.wav"};
constexpr std::string_view BANK[] = {"sfx/bank0.wav", "sfx/bank1.wav"};
constexpr std::string_view FANFARE[] = {"sfx/fanfare0.wav"};

struct CueRow {
    std::span<const std::string_view> clips;
    float gain;
};
// Indexed by the Sfx value, so the rows follow the enum and not CUE_ORDER.
const std::array<CueRow, SFX_COUNT> CUES = {{
    {COIN, 0.95f},
    {PAYOUT, 1.0f},
    {WAIT, 0.71f},
    {TURN, 0.7f},
    {WIN, 1.0f},
    {LOSE, 0.6f},
    {TICK, 1.0f},
    {FOUL, 0.36f},
    {CALL, 0.47f},
    {EIGHTWIN, 0.9f},
    {EIGHTLOSE, 0.66f},
    {VS, 0.79f},
    {CLICK, 0.56f},
    {RATE, 0.77f},
    {BANK, 0.6f},
    {FANFARE, 0.7f},
}};

// Player::play picks from this list by strength: a gain below 0.5 takes cue0, 0.5 and above cue1.
constexpr std::string_view CUE_CLIPS[] = {"sfx/cue0.wav", "sfx/cue1.wav"};
constexpr std::string_view BALL[] = {"sfx/ball0.wav", "sfx/ball1.wav"};
constexpr std::string_view RAIL[] = {"sfx/rail0.wav"};
constexpr std::string_view POCKET[] = {"sfx/pocket0.wav", "sfx/pocket1.wav", "sfx/pocket2.wav"};
constexpr std::string_view POP[] = {"sfx/pop0.wav", "sfx/pop1.wav"};
constexpr std::string_view BOING[] = {"sfx/boing0.wav", "sfx/boing1.wav", "sfx/boing2.wav"};
constexpr std::string_view LAND[] = {"sfx/land0.wav", "sfx/land1.wav"};
constexpr std::string_view WOOD[] = {"sfx/wood0.wav"};
constexpr std::string_view WHOOSH[] = {"sfx/whoosh0.wav"};
constexpr std::string_view FLOOR[] = {"sfx/floor0.wav"};
constexpr std::string_view TOOT[] = {"sfx/toot0.wav", "sfx/toot1.wav", "sfx/toot2.wav",
                                     "sfx/toot3.wav"};
constexpr std::string_view PUFF[] = {"sfx/puff0.wav"};
constexpr std::string_view BLAST[] = {"sfx/blast0.wav", "sfx/blast1.wav"};
constexpr std::string_view SPLASH[] = {"sfx/splash0.wav"};
constexpr std::string_view PLOP[] = {"sfx/plop0.wav", "sfx/plop1.wav", "sfx/plop2.wav"};
constexpr std::string_view KNOCK[] = {"sfx/knock0.wav", "sfx/knock1.wav"};

// Indexed by the Kind value; a new kind needs its list at the same position here.
const std::array<std::span<const std::string_view>, KIND_COUNT> KINDS = {
    CUE_CLIPS, BALL,  RAIL, POCKET, POP,   BOING,  LAND, WOOD,
    WHOOSH,    FLOOR, TOOT, PUFF,   BLAST, SPLASH, PLOP, KNOCK,
};

// Lengths of the kids pocket clips: the plop follows when the clip ends.
constexpr double TOOT_LEN[] = {0.313, 0.214, 0.205, 0.229};
constexpr double PUFF_LEN[] = {0.5};
constexpr double BLAST_LEN[] = {1.05, 0.872};
constexpr double SPLASH_LEN[] = {1.162};
// Seconds added to a follow-up's delay, taken in turn by follow_count.
constexpr double JITTER[] = {-0.03, 0.12, -0.03, -0.2};

std::span<const double> follow_delays(Kind k) {
    switch (k) {
    case Kind::Toot: return TOOT_LEN;
    case Kind::Puff: return PUFF_LEN;
    case Kind::Blast: return BLAST_LEN;
    case Kind::Splash: return SPLASH_LEN;
    default: return {};
    }
}

// hits() merges repeats of these kinds by the louder gain instead of adding them up.
bool kids_pot(Kind k) {
    return k == Kind::Toot || k == Kind::Puff || k == Kind::Blast || k == Kind::Splash;
}

thread_local std::vector<std::pair<Sfx, double>> QUEUE;

// IEEE total order of f32 as an unsigned key.
std::uint32_t order_key(float f) {
    const auto b = std::bit_cast<std::uint32_t>(f);
    // Negatives are inverted so larger magnitudes sort lower; the others get the top bit and land
    // above them. 1.0f becomes 0xBF800000, -1.0f becomes 0x407FFFFF.
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

// The rotation over ready variants: next + 1, ..., next + n - 1, then next.
std::optional<std::size_t> rotate(Group& g) {
    const std::size_t n = g.slots.size();
    // i reaches n, so the last pick is tried again at the end and a group with one clip repeats
    // it. An empty group skips the loop and with it a modulo by zero.
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t k = (g.next + i) % n;
        if (g.slots[k].ready()) {
            g.next = k;
            return k;
        }
    }
    return std::nullopt;
}

const Clip& clip_of(const Group& g, std::size_t k) {
    // The slot must be ready: std::get throws on any other state.
    return std::get<Slot::Ready>(g.slots[k].state).clip;
}

Group group_of(std::span<const std::string_view> names) {
    Group g;
    for (std::string_view n : names) {
        // A missing asset still gets a slot, with empty bytes, so slot indexes stay aligned with
        // the names.
        g.slots.push_back(Slot{Slot::NotLoaded{
            n, pool_platform::assets::find(n).value_or(pool_platform::assets::Bytes{})}});
    }
    return g;
}

} // namespace

const std::array<Sfx, SFX_COUNT> CUE_ORDER = {
    Sfx::Fanfare,   Sfx::Bank, Sfx::Coins, Sfx::Payout, Sfx::Wait, Sfx::Turn,
    Sfx::Win,       Sfx::Lose, Sfx::Tick,  Sfx::Foul,   Sfx::Call, Sfx::EightWin,
    Sfx::EightLose, Sfx::Vs,   Sfx::Click, Sfx::Rating,
};

std::size_t cue_group(Sfx s) {
    static const auto table = [] {
        std::array<std::size_t, SFX_COUNT> t{};
        // Inverts CUE_ORDER: Fanfare gives 0, Bank 1, Coins 2.
        for (std::size_t i = 0; i < SFX_COUNT; ++i) t[static_cast<std::size_t>(CUE_ORDER[i])] = i;
        return t;
    }();
    return table[static_cast<std::size_t>(s) % SFX_COUNT];
}

std::string_view name(Sfx s) {
    const auto i = static_cast<std::size_t>(s);
    return i < SFX_COUNT ? SFX_NAMES[i] : std::string_view("?");
}

std::span<const std::string_view> clips(Sfx s) {
    return CUES[static_cast<std::size_t>(s) % SFX_COUNT].clips;
}
std::span<const std::string_view> clips(Kind k) {
    return KINDS[static_cast<std::size_t>(k) % KIND_COUNT];
}
float gain(Sfx s) {
    return CUES[static_cast<std::size_t>(s) % SFX_COUNT].gain;
}

void emit_in(Sfx s, double delay) {
    if (QUEUE.size() >= QUEUE_MAX) return;
    if (!(delay > 0)) delay = 0; // negative and NaN
    QUEUE.emplace_back(s, delay);
}

std::vector<std::pair<Sfx, double>> take_events() {
    return std::exchange(QUEUE, {});
}

std::vector<Hit> hits(std::span<const Event> events, bool kids) {
    std::vector<Hit> out;
    for (const Event& e : events) {
        std::optional<std::pair<Kind, double>> c;
        if (const auto* h = e.as<Event::Hit>()) {
            const double v = h->speed;
            if (!(v < 4)) {
                // A speed of 225 gives 0.5^1.2, about 0.44, and 450 or more gives 1. At speed 4
                // the curve yields about 0.003, which the floor lifts to 0.05.
                c = {{kids ? Kind::Pop : Kind::Ball,
                      std::max(std::pow(std::min(v / 450, 1.0), 1.2), 0.05)}};
            }
        } else if (const auto* h = e.as<Event::Cushion>()) {
            const double v = h->speed;
            if (!(v < 4)) {
                c = {{kids ? Kind::Boing : Kind::Rail,
                      std::max(std::pow(std::min(v / 350, 1.0), 1.2), 0.05)}};
            }
        } else if (const auto* p = e.as<Event::Pot>()) {
            const double v = p->speed;
            if (!kids) {
                // The gain runs from 0.45 to 1. A negative speed becomes 0 first, since pow of a
                // negative base with a fractional exponent is NaN.
                c = {{Kind::Pocket,
                      std::pow(std::min(std::max(v, 0.0) / 300, 1.0), 0.6) * 0.55 + 0.45}};
            } else {
                // In kids mode the speed picks the kind too: 100 is a Puff with gain (1/3)^0.6,
                // about 0.52.
                const Kind k = v < 70    ? Kind::Toot
                               : v < 160 ? Kind::Puff
                               : v < 300 ? Kind::Blast
                                         : Kind::Splash;
                c = {{k, std::max(std::pow(std::min(v / 300, 1.0), 0.6), 0.35)}};
            }
        } else if (const auto* l = e.as<Event::Land>()) {
            const double v = l->speed;
            if (!(v < 4)) {
                // A landing on the rail is Wood in both modes; kids changes the sound of the other
                // landings.
                const Kind k = l->rail ? Kind::Wood : kids ? Kind::Boing : Kind::Land;
                c = {{k, std::pow(std::min(v / 250, 1.0), 0.6)}};
            }
        } else if (e.as<Event::Floor>()) {
            c = {{Kind::Whoosh, 0.7}};
        } else if (const auto* l = e.as<Event::Lost>()) {
            if (l->fell) c = {{Kind::Floor, 0.9}};
        }
        if (!c) continue;
        const Hit cand{static_cast<float>(c->second), c->first};
        auto it =
            std::find_if(out.begin(), out.end(), [&](const Hit& h) { return h.kind == cand.kind; });
        if (it == out.end()) {
            out.push_back(cand);
        } else if (kids_pot(cand.kind)) {
            it->gain = std::max(it->gain, cand.gain);
        } else {
            // The louder hit counts in full and the quieter adds 15% of itself: 0.8 and 0.4 make
            // 0.86.
            it->gain = std::min(
                std::min(it->gain, cand.gain) * 0.15f + std::max(it->gain, cand.gain), 1.0f);
        }
    }
    if (out.size() >= 2) {
        // Stable, so equal gains keep the order in which their kinds first appeared. The integer
        // key gives a valid ordering even for NaN.
        std::stable_sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
            return order_key(a.gain) > order_key(b.gain);
        });
    }
    return out;
}

Mixer platform_mixer() {
    namespace audio = pool_platform::audio;
    Mixer m;
    m.load = [](std::string_view, std::span<const std::uint8_t> wav) {
        auto loading = audio::load(wav);
        return std::function<std::optional<Loaded>()>([loading]() -> std::optional<Loaded> {
            auto r = audio::poll(loading);
            if (!r) return std::nullopt;
            if (!*r) return Loaded(r->error());
            return Loaded(Clip(std::make_shared<const audio::Sound>(r->value())));
        });
    };
    m.play = [](const Clip& c, float volume) {
        // The cast holds because load above makes its clips from audio::Sound; a clip from another
        // mixer must not come here.
        if (c) audio::play(*static_cast<const audio::Sound*>(c.get()), volume);
    };
    m.open = [] { return audio::is_open(); };
    return m;
}

bool open_mixer() {
    const pool_core::Status a = pool_platform::audio::open();
    if (!a) pool_platform::log::line("звук не включился: " + a.error());
    return a.ok();
}

// One call can go from NotLoaded to Ready when the loader answers at once. Ready and Failed are
// final.
void Slot::step(double now, const Mixer& mixer) {
    if (auto* n = std::get_if<NotLoaded>(&state)) {
        // Copied first, because emplace destroys the NotLoaded that n points to.
        const NotLoaded clip = *n;
        auto& l = state.emplace<Loading>();
        l.started = now;
        l.name = clip.name;
        if (mixer.load) {
            l.poll = std::make_shared<const std::function<std::optional<Loaded>()>>(
                mixer.load(clip.name, clip.bytes));
        }
    }
    auto* l = std::get_if<Loading>(&state);
    if (!l) return;
    // Without a load function, or with an empty poll, the slot fails as "no loader" instead of
    // waiting.
    std::optional<Loaded> r =
        l->poll && *l->poll ? (*l->poll)() : std::optional<Loaded>(Loaded("no loader"));
    if (r) {
        if (auto* c = std::get_if<Clip>(&*r)) {
            state = Ready{*c};
        } else {
            // Logged before the state changes, since l points into the Loading that is about to be
            // replaced.
            pool_platform::log::line("звук " + std::string(l->name) + ": " +
                                     std::get<std::string>(*r));
            state = Failed{};
        }
    } else if (now - l->started > LOAD_LIMIT) {
        // The poll is dropped with the old state, so a result that arrives after the limit is
        // ignored.
        pool_platform::log::line("звук " + std::string(l->name) +
                                 ": браузер не распаковал его за " +
                                 std::to_string(static_cast<int>(LOAD_LIMIT)) + " с — без него");
        state = Failed{};
    }
}

Player Player::create(bool on, float volume, Mixer mixer) {
    Player p;
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        p.kinds[k] = {static_cast<Kind>(k), group_of(KINDS[k])};
    }
    for (std::size_t i = 0; i < SFX_COUNT; ++i) p.cues[i] = group_of(clips(CUE_ORDER[i]));
    // Lets the first start of each cue pass the REPEAT_GAP test even when now is close to 0.
    p.last_start.fill(-std::numeric_limits<double>::infinity());
    p.volume = volume;
    p.on = on;
    p.mixer = std::move(mixer);
    return p;
}

void Player::play(std::span<const Hit> list) {
    if (!on) return;
    for (const Hit& h : list) {
        Group& g = kinds[static_cast<std::size_t>(h.kind) % KIND_COUNT].second;
        const std::size_t n = g.slots.size();
        if (n == 0) continue;
        std::optional<std::size_t> pick;
        // The gain chooses the variant: with two clips, 0.5 gives index 1, and 1.0 gives 2, cut
        // back to 1. If that clip is not ready, rotate() below offers another.
        if (h.kind == Kind::Cue) {
            const double f = std::floor(static_cast<double>(n) * std::clamp(h.gain, 0.0f, 1.0f));
            const auto d = std::min(static_cast<std::size_t>(f), n - 1);
            if (g.slots[d].ready()) pick = d;
        }
        if (!pick) pick = rotate(g);
        // No variant is ready; the hit is dropped, not kept for later.
        if (!pick) continue;
        if (mixer.play) mixer.play(clip_of(g, *pick), volume * h.gain);
        ++plays;
        const auto delays = follow_delays(h.kind);
        // At the limit the sound plays without its plop. Plop itself has no delays, so it does not
        // queue another.
        if (!delays.empty() && follow_ups.size() < FOLLOW_MAX) {
            const double delay = delays[std::min(*pick, delays.size() - 1)];
            // Toot variant 2 with the jitter of -0.2 comes to 0.005 s, which is then raised to
            // 0.08.
            const double jitter = JITTER[follow_count % 4];
            ++follow_count;
            follow_ups.emplace_back(now + std::max(delay + jitter, 0.08),
                                    std::max(h.gain, 0.6f) * 0.8f);
        }
    }
}

void Player::update(double t) {
    // Set before anything else, because play() stamps its follow-ups with it.
    now = t;
    if (!mixer.open || mixer.open()) {
        for (auto& [kind, g] : kinds) {
            for (Slot& s : g.slots) s.step(now, mixer);
        }
        for (Group& g : cues) {
            for (Slot& s : g.slots) s.step(now, mixer);
        }
    }

    std::vector<Hit> due;
    // Due entries leave the list before play() runs, because play() may append to it.
    std::erase_if(follow_ups, [&](const std::pair<double, float>& f) {
        if (f.first > now) return false;
        due.push_back(Hit{f.second, Kind::Plop});
        return true;
    });
    play(due);

    // Drained even while sound is off, so stale cues do not burst out when it is switched on.
    const auto taken = take_events();
    if (!on) {
        pending.clear();
        follow_ups.clear();
        return;
    }

    // A Foul anywhere in the batch moves its Turn back by 0.75 s, whichever was queued first.
    const bool foul =
        std::any_of(taken.begin(), taken.end(), [](const auto& c) { return c.first == Sfx::Foul; });
    // The duplicate test looks at this batch alone: Coins at 0, 0.05 and 0.1 s keeps the first and
    // the third.
    const std::size_t batch_start = pending.size();
    for (const auto& cue : taken) {
        const Sfx sfx = cue.first;
        const double at = now + cue.second + (foul && sfx == Sfx::Turn ? 0.75 : 0.0);
        const bool close = std::any_of(
            pending.begin() + static_cast<std::ptrdiff_t>(batch_start), pending.end(),
            [&](const auto& p) { return p.second == sfx && std::abs(p.first - at) < REPEAT_GAP; });
        if (!close) pending.emplace_back(at, sfx);
    }

    for (std::size_t i = 0; i < pending.size();) {
        if (pending[i].first > now) {
            ++i;
            continue;
        }
        const Sfx sfx = pending[i].second;
        // The last entry fills the gap, so i stays put and checks it next.
        pending[i] = pending.back();
        pending.pop_back();
        const std::size_t gi = cue_group(sfx);
        if (now - last_start[gi] < REPEAT_GAP) continue;
        // Set before a clip is found, so a cue that is still loading also counts in starts and
        // blocks repeats for 0.08 s.
        last_start[gi] = now;
        ++starts[gi];
        Group& g = cues[gi];
        if (g.slots.empty()) continue;
        const auto pick = rotate(g);
        if (!pick) continue;
        if (mixer.play) mixer.play(clip_of(g, *pick), volume * gain(sfx));
        ++plays;
    }
}

} // namespace pool_client::sound
