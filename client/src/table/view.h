#pragma once
// The table scene: its layout on the 852 x 393 design canvas, the guide and
// flight pictures, the shot controls and the whole scene of a match. Two
// units exist side by side: the table scene's unit t (`Layout::unit`, from
// the canvas) and the lobby's font unit F (`Layout::font`, from the window).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/src/geom.h"
#include "core/src/guide.h"
#include "core/src/ladder.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::balls {
struct BallArt;
}
namespace pool_client::tables {
struct Mesh;
}
namespace pool_client::lines {
struct Flight;
}
namespace pool_client::play {
struct Play;
}

namespace pool_client::view {

using pool_core::geom::V2;
using pool_platform::Color;
using pool_platform::Rect;
using pool_platform::Vec2;

struct RackGeo {
    Vec2 start;  // centre of the first slot
    Vec2 step;   // towards the next slots (up the screen)
    Vec2 across; // the second leg
    double slots = 0;
    float radius = 0;
};

struct RackSpec {
    bool shown = false;
    float ball_r = 0; // cm
    int slots = 15;
};

struct Layout {
    std::optional<RackGeo> rack;
    Rect power_bar;
    Vec2 spin_at;
    Rect lift_box;
    Rect fine_strip;
    std::array<Rect, 3> top_buttons{}; // the two tool slots, then the table menu
    Rect power_panel;
    Rect spin_panel;
    Rect fine_panel;
    std::optional<Rect> corner_box;
    Vec2 size;
    float font = 0;        // the lobby's font unit F
    float table_scale = 0; // pixels per table centimetre
    Vec2 table_at;
    float tray_line = 0;
    float spin_r = 0;
    float area_left = 0;
    float unit = 0; // the table scene's unit t
    float hud_below = 0;
    float hud_top = 0;

    static Layout build(float w, float h, RackSpec rack = {});

    // A table point in centimetres (y up) on the screen.
    Vec2 screen(V2 p) const {
        return {table_at.x + float(p.x) * table_scale, table_at.y - float(p.y) * table_scale};
    }
};

// Whether a shot at `ball` is a legal first contact for the own seat (or,
// when watching, the seat to move), and for the opponent.
bool legal_own(const play::Play& p, std::size_t ball);
bool legal_other(const play::Play& p, std::size_t ball);

// The colour of a ball in lines and guides.
Color ball_colour(std::size_t ball);

void glow_line(float x0, float y0, float x1, float y1, float width, const Color& c, float strength);
void glow_ring(float x, float y, float radius, float width, const Color& c);
void cue_off(const Layout& l, V2 from, std::optional<std::span<const V2>> points, V2 dir,
             double length, float width);
void draw_guide(const Layout& l, const pool_core::guide::Guide& g,
                const pool_core::geom::Slots& slots, bool legal, pool_core::ladder::Line aim,
                pool_core::ladder::Line bounce, double r,
                std::optional<std::span<const V2>> rebound, double spin, double now);
void draw_flight(const Layout& l, const lines::Flight& f, bool legal, pool_core::ladder::Line aim,
                 double r);

// The fade of the shot controls: (opacity, time of the last update).
extern thread_local std::pair<float, double> CTRL;

// The whole table scene of a match, drawn once per frame.
void draw_play(const pool_platform::text::Font& font, balls::BallArt& art,
               std::span<const tables::Mesh> table, const Layout& l, const play::Play& p,
               double now);

} // namespace pool_client::view
