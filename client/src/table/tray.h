#pragma once
// The practice table's top bar and its tray of balls off the table: where they
// lie, for the table input that picks balls up and the overlay that draws them.
#include <cstddef>
#include <vector>

#include "client/src/table/view.h"

namespace pool_client::play {
struct Play;
}

namespace pool_client::tray {

// The top bar's pieces, in logical pixels.
struct Bar {
    float u, B, H, W, wl;
    float layouts_x() const { return W - 0.4f * u - wl; }
    float gear_x() const { return layouts_x() - 0.4f * u - H; }
    float lines_x() const { return gear_x() - 0.25f * u - H; }
    float undo_x() const { return lines_x() - 0.25f * u - H; }
    // The table's colour wheel: its tool slot lies under the Layouts button
    // here, so the practice table shows it in its own row, left of Undo.
    float wheel_x() const { return undo_x() - 0.25f * u - H; }
    float y() const { return (B - H) / 2; }
};

Bar bar_of(const view::Layout& l);
// The top bar's height: the pointer above it belongs to the bar's controls.
float bar_height(const view::Layout& l);

// One ball of the tray.
struct Ball {
    std::size_t ball = 0;
    float x = 0, y = 0, r = 0;
};
// The balls off the table, less the one being dragged, centred in the bar's
// free stretch between Back and the colour wheel.
std::vector<Ball> balls(const view::Layout& l, const play::Play& p);

} // namespace pool_client::tray
