#pragma once
// WAV playback through the mixer, which mixes on a thread of its own.
// Loading decodes on the "sound" thread, so a frame never waits for it.
#include <memory>
#include <optional>

#include "core/src/result.h"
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

// Opens the audio device and starts the loader thread.
pool_core::Status open();
bool is_open();
// Fails the loads still waiting, waits for the one being decoded, then closes
// the device; no decoding runs after it returns.
void close();

struct Loading {
    std::shared_ptr<detail::Job> job;
};
// Queues a WAV file held in memory for decoding; the bytes must outlive the
// load or close(), whichever comes first.
Loading load(Bytes wav);
// Nothing while the load waits or runs; then the sound or the decoder's error.
std::optional<pool_core::Result<Sound>> poll(const Loading& l);

// Plays the sound once at a volume of 0..1; false when no channel is free.
bool play(const Sound& s, float volume);

} // namespace pool_platform::audio
