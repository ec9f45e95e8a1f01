/*
 * Fills the client with sample state for the pages named in its start-up options and books a
 * snapshot to go with it. The sample account goes in before the page blocks run, and the theater
 * block reads its nick back from there. Each block then writes its own data and screen straight
 * into the shared client.
 */
#include "client/src/social/previews.h"

#include "client/src/app/lib.h"
#include "client/src/social/bracket_screen.h"
#include "client/src/social/friends_screen.h"
#include "client/src/social/shop_page.h"
#include "client/src/social/tapes_screen.h"

#include <string>

namespace pool_client::social {

namespace shop = pool_core::shop;

namespace {

// The sample account; with `gear` it wears the sample items.
void sample_account(Client& c, std::int64_t coins, bool gear) {
    Profile p;
    p.nick = c.cli.name.empty() ? std::string(text::player()) : c.cli.name;
    p.flag = "kz";
    p.code = "K7Q2MX";
    p.coins = coins;
    p.rating = 1583;
    p.wins = 42;
    p.losses = 31;
    p.rated = 73;
    p.xp = 2400;
    if (gear) {
        // It owns exactly what everybody owns (the price-0 items count by
        // their price); the worn sample items show as worn all the same.
        p.gear = c.cli.sample_gear;
        p.owned = static_cast<std::int64_t>(shop::free_mask());
    }
    c.acct.state = std::move(p);
}

} // namespace

void previews(Client& c, double now) {
    const Cli& o = c.cli;
    const std::int64_t coins = o.sample_coins.value_or(1250);
    // Sample coins alone are enough to get an account, except with the bracket option, whose block
    // makes its own account without gear.
    if (o.hall_screen || o.shop_screen || o.sample_friends || o.sample_tapes ||
        (o.sample_coins && !o.bracket_screen))
        sample_account(c, coins, true);
    // The halls page preview is the halls module's own.
    if (!o.hall_screen && o.shop_screen) {
        const shop_screen::ShopView v = shop_screen::parse_option(*o.shop_screen);
        // The page is capped before it is narrowed to a byte: 300 becomes 255, where a bare cast
        // would wrap it to 44.
        c.screen = Screen::Shop{static_cast<std::uint8_t>(v.cat),
                                static_cast<std::uint8_t>(std::min<std::uint32_t>(v.page, 255))};
        c.snaps.at(now + 1.2, "shop-" + std::to_string(v.cat) + "-" + std::to_string(v.page));
    }
    if (o.bracket_screen) {
        const std::string& v = *o.bracket_screen;
        sample_account(c, coins, false);
        c.cup = bracket::sample(v, 31, 500);
        c.cup_at = now - 10;
        if (v == "gather") {
            // The gathering cup shows on the wait screen of its search.
            c.search_table = 31;
            c.screen = Screen::Wait{Screen::Wait::Queued, {}, 31};
        } else {
            auto b = std::make_unique<bracket::Bracket>();
            b->opened = now;
            c.screen = Screen::Bracket{std::move(b)};
        }
        c.snaps.at(now + 1.2, "bracket-" + v);
    }
    if (o.sample_friends && !c.match()) {
        auto [f, view] = friends::sample(*o.sample_friends, now);
        // The sample replaces the whole friends state, so the pending invite is saved first and
        // put back after the move.
        const std::optional<std::string> invite = c.friends.invite;
        c.friends = std::move(f);
        c.friends.invite = invite;
        // The "menu" sample changes only the friends data and leaves the current screen open.
        if (*o.sample_friends != "menu")
            c.screen = Screen::Friends{std::make_unique<friends::FriendsView>(std::move(view))};
        c.snaps.at(now + 1.4, "friends-" + *o.sample_friends);
    }
    if (o.sample_tapes && *o.sample_tapes != "result") {
        const std::string& v = *o.sample_tapes;
        auto view = std::make_unique<tapes::ReplaysView>();
        // An empty list differs from no list: "empty" sets rows to zero entries, while "theater"
        // leaves rows unset.
        if (v == "empty") view->rows.emplace();
        if (v != "empty" && v != "theater") view->rows = tapes::sample_rows();
        c.screen = Screen::Replays{std::move(view)};
        if (v == "theater") {
            const Profile* p = c.acct.profile();
            auto th = tapes::Theater::create(tapes::sample_tape(6),
                                             {p ? p->nick : std::string(text::player()), "Marta_K"},
                                             {"kz", "it"}, now);
            // Creating the theater can fail; the replay page then stays open without one.
            if (th) c.theater = std::make_unique<tapes::Theater>(std::move(*th));
        }
        c.snaps.at(now + 2.5, "tapes-" + v);
    }
}

} // namespace pool_client::social
