#pragma once
// The practice table's top bar and its tray of balls off the table: where they
// lie, for the table input that picks balls up and the overlay that draws them.
#include <cstddef>
#include <vector>

#include "client/src/kit/parts.h"
#include "client/src/table/view.h"

namespace pool_client::play {
struct Play;
}

namespace pool_client::tray {

// The top bar's pieces, in logical pixels. The `_x` positions are the row laid
// out left to right; Arabic reads it from the right, so the rectangles and the
// tray stand mirrored (Back at the right, Layouts at the left).
struct Bar {
    float u, B, H, W, wl;
    screens::Mirror m{};
    float layouts_x() const { return W - 0.4f * u - wl; }
    float gear_x() const { return layouts_x() - 0.4f * u - H; }
    float lines_x() const { return gear_x() - 0.25f * u - H; }
    float undo_x() const { return lines_x() - 0.25f * u - H; }
    // The table's colour wheel: its tool slot lies under the Layouts button
    // here, so the practice table shows it in its own row, left of Undo.
    float wheel_x() const { return undo_x() - 0.25f * u - H; }
    float y() const { return (B - H) / 2; }

    // Where a piece of the row laid out at x, w wide, stands on the screen.
    pool_platform::Rect at(float x, float w) const { return m.r({x, y(), w, H}); }
    float x(float v) const { return m.x(v); }
    pool_platform::Rect back() const { return at(0.4f * u, 3.8f * u); }
    pool_platform::Rect layouts() const { return at(layouts_x(), wl); }
    pool_platform::Rect gear() const { return at(gear_x(), H); }
    pool_platform::Rect lines() const { return at(lines_x(), H); }
    pool_platform::Rect undo() const { return at(undo_x(), H); }
    pool_platform::Rect wheel() const { return at(wheel_x(), H); }
    // The tray's free stretch between Back and the wheel, as laid out left to
    // right: its left end and its width (0 or less when there is no room).
    float free_x() const { return 0.4f * u + 3.8f * u + 0.5f * u; }
    float free_w() const { return wheel_x() - 0.5f * u - free_x(); }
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
// free stretch between Back and the colour wheel, the lowest number nearest
// Back.
std::vector<Ball> balls(const view::Layout& l, const play::Play& p);

} // namespace pool_client::tray
