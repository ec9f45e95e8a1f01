#pragma once
// WAV playback through the mixer, which mixes on a thread of its own.
// Loading decodes on a worker thread, so a frame never waits for it.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/src/types.h"

namespace pool_platform::audio {

namespace detail {
struct Chunk;
struct Job;
} // namespace detail

struct Sound {
    std::shared_ptr<detail::Chunk> chunk;
    explicit operator bool() const { return chunk != nullptr; }
};

// Opens the audio device; the error text when there is none.
std::optional<std::string> open();
bool is_open();
void close();

struct Loading {
    std::shared_ptr<detail::Job> job;
};
// Starts decoding a WAV file held in memory that outlives the load.
Loading load(Bytes wav);
// Nothing while the load runs; then the sound or the decoder's error.
std::optional<std::variant<Sound, Error>> poll(const Loading& l);

// Plays the sound once at a volume of 0..1; false when no channel is free.
bool play(const Sound& s, float volume);

} // namespace pool_platform::audio
