#pragma once
// The halls page layout, apart from drawing: icon squares, Back, the play
// group, fee row, prize line, title, run banner and the card grid.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/src/types.h"

namespace pool_client::halls_screen {

using Box = pool_platform::Rect;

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

#include "client/src/kit/act.h"
#include "client/src/kit/header.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "core/src/proto_lobby.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pool_client::tables {
struct Table;
}

namespace pool_client::screens {

// The halls page the controller keeps open: the chosen card, fee and hall.
struct HallView {
    std::size_t row = 0;
    std::size_t fee = 0;
    std::uint8_t kind = 0; // 0 cups, 1 kids, 2 street
};

} // namespace pool_client::screens

namespace pool_client::halls_screen {

// The player's cup run as the page reads it; no phase = no run known.
struct Run {
    std::int64_t fee = 0;
    std::uint8_t table = 0;
    std::uint8_t won = 0;
    std::optional<pool_core::proto::RunPhase> phase;
    bool going() const {
        return phase == pool_core::proto::RunPhase::Play ||
               phase == pool_core::proto::RunPhase::Ready;
    }
};

// What the controller hands the page each frame.
struct HallData {
    Run run;
    const screens::LobbyView* lobby = nullptr;
    std::optional<std::int64_t> banned_until; // signed in: the coin-games lock end
    // The small table of a look, none when the look has none.
    const tables::Table* (*mini)(std::uint8_t look) = nullptr;
    bool answered = false; // a "halls" answer came since the street hall opened
    std::uint8_t asphalt_left = 0;
    bool kids_locked = false;
};

// Cards of a hall: 6 cups, 2 kids cards (1 for an anonymous player who cannot
// sign in), 1 street card.
std::size_t card_count(std::uint8_t hall, const screens::Who& who);
// The rule line of a hall's card, in every language.
const text::Row& card_rule(std::uint8_t hall, std::size_t card, const screens::Who& who);
// The table the page plays.
std::uint8_t table_of(const screens::HallView& v);
// Entry fees by index.
std::int64_t fee_of(std::size_t index);

// The main button's form.
enum class Main : std::uint8_t {
    Connecting, // disabled gold "Connecting…"
    SignIn,     // green, Act::SignIn
    Locked,     // disabled dark
    Need,       // disabled gold "Need {}"
    Next,       // "Next bout"
    Finish,     // disabled gold "Finish the tournament you started first"
    NotBroke,   // disabled, street with 50 coins or more
    Cap,        // disabled, street prizes used up
    Play,       // the play button
};
Main main_button(const screens::HallView& v, const HallData& d, double wall_clock);

// One frame of the page; its request goes to `out`.
void hall_screen(screens::Act& out, const ui::Font& font, const screens::Layout& l,
                 screens::HallView& v, const HallData& d, const ui::Input& in);

} // namespace pool_client::halls_screen
