#pragma once
// Polygon triangulation for the table's felt.
#include <array>
#include <vector>

#include "core/src/geom.h"

namespace pool_client::shape {

using pool_core::geom::V2;
using Tri = std::array<V2, 3>;

// Ear clipping of a simple closed polygon (either winding). Stops with the
// triangles made so far when no ear is left (a degenerate outline).
std::vector<Tri> triangulate(const std::vector<V2>& poly);

} // namespace pool_client::shape
