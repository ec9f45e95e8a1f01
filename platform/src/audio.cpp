#include "platform/src/audio.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <SDL.h>
#include <SDL_mixer.h>

namespace pool_platform::audio {

namespace detail {

struct Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk); // also stops channels still playing it
    }
};

struct Job {
    std::mutex mu;
    bool done = false;
    Sound sound;
    std::string error;
};

} // namespace detail

namespace {

std::atomic<bool> g_open{false};

} // namespace

std::optional<std::string> open() {
    if (g_open) return std::nullopt;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string e = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return e;
    }
    Mix_AllocateChannels(32);
    g_open = true;
    return std::nullopt;
}

bool is_open() {
    return g_open;
}

void close() {
    if (!g_open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

Loading load(Bytes wav) {
    auto job = std::make_shared<detail::Job>();
    if (!g_open) {
        job->done = true;
        job->error = "audio device not open";
        return Loading{job};
    }
    if (wav.empty() || wav.size() > static_cast<std::size_t>(INT32_MAX)) {
        job->done = true;
        job->error = "empty or oversized clip";
        return Loading{job};
    }
    std::thread([job, wav] {
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        std::lock_guard lock(job->mu);
        if (c) {
            job->sound.chunk = std::make_shared<detail::Chunk>();
            job->sound.chunk->chunk = c;
        } else {
            job->error = Mix_GetError();
            if (job->error.empty()) job->error = "cannot decode the clip";
        }
        job->done = true;
    }).detach();
    return Loading{job};
}

std::optional<std::variant<Sound, Error>> poll(const Loading& l) {
    if (!l.job) return std::variant<Sound, Error>(Error{"no load started"});
    std::lock_guard lock(l.job->mu);
    if (!l.job->done) return std::nullopt;
    if (l.job->sound) return std::variant<Sound, Error>(l.job->sound);
    return std::variant<Sound, Error>(Error{l.job->error});
}

bool play(const Sound& s, float volume) {
    if (!g_open || !s) return false;
    const int channel = Mix_PlayChannel(-1, s.chunk->chunk, 0);
    if (channel < 0) return false;
    const float v = std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME;
    Mix_Volume(channel, static_cast<int>(v));
    return true;
}

} // namespace pool_platform::audio
