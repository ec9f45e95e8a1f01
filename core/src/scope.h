#pragma once
// Which leaderboard: shared by the request and the answer, so that neither
// direction's messages include the other's.

#include <cstdint>
#include <string>
#include <variant>

namespace pool_core::proto {

// Which leaderboard: the same form in the request and in the answer.
struct Scope {
    struct World {
        friend bool operator==(const World&, const World&) = default;
    };
    struct Country {
        std::string code;
        friend bool operator==(const Country&, const Country&) = default;
    };
    struct League {
        std::uint8_t index = 0;
        friend bool operator==(const League&, const League&) = default;
    };
    std::variant<World, Country, League> v;

    friend bool operator==(const Scope&, const Scope&) = default;
};

} // namespace pool_core::proto
