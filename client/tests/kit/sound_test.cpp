/*
 * Exercises the sound code from the clip files up to timed cues. The first tests read the embedded
 * clips and check how simulation events turn into a list of hits with gains. The rest drive a
 * Player, mostly through a fake mixer that records clip names and volumes instead of sounding
 * them. The player's clock is just the number passed to update, so delays are tested without
 * waiting; only the test that opens an audio device waits in real time. Cues travel through a
 * queue outside the player, which is why tests empty it with take_events before relying on its
 * content.
 */
#include "client/src/kit/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <SDL_mixer.h>

#include "platform/src/assets.h"
#include "platform/src/audio.h"
#include "platform/src/log.h"

namespace pool_client::sound {
namespace {

using pool_core::sim::Event;

// A mixer that loads at once (or never, or fails) and records what it plays.
struct Fake {
    std::vector<std::pair<std::string, float>> played;
    std::map<std::string, int> mode; // 0 ready at once, 1 never finishes, 2 fails

    // Both closures capture this, so the Fake must outlive any Player holding the returned Mixer
    // and must not move. Declaring the Fake before the Player, as the tests here do, destroys the
    // Player first.
    Mixer mixer() {
        Mixer m;
        m.load = [this](std::string_view name, std::span<const std::uint8_t>) {
            // The mode is read once, when the load starts, so a test has to fill the map before
            // that; a later change does not reach a load already under way.
            const int md = mode.count(std::string(name)) ? mode[std::string(name)] : 0;
            // The clip is nothing but its own name behind the opaque Clip pointer. The cast in
            // play below is valid only because each clip it gets was made here.
            auto clip = std::make_shared<const std::string>(name);
            // The player polls this function: an empty optional means still loading, a string is
            // the reason for a failure, and a Clip is the finished sound.
            return std::function<std::optional<Loaded>()>([md, clip]() -> std::optional<Loaded> {
                if (md == 1) return std::nullopt;
                if (md == 2) return Loaded(std::string("bad clip"));
                return Loaded(Clip(clip));
            });
        };
        m.play = [this](const Clip& c, float v) {
            played.emplace_back(*static_cast<const std::string*>(c.get()), v);
        };
        return m;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& p : played) n.push_back(p.first);
        return n;
    }
};

// SDL's audio driver for the test's life.
struct DriverIs {
    // Empty when the variable was not set at all, which the destructor must tell apart from a
    // variable set to some value.
    std::optional<std::string> was;
    // SDL reads the variable when it initialises audio, so the object has to exist before
    // open_mixer is called.
    explicit DriverIs(const char* name) {
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) was = d;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    DriverIs(const DriverIs&) = delete;
    DriverIs& operator=(const DriverIs&) = delete;
    ~DriverIs() {
        if (was) {
            setenv("SDL_AUDIODRIVER", was->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
};

TEST(SoundClips, EveryClipIsMono16BitAt44100WithAHealthyPeak) {
    std::size_t count = 0;
    for (const auto& a : pool_platform::assets::all()) {
        if (!a.name.starts_with("sfx/")) continue;
        ++count;
        SCOPED_TRACE(std::string(a.name));
        const auto& b = a.bytes;
        ASSERT_GE(b.size(), 44u);
        // WAV fields are little-endian. The bytes widen to int before the shift, and u32 converts
        // to unsigned before shifting by 16, so a high top bit cannot overflow a signed int.
        auto u16 = [&](std::size_t o) { return b[o] | (b[o + 1] << 8); };
        auto u32 = [&](std::size_t o) {
            return std::uint32_t(u16(o)) | (std::uint32_t(u16(o + 2)) << 16);
        };
        ASSERT_EQ(0, std::memcmp(b.data(), "RIFF", 4));
        ASSERT_EQ(0, std::memcmp(b.data() + 8, "WAVE", 4));
        EXPECT_EQ(u16(20), 1); // PCM
        EXPECT_EQ(u16(22), 1); // mono
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(u16(34), 16);
        ASSERT_EQ(0, std::memcmp(b.data() + 36, "data", 4));
        // The data size is in bytes and a sample takes two. The equality below also rejects an odd
        // size or trailing bytes: a size of 7 gives n = 3, so 50 bytes are expected while the file
        // has 51.
        const std::uint32_t n = u32(40) / 2;
        ASSERT_EQ(44u + 2 * n, b.size());
        int peak = 0;
        double sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            // The cast brings the sign back: bytes FF FF read as 65535 and become -1.
            const auto s = static_cast<std::int16_t>(u16(44 + 2 * i));
            peak = std::max(peak, std::abs(int(s)));
            sum += s;
        }
        EXPECT_GT(peak, 28000);                     // normalised
        EXPECT_LT(peak, 32767);                     // never clipped
        EXPECT_LT(std::abs(sum / n), 0.01 * 32768); // no DC offset
        // Starts and ends in silence (5 ms fades).
        EXPECT_LT(std::abs(int(static_cast<std::int16_t>(u16(44)))), 200);
        EXPECT_LT(std::abs(int(static_cast<std::int16_t>(u16(44 + 2 * (n - 1))))), 200);
        const double secs = n / 44100.0;
        EXPECT_GT(secs, 0.03);
        EXPECT_LT(secs, 2.5);
        // The follow-up timing assumes these lengths.
        const std::map<std::string_view, double> exact = {
            {"sfx/toot0.wav", 0.313},  {"sfx/toot1.wav", 0.214},  {"sfx/toot2.wav", 0.205},
            {"sfx/toot3.wav", 0.229},  {"sfx/puff0.wav", 0.5},    {"sfx/blast0.wav", 1.05},
            {"sfx/blast1.wav", 0.872}, {"sfx/splash0.wav", 1.162}};
        // The tolerance of 0.001 s is about 44 samples at this rate.
        if (auto it = exact.find(a.name); it != exact.end()) {
            EXPECT_NEAR(secs, it->second, 0.001);
        }
    }
    // The device test below expects the same number of slots, so adding or removing a clip means
    // changing both.
    EXPECT_EQ(count, 52u);
    // Clip names are plain strings, so a misspelt one would still compile. Looking up each kind's
    // and each cue's list catches it here.
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        for (auto n : clips(static_cast<Kind>(k))) EXPECT_TRUE(pool_platform::assets::find(n)) << n;
    }
    for (std::size_t k = 0; k < SFX_COUNT; ++k) {
        for (auto n : clips(static_cast<Sfx>(k))) EXPECT_TRUE(pool_platform::assets::find(n)) << n;
    }
}

// Only the last field varies between cases; the gain is worked out from it.
Event hit(double v) {
    return Event::Hit{0, 1, 2, v};
}
Event pot(double v) {
    return Event::Pot{0, 3, 1, v};
}

TEST(SoundHits, ThresholdsGainsAndMerging) {
    struct Case {
        std::vector<Event> events;
        bool kids;
        std::vector<Hit> want;
    };
    // Ball hits are silent below 4, then follow (v / 450)^1.2 held between 0.05 and 1: hit(4)
    // would give about 0.003 and is lifted to 0.05. Kids' pots follow (v / 300)^0.6 with a floor
    // of 0.35, and their kind changes at 70 and at 160. Two pots at 10 and 60 give the gain of the
    // faster one alone, about 0.38, with nothing added for the other.
    const std::vector<Case> cases = {
        {{hit(3.9)}, false, {}},
        {{hit(4)}, false, {{0.05f, Kind::Ball}}},
        {{hit(450)}, false, {{1.0f, Kind::Ball}}},
        {{hit(900)}, false, {{1.0f, Kind::Ball}}},
        {{hit(4)}, true, {{0.05f, Kind::Pop}}},
        {{Event::Cushion{0, 1, 0, 350, {}}}, true, {{1.0f, Kind::Boing}}},
        {{Event::Cushion{0, 1, 0, 3.99, {}}}, false, {}},
        {{pot(0)}, false, {{0.45f, Kind::Pocket}}},
        {{pot(69.9)},
         true,
         {{static_cast<float>(std::max(std::pow(69.9 / 300, 0.6), 0.35)), Kind::Toot}}},
        {{pot(70)}, true, {{static_cast<float>(std::pow(70 / 300.0, 0.6)), Kind::Puff}}},
        {{pot(160)}, true, {{static_cast<float>(std::pow(160 / 300.0, 0.6)), Kind::Blast}}},
        {{pot(300)}, true, {{1.0f, Kind::Splash}}},
        {{pot(1)}, true, {{0.35f, Kind::Toot}}},
        {{pot(10), pot(60)}, true, {{static_cast<float>(std::pow(60 / 300.0, 0.6)), Kind::Toot}}},
        {{Event::Land{0, 1, true, 250}}, false, {{1.0f, Kind::Wood}}},
        {{Event::Land{0, 1, false, 250}}, true, {{1.0f, Kind::Boing}}},
        {{Event::Land{0, 1, false, 3}}, false, {}},
        {{Event::Floor{0, 1}}, false, {{0.7f, Kind::Whoosh}}},
        {{Event::Lost{0, 1, true}}, false, {{0.9f, Kind::Floor}}},
        {{Event::Lost{0, 1, false}}, false, {}},
        {{hit(1000), hit(1000), hit(1000)}, false, {{1.0f, Kind::Ball}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Gains are compared exactly, so the wanted values must be computed in double and then
        // narrowed to float, as the table does.
        EXPECT_EQ(hits(cases[i].events, cases[i].kids), cases[i].want);
    }
    // 0.5 and 0.4: the louder plus 15 % of the softer.
    const double v5 = 450 * std::pow(0.5, 1 / 1.2), v4 = 450 * std::pow(0.4, 1 / 1.2);
    // The two speeds invert the ball curve, so the gains going in are 0.5 and 0.4 and the result
    // is 0.5 + 0.15 × 0.4 = 0.56. The tolerance covers rounding on the way through pow.
    const auto merged = hits(std::vector<Event>{hit(v5), hit(v4)}, false);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(merged[0].gain, 0.56, 1e-5);
}

TEST(SoundHits, LoudestFirstAndTiesKeepTheirOrder) {
    // Gains 0.3 (Ball), 0.9 (Pocket), 0.3 (Rail).
    const double vb = 450 * std::pow(0.3, 1 / 1.2), vr = 350 * std::pow(0.3, 1 / 1.2);
    // Inverts the adult pot curve 0.45 + 0.55 × (v / 300)^0.6 for a gain of 0.9, which gives a
    // speed of about 215.
    const double vp = 300 * std::pow((0.9 - 0.45) / 0.55, 1 / 0.6);
    auto out = hits(std::vector<Event>{hit(vb), pot(vp), Event::Cushion{0, 1, 0, vr, {}}}, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::Pocket);
    EXPECT_EQ(out[1].kind, Kind::Ball);
    EXPECT_EQ(out[2].kind, Kind::Rail);
    // The order of Ball and Rail proves a stable tie only if both gains are the same float, so
    // that is checked too.
    EXPECT_EQ(out[1].gain, out[2].gain);
}

TEST(SoundPlayer, VariantsRotateAndCueChoosesByGain) {
    take_events(); // cues left queued by earlier tests on this thread
    Fake f;
    Player p = Player::create(true, 0.5f, f.mixer());
    p.update(0);
    const Hit ball{1.0f, Kind::Ball};
    // The rotation steps on before it picks, so with two variants the first hit plays ball1, then
    // ball0, then ball1 again.
    for (int i = 0; i < 3; ++i) p.play(std::span(&ball, 1));
    // Cue clips do not rotate: a gain below 0.5 takes cue0, and 0.5 itself already takes cue1.
    p.play(std::vector<Hit>{{0.49f, Kind::Cue}, {0.5f, Kind::Cue}});
    EXPECT_EQ(f.names(),
              (std::vector<std::string>{"sfx/ball1.wav", "sfx/ball0.wav", "sfx/ball1.wav",
                                        "sfx/cue0.wav", "sfx/cue1.wav"}));
    // The hit's gain of 1.0 times the player's volume of 0.5.
    EXPECT_FLOAT_EQ(f.played[0].second, 0.5f);
    EXPECT_EQ(p.plays, 5u);
}

TEST(SoundPlayer, FailedAndSlowClipsAreSkippedAndReported) {
    take_events(); // cues left queued by earlier tests on this thread
    Fake f;
    f.mode["sfx/ball1.wav"] = 2;
    f.mode["sfx/rail0.wav"] = 1;
    pool_platform::log::Sink sink;
    Player p = Player::create(true, 1, f.mixer());
    p.update(0);
    // Loading began at clock 0, so this update sits right on the 20 s limit and the next one is
    // clearly past it.
    p.update(20.0);
    p.update(20.5);
    const std::string err = sink.take();
    EXPECT_NE(err.find("звук sfx/ball1.wav: bad clip\n"), std::string::npos) << err;
    EXPECT_NE(err.find("звук sfx/rail0.wav: браузер не распаковал его за 20 с — без него\n"),
              std::string::npos)
        << err;
    // The rotation passes over the failed ball1, so both ball hits play ball0. The rail hit stays
    // silent, as its clip was given up.
    p.play(std::vector<Hit>{{1, Kind::Ball}, {1, Kind::Ball}, {1, Kind::Rail}});
    EXPECT_EQ(f.names(), (std::vector<std::string>{"sfx/ball0.wav", "sfx/ball0.wav"}));
}

// A device that does not open is said once; the player then loads nothing,
// so no clip adds a line of its own, not even past the load limit.
TEST(SoundPlayer, NoDeviceIsOneLineAndNoClipLines) {
    // Held in an optional so that the variable can be put back before the assertions run.
    std::optional<DriverIs> driver("no-such-driver");
    take_events();
    // The sink has to exist before open_mixer, or the one line about the device would escape it.
    pool_platform::log::Sink sink;
    const bool opened = open_mixer();
    Player p = Player::create(true, 1);
    p.update(0);
    emit_in(Sfx::Click, 0);
    p.play(std::vector<Hit>{{1, Kind::Ball}, {1, Kind::Toot}});
    p.update(1);
    p.update(LOAD_LIMIT + 5);
    const std::string err = sink.take();
    driver.reset();
    ASSERT_FALSE(opened) << "the device opened: this row needs one that cannot";
    EXPECT_TRUE(err.starts_with("звук не включился: ")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(p.plays, 0u);
}

// With a device the game's own mixer opens, every clip loads, and a hit
// starts a channel, which the device plays to its end.
std::atomic<int> FINISHED{0};

TEST(SoundPlayer, WithADeviceEveryClipLoadsAndAHitPlays) {
    const DriverIs driver("dummy"); // plays in real time to nowhere
    ASSERT_TRUE(open_mixer());
    {
        // The inner scope destroys the player, and the clips it holds, before the device is closed
        // at the end of the test.
        Player p = Player::create(true, 1);
        ASSERT_TRUE(p.mixer.open && p.mixer.open());
        // Loads run on the loader thread; the player's clock stands still, so
        // none reaches the load limit however long the machine takes.
        std::size_t ready = 0, settled = 0, total = 0;
        // A wall-clock limit, so that a stuck loader fails the test instead of hanging it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            p.update(0);
            ready = settled = total = 0;
            const auto count = [&](const Group& g) {
                for (const Slot& s : g.slots) {
                    ++total;
                    ready += s.ready();
                    // A failed clip counts as settled, so the loop ends as soon as nothing is
                    // still loading, and the check after it reports the failure without waiting
                    // out the minute.
                    settled += s.ready() || std::holds_alternative<Slot::Failed>(s.state);
                }
            };
            for (const auto& [kind, g] : p.kinds) count(g);
            for (const Group& g : p.cues) count(g);
            if (settled == total || std::chrono::steady_clock::now() > limit) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(total, 52u);
        ASSERT_EQ(ready, total) << settled << " settled";

        FINISHED = 0;
        // SDL_mixer takes a plain function pointer, so the lambda cannot capture and counts in a
        // global. That global is atomic because the call comes from the audio thread.
        Mix_ChannelFinished([](int) { ++FINISHED; });
        p.play(std::vector<Hit>{{1, Kind::Ball}});
        EXPECT_EQ(p.plays, 1u);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FINISHED == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Unhooked before the last check, so no later channel end can change the count.
        Mix_ChannelFinished(nullptr);
        EXPECT_EQ(FINISHED, 1) << "no channel played the hit";
    }
    pool_platform::audio::close();
}

TEST(SoundPlayer, KidsPotsScheduleAPlopAfterTheClip) {
    take_events(); // cues left queued by earlier tests on this thread
    Fake f;
    Player p = Player::create(true, 1, f.mixer());
    p.update(10);
    // toot rotates to variant 1 first; play a toot until toot0 comes round.
    p.play(std::vector<Hit>{{0.2f, Kind::Toot}, {0.2f, Kind::Toot}, {0.2f, Kind::Toot}});
    f.played.clear();
    p.follow_ups.clear();
    p.follow_count = 0;
    p.play(std::vector<Hit>{{0.2f, Kind::Toot}});
    ASSERT_EQ(f.names(), std::vector<std::string>{"sfx/toot0.wav"});
    ASSERT_EQ(p.follow_ups.size(), 1u);
    // The plop starts 0.03 s before the clip ends, but at least 0.08 s after its start: here 0.313
    // - 0.03 = 0.283, so it is due at 10.283. The updates at 10.28 and 10.2831 fall on either side
    // of that.
    EXPECT_DOUBLE_EQ(p.follow_ups[0].first, 10 + std::max(0.313 - 0.03, 0.08));
    EXPECT_FLOAT_EQ(p.follow_ups[0].second, 0.6f * 0.8f);
    p.update(10.28);
    EXPECT_EQ(f.played.size(), 1u);
    p.update(10.2831);
    ASSERT_EQ(f.played.size(), 2u);
    EXPECT_TRUE(f.played[1].first.starts_with("sfx/plop"));
    EXPECT_FLOAT_EQ(f.played[1].second, 0.48f);
    // At most 16 wait.
    for (int i = 0; i < 40; ++i) p.play(std::vector<Hit>{{1, Kind::Splash}});
    EXPECT_EQ(p.follow_ups.size(), FOLLOW_MAX);
}

TEST(SoundPlayer, CueTimingRepeatGuardAndFoulBeforeTurn) {
    Fake f;
    Player p = Player::create(true, 1, f.mixer());
    take_events();
    p.update(0);
    // A negative or NaN delay must not leave a cue waiting for ever or start it twice: exactly one
    // click may come of this pair.
    emit_in(Sfx::Click, -1);
    emit_in(Sfx::Click, std::nan(""));
    p.update(1.0);
    EXPECT_EQ(f.names(), std::vector<std::string>{"sfx/click0.wav"});
    EXPECT_FLOAT_EQ(f.played[0].second, 0.56f);
    emit_in(Sfx::Click, 0);
    p.update(1.05); // 0.05 s after the last start
    EXPECT_EQ(f.played.size(), 1u);
    emit_in(Sfx::Click, 0);
    p.update(1.125); // 0.125 s: starts
    EXPECT_EQ(f.played.size(), 2u);
    EXPECT_EQ(p.starts[cue_group(Sfx::Click)], 2u);

    f.played.clear();
    // The turn cue is queued first, yet the foul sounds first and pushes the turn back by more
    // than 0.7 s and at most 0.75 s. With no foul beside it, the turn at 4.0 starts at once.
    emit_in(Sfx::Turn, 0);
    emit_in(Sfx::Foul, 0);
    p.update(2.0);
    EXPECT_EQ(f.names(), std::vector<std::string>{"sfx/foul0.wav"});
    p.update(2.7);
    EXPECT_EQ(f.played.size(), 1u);
    p.update(2.75);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"sfx/foul0.wav", "sfx/turn0.wav"}));
    emit_in(Sfx::Turn, 0);
    p.update(4.0);
    EXPECT_EQ(f.played.size(), 3u);
}

TEST(SoundPlayer, OffForgetsWhatWasScheduled) {
    Fake f;
    Player p = Player::create(true, 1, f.mixer());
    take_events();
    p.update(0);
    // Due at about 1 s, so it is still pending when the sound is switched off.
    emit_in(Sfx::Win, 1.0);
    p.play(std::vector<Hit>{{1, Kind::Blast}});
    p.update(0.1);
    EXPECT_EQ(p.pending.size(), 1u);
    p.on = false;
    // Sent while the sound is off. The next update must drop it along with the schedules, or it
    // would be heard once the sound is on again.
    emit_in(Sfx::Coins, 0);
    p.play(std::vector<Hit>{{1, Kind::Ball}});
    p.update(0.2);
    EXPECT_TRUE(p.pending.empty());
    EXPECT_TRUE(p.follow_ups.empty());
    p.on = true;
    // Well past the time the win cue was due, so anything that survived the switch would show in
    // the names below.
    p.update(5);
    EXPECT_EQ(f.names(), std::vector<std::string>{"sfx/blast1.wav"});
}

TEST(SoundQueue, HoldsAtMost64) {
    take_events();
    for (int i = 0; i < 70; ++i) emit_in(Sfx::Tick, i);
    const auto q = take_events();
    ASSERT_EQ(q.size(), QUEUE_MAX);
    // Delays 0 to 69 went in and the last one kept is 63, so a full queue refuses new cues rather
    // than pushing out old ones.
    EXPECT_EQ(q.back().second, 63.0);
    EXPECT_TRUE(take_events().empty());
}

} // namespace
} // namespace pool_client::sound
