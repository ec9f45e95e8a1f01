#pragma once
// Drawn gear: the vector and picture cues, ball trails, pot effects and
// avatar frames.
#include <array>
#include <cstdint>

#include "platform/src/types.h"

namespace pool_client::gear {

// Cue `kind` with its tip at (x, y), pointing from the tip to the butt along
// (dx, dy); L pixels per centimetre along the cue and L * W across it.
// Picture cues (6 to 15) draw the Classic look when their picture is missing.
void cue_thick(float x, float y, float dx, float dy, float L, float W, std::uint8_t kind,
               float alpha, double t);

// One mark of a ball trail for a ball of radius r; age from 0 to 1, phase p
// fixed for the mark's life (it seeds its variation and hue).
void trail_dot(std::uint8_t kind, float x, float y, float r, float age, float p);
// A pot effect for a ball of radius r and colour `colour`; age from 0 to 1.
void burst(std::uint8_t kind, float x, float y, float r, float age,
           const pool_platform::Color& colour, std::uint32_t seed);
// Avatar frame `kind` around a photo disc of centre (x, y) and radius r.
void frame(float x, float y, float r, std::uint8_t kind, float alpha);

// The particle hash: a number from 0 to 1 for the base h and the index n.
float rnd(std::uint32_t h, std::uint32_t n);
// The hash base of a trail mark's phase.
std::uint32_t phase_base(float p);
// The pure colour (r, g, b) of the six-sector hue of phase p, whole turns wrapped.
std::array<float, 3> pure_hue(float p);

} // namespace pool_client::gear
