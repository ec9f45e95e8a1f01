#pragma once
// Rings and awards: the queue of newly earned rings the award card shows.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace pool_client::honors {

inline constexpr std::uint8_t RINGS = 21;

struct Award {
    std::deque<std::uint8_t> queue; // ring ids still to show
    std::optional<double> shown_since;
    std::optional<double> timer; // the quiet wait before the next card

    // Queues the new ring ids; ids beyond the ring list are skipped.
    void push(std::span<const std::uint8_t> ids) {
        for (std::uint8_t id : ids)
            if (id < RINGS) queue.push_back(id);
    }
    bool empty() const { return queue.empty(); }
    void clear() { *this = Award{}; }
};

} // namespace pool_client::honors
