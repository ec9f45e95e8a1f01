#pragma once
// The cup bracket drawn: seat plates and captions, connectors and match nodes,
// the bottom row, the overlay over a watched cup match, and the preview cup.
#include "client/src/kit/act.h"
#include "client/src/kit/header.h"
#include "client/src/kit/ui.h"
#include "client/src/social/bracket.h"
#include "core/src/proto_lobby.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client::bracket {

enum class Plate : std::uint8_t { Own, In, Out, Empty };

// Seats 0 to 7 that lost a decided match.
std::array<bool, 8> out_marks(const pool_core::proto::CupView& cup);
// "{}:{:02}" of the whole seconds left, rounded up; empty at 0.
std::string countdown(std::uint64_t left_ms);

// Where everything stands for a window.
struct Geom {
    float I = 0, T = 0, Q = 0, M = 0, K = 0;
    std::array<float, 4> col_x{}, col_w{};
    std::array<ui::Rect, 8> quarter{};
    std::array<ui::Rect, 7> later{}; // the winner plate of match k
    std::array<pool_platform::Vec2, 7> node{};
};
Geom geom(float W, float H, float u);

// The plate of a later column for match k's winner (kind by out marks).
Plate winner_plate(const pool_core::proto::CupView& cup, std::size_t k,
                   const std::array<bool, 8>& out);

void plate(const ui::Rect& r, Plate kind, double now);
void caption(const ui::Font& font, const ui::Rect& r, const pool_core::proto::CupSeat& seat,
             Plate kind, bool flag, bool rating, float u);

// The bracket; its request goes to `out`.
void screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, const View& v,
            const ui::Input& in);
// The overlay over a watched cup match.
void watch_hud(screens::Act& out, const ui::Font& font, const screens::Layout& l,
               const play::Play& p, const ui::Input& in);

// A preview cup: "gather", "go", "out", "won", anything else a waiting cup.
pool_core::proto::CupView sample(std::string_view scene, std::uint8_t table, std::int64_t fee);

} // namespace pool_client::bracket
