/*
 * Turns the server's avatar answers into textures and draws them as discs, with the slow decoding
 * kept off the drawing thread. A look-up of an unknown key registers it as Wanted, to_fetch()
 * lists it for a request, on_avatar() queues the answer as Coming, pump() hands one job at a time
 * to the Decoder, and poll() makes a texture of the result. The worker sees only the job it
 * receives and the result it sends, so the map, the queue and the textures need no lock. A job
 * number ties a result to its answer, so a late result cannot replace a newer one. Without regular
 * calls to poll() finished decodes are not collected and the queue stops moving.
 */
#include "client/src/kit/photos.h"

#include "platform/src/log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "client/src/kit/ui.h"
#include "core/src/proto_text.h"
#include "platform/src/base64.h"
#include "platform/src/jpeg.h"
#include "platform/src/thread.h"
#include "platform/src/window.h"

namespace pool_client::photos {

namespace {

namespace draw = pool_platform::draw;

struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t precision = 0;
    std::uint8_t components = 0;
};

// Big-endian, as JPEG stores its numbers. There is no bounds check here: the caller must know that
// at + 1 lies inside b.
std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t(b[at]) << 8) | b[at + 1];
}

// The start-of-frame markers fill 0xC0 to 0xCF except three codes in that range: C4 is a Huffman
// table, C8 is reserved and CC sets arithmetic coding conditions.
bool is_frame(std::uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// A Huffman table segment: every table holds at most 256 codes and fits the
// segment. The decoder trusts these counts, so they are checked here first.
bool huffman_ok(std::span<const std::uint8_t> seg) {
    std::size_t at = 0;
    while (at < seg.size()) {
        // A table opens with one class and id byte and 16 counts, one per code length; the symbols
        // follow. Counts that add up to 12 make a table of 17 + 12 = 29 bytes, and another table
        // may start right after it in the same segment.
        if (at + 17 > seg.size()) return false;
        const std::uint8_t q = seg[at];
        // The high half is the class, 0 for DC or 1 for AC, and the low half is one of the four
        // table slots, 0 to 3.
        if ((q >> 4) > 1 || (q & 15) > 3) return false;
        std::size_t n = 0;
        for (std::size_t i = 1; i <= 16; ++i) n += seg[at + i];
        if (n > 256 || at + 17 + n > seg.size()) return false;
        at += 17 + n;
    }
    return true;
}

// Walks every marker of the file, entropy-coded data included, without
// reading past the input: the frame header, and a check of every Huffman
// table before the decoder sees it. Outer error: the headers cannot be read;
// nullopt frame: there is none before the first scan.
pool_core::Result<std::optional<Frame>> read_frame(std::span<const std::uint8_t> b) {
    using R = pool_core::Result<std::optional<Frame>>;
    if (b.empty()) return pool_core::err("empty input");
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return pool_core::err("not a JPEG file");
    std::optional<Frame> frame;
    std::size_t pos = 2;
    while (pos < b.size()) {
        if (b[pos] != 0xFF) return pool_core::err("marker expected");
        while (pos < b.size() && b[pos] == 0xFF) ++pos;
        // Fill bytes up to the end of the input are no error: the walk stops and returns the frame
        // found so far.
        if (pos >= b.size()) break;
        const std::uint8_t m = b[pos++];
        if (m == 0xD9) break;
        // These markers stand alone, with no length field after them. Reading a length here would
        // take the bytes of whatever follows for one.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
        if (pos + 2 > b.size()) return pool_core::err("truncated segment");
        const std::uint32_t len = be16(b, pos);
        // The length counts its own two bytes but not the marker, so less than 2 is impossible,
        // and the payload starts at pos + 2 and holds len - 2 bytes.
        if (len < 2 || pos + len > b.size()) return pool_core::err("truncated segment");
        const auto seg = b.subspan(pos + 2, len - 2);
        if (m == 0xC4 && !huffman_ok(seg)) return pool_core::err("bad Huffman table");
        // The first frame header wins; later ones are skipped like other segments.
        if (is_frame(m) && !frame) {
            // The furthest field read below is the component count at pos + 7, which lies inside
            // the segment only from a length of 8.
            if (len < 8) return pool_core::err("short frame header");
            Frame f;
            f.precision = b[pos + 2];
            f.height = be16(b, pos + 3);
            f.width = be16(b, pos + 5);
            f.components = b[pos + 7];
            frame = f;
        }
        pos += len;
        if (m == 0xDA) {
            // A scan without a frame header before it cannot be decoded, so the walk ends here
            // with an empty frame, which decode() reports as a missing header.
            if (!frame) return R(std::optional<Frame>{});
            // Entropy-coded data up to the next marker (stuffed zeros and
            // restart markers belong to the data).
            while (pos < b.size()) {
                if (b[pos] != 0xFF) {
                    ++pos;
                    continue;
                }
                std::size_t q = pos + 1;
                while (q < b.size() && b[q] == 0xFF) ++q;
                if (q >= b.size()) {
                    pos = q;
                    break;
                }
                if (b[q] == 0x00 || (b[q] >= 0xD0 && b[q] <= 0xD7)) {
                    pos = q + 1;
                    continue;
                }
                // The outer loop expects to stand on 0xFF. For FF FF C4 the scan stops with q on
                // C4, and pos goes back to the second FF.
                pos = q - 1; // the marker's last fill byte
                break;
            }
        }
    }
    return R(frame);
}

// Serves only the error text for pixel formats decode() refuses: 3 components of 12 bits give
// "RGB12", 2 components of 8 bits give "2×8".
std::string format_name(const Frame& f) {
    if (f.components == 4) return "CMYK";
    char buf[32];
    if (f.components == 1) {
        std::snprintf(buf, sizeof buf, "L%u", unsigned{f.precision});
    } else if (f.components == 3) {
        std::snprintf(buf, sizeof buf, "RGB%u", unsigned{f.precision});
    } else {
        std::snprintf(buf, sizeof buf, "%u×%u", unsigned{f.components}, unsigned{f.precision});
    }
    return buf;
}

// Orders doubles by their bits, so that even NaN has a fixed place, which a plain < does not give.
// Negative values are inverted and the others get the top bit set, which makes unsigned order
// match numeric order: -0.0 becomes 0x7FFF… and +0.0 becomes 0x8000…, so -0.0 sorts first.
bool total_less(double a, double b) {
    const auto ka = std::bit_cast<std::uint64_t>(a), kb = std::bit_cast<std::uint64_t>(b);
    const std::uint64_t ta = (ka >> 63) ? ~ka : (ka | (std::uint64_t(1) << 63));
    const std::uint64_t tb = (kb >> 63) ? ~kb : (kb | (std::uint64_t(1) << 63));
    return ta < tb;
}

void log_unreadable(std::string_view key, const std::string& why) {
    pool_platform::log::line("фото " + std::string(key) + ": не открылось: " + why);
}

} // namespace

