#pragma once
// The wait screen between a request to play and the match: connecting,
// returning to a seat, a private game's code, or the queue of a table.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"

#include <cstdint>
#include <string>
#include <variant>

namespace pool_client::screens {

struct WaitView {
    struct Connecting {};
    struct Returning {};
    struct Code {
        std::string code;
    };
    struct Queued {
        std::uint8_t table = 0;
    };
    std::variant<Connecting, Returning, Code, Queued> state;
};

// The queued table's caption: name and pot, cup and prize, or the hall's name.
std::string wait_caption(std::uint8_t table);
// The code with one space between its characters.
std::string spaced_code(std::string_view code);

void wait_screen(Act& out, const ui::Font& font, const Layout& layout, const WaitView& view,
                 double now, const ui::Input& in);

} // namespace pool_client::screens
