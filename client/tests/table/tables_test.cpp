/*
 * Checks the geometry behind the drawn table, from splitting outlines into triangles up to whole
 * tables with their looks, pockets and miniatures. Most checks compare areas, counts or single
 * points that can be worked out by hand. The table test changes one object step by step, so each
 * expectation there builds on the calls before it.
 */
#include "client/src/table/tables.h"

#include <gtest/gtest.h>

#include "client/src/table/shape.h"

namespace {

namespace tables = pool_client::tables;
using pool_core::geom::V2;
using pool_core::table::Pockets;

// Sums the unsigned area of each triangle, half the cross product of two edges, so winding does
// not matter. Overlapping triangles count twice and a gap is missed out, so comparing the sum with
// the outline's area catches either fault on its own.
double area(const std::vector<pool_client::shape::Tri>& ts) {
    double a = 0;
    for (const auto& t : ts) {
        a += std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) -
                      (t[2].x - t[0].x) * (t[1].y - t[0].y)) /
             2;
    }
    return a;
}

TEST(Shape, TriangulateEitherWindingAndDegenerate) {
    // A 4 by 4 square with a notch cut down to (2, 1). The notch has base 4 and height 3, hence 16
    // - 6 = 10 for the area, and five corners give 5 - 2 = 3 triangles.
    const std::vector<V2> ccw = {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};
    const std::vector<V2> cw(ccw.rbegin(), ccw.rend());
    const auto a = pool_client::shape::triangulate(ccw), b = pool_client::shape::triangulate(cw);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(area(a), 16 - 6);
    const std::vector<V2> tri = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(pool_client::shape::triangulate(tri).size(), 1u);
    EXPECT_TRUE(pool_client::shape::triangulate({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
    // The felt of every kind covers its outline whole.
    for (int k = 0; k < 5; ++k) {
        const auto kind = static_cast<Pockets>(k);
        const auto c = pool_core::table::contour_of(kind);
        // Twice the signed area of the outline; the modulo joins the last corner to the first. The
        // sign depends on the winding, so it is dropped before halving.
        double shoelace = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            shoelace += c[i].x * c[(i + 1) % c.size()].y - c[(i + 1) % c.size()].x * c[i].y;
        }
        const auto felt = tables::felt_of(kind, 12);
        EXPECT_NEAR(area(felt), std::abs(shoelace) / 2, 1e-6) << k;
    }
}

TEST(Tables, BisectRingAndChalk) {
    // The longest edge is about 14.1, well under the limit of 100, so the triangle comes back
    // untouched.
    const std::vector<pool_client::shape::Tri> one = {{V2{0, 0}, V2{10, 0}, V2{0, 10}}};
    EXPECT_EQ(tables::bisect(one, 100), one);
    // Two equal longest edges: the later one (ca) is split.
    const std::vector<pool_client::shape::Tri> iso = {{V2{0, 0}, V2{10, 1}, V2{0, 2}}};
    // Both long edges measure about 10.05, just over the limit of 9. The expected (5, 1.5) is the
    // midpoint of (10, 1) and (0, 2); splitting the other long edge would give (5, 0.5).
    const auto split = tables::bisect(iso, 9);
    ASSERT_GE(split.size(), 2u);
    EXPECT_EQ(split[0][0], (V2{5, 1.5}));
    for (int steps : {0, 1}) EXPECT_EQ(tables::ring_fine(0, steps).size(), 28u);
    EXPECT_EQ(tables::ring_fine(0.5, 16).size(), 28u + 2 * 15 + 2 * 7);
    EXPECT_DOUBLE_EQ(tables::ring_fine(1, 4)[0].x, 139);
    EXPECT_DOUBLE_EQ(tables::ring_fine(1, 4)[0].y, 75.5);

    // Two strokes with equal arguments must give the same vertices, so a rebuilt table does not
    // change its marks.
    tables::Tris a, b;
    tables::stroke(a, {0, 0}, {5, 0}, 7);
    tables::stroke(b, {0, 0}, {5, 0}, 7);
    EXPECT_EQ(a.open.indices.size(), 2u * 2 * 3); // two pieces even under 8 cm
    for (std::size_t i = 0; i < a.open.vertices.size(); ++i) {
        EXPECT_EQ(a.open.vertices[i].x, b.open.vertices[i].x);
        EXPECT_EQ(a.open.vertices[i].y, b.open.vertices[i].y);
    }
}

TEST(Tables, ThemeLooksAndMeshes) {
    EXPECT_FALSE(tables::theme_for(5, 0));
    EXPECT_EQ(tables::theme_for(5, 100), 5);
    EXPECT_EQ(tables::theme_for(47, 0), 33);
    EXPECT_EQ(tables::theme_for(63, 0), 37);
    EXPECT_EQ(tables::theme_for(65, 0), 36);
    EXPECT_EQ(tables::theme_for(66, 0), 37);
    EXPECT_FALSE(tables::theme_for(67, 0));

    // The open batch takes 1600 triangles, and the next one moves a full batch to done. Both sides
    // of the limit are tested to catch a slip by one.
    tables::Tris t;
    for (int i = 0; i < 1600; ++i)
        t.tri({0, 0}, {1, 0}, {0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
    EXPECT_TRUE(t.done.empty());
    t.tri({0, 0}, {1, 0}, {0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(t.done.size(), 1u);

    auto table = tables::Table::create(45);
    EXPECT_EQ(table.look, 39);
    // This look stores cloth 0 although 3 was asked for. The repeated call below must still count
    // as no change, so the test for a rebuild cannot simply compare the stored cloth with the
    // requested one.
    table.set_look(36, 3);
    EXPECT_EQ(table.cloth, 0);
    const auto* before = table.meshes.data();
    table.set_look(36, 3);
    EXPECT_EQ(table.meshes.data(), before); // not rebuilt
    table.set_look(4, 2);
    // Look and cloth are checked after this call, so changing the pockets has to leave both as
    // they were.
    table.set_pockets(Pockets::Tight);
    EXPECT_EQ(table.look, 4);
    EXPECT_EQ(table.cloth, 2);
    EXPECT_EQ(table.pockets, Pockets::Tight);

    const auto minis = tables::Table::minis();
    ASSERT_EQ(minis.size(), 40u);
    EXPECT_EQ(minis[33].pockets, Pockets::Narrow20);
    for (int i = 37; i < 40; ++i) EXPECT_EQ(minis[std::size_t(i)].pockets, Pockets::Kids);
    // A miniature of a street look carries no chalk: fewer triangles than the full table.
    auto street = tables::Table::create(36);
    std::size_t full = 0, mini = 0;
    for (const auto& m : street.meshes) full += m.indices.size();
    for (const auto& m : minis[36].meshes) mini += m.indices.size();
    EXPECT_LT(mini * 4, full);
}

} // namespace