pool_core::Result<Picture> decode(std::span<const std::uint8_t> bytes) {
    auto head = read_frame(bytes);
    if (!head) return pool_core::err("заголовок: " + head.error());
    if (!*head) return pool_core::err("нет заголовка");
    const Frame f = **head;
    // Both sides must be 1 to 2048, which limits the buffer below to 2048 × 2048 × 3 = 12,582,912
    // bytes whatever the header claims.
    if (f.width < 1 || f.width > MAX_SIDE || f.height < 1 || f.height > MAX_SIDE) {
        return pool_core::err("размер " + std::to_string(f.width) + "×" + std::to_string(f.height));
    }
    const bool grey = f.components == 1 && f.precision == 8;
    const bool rgb = f.components == 3 && f.precision == 8;
    if (!grey && !rgb) return pool_core::err("формат точек " + format_name(f));
    // The reader widens grey to RGB by repeating each value.
    Picture pic;
    pic.width = f.width;
    pic.height = f.height;
    pic.pixels.resize(std::size_t(f.width) * f.height * 3);
    if (auto s = pool_platform::jpeg::decode_rgb(bytes, f.width, f.height, pic.pixels); !s) {
        return pool_core::err("разбор: " + s.error());
    }
    // shrunk() and prepare() index the pixels by width and height without further checks, so the
    // length must match before the picture leaves here.
    if (pic.pixels.size() != std::size_t(pic.width) * pic.height * 3) {
        return pool_core::err("длина растра не сходится с размером");
    }
    return pic;
}

