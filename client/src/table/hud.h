#pragma once
// Geometry of a match's top bar, and its coin-and-text middle line. The HUD's
// drawing lives with the player panels.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "client/src/table/view.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::balls {
struct BallArt;
}
namespace pool_client::play {
struct Play;
}

namespace pool_client::hud {

using pool_platform::Color;
using pool_platform::Rect;
using pool_platform::Vec2;

struct Mark {
    Vec2 centre;
    Vec2 size;
    float stroke = 0;
};

struct Card {
    Rect r;
    std::array<float, 2> baselines{};
    float inset = 0;
    bool left = false;
};

struct HudGeo {
    Mark left_mark;
    Mark right_mark;
    Card left;
    Card right;
    Rect bar;
    Rect middle;
};

HudGeo geo(const view::Layout& l);

// Whether a seat's card stands on the left of the plate: seat 0's does, and
// seat 1's on the mirrored Arabic plate. What belongs to a seat sits on its side.
bool card_left(std::size_t seat);

// A coin of radius k and the text after a gap g, as one group centred on x.
void middle(std::string_view text, float y, float size, float k, float g, float x,
            const pool_platform::text::Font& font, const Color& colour, float max_width);

// The painted plate behind the player panels, kept until its pixel size
// changes.
struct Plate {
    int width = 0;
    int height = 0;
    std::optional<pool_platform::draw::Texture> texture;
};
extern thread_local Plate CACHE;

// The plate's pixels (RGBA), pw x ph, for a layout unit of k pixels.
std::vector<std::uint8_t> paint_plate(int pw, int ph, float k);

// The top of a match: the practice strip, or the plate with both players'
// panels and the middle line. Mirrored in Arabic.
void panels(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
            const play::Play& p, double now);

// What the last shot potted, over the middle of the table.
void potted(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
            const play::Play& p, double now);

// Pill width and ball radius of the potted list for a text width and n balls
// (an empty list has no balls to size).
std::pair<float, float> pill(float text_width, std::size_t n, float F, float s);
// The layers over the whole scene: the aura popup, the call hint card and the
// link card. They only draw, from what the match controller holds.
void aura(const pool_platform::text::Font& font, const view::Layout& l, const play::Play& p,
          double now);
void call_hint(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now);
void link_card(const pool_platform::text::Font& font, const view::Layout& l, const play::Play& p,
               double now);
// Whether the call hint card is due: the own turn asks for a call not yet made.
bool call_hint_due(const play::Play& p);

// Everything this module draws over the finished table scene: the aura
// popup, the call hint and the link card.
void scene_top(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now);

// The coach's current step on the table: the pocket and cushions under the
// balls, the ball rings over them.
enum class Pass : std::uint8_t { Under, Over };
void lesson(const view::Layout& l, const play::Play& p, const pool_core::geom::Slots& slots,
            double r, Pass pass, double now);

} // namespace pool_client::hud
