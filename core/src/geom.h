#pragma once
// Points on the table and the bit-exact elementary functions behind them.
//
// sin, cos and atan2 are a port of the fdlibm routines: the platform's libm
// may differ in the last bit, and every computed shot must equal the server's.

#include <array>
#include <optional>

namespace pool_core::geom {

double sin(double x);
double cos(double x);
double atan2(double y, double x);

// A point or vector on the table in centimetres; origin at the bed centre,
// x along the long side.
struct V2 {
    double x = 0.0;
    double y = 0.0;

    // (cos a, sin a) by the fdlibm routines.
    static V2 of_angle(double a);
    // atan2(y, x).
    double angle() const;

    friend bool operator==(const V2&, const V2&) = default;
};

// Ball slots: index = ball number, 0 the cue ball; empty = pocketed or off the table.
using Slots = std::array<std::optional<V2>, 16>;

} // namespace pool_core::geom