namespace {

// Each pixel of the smaller picture is the mean of the source pixels its area
// covers (whole pixels, so every source pixel counts once).
Rgba shrunk(const Picture& p) {
    const std::uint32_t side = std::max(p.width, p.height);
    Rgba out;
    out.width = std::max<std::uint32_t>(1, p.width * MAX_TEXTURE_SIDE / side);
    out.height = std::max<std::uint32_t>(1, p.height * MAX_TEXTURE_SIDE / side);
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    for (std::uint32_t ty = 0; ty < out.height; ++ty) {
        const std::uint32_t y0 = ty * p.height / out.height;
        // A block ends where the next one starts, so blocks neither overlap nor leave gaps. With
        // 1000 source rows and 512 target rows the first block is row 0 and the second is rows 1
        // and 2. The lower bound of one row keeps the divisor n above zero.
        const std::uint32_t y1 = std::max(y0 + 1, (ty + 1) * p.height / out.height);
        for (std::uint32_t tx = 0; tx < out.width; ++tx) {
            const std::uint32_t x0 = tx * p.width / out.width;
            const std::uint32_t x1 = std::max(x0 + 1, (tx + 1) * p.width / out.width);
            std::uint32_t sum[3] = {0, 0, 0};
            for (std::uint32_t y = y0; y < y1; ++y) {
                const std::uint8_t* row = &p.pixels[(std::size_t(y) * p.width + x0) * 3];
                for (std::uint32_t x = x0; x < x1; ++x, row += 3) {
                    sum[0] += row[0];
                    sum[1] += row[1];
                    sum[2] += row[2];
                }
            }
            const std::uint32_t n = (y1 - y0) * (x1 - x0);
            std::uint8_t* o = &out.pixels[(std::size_t(ty) * out.width + tx) * 4];
            // Adding n / 2 rounds to the nearest value instead of down: a sum of 10 over 4 pixels
            // gives (10 + 2) / 4 = 3.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            o[3] = 255;
        }
    }
    return out;
}

} // namespace

pool_core::Result<Rgba> prepare(std::string_view data) {
    // Checked before decoding, so over-long text costs no memory for its bytes.
    if (data.size() > MAX_BASE64)
        return pool_core::err("Base64 длиннее " + std::to_string(MAX_BASE64) + " байт");
    auto bytes = pool_platform::base64::decode(data);
    if (!bytes) return pool_core::err("Base64: " + bytes.error());
    auto pic = decode(*bytes);
    if (!pic) return pool_core::err(pic.error());
    // A longer side of exactly 512 is not scaled; such pictures only gain an alpha byte per pixel
    // in the loop below.
    if (std::max(pic->width, pic->height) > MAX_TEXTURE_SIDE) return shrunk(*pic);
    const std::size_t n = std::size_t(pic->width) * pic->height;
    Rgba out;
    out.width = pic->width;
    out.height = pic->height;
    out.pixels.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        out.pixels[4 * i] = pic->pixels[3 * i];
        out.pixels[4 * i + 1] = pic->pixels[3 * i + 1];
        out.pixels[4 * i + 2] = pic->pixels[3 * i + 2];
        out.pixels[4 * i + 3] = 255;
    }
    return out;
}

