#pragma once
// Geometry of a match's top bar, and its coin-and-text middle line. The HUD's
// drawing lives with the player panels.
#include <array>
#include <string_view>

#include "client/src/table/view.h"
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

// A coin of radius k and the text after a gap g, as one group centred on x.
void middle(std::string_view text, float y, float size, float k, float g, float x,
            const pool_platform::text::Font& font, const Color& colour, float max_width);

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

// Everything this module draws over the finished table scene: the coach's
// step, the six-seven ring, the aura popup, the call hint and the link card.
void scene_top(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now);

// The coach's current step on the table: the pocket and cushions under the
// balls, the ball rings over them.
enum class Pass : std::uint8_t { Under, Over };
void lesson(const view::Layout& l, const play::Play& p, const pool_core::geom::Slots& slots,
            double r, Pass pass, double now);

} // namespace pool_client::hud
