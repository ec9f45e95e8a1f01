#pragma once
// The pool table as prebuilt coloured triangle meshes: the 40 looks, the
// cloth choices, the mesh builder and its helpers, and the `Table` that
// rebuilds its meshes only when the look, the cloth or the pocket kind
// changes. Table points are centimetres, y up; drawing maps them to screen.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/src/table/shape.h"
#include "core/src/geom.h"
#include "core/src/table.h"
#include "platform/src/draw.h"
#include "platform/src/types.h"

namespace pool_client::tables {

using pool_core::geom::V2;
using pool_core::table::Pockets;
using shape::Tri;
using Rgba = std::array<float, 4>;

struct Look {
    Rgba cloth;
    Rgba rail;
    Rgba trim;
    Rgba trim_light;
    Rgba sights;
    std::uint8_t style = 0; // 0 plain, 1 street, 2 kids
};

inline constexpr std::size_t LOOKS = 40;
const Look& look(std::uint8_t n);                      // above 39 reads as 39
std::optional<Rgba> cloth_colour(std::uint8_t choice); // none for 0 and above 5

struct Detail {
    int ring_steps = 16;
    int short_steps = 8;
    double felt_edge = 12.0;
    int finish = 16;
    int circle_step = 1;
};
inline constexpr Detail FULL{16, 8, 12.0, 16, 1};
inline constexpr Detail MINI{4, 2, 40.0, 6, 3};

struct Mesh {
    std::vector<pool_platform::draw::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Collects coloured triangles into meshes of at most 4800 vertices.
struct Tris {
    std::vector<Mesh> done;
    Mesh open;

    std::size_t tri(V2 a, V2 b, V2 c, const Rgba& ca, const Rgba& cb, const Rgba& cc);
    void quad(V2 a, V2 b, V2 c, V2 d, const Rgba& ca, const Rgba& cb, const Rgba& cc,
              const Rgba& cd); // a-b-c-d around
    std::vector<Mesh> finish();
};

// The mouth circle of a pocket (0 top left ... 5 bottom right, y up).
struct Hole {
    V2 centre;
    double radius = 0.0;
};
Hole hole(Pockets kind, std::uint8_t pocket);

double chalk_hash(std::uint32_t z);
std::vector<V2> ring_fine(double t, int steps);
std::vector<Tri> bisect(std::vector<Tri> tris, double limit);
void stroke(Tris& out, V2 from, V2 to, std::uint32_t seed);
std::optional<std::uint8_t> theme_for(std::uint8_t table, std::int64_t stake);
std::vector<Tri> felt_of(Pockets kind, double edge);
std::vector<Mesh> build(const Look& look, std::optional<Rgba> cloth, const std::vector<Tri>& felt,
                        const Detail& detail, Pockets kind);

struct Table {
    std::vector<Tri> felt;
    std::vector<Mesh> meshes;
    std::uint8_t look = 0;
    Pockets pockets = Pockets::Standard;
    std::uint8_t cloth = 0;

    static Table create(std::uint8_t look);
    void set_look(std::uint8_t look, std::uint8_t cloth);
    void set_pockets(Pockets kind);
    void draw(float x, float y, float scale) const;
    static std::vector<Table> minis();
};

// The small table of a look (one of `Table::minis`), built on first sight and
// kept for the thread; none for a look out of range.
const Table* mini(std::uint8_t look);

} // namespace pool_client::tables
