// Drawing of the profile, photo, deletion, settings, PIN pad, language and About screens.
#include "client/src/app/lib.h"
#include "client/src/kit/web.h"
#include "client/src/lobby/about.h"
#include "client/src/lobby/deletion.h"
#include "client/src/lobby/language.h"
#include "client/src/lobby/profile.h"
#include "client/src/lobby/settings_screen.h"
#include "platform/src/window.h"

#include <algorithm>

namespace pool_client {

// The current screen's type picks the branch, and the screen function called there fills `out`
// with what the player asked for. An empty act still claims the frame; only nullopt lets
// Client::draw go on to the next family.
std::optional<screens::Act> Client::draw_account(const DrawCtx& d) {
    screens::Act out;
    const auto keys = pool_platform::input::strokes();
    if (auto* s = screen.get<Screen::Profile>()) {
        screens::profile_screen(out, d.font, d.layout, s->edit, d.wheel, d.now, d.in, keys,
                                web::game_site());
    } else if (auto* s = screen.get<Screen::Photo>()) {
        // Without an edit nothing is drawn, but the empty act keeps the hub from being drawn in
        // its place.
        if (!s->edit) return out;
        const Profile* p = acct.signed_in() ? acct.profile() : nullptr;
        photo_screen::photo_screen(out, d.font, d.layout, *s->edit, p ? p->avatar : "",
                                   p ? p->nick : cli.player_name(), d.wheel, d.now, d.in);
    } else if (auto* s = screen.get<Screen::Delete>()) {
        // The profile is dereferenced below, so a player no longer signed in is sent back first.
        if (!acct.signed_in()) return screens::Act{screens::Act::Back{}};
        screens::Who who = d.lobby.acct;
        // lobby_view fills no losses, so they are added to a copy here.
        who.losses = acct.profile()->losses;
        screens::delete_screen(out, d.font, d.layout, who, s->sent, d.lobby.clock, d.now, d.in);
    } else if (auto* s = screen.get<Screen::Deleted>()) {
        screens::deleted_screen(out, d.font, d.layout, s->at, d.now, d.in);
    } else if (auto* s = screen.get<Screen::Settings>()) {
        // 0 is signed in with friends.open off, 1 is signed in with it on, 2 is signed out.
        const std::uint8_t open = acct.signed_in() ? (friends.open ? 1 : 0) : 2;
        std::uint8_t analytics = 0;
        // The kids check comes first and overrides a stored consent. A yes counts as 1 while
        // decided_lately holds; after that it falls back to 0.
        if (kids_engaged())
            analytics = 2;
        else if (stats.consent && stats.consent->yes && stats.decided_lately(d.lobby.clock))
            analytics = 1;
        screens::settings_screen(out, d.font, d.layout, s->view, d.now, 0, open, analytics, d.in);
    } else if (auto* s = screen.get<Screen::Pin>()) {
        return draw_pad(s->view, d);
    } else if (screen.is<Screen::Language>()) {
        screens::lang_screen(out, d.font, d.layout, d.now, d.in);
    } else if (screen.is<Screen::About>()) {
        about::screen(out, d.font, d.layout, d.now, d.in);
    } else {
        return std::nullopt;
    }
    return out;
}

screens::Act Client::draw_pad(pin::PinView& pad, const DrawCtx& d) {
    screens::Act out;
    // The pause end is compared with the wall clock, not the frame time in d.now. With until 60 s
    // ahead, left is 60; 5000 s ahead gives 900; a time already past gives 0.
    const double wall = d.lobby.clock;
    const double until = settings.kids.until;
    // A pause never reaches further than 15 minutes, whatever the file says.
    const double left = until > wall ? std::min(until, wall + 900) - wall : 0;
    pin::pin_screen(out, d.font, d.layout, pad, left, d.now, d.in, pool_platform::input::strokes());
    return out;
}

} // namespace pool_client
