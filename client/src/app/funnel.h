#pragma once
// The onboarding steps a player reaches in this run, each once, for the
// "steps" message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::funnel {

struct Path {
    std::vector<std::uint8_t> fresh_steps; // marked and not yet reported, in order
    std::uint64_t seen = 0;
    bool off = false;    // a quiet run
    bool locked = false; // the kids lock is armed
    bool fresh = false;  // no lesson done before this run
    bool in_match = false;
    std::uint32_t matches = 0;
    std::uint32_t hub_visits = 0;
    std::string page;

    void mark(std::string_view step);
};

} // namespace pool_client::funnel
