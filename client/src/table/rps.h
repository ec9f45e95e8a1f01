#pragma once
// The break draw before an online match: rock, paper, scissors.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/src/kit/ui.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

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

    // A view for screenshots: "won", "tie", "wait", "lost"; any other name
    // gives a fresh attempt.
    static RpsView sample(std::string_view scene, double now);
};

// One choice plate.
void plate(const pool_platform::Rect& r, bool chosen, float opacity, float halo, double now);
// Hand 0 rock, 1 scissors, 2 paper around (cx, cy) at size w.
void draw_hand(std::uint8_t hand, float cx, float cy, float w, float opacity);

// The whole break-draw overlay over a W x H window with the layout's font
// unit u; gives the hand clicked this frame, if any.
std::optional<std::uint8_t> overlay(const pool_platform::text::Font& font, float u, float W,
                                    float H, const RpsView& v, const ui::Input& in, double now);

} // namespace pool_client::rps
