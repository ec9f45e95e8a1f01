#include "platform/src/audio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/src/assets.h"
#include "platform/src/chan.h"
#include "platform/src/thread.h"

namespace pool_platform::audio {

namespace detail {

struct Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk); // also stops channels still playing it
    }
};

struct Job {
    Bytes wav;
    std::mutex mu;
    bool done = false;
    Sound sound;
    std::string error;

    void fail(std::string why) {
        std::lock_guard lock(mu);
        error = std::move(why);
        done = true;
    }
};

} // namespace detail

namespace {

using JobPtr = std::shared_ptr<detail::Job>;

// The device and its loader; opened, closed and fed from the UI thread only.
struct Device {
    bool open = false;
    chan::Sender<JobPtr> jobs;
    std::thread loader;
    // An exit that skipped close() still joins the loader: a joinable thread
    // destroyed at exit aborts the process.
    ~Device() {
        jobs.reset();
        if (loader.joinable()) loader.join();
    }
};
Device DEVICE;
// Set by close() so the loader fails what is still queued instead of decoding it.
std::atomic<bool> CLOSING{false};

std::uint32_t le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// An embedded clip already in the device's own format is played from where
// it lies: no decoded copy of every clip for the whole run.
Mix_Chunk* in_place(Bytes wav) {
    if (!assets::embedded(wav) || wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
        std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || format != AUDIO_S16LSB) return nullptr;
    bool fits = false;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint8_t* h = wav.data() + at;
        const std::size_t len = le(h + 4, 4);
        if (len > wav.size() - at - 8) return nullptr;
        if (std::memcmp(h, "fmt ", 4) == 0 && len >= 16) {
            fits = le(h + 8, 2) == 1 && static_cast<int>(le(h + 10, 2)) == channels &&
                   static_cast<int>(le(h + 12, 4)) == freq && le(h + 22, 2) == 16;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!fits || len == 0 || (at + 8) % 2 != 0) return nullptr;
            // Chunks handed over this way are only read by the mixer.
            return Mix_QuickLoad_RAW(const_cast<std::uint8_t*>(h + 8),
                                     static_cast<Uint32>(len - len % (2 * channels)));
        }
        at += 8 + len + len % 2;
    }
    return nullptr;
}

void decode(detail::Job& job) {
    Mix_Chunk* c = in_place(job.wav);
    if (!c) {
        SDL_RWops* rw = SDL_RWFromConstMem(job.wav.data(), static_cast<int>(job.wav.size()));
        c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    std::string why;
    if (!c) {
        why = Mix_GetError();
        if (why.empty()) why = "cannot decode the clip";
    }
    std::lock_guard lock(job.mu);
    if (c) {
        job.sound.chunk = std::make_shared<detail::Chunk>();
        job.sound.chunk->chunk = c;
    } else {
        job.error = std::move(why);
    }
    job.done = true;
}

void loader(chan::Receiver<JobPtr> rx) {
    while (auto job = rx.recv()) {
        if (CLOSING) {
            (*job)->fail("audio device closed");
        } else {
            decode(**job);
        }
    }
    // SDL frees a thread's error text only for threads it started itself.
    SDL_TLSCleanup();
}

} // namespace

pool_core::Status open() {
    if (DEVICE.open) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return pool_core::err(SDL_GetError());
    // Mono like the clips, so they need no conversion (see in_place).
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        std::string e = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return pool_core::err(std::move(e));
    }
    Mix_AllocateChannels(32);
    CLOSING = false;
    auto [tx, rx] = chan::unbounded<JobPtr>();
    auto started =
        thread::spawn("sound", [rx = std::move(rx)]() mutable { loader(std::move(rx)); });
    if (!started) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return pool_core::err("sound loader: " + started.error());
    }
    DEVICE.jobs = std::move(tx);
    DEVICE.loader = std::move(*started);
    DEVICE.open = true;
    return {};
}

bool is_open() {
    return DEVICE.open;
}

void close() {
    if (!DEVICE.open) return;
    CLOSING = true;
    DEVICE.jobs.reset(); // the loader ends once the queue is empty
    DEVICE.loader.join();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DEVICE.open = false;
}

Loading load(Bytes wav) {
    auto job = std::make_shared<detail::Job>();
    job->wav = wav;
    if (!DEVICE.open) {
        job->fail("audio device not open");
    } else if (wav.empty() || wav.size() > static_cast<std::size_t>(INT32_MAX)) {
        job->fail("empty or oversized clip");
    } else if (!DEVICE.jobs.send(job)) {
        job->fail("sound loader stopped");
    }
    return Loading{job};
}

std::optional<pool_core::Result<Sound>> poll(const Loading& l) {
    if (!l.job) return pool_core::Result<Sound>(pool_core::err("no load started"));
    std::lock_guard lock(l.job->mu);
    if (!l.job->done) return std::nullopt;
    if (l.job->sound) return pool_core::Result<Sound>(l.job->sound);
    return pool_core::Result<Sound>(pool_core::err(l.job->error));
}

bool play(const Sound& s, float volume) {
    if (!DEVICE.open || !s) return false;
    const int channel = Mix_PlayChannel(-1, s.chunk->chunk, 0);
    if (channel < 0) return false;
    const float v = std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME;
    Mix_Volume(channel, static_cast<int>(v));
    return true;
}

} // namespace pool_platform::audio
