#pragma once
// Player photos by avatar key: a per-thread registry of textures fed by the
// server's "avatar" answers, the JPEG decoder the backgrounds and the photo
// editor share, the photo disc and the editor's crop square.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/src/result.h"
#include "platform/src/chan.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"

namespace pool_client::photos {

using Texture = pool_platform::draw::Texture;

inline constexpr std::uint32_t MAX_SIDE = 2048;
inline constexpr std::size_t MAX_HAVE = 48;
inline constexpr std::size_t MAX_BASE64 = 1 << 20; // longer "avatar" data is refused
inline constexpr double ASK_AGAIN = 8.0;
inline constexpr std::uint8_t MAX_TRIES = 3;

// RGB, 3 bytes per pixel, rows top to bottom, packed.
struct Picture {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// JPEG only; the size is checked on the header, before any pixel memory.
pool_core::Result<Picture> decode(std::span<const std::uint8_t> bytes);
// RGBA8 with alpha 255, linear filtering.
Texture texture_of(const Picture& p);

// A photo is drawn as a disc a few hundred pixels across at most: larger
// pictures are scaled down to this side before they become a texture, so that
// none costs a frame its upload or 16 MB of texture memory.
inline constexpr std::uint32_t MAX_TEXTURE_SIDE = 512;

// RGBA, 4 bytes per pixel, ready to become a texture.
struct Rgba {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The whole work on one "avatar" answer's data short of the texture: Base64,
// the picture, RGBA at most MAX_TEXTURE_SIDE a side. Slow for large pictures:
// the photo thread runs it.
pool_core::Result<Rgba> prepare(std::string_view data);

// The registry's states of one key.
struct Have {
    Texture texture;
    double used = 0; // frame time when last drawn or stored
};
struct Wanted {
    std::uint8_t tries = 0;
};
struct Asked {
    double at = 0;
    std::uint8_t tries = 1;
};
struct Gone {}; // final for the run
// The photo arrived and waits for its turn on the photo thread, or is being
// decoded there; `job` tells this answer's result from an older one.
struct Coming {
    std::uint64_t job = 0;
};

struct Slot {
    using Have = photos::Have;
    using Wanted = photos::Wanted;
    using Asked = photos::Asked;
    using Gone = photos::Gone;
    using Coming = photos::Coming;
    std::variant<Wanted, Asked, Have, Gone, Coming> state;
};

// Photos decode on a thread of their own ("photo"), one at a time, so that a
// large or hostile picture never holds up a frame.
class Decoder {
public:
    struct Job {
        std::string key;
        std::string data;
        std::uint64_t job = 0;
    };
    struct Done {
        std::string key;
        std::uint64_t job = 0;
        pool_core::Result<Rgba> picture;
    };
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder(); // waits for the decode under way, if any

    // Starts the job on the thread (started on first use); false when the
    // thread cannot start.
    bool start(Job job);
    // A finished job, never waiting.
    std::optional<Done> take();
    // A finished job, waiting at most `limit` (tests, benchmarks).
    std::optional<Done> wait(std::chrono::milliseconds limit);

private:
    pool_platform::chan::Sender<Job> jobs_;
    pool_platform::chan::Receiver<Done> done_;
    std::thread thread_;
};

struct Reg {
    std::unordered_map<std::string, Slot> map;
    // Answers waiting for the photo thread, oldest first; one per key.
    std::deque<Decoder::Job> waiting;
    std::optional<std::uint64_t> busy; // the job on the thread
    std::uint64_t jobs = 0;            // the last job number given
    Decoder decoder;

    std::optional<Texture> texture(std::string_view key, double now);
    std::vector<std::string> to_fetch(double now);
    // Takes one "avatar" answer; its picture is decoded on the photo thread.
    void on_avatar(std::string_view key, std::string_view data, double now);
    // Once per frame, never waiting: makes the texture of a finished decode
    // (dropped when a newer answer or an eviction made it stale) and hands the
    // next waiting answer to the thread.
    void poll(double now);
    // Polls until nothing waits or is decoded, for at most `limit` (tests,
    // benchmarks); whether it got there.
    bool settle(double now, std::chrono::milliseconds limit);
    std::size_t have_count() const;

private:
    void apply(Decoder::Done done, double now);
};

// At most this many answers wait for the photo thread; beyond it the oldest is dropped.
inline constexpr std::size_t MAX_WAITING = MAX_HAVE;

// The UI thread's registry.
Reg& reg();
std::vector<std::string> to_fetch(double now);
void on_avatar(std::string_view key, std::string_view data, double now);
void poll(double now);

// The texture as a disc; `source` (texture coordinates 0..1) is the rectangle
// whose inscribed ellipse lands on the disc.
void disc(const Texture& t, float cx, float cy, float r, pool_platform::Rect source,
          pool_platform::Color rim, float alpha);

// A player's photo, or the initials disc until it is there (and for good
// when there is none); registers the key as wanted on first sight.
void avatar(const pool_platform::text::Font& font, std::string_view key, float cx, float cy,
            float r, std::string_view name, pool_platform::Color rim, float alpha);

// The photo editor's crop: the square of side min(w, h) / zoom around (cx, cy).
struct Crop {
    float w = 0;
    float h = 0;
    float zoom = 1;
    float cx = 0;
    float cy = 0;
    // Brings the square back inside the picture.
    void fit();
};

} // namespace pool_client::photos
