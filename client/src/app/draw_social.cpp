// Drawing of the halls, shop, cup bracket, friends and replays screens.
#include "client/src/app/lib.h"
#include "client/src/social/halls_screen.h"
#include "client/src/social/shop_page.h"
#include "client/src/social/tapes_screen.h"
#include "client/src/table/tables.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pool_client {

namespace {

// The halls' small tables, built on first sight of their look.
const tables::Table* mini(std::uint8_t look) {
    static thread_local std::array<std::optional<tables::Table>, 40> built;
    if (look >= built.size()) return nullptr;
    if (!built[look]) built[look] = tables::Table::create(look);
    return &*built[look];
}

} // namespace

std::optional<screens::Act> Client::draw_social(const DrawCtx& d) {
    screens::Act out;
    if (auto* s = screen.get<Screen::Hall>(); s && s->view) {
        halls_screen::HallData data;
        data.run = {run.fee, run.table, run.won, std::nullopt};
        if (run.phase <= 4) data.run.phase = static_cast<pool_core::proto::RunPhase>(run.phase);
        data.lobby = &d.lobby;
        if (const Profile* p = acct.profile()) data.banned_until = p->banned_until;
        data.mini = main_font ? mini : nullptr;
        data.answered = street_left.has_value();
        data.asphalt_left = street_left.value_or(0);
        data.kids_locked = settings.kids.engaged();
        halls_screen::hall_screen(out, d.font, d.layout, *s->view, data, d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Shop>()) {
        shop_screen::ShopView v{s->category, s->page};
        const Profile* p = acct.profile();
        const shop_screen::Wallet w =
            shop_screen::wallet_of(d.lobby.acct, p ? static_cast<std::uint64_t>(p->owned) : 0,
                                   p ? p->gear : pool_core::shop::Gear{});
        shop_screen::shop_screen(out, d.font, d.layout, v, d.lobby, w, art ? &*art : nullptr, d.in);
        s->category = static_cast<std::uint8_t>(v.cat);
        s->page = static_cast<std::uint8_t>(std::min<std::uint32_t>(v.page, 255));
        return out;
    }
    if (auto* s = screen.get<Screen::Replays>(); s && s->view) {
        tapes::screen(out, d.font, d.layout, *s->view, d.now, acct.signed_in(), d.wheel, d.in);
        return out;
    }
    return std::nullopt;
}

} // namespace pool_client
