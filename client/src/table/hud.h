#pragma once
// Geometry of a match's top bar, and its coin-and-text middle line. The HUD's
// drawing lives with the player panels.
#include <array>
#include <string_view>

#include "client/src/table/view.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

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

} // namespace pool_client::hud
