#include "core/src/geom.h"

namespace pool_core::geom {

V2 V2::of_angle(double a) { return V2{cos(a), sin(a)}; }

double V2::angle() const { return atan2(y, x); }

} // namespace pool_core::geom
