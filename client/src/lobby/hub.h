#pragma once
// The hub: the main menu's carousel of sections, the icon squares and the
// analytics consent banner; and the rewards screen's preview data.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/board.h"
#include "client/src/lobby/screens.h"
#include "core/src/proto_lobby.h"
#include "core/src/rewards.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::hub {

enum class Section : std::uint8_t {
    Duel,
    Tours,
    Asphalt,
    Kids,
    Practice,
    Party,
    Shop,
    Rewards,
    Friends,
    Replays,
    Sky,
};
inline constexpr std::size_t SECTIONS = 11;

// The sections shown for an account, in carousel order (4 to 11 of them).
struct SectionList {
    std::array<Section, SECTIONS> at{};
    std::size_t count = 0;
    std::span<const Section> view() const { return {at.data(), count}; }
};
SectionList sections(const screens::Who& who);

// The carousel, kept by the controller across frames and screens.
struct HubState {
    std::size_t index = 0;
    std::optional<std::pair<float, float>> drag; // pointer x and pos at the press
    float pos = 0;                               // in tile slots; fractional while moving
    bool moved = false;
};

// The My Sky tile: whether its reward can be claimed, lit stars, constellation.
struct Sky {
    bool claim = false;
    std::uint32_t lit = 0;
    std::uint32_t sky = 0;
    friend bool operator==(const Sky&, const Sky&) = default;
};
Sky sky_of(const screens::Who& who, const std::optional<pool_core::rewards::Board>& board);

// Visible list positions around `pos`, farthest first, the nearest last.
struct Visible {
    std::array<std::size_t, 6> at{};
    std::size_t count = 0;
};
Visible visible(std::size_t count, float pos);

// The player's cup run as the hub reads it.
struct Run {
    std::int64_t fee = 0;
    std::uint8_t won = 0;
    pool_core::proto::RunPhase phase = pool_core::proto::RunPhase::Play;
};

// What the hub reads of the frame besides the pointer.
struct Keys {
    std::vector<int> arrows; // each arrow pressed this frame, in order: -1 Left, +1 Right
    double dt = 0;           // the drawing layer's frame time, seconds
};

// The hub's entrance animation tag in ui::SHOWN: "HUB1".
inline constexpr std::uint32_t SHOWN_TAG = 0x48554231;

// One frame of the hub. `wheel` is the frame's wheel movement in notches,
// positive away from the user. The frame's request goes to `out`.
void hub(screens::Act& out, const ui::Font& font, const screens::Layout& layout,
         const screens::LobbyView& lobby, const std::optional<pool_core::rewards::Board>& board,
         const std::optional<Run>& run, std::size_t friend_asks, bool banner, HubState& state,
         float wheel, const ui::Input& in, const Keys& keys);

// --- Rewards screen -----------------------------------------------------------

struct RewardsView {
    std::uint8_t tab = 0; // 0 bonus, 1 quests, 2 achievements, 3 rings, 4 leaderboard
    screens::Leaders board;
    std::optional<std::pair<float, float>> drag; // pointer y and scroll at the press
    float scroll = 0;                            // of the achievements list
};

// What the rewards screen reads each frame.
struct RewardsInput {
    const std::optional<pool_core::rewards::Board>& board;
    double coins = 0;
    double now = 0;
    const screens::Who& who;
    std::span<const std::uint16_t> ring_pts; // 1000 = full, one per ring
    std::optional<screens::BoardWho> leader; // signed in: the leaderboard's reading
    bool claiming = false;
    bool failed = false;
    bool coins_moving = false;
};

// One reward row.
struct Row {
    std::optional<std::string> note;
    std::string title;
    std::int64_t coins = 0;
    std::int64_t have = 0;
    std::int64_t need = 0;
    float frac = 0;
    std::uint8_t icon = 255;
    std::uint8_t state = 0; // 0 in progress, 1 ready, 2 claimed
};

// A reward row; true on the frame its Claim button is clicked.
bool reward_row(const ui::Font& font, const ui::Rect& r, const Row& row, bool busy,
                const std::optional<ui::Rect>& zone, float unit, double now, const ui::Input& in);

// The achievements in listing order: ready, in progress, taken; by index in each.
std::array<std::uint8_t, 12> ach_order(const pool_core::rewards::Board& b);
// The days already done this week of a streak.
std::uint32_t days_done(const pool_core::rewards::Board& b);

void rewards_screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout,
                    RewardsView& view, const RewardsInput& input, float wheel, const ui::Input& in);

// Fixed screen state and rewards record for the preview of a named scene.
std::pair<RewardsView, pool_core::rewards::Board> sample(std::string_view scene);

} // namespace pool_client::hub
