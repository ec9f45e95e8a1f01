#pragma once
// States of the lobby screens the controller keeps. The lobby context and the
// header bar every lobby screen draws with live in the kit.
#include "client/src/kit/act.h"
#include "client/src/kit/header.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/settings.h"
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

namespace pool_client::screens {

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

} // namespace pool_client::screens
