#pragma once
// The result card over the decided match: verdict, winner's portrait, coins,
// aura and rating, head-to-head, wallet, and the buttons that lead on. Every
// animation is a function of the two times in the view. Escape does nothing.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/rematch.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pool_client::screens {

struct Portrait {
    std::string_view avatar;
    std::string_view name;
    std::string_view flag;
    std::uint8_t frame = 0;
};

struct Aura {
    std::int64_t change = 0;
    std::optional<std::int64_t> total;
};

struct ResultView {
    std::optional<std::int64_t> coins;
    std::optional<double> wallet;
    std::optional<Aura> aura;
    RematchView rematch;
    std::string_view title;
    std::string_view line;
    std::string_view again_label;
    std::optional<Portrait> portrait;
    double since = 0;
    double now = 0;
    bool rated = false;
    std::int32_t rating = 0;
    std::int32_t rating_change = 0;
    std::uint32_t h2h_wins = 0;
    std::uint32_t h2h_losses = 0;
    std::uint8_t rival_note = 2; // 0 rated pair, 1 rating unchanged for the pair, 2 no record
    bool won = false;
    bool counting = false;
    bool show_wallet = false;
    bool wallet_moving = false;
    bool friends_match = false;
    bool replay = false;
    bool sign_in_note = false;
    std::uint8_t again = 0;      // 0 disabled, 1 enabled, 2 replaced by the rematch controls
    std::uint8_t cup = 0;        // 0 none, 1 only Bracket and Menu, 2 Bracket in the second row
    std::uint8_t add_friend = 0; // 0 none, 1 "Add friend", 2 "Request sent"
    std::uint8_t again_table = 0;
};

struct ResultGeom {
    ui::Rect card;
    ui::Rect wallet;
    ui::Vec2 coins_at;
    float buttons_dy = 0;
};

// What the controller knows of a decided match, in its own terms.
struct ResultRecord {
    struct Rival {
        std::uint32_t wins = 0;
        std::uint32_t losses = 0;
        bool unrated = false;
    };
    std::optional<std::int64_t> coins;
    std::optional<double> balance;
    std::optional<Aura> aura;
    std::uint8_t rematch_kind = 0; // 0 none, 1 offer, 2 waiting, 3 the rival asks, 4 unavailable
    std::uint8_t rematch_table = 0;
    bool rematch_usable = false;
    bool rematch_left = false;
    bool rematch_right = false;
    std::int64_t rematch_stake = 0;
    std::string_view title;
    std::string_view subtitle;
    std::string_view label;
    std::optional<Portrait> winner;
    double since = 0;
    double now = 0;
    bool rating_shown = false;
    std::uint32_t rating = 0;
    std::int32_t rating_change = 0;
    std::optional<Rival> rival;
    bool won = false;
    bool awaiting_coins = false;
    bool coin_game = false;
    bool coins_animating = false;
    bool friendly = false;
    bool replay = false;
    bool sign_in_hint = false;
    std::uint8_t main_state = 0; // 1 usable, 0 shown but not usable, 2 no main button
    std::uint8_t cup_stage = 0;  // 0 none or bout open, 1 the run goes on, 2 the run is over
    std::uint8_t friend_button = 0;
    std::uint8_t quick_table = 0;
};

// The one mapping from the controller's record to the card's view.
ResultView result_view(const ResultRecord& r);

// The full card's places, without the drop. The controller asks for them once
// something is settled, and such a card is never the compact one.
ResultGeom result_geom(const Layout& layout, bool tall, bool portrait, bool rated_line);

// The middle height of a note `h` tall shown while the card is up: above the
// card where it fits, else over its title; never over the coins line, the
// rating and head-to-head lines or the wallet.
float result_note_y(const Layout& layout, const ResultView& view, float h);

void result(Act& out, const ui::Font& font, const Layout& layout, const ResultView& view,
            const ui::Input& in);

// The rating's change as the card's other changes read: text::signed_figure.
std::string signed_change(std::int64_t change);

} // namespace pool_client::screens
