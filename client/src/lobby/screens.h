#pragma once
// States of the lobby screens the controller keeps, the lobby context every
// lobby screen reads, the header bar, and the cards of the top layer. Every
// function draws at once and writes at most one request.
#include "client/src/app/act.h"
#include "client/src/app/settings.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "core/src/proto_lobby.h"
#include "core/src/proto_out.h"
#include "core/src/proto_text.h"
#include "core/src/rings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::tables {
struct Table;
}

namespace pool_client::screens {

struct HallView {
    std::size_t row = 0;
    std::size_t fee = 0;
    std::uint8_t kind = 0; // 0 cups, 1 kids, 2 street
};

struct CodeView {
    std::string typed;
    std::uint8_t kind = 0; // 0 normal, 1 kids
};

// A leaderboard as the leaders screen and the rewards tab hold it.
struct Leaders {
    std::optional<pool_core::proto::Board> board;
    pool_core::proto::Scope scope;
    double asked = -std::numeric_limits<double>::infinity();
    bool refused = false;
    std::optional<std::pair<float, float>> drag; // pointer y and scroll at the press
    float scroll = 0;
};

struct ProfileEdit {
    std::string nick;
    std::string search;
    std::vector<std::uint16_t> matches; // country numbers in display order
    std::string avatar;
    std::string nick_was;
    std::string flag_was;
    std::string code;
    std::optional<std::pair<std::string, std::uint8_t>> matched_for; // search, language
    float press_y = 0;
    float press_scroll = 0;
    std::uint8_t drag = 2; // 0 pressed, 1 dragging, 2 idle
    float scroll = 0;
    std::string flag;
    std::uint8_t focus = 2; // 0 nickname, 1 search, 2 none
    bool latin = true;
    bool shift = false;
    bool saving = false;
    bool signed_in = false;
    bool confirm_out = false;
    bool qr_open = false;
    bool pgs = false; // the account can add the browser sign-in

    static ProfileEdit create(std::string nick, std::string flag) {
        ProfileEdit e;
        e.nick_was = nick;
        // A code the country list does not know shows, and saves, as no flag.
        e.flag = std::string(pool_core::proto::flag_of(flag).value_or(""));
        e.flag_was = e.flag;
        e.nick = std::move(nick);
        e.latin = text::column() != 0; // Russian players start on Cyrillic keys
        return e;
    }

    // Adds a character to the focused field when its rules allow it.
    bool type_char(char32_t c);
    // Removes the last character of the focused field.
    void backspace();
    // The trimmed nickname is valid and something changed.
    bool can_save() const;
    // Rebuilds `matches` when the search or the language changed.
    void match(std::uint8_t lang);
};

// Lower case with accents, ё and the Arabic alef forms folded, for search.
std::string fold(std::string_view text);
// The query starts the name or a word of it (after a space, "(" or "-").
bool starts_word(std::string_view name, std::string_view query);

struct SettingsView {
    settings::Settings copy;
    std::array<bool, 2> dragging{}; // fine aim, smoothness

    bool dragged() const { return dragging[0] || dragging[1]; }
};

// --- The lobby context --------------------------------------------------------

// What the lobby screens read of the account; the controller fills it from
// its own account record each frame, so screens never see the controller.
struct Who {
    enum class State : std::uint8_t { Unknown, Anonymous, SignedIn };
    State state = State::Unknown;
    bool login = false; // anonymous: the server offers sign-in
    std::string_view nick;
    std::string_view flag;
    std::string_view avatar;
    std::int64_t coins = 0; // the balance itself, not the eased one
    std::int64_t aura = 0;
    std::uint64_t xp = 0;
    std::int32_t rating = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    pool_core::rings::Rings rings;

    bool signed_in() const { return state == State::SignedIn; }
    bool anonymous() const { return state == State::Anonymous; }
};

struct LobbyView {
    double coins = 0; // the balance as displayed, eased after a change
    std::uint8_t table = 0;
    double now = 0;   // screen time, seconds
    double clock = 0; // wall clock, Unix seconds with fraction
    Who acct;
    std::uint8_t sound_icon = 2; // 1 on, 0 off, 2 no sound square
    bool counting = false;
    bool signing_in = false;
    // The small table of a look; absent where no table can be drawn.
    const tables::Table* (*minis)(std::uint8_t look) = nullptr;
};

// Arabic mirrors the lobby's x positions and swaps left and right alignment.
struct Mirror {
    float W = 0;
    bool on = false;
    static Mirror of(float width) { return {width, ui::arabic()}; }
    float x(float v) const { return on ? W - v : v; }
    ui::Rect r(ui::Rect a) const {
        if (on) a.x = W - a.x - a.w;
        return a;
    }
    std::uint8_t left() const { return on ? 2 : 0; }
    std::uint8_t right() const { return on ? 0 : 2; }
};

// The notice card with its first button on the reading side: in Arabic the
// buttons trade places, and the clicks are reported as the caller named them.
NoticeClicks notice_read(const ui::Font& font, const Layout& layout,
                         const std::optional<NoticePerson>& person,
                         const std::array<NoticeLine, 6>& lines, std::size_t n,
                         const NoticeButton& first, const NoticeButton& second,
                         const ui::Input& in);

// The width of a logical-order line at a size.
float text_width(bool heading, const ui::Font& font, std::string_view text, float size);

// The header's bar height for a window.
float header_height(float w, float h, float u);
// The lobby header bar: logo, coins, player, rating and level chips. Writes
// its request into `out` only when one of its elements is tapped.
void header(const ui::Font& font, const Layout& layout, const LobbyView& lobby, const ui::Input& in,
            Act& out);

} // namespace pool_client::screens
