/*
 * Cuts a polygon into triangles by repeatedly removing a convex corner that holds no other vertex.
 * The vertices stay in place while a list of indices shrinks, and the result comes out
 * counter-clockwise for either input winding.
 */
#include "client/src/table/shape.h"

#include <cstddef>

namespace pool_client::shape {

namespace {

double cross(V2 a, V2 b) {
    return a.x * b.y - a.y * b.x;
}

V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}

bool same(V2 a, V2 b) {
    return a.x == b.x && a.y == b.y;
}

// Inside or on the counter-clockwise triangle (a, b, c).
bool covers(V2 a, V2 b, V2 c, V2 p) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

} // namespace

std::vector<Tri> triangulate(const std::vector<V2>& poly) {
    std::vector<Tri> out;
    const std::size_t n = poly.size();
    if (n < 3) return out;
    double area = 0;
    // Sums to twice the signed area; its sign gives the winding.
    for (std::size_t i = 0; i < n; ++i) area += cross(poly[i], poly[(i + 1) % n]);
    std::vector<std::size_t> idx(n);
    for (std::size_t i = 0; i < n; ++i) idx[i] = area > 0 ? i : n - 1 - i;
    out.reserve(n);
    while (idx.size() > 3) {
        const std::size_t m = idx.size();
        bool found = false;
        for (std::size_t k = 0; k < m; ++k) {
            const V2 a = poly[idx[(k + m - 1) % m]], b = poly[idx[k]], c = poly[idx[(k + 1) % m]];
            // Skips inward and straight corners, and any that are not a number.
            if (!(cross(b - a, c - b) > 0)) continue;
            bool empty = true;
            for (std::size_t j : idx) {
                const V2 p = poly[j];
                // Compared by position, so a repeated point does not block its own corner.
                if (same(p, a) || same(p, b) || same(p, c)) continue;
                if (covers(a, b, c, p)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            // One vertex goes per triangle: six points give four triangles.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
            found = true;
            break;
        }
        if (!found) return out;
    }
    out.push_back({poly[idx[0]], poly[idx[1]], poly[idx[2]]});
    return out;
}

} // namespace pool_client::shape
