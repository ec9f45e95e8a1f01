#pragma once
// The break draw before an online match: rock, paper, scissors.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pool_client::rps {

struct Show {
    double at = 0;
    std::array<std::uint8_t, 2> hands{}; // 0 rock, 1 scissors, 2 paper
    std::optional<std::uint8_t> breaker;
    bool missed = false;
};

struct RpsView {
    std::array<std::string, 2> names, flags, avatars;
    std::optional<Show> show;
    double started = 0;
    double deadline = 0;
    std::optional<std::uint8_t> pick;
    std::uint8_t seat = 0;
    std::uint8_t round = 0;

    void on_show(std::array<std::uint8_t, 2> hands, std::optional<std::uint8_t> breaker,
                 double now) {
        show = Show{now, hands, breaker, !pick.has_value()};
        pick = hands[seat % 2];
    }
};

} // namespace pool_client::rps
