#pragma once
// The party screen's pages: the list of groups, the group page, the history,
// the result card of a game, and the sheets over them (name entry, player
// sheet, confirmation). Immediate mode: each call draws one frame and writes at
// most one request.
#include "client/src/kit/act.h"
#include "client/src/kit/ui.h"
#include "client/src/offline/party_screen.h"

#include <string_view>

namespace pool_client::party {

// What one frame of the party screen reads (lobby unit `u`).
struct Frame {
    float w = 0, h = 0, u = 0;
    double now = 0;
    float wheel = 0; // notches, positive towards the first row
    ui::Input in;
};

void screen(screens::Act& out, const ui::Font& font, const Frame& f, PartyView& v);
// The title bar; true when Back (or Escape, when allowed) was chosen.
bool top_bar(const ui::Font& font, float w, float u, std::string_view title, bool escape,
             const ui::Input& in);
void crew(screens::Act& out, const ui::Font& font, const Frame& f, PartyView& v, bool live);
void result(screens::Act& out, const ui::Font& font, const Frame& f, PartyView& v);

// The preview fixture: made-up groups on an in-memory view, for screenshots.
PartyView sample(std::string_view scene, double now);

} // namespace pool_client::party
