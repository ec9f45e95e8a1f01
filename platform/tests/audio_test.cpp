#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/src/assets.h"
#include "platform/src/audio.h"

namespace audio = pool_platform::audio;

namespace {

// A 16-bit clip, by default mono at 44.1 kHz like the embedded ones.
std::vector<std::uint8_t> wav(int samples, std::uint16_t channels = 1, std::uint32_t rate = 44100) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const std::uint32_t frame = 2u * channels;
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * frame;
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * frame);
    u16(static_cast<std::uint16_t>(frame));
    u16(16);
    tag("data");
    u32(data);
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c)
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.06))));
    }
    return out;
}

// Waits for the background load; the limit only stops a test that hangs.
pool_core::Result<audio::Sound> wait(const audio::Loading& l) {
    for (int i = 0; i < 6000; ++i) {
        if (auto r = audio::poll(l)) return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pool_core::err("timed out");
}

} // namespace

TEST(Audio, ClipsLoadOffTheFrameAndPlay) {
    const auto clip = wav(4410);
    // Without the device a load fails at once.
    EXPECT_FALSE(wait(audio::load(clip)));

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(audio::open());
    const auto loading = audio::load(clip);
    const auto got = wait(loading);
    ASSERT_TRUE(got) << got.error();
    const auto& sound = *got;
    EXPECT_TRUE(audio::play(sound, 0.5f));
    EXPECT_TRUE(audio::play(sound, 7.0f)); // clamped, not refused
    // The result stays readable after the load finished.
    EXPECT_TRUE(*audio::poll(loading));

    const std::vector<std::uint8_t> junk(64, 1);
    EXPECT_FALSE(wait(audio::load(junk)));
    EXPECT_FALSE(wait(audio::load({})));
    audio::close();
    EXPECT_FALSE(audio::play(sound, 1));
}

TEST(Audio, CloseEndsEveryLoadBeforeItReturns) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(audio::open());
        // The clip dies right after close(): no decoder may still read it. Ten
        // seconds of stereo at 48 kHz must be resampled for the device, so the
        // loader cannot have caught up with fifty of them when close() comes.
        auto clip = std::make_unique<std::vector<std::uint8_t>>(wav(480000, 2, 48000));
        std::vector<audio::Loading> loads;
        for (int i = 0; i < 50; ++i) loads.push_back(audio::load(*clip));
        audio::close();
        clip.reset();
        int decoded = 0;
        for (const auto& l : loads) {
            const auto r = audio::poll(l);
            ASSERT_TRUE(r) << "a load still running after close";
            if (*r) {
                ++decoded;
            } else {
                EXPECT_EQ(r->error(), "audio device closed");
            }
        }
        EXPECT_LT(decoded, 50); // the backlog is failed, not decoded
        const auto late = wav(10);
        EXPECT_EQ(audio::poll(audio::load(late))->error(), "audio device not open");
    }
}

TEST(Audio, EmbeddedClipsPlayFromWhereTheyLie) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(audio::open());
    int clips = 0;
    for (const auto& a : pool_platform::assets::all()) {
        if (!a.name.starts_with("sfx/")) continue;
        const auto got = wait(audio::load(a.bytes));
        ASSERT_TRUE(got) << a.name << ": " << got.error();
        // Fewer than the mixer's 32 channels, so each finds a free one.
        if (++clips <= 16) {
            EXPECT_TRUE(audio::play(*got, 0.1f)) << a.name;
        }
    }
    EXPECT_EQ(clips, 52);
    // A clip cut short inside its header is refused, not read past its end.
    const auto click = *pool_platform::assets::find("sfx/click0.wav");
    EXPECT_FALSE(wait(audio::load(click.first(40))));
    audio::close();
}