// Creates the texture at once on the calling thread and at full size, without the reduction
// prepare() makes. An empty picture, or one whose buffer does not match its size, gives a default
// Texture.
Texture texture_of(const Picture& p) {
    const std::size_t n = std::size_t(p.width) * p.height;
    if (n == 0 || p.pixels.size() != n * 3) return {};
    std::vector<std::uint8_t> rgba(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        rgba[4 * i] = p.pixels[3 * i];
        rgba[4 * i + 1] = p.pixels[3 * i + 1];
        rgba[4 * i + 2] = p.pixels[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    return draw::texture_rgba(rgba, static_cast<int>(p.width), static_cast<int>(p.height),
                              draw::Filter::Linear);
}

// ---- the photo thread ----

Decoder::~Decoder() {
    // The order matters: the worker sits in recv() until the sending side is gone, so joining
    // first would wait forever.
    jobs_.reset(); // the thread ends after the job under way
    if (thread_.joinable()) thread_.join();
}

bool Decoder::start(Job job) {
    // The members are set only after the spawn succeeds. A failed start therefore leaves thread_
    // not joinable, and the next call tries again with new channels.
    if (!thread_.joinable()) {
        auto [jobs_tx, jobs_rx] = pool_platform::chan::unbounded<Job>();
        auto [done_tx, done_rx] = pool_platform::chan::unbounded<Done>();
        auto t = pool_platform::thread::spawn(
            "photo", [in = std::move(jobs_rx), out = std::move(done_tx)]() mutable {
                while (std::optional<Job> j = in.recv()) {
                    // Braced initialisers run left to right, so the key is moved out first and
                    // prepare() then reads only the data, which is still in place.
                    Done d{std::move(j->key), j->job, prepare(j->data)};
                    if (!out.send(std::move(d))) return;
                }
            });
        if (!t) {
            pool_platform::log::line("фото: поток разбора не запустился: " + t.error());
            return false;
        }
        thread_ = std::move(*t);
        jobs_ = std::move(jobs_tx);
        done_ = std::move(done_rx);
    }
    return jobs_.send(std::move(job));
}

// Reg calls this, and wait(), only while busy is set, that is after a successful start() has put
// the channel in place.
std::optional<Decoder::Done> Decoder::take() {
    return done_.try_recv();
}

std::optional<Decoder::Done> Decoder::wait(std::chrono::milliseconds limit) {
    return done_.recv_for(limit);
}

// ---- the registry ----

std::optional<Texture> Reg::texture(std::string_view key, double now) {
    // A key that fails this test never gets a slot, so it is never requested either.
    if (!pool_core::proto::avatar_key_ok(key)) return std::nullopt;
    auto it = map.find(std::string(key));
    if (it == map.end()) {
        map.emplace(std::string(key), Slot{Slot::Wanted{0}});
        return std::nullopt;
    }
    if (auto* h = std::get_if<Slot::Have>(&it->second.state)) {
        // Each look-up renews the time that apply() compares when it evicts, so photos still being
        // drawn outlive those no longer on screen.
        h->used = now;
        return h->texture;
    }
    return std::nullopt;
}

// Listing a key already marks it as Asked and counts as a try, so the caller has to send a request
// for every key returned. With no answer, a key first listed at time 0 is listed again once more
// than 8 has passed, then a third time, and becomes Gone after the third wait.
std::vector<std::string> Reg::to_fetch(double now) {
    std::vector<std::string> out;
    for (auto& [key, slot] : map) {
        if (auto* w = std::get_if<Slot::Wanted>(&slot.state)) {
            if (w->tries <= 2) {
                // The new count is worked out before the assignment, because assigning the variant
                // destroys the Wanted that w points to.
                const auto tries = static_cast<std::uint8_t>(w->tries + 1);
                slot.state = Slot::Asked{now, tries};
                out.push_back(key);
            }
        } else if (auto* a = std::get_if<Slot::Asked>(&slot.state)) {
            if (now - a->at > ASK_AGAIN) {
                if (a->tries <= 2) {
                    const auto tries = static_cast<std::uint8_t>(a->tries + 1);
                    slot.state = Slot::Asked{now, tries};
                    out.push_back(key);
                } else {
                    // The key came from a server message: the log line escapes it.
                    pool_platform::log::line("фото " + key + ": сервер не ответил за " +
                                             std::to_string(a->tries) + " запроса");
                    slot.state = Slot::Gone{};
                }
            }
        }
    }
    // The map has no defined order; sorting makes the request order repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t Reg::have_count() const {
    return static_cast<std::size_t>(std::count_if(map.begin(), map.end(), [](const auto& e) {
        return std::holds_alternative<Slot::Have>(e.second.state);
    }));
}

namespace {

// True only while the slot still waits for this very job. A newer answer, an empty one or a
// refused one changes the slot, and the old job then counts as stale.
bool coming(const Reg& reg, const std::string& key, std::uint64_t job) {
    auto it = reg.map.find(key);
    if (it == reg.map.end()) return false;
    const auto* c = std::get_if<Slot::Coming>(&it->second.state);
    return c && c->job == job;
}

// Hands the oldest waiting answer that is still wanted to the thread.
void pump(Reg& reg) {
    while (!reg.busy && !reg.waiting.empty()) {
        Decoder::Job j = std::move(reg.waiting.front());
        reg.waiting.pop_front();
        const bool kept = pool_core::proto::avatar_key_ok(j.key);
        // Stale jobs are dropped before they cost a decode. Keys the registry does not keep have
        // no slot to ask, so they go on to the thread just to have a failure logged.
        if (kept && !coming(reg, j.key, j.job)) continue;
        // The number and the key are copied out because start() takes the job by move, and both
        // are needed afterwards.
        const std::uint64_t n = j.job;
        const std::string key = j.key;
        if (!reg.decoder.start(std::move(j))) {
            // A job that could not be handed over is given up, not put back, so the loop keeps
            // moving and the key falls back to the initials disc.
            if (kept) reg.map[key] = Slot{Slot::Gone{}};
            continue;
        }
        reg.busy = n;
    }
}

} // namespace

void Reg::on_avatar(std::string_view key, std::string_view data, double) {
    // Every photo is decoded and a failure logged, whatever its key: an answer
    // under a key the registry never keeps is checked, then dropped (apply).
    const bool kept = pool_core::proto::avatar_key_ok(key);
    const std::string k(key);
    if (data.size() > MAX_BASE64)
        log_unreadable(key, "Base64 длиннее " + std::to_string(MAX_BASE64) + " байт");
    // Empty data means there is no photo and is not logged; over-long data was logged just above.
    // Both end as Gone.
    if (data.empty() || data.size() > MAX_BASE64) {
        if (kept) map[k] = Slot{Slot::Gone{}}; // a waiting answer for the key is stale now
        return;
    }
    // One waiting answer per key, the newest; a bounded queue drops its oldest.
    std::erase_if(waiting, [&](const Decoder::Job& j) { return j.key == k; });
    // Runs before the push, so the queue never exceeds MAX_WAITING. The dropped key is logged and
    // marked Gone only if its slot still waits for that job; the reference old must not be used
    // after pop_front().
    if (waiting.size() >= MAX_WAITING) {
        const Decoder::Job& old = waiting.front();
        if (coming(*this, old.key, old.job)) {
            log_unreadable(old.key, "слишком много фото сразу");
            map[old.key] = Slot{Slot::Gone{}};
        }
        waiting.pop_front();
    }
    // If job 4 for this key is still on the thread, the new answer becomes, say, job 5 and the
    // slot says so; apply() then drops the result of job 4.
    const std::uint64_t job = ++jobs;
    waiting.push_back(Decoder::Job{k, std::string(data), job});
    if (kept) map[k] = Slot{Slot::Coming{job}};
    pump(*this);
}

void Reg::apply(Decoder::Done done, double now) {
    if (!pool_core::proto::avatar_key_ok(done.key)) {
        if (!done.picture) log_unreadable(done.key, done.picture.error());
        return;
    }
    auto it = map.find(done.key);
    if (it == map.end()) return;
    const auto* c = std::get_if<Slot::Coming>(&it->second.state);
    if (!c || c->job != done.job) return; // a newer answer came meanwhile
    if (!done.picture) {
        log_unreadable(done.key, done.picture.error());
        it->second = Slot{Slot::Gone{}};
        return;
    }
    Rgba& p = *done.picture;
    // The upload happens here, on the registry's thread, and before the eviction below, so a
    // failed texture costs no other photo its place.
    Texture tex = draw::texture_rgba(std::move(p.pixels), static_cast<int>(p.width),
                                     static_cast<int>(p.height), draw::Filter::Linear);
    if (!tex) {
        it->second = Slot{Slot::Gone{}};
        return;
    }
    // With 48 photos held, the one with the oldest use time goes and the count returns to 48. Its
    // slot is erased, not marked Gone, so the next look-up registers the key as Wanted and it is
    // fetched again. Erasing another element leaves `it` valid in an unordered_map.
    if (have_count() >= MAX_HAVE) {
        auto oldest = map.end();
        for (auto o = map.begin(); o != map.end(); ++o) {
            const auto* h = std::get_if<Slot::Have>(&o->second.state);
            if (!h) continue;
            if (oldest == map.end() ||
                total_less(h->used, std::get<Slot::Have>(oldest->second.state).used)) {
                oldest = o;
            }
        }
        if (oldest != map.end()) map.erase(oldest); // never `it`: that one is Coming
    }
    it->second = Slot{Slot::Have{std::move(tex), now}};
}

void Reg::poll(double now) {
    if (busy) {
        if (std::optional<Decoder::Done> d = decoder.take()) {
            // Cleared before pump() runs, which hands out nothing while busy is set. One take()
            // per call is enough, since only one job is ever on the thread.
            busy.reset();
            apply(std::move(*d), now);
        }
    }
    pump(*this);
}

bool Reg::settle(double now, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    pump(*this);
    while (busy) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // The remaining time is cut to whole milliseconds, so less than one counts as none. On a
        // timeout busy stays set, and a later poll() can still collect the result.
        if (left.count() <= 0) return false;
        std::optional<Decoder::Done> d = decoder.wait(left);
        if (!d) return false;
        busy.reset();
        apply(std::move(*d), now);
        pump(*this);
    }
    return true;
}

Reg& reg() {
    // One registry per calling thread, made on first use. A call from another thread would get its
    // own empty registry, so drawing, answers and polling must share a thread. Its destruction at
    // thread exit also joins the photo worker.
    thread_local Reg r;
    return r;
}

std::vector<std::string> to_fetch(double now) {
    return reg().to_fetch(now);
}

void on_avatar(std::string_view key, std::string_view data, double now) {
    reg().on_avatar(key, data, now);
}

void poll(double now) {
    reg().poll(now);
}

void disc(const Texture& t, float cx, float cy, float r, pool_platform::Rect src,
          pool_platform::Color rim, float alpha) {
    // The side count grows with the radius within limits: a radius of 50 gives 45 sides, a radius
    // of 10 gives the minimum of 20.
    const int n = static_cast<int>(std::clamp(0.9f * r, 20.0f, 120.0f));
    draw::poly(cx, cy + 0.08f * r, n, 1.04f * r, 0, {0, 0, 0, 0.3f * alpha});
    if (t) {
        constexpr int SEG = 48;
        const auto a = static_cast<std::uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f));
        auto white = [a](float x, float y, float u, float v) {
            return draw::Vertex{x, y, u, v, 255, 255, 255, a};
        };
        // A triangle fan: vertex 0 is the centre and 1 to 48 lie on the rim. Position and texture
        // coordinate use the same angle, which maps the ellipse inside src onto the circle.
        std::array<draw::Vertex, SEG + 1> vs;
        std::array<std::uint16_t, SEG * 3> is;
        const float mu = src.x + 0.5f * src.w, mv = src.y + 0.5f * src.h;
        vs[0] = white(cx, cy, mu, mv);
        for (int k = 0; k < SEG; ++k) {
            const float th = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / SEG;
            const float c = std::cos(th), s = std::sin(th);
            vs[std::size_t(k) + 1] =
                white(cx + r * c, cy + r * s, mu + 0.5f * src.w * c, mv + 0.5f * src.h * s);
            is[std::size_t(k) * 3] = 0;
            is[std::size_t(k) * 3 + 1] = static_cast<std::uint16_t>(k + 1);
            // The last triangle returns to the first rim vertex: k = 47 gives 0, 48, 1. Without
            // the wrap it would point at vertex 49, past the array.
            is[std::size_t(k) * 3 + 2] = static_cast<std::uint16_t>(k + 1 == SEG ? 1 : k + 2);
        }
        draw::mesh(vs, is, &t);
    }
    // Drawn last, so the rim lies over the photo's edge. The width is 9% of the radius but at
    // least 1.5: 4.5 at radius 50, 1.5 at radius 10.
    ui::ring_arc(cx, cy, n, r, std::max(0.09f * r, 1.5f), 0, 360,
                 {rim.r, rim.g, rim.b, rim.a * alpha});
}

void avatar(const pool_platform::text::Font& font, std::string_view key, float cx, float cy,
            float r, std::string_view name, pool_platform::Color rim, float alpha) {
    // Looking the texture up is also what registers a new key and renews a held one, so this call
    // has to run on every draw.
    if (auto t = reg().texture(key, pool_platform::window::time())) {
        disc(*t, cx, cy, r, {0, 0, 1, 1}, rim, alpha);
    } else {
        ui::avatar(font, name, cx, cy, r, alpha, rim);
    }
}

// Call it after changing zoom or centre; zoom must be above zero. For a 400×300 picture at zoom 2
// half is 75, so cx stays within 75 to 325 and cy within 75 to 225.
void Crop::fit() {
    const float half = std::min(w, h) / zoom * 0.5f;
    // Below zoom 1 the square can be larger than the picture and w - half falls below half. The
    // max keeps the bounds in the order std::clamp requires, and the centre then lands on half.
    cx = std::clamp(cx, half, std::max(w - half, half));
    cy = std::clamp(cy, half, std::max(h - half, half));
}

} // namespace pool_client::photos
