#pragma once
// Drawn gear: the vector cues, ball trails and pot bursts.
#include <cstdint>

#include "platform/src/types.h"

namespace pool_client::gear {

// Cue `kind` with its tip at (x, y), pointing from the tip to the butt along
// (dx, dy); L pixels per centimetre along the cue and L * W across it.
// Picture cues draw the Classic look until their pictures exist.
void cue_thick(float x, float y, float dx, float dy, float L, float W, std::uint8_t kind,
               float alpha, double t);

// One particle of a ball trail; age from 0 to 1.
void trail_dot(std::uint8_t kind, float x, float y, float r, float age, float seed);
// A pot effect over a pocket; age from 0 to 1.
void burst(std::uint8_t kind, float x, float y, float r, float age,
           const pool_platform::Color& colour, std::uint32_t seed);

} // namespace pool_client::gear
