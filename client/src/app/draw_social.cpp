// Drawing of the halls, shop, cup bracket, friends and replays screens.
#include "client/src/app/bracket_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/social/bracket_screen.h"
#include "client/src/social/friends_screen.h"
#include "client/src/social/halls_screen.h"
#include "client/src/social/shop_page.h"
#include "client/src/social/tapes_screen.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pool_client {

// Draws whichever of the social screens is open and returns what the player asked for there. The
// branches are tried in turn and each returns by itself, so one screen is drawn per call. An empty
// Act means the screen was drawn and nothing was chosen, while nullopt means nothing was drawn
// here and the caller must deal with the screen. The deletion notice comes first and takes the
// place of the hall or shop. A hall, friends or replays screen whose view is not yet made falls
// through to the nullopt at the end.
std::optional<screens::Act> Client::draw_social(const DrawCtx& d) {
    screens::Act out;
    if (screen.is<Screen::Hall>() || screen.is<Screen::Shop>())
        if (auto a = deletion_notice(d)) return a;
    if (auto* s = screen.get<Screen::Hall>(); s && s->view) {
        halls_screen::HallData data;
        data.run = {run.fee, run.table, run.won, std::nullopt};
        // The stored phase is a plain number: 0 to 4 become the enum, and a larger one leaves the
        // nullopt set above, so no cast makes a phase outside that range.
        if (run.phase <= 4) data.run.phase = static_cast<pool_core::proto::RunPhase>(run.phase);
        data.lobby = &d.lobby;
        if (const Profile* p = acct.profile()) data.banned_until = p->banned_until;
        data.mini = main_font ? tables::mini : nullptr;
        // Tells "no answer yet" from "none left", since both give asphalt_left the value 0.
        data.answered = street_left.has_value();
        data.asphalt_left = street_left.value_or(0);
        data.kids_locked = settings.kids.engaged();
        halls_screen::hall_screen(out, d.font, d.layout, *s->view, data, d.in);
        return out;
    }
    // A search at a cup table shows the cup it waits for.
    if (screen.is<Screen::Wait>()) {
        const std::optional<bracket::View> v = bracket::on_wait(*this, d.now);
        if (!v) return std::nullopt;
        bracket::screen(out, d.font, d.layout, *v, d.in);
        return out;
    }
    if (screen.is<Screen::Bracket>()) {
        const bracket::Shown shown = bracket::shown(*this, d.now);
        if (std::holds_alternative<bracket::Closes>(shown))
            return screens::Act{screens::Act::Back{}};
        if (const auto* v = std::get_if<bracket::View>(&shown)) {
            bracket::screen(out, d.font, d.layout, *v, d.in);
            return out;
        }
        // Watching: the table only shows, it takes no input.
        const play::Play& p = *std::get<bracket::WatchedTable>(shown).play;
        if (art && table_meshes && main_font) {
            const auto l = view::Layout::build(
                d.layout.w, d.layout.h, {true, float(p.radius()), int(play::object_balls(p.game))});
            // The meshes are shared with the other table screens, so this game's pockets are set
            // before drawing; otherwise those of another table could remain.
            table_meshes->set_pockets(p.game.rules.pockets);
            view::draw_play(*main_font, *art, table_meshes->meshes, l, p, d.now);
        }
        bracket::watch_hud(out, d.font, d.layout, p, d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Shop>()) {
        // The shop works on this copy of category and page, and both are written back after the
        // call so that its changes last to the next frame.
        shop_screen::ShopView v{s->category, s->page};
        const Profile* p = acct.profile();
        const shop_screen::Wallet w =
            shop_screen::wallet_of(d.lobby.acct, p ? static_cast<std::uint64_t>(p->owned) : 0,
                                   p ? p->gear : pool_core::shop::Gear{});
        shop_screen::shop_screen(out, d.font, d.layout, v, d.lobby, w, art ? &*art : nullptr, d.in);
        s->category = static_cast<std::uint8_t>(v.cat);
        // The page is kept in a byte: page 300 is stored as 255, where a bare cast would wrap it
        // to 44.
        s->page = static_cast<std::uint8_t>(std::min<std::uint32_t>(v.page, 255));
        return out;
    }
    if (auto* s = screen.get<Screen::Friends>(); s && s->view) {
        friends::Ctx ctx;
        ctx.signed_in = acct.signed_in();
        ctx.coins = d.lobby.coins;
        ctx.state = &friends;
        if (const Profile* p = acct.profile()) ctx.own_code = p->code;
        ctx.now = d.now;
        ctx.wheel = d.wheel;
        ctx.lobby = &d.lobby;
        // No act becomes an empty one, because nullopt from here would say that the friends screen
        // was not drawn.
        return friends::screen(d.font, d.layout, *s->view, ctx, d.in).value_or(screens::Act{});
    }
    if (auto* s = screen.get<Screen::Replays>(); s && s->view) {
        tapes::screen(out, d.font, d.layout, *s->view, d.now, acct.signed_in(), d.wheel, d.in);
        return out;
    }
    return std::nullopt;
}

} // namespace pool_client
