#pragma once
// The halls page layout, apart from drawing: icon squares, Back, the play
// group, fee row, prize line, title, run banner and the card grid.
#include <array>
#include <cstddef>
#include <vector>

namespace pool_client::halls_screen {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

struct HallIn {
    float W = 0, H = 0, u = 0;
    std::size_t n = 1;  // cards
    bool kids = false;  // the kids hall: Create and Join beside Play
    float create_w = 0; // measured side button widths at 1.15u
    float join_w = 0;
    bool fees = false;   // the fee row shows
    bool banner = false; // a run is in play or ready
};

struct HallGeom {
    std::array<Box, 3> squares; // language, sound, settings
    Box back, play, create, join, prize, title, banner, area;
    std::array<Box, 5> fees;
    std::size_t columns = 1;
    std::vector<Box> cards;
};

HallGeom hall_geom(const HallIn& in);

} // namespace pool_client::halls_screen
