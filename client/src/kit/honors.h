#pragma once
// Rings and awards: the ring emblems, the level bar and the queue of newly
// earned rings that the award card works through. UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "platform/src/draw.h"
#include "platform/src/types.h"

namespace pool_client::honors {

inline constexpr std::uint8_t RINGS = 21;
// The quiet wait between a ring arriving and its card.
inline constexpr double AWARD_DELAY = 1.2;

// The queue of rings the award card shows, oldest first.
struct Award {
    std::optional<double> shown; // when the front ring started showing
    std::optional<double> since; // when the queue became ready to show
    std::deque<std::uint8_t> queue;

    // Appends the ids in order; ids beyond the ring list are dropped.
    void push(std::span<const std::uint8_t> ids);
    // One frame: with nothing queued the times are cleared; otherwise the wait
    // runs only through free frames (no match going on beneath) and the front
    // ring's card starts AWARD_DELAY after the first of them. True when a card
    // starts (the caller plays the fanfare).
    bool step(double now, bool free);
    // Removes the front ring; the next one shows at once. True when one does.
    bool dismiss(double now);
    bool showing() const { return shown.has_value() && !queue.empty(); }
    bool empty() const { return queue.empty(); }
    void clear() { *this = Award{}; }
};

// This thread's ring pictures, one slot per ring, each decoded once on first
// use; a failed one stays failed for the run and is drawn as an outline.
struct NotTried {};
struct Failed {};
using Slot = std::variant<NotTried, Failed, pool_platform::draw::Texture>;
std::array<Slot, RINGS>& tex();

// The ring's picture (ids above 20 draw ring 20). `scale` stretches it across
// (at least 0.02 of its size; negative mirrors it), `rotation` in radians.
void ring(std::size_t id, float cx, float cy, float size, float scale, float rotation,
          const pool_platform::Color& colour);

// A rounded progress bar; any positive fraction shows at least a round cap.
void xp_bar(float x, float y, float w, float h, float fraction, const pool_platform::Color& colour);

// A ring's name: "First Win" for ring 0, else the name of coin table id − 1.
std::string_view ring_name(std::size_t id);

// The ten level band colours, opaque.
pool_platform::Color band_colour(std::uint32_t level);

} // namespace pool_client::honors
