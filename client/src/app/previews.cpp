/*
 * Fills the client with made-up state so that one screen can be looked at without a server. The
 * start-up options are read from c.cli, and each one given builds its sample, assigns c.screen and
 * asks c.snaps for a labelled snapshot a little later. The steps in apply run in a fixed order and
 * share one Client, so a later step can replace the screen of an earlier one or build on the
 * account and match it left. The sample account therefore has to be in place before the match and
 * replay steps, which read the profile.
 */
#include "client/src/app/previews.h"

#include "client/src/app/halls_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/app/offline.h"
#include "client/src/kit/diag.h"
#include "client/src/lobby/hub.h"
#include "client/src/lobby/pin.h"
#include "client/src/lobby/profile.h"
#include "client/src/social/bracket_screen.h"
#include "client/src/social/friends_screen.h"
#include "client/src/social/shop_page.h"
#include "client/src/social/tapes.h"
#include "client/src/social/tapes_screen.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "core/src/ladder.h"
#include "core/src/sat.h"
#include "core/src/shop.h"
#include "platform/src/os.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace pool_client::previews {

namespace {

using A = screens::Act;
namespace shop = pool_core::shop;

constexpr std::string_view SAMPLE_CODE = "K7Q2MX";
constexpr std::string_view SAMPLE_FLAG = "kz";
constexpr std::string_view RIVAL_FLAG = "it";
// The sample replay: short enough to play through while a preview is looked at.
constexpr std::size_t TAPE_SHOTS = 6;

// Snapshot names join the two parts with a hyphen: "play" and "lost" give "play-lost".
std::string label(std::string_view head, std::string_view value) {
    std::string s(head);
    s += '-';
    s += value;
    return s;
}

// A host without a wall clock gives 0, so dates derived from it count from zero.
double wall(const Client& c) {
    return c.host.wall ? c.host.wall() : 0.0;
}

// Row 7: the match preview, its seats dressed and its extras set.
void play_row(Client& c, std::string_view scene, double now) {
    const Cli& o = c.cli;
    // The tour option wins over the table. Clamping comes before the narrowing cast: 300 becomes
    // 255, where a bare cast would wrap it to 44.
    const std::uint8_t id =
        static_cast<std::uint8_t>(std::min<std::uint64_t>(o.tour ? *o.tour : o.table, 255));
    std::optional<play::Play> got = play::sample(scene, id);
    // A scene the fixture does not know leaves the current screen as it was and schedules no
    // snapshot.
    if (!got) return;
    auto p = std::make_unique<play::Play>(std::move(*got));
    p->gear = {o.sample_gear, o.sample_gear};
    p->flags = {std::string(SAMPLE_FLAG), std::string(RIVAL_FLAG)};
    // The "result" tape belongs to the match, so it is attached here; the replay step in apply
    // skips that value.
    if (o.sample_tapes && *o.sample_tapes == "result") p->tape = tapes::sample_tape(TAPE_SHOTS);
    // Tours below 30 take their stake from the ladder, or 0 if it has none for this id. For other
    // ids the sample keeps its own stake and table.
    if (o.tour && *o.tour < 30) {
        p->stake = pool_core::ladder::stake_of(id).value_or(0);
        p->table = id;
    }
    // The values combine: "code_invited" sets both the invited state 2 and private_game, while
    // "code" sets private_game alone.
    if (o.sample_rematch) {
        const std::string_view r = *o.sample_rematch;
        if (r == "waiting") c.rematch_state = 1;
        if (r == "invited" || r == "code_invited") {
            c.rematch_state = 2;
            c.rematch_asked = o.tour ? id : p->table;
        }
        if (r == "code" || r == "code_invited") c.private_game = true;
        if (r == "gone") c.rematch_state = 3;
    }
    // The settlement is made up for finished scenes only. "won" adds 14 to the sample account's
    // 1583 and shows 1597, "lost" takes 12 and shows 1571, and "won_unrated" leaves 1583.
    if (o.sample_coins && (scene == "lost" || scene.starts_with("won"))) {
        Settlement s;
        s.rated = scene == "won_unrated" ? 0 : 1;
        s.rating_change = scene == "lost" ? -12 : (scene == "won_unrated" ? 0 : 14);
        s.coin_change = scene == "lost" ? -100 : 190;
        // The option's amount is the balance after the match; coin_change is not added to it.
        s.coins = *o.sample_coins;
        if (Profile* pr = c.acct.profile()) {
            s.rating = pr->rating + s.rating_change;
            pr->coins = s.coins;
        }
        c.settled = s;
    }
    // The owner's aim aid follows from the options themselves (`aim_aid`).
    if (c.table_meshes)
        c.table_meshes->set_look(static_cast<std::uint8_t>(o.table), o.sample_gear.cloth);
    // The match moves into the screen here, so everything set through p has to come before this
    // line.
    c.screen = Screen::Play{std::move(p)};
    c.snaps.at(now + 1.2, label("play", scene));
}

// Builds the card shown before a match over a freshly racked table. The names, seat and breaker
// are copied from the same sample match that goes on screen, so card and table agree.
void intro_row(Client& c, std::uint8_t id, double now) {
    std::optional<play::Play> got = play::sample("rack", id);
    if (!got) return;
    auto p = std::make_unique<play::Play>(std::move(*got));
    fx::Intro in;
    in.names = p->names;
    in.flags = {std::string(SAMPLE_FLAG), std::string(RIVAL_FLAG)};
    // Card and match carry the same two flags, since both are visible in turn.
    p->flags = in.flags;
    in.ratings = {1583, 1544};
    in.stake = pool_core::ladder::stake_of(id).value_or(0);
    p->table = id;
    p->stake = in.stake;
    // The prize is both players' stakes together: a stake of 500 gives 1000.
    in.prize = pool_core::sat::mul<std::int64_t>(2, in.stake);
    in.table = id;
    in.start = now;
    in.seat = p->seat;
    in.breaker = p->game.turn;
    c.intro = std::move(in);
    // The look follows the table's own theme; an id without one falls back to the table option.
    if (c.table_meshes)
        c.table_meshes->set_look(
            tables::theme_for(id, p->stake).value_or(static_cast<std::uint8_t>(c.cli.table)), 0);
    c.screen = Screen::Play{std::move(p)};
    c.snaps.at(now + 1.2, "intro-" + std::to_string(id));
}

} // namespace

// Replaces the whole account state, so nothing of an earlier profile survives. Callers that need
// other values, such as a deletion date, change the profile after this call.
void sample_account(Client& c, std::int64_t coins, bool gear) {
    Profile p;
    p.nick = c.cli.player_name();
    p.flag = SAMPLE_FLAG;
    p.code = SAMPLE_CODE;
    p.coins = coins;
    p.rating = 1583;
    // The figures agree with each other: 57 wins and 41 losses make the 98 rated games below.
    p.wins = 57;
    p.losses = 41;
    p.rated = 98;
    p.xp = 5200;
    p.aura = 340;
    // Bits 0, 1 and 3 are set, so the sample has a gap at bit 2.
    p.rings = 0b1011;
    p.ring_pts[0] = 1;
    if (gear) {
        p.gear = c.cli.sample_gear;
        // The sample's own free set (cue 1 and ball set 1 among it, whatever they
        // cost in the shop) and the six items it wears. Items without an
        // ownership bit (cues 6 to 15) cost nothing and count as owned anyway.
        std::uint64_t owned = shop::free_mask() | shop::bit(0, 1) | shop::bit(2, 1);
        const pool_core::shop::Gear& g = p.gear;
        // The position in this array is the shop category passed to shop::bit, from cue at 0 to
        // frame at 5. Reordering it would mark the wrong items as owned.
        const std::array<std::uint8_t, 6> worn{g.cue, g.cloth, g.balls, g.trail, g.pot, g.frame};
        for (std::size_t cat = 0; cat < worn.size(); ++cat) owned |= shop::bit(cat, worn[cat]);
        p.owned = static_cast<std::int64_t>(owned);
    }
    c.acct.state = std::move(p);
    // Start and end are the same balance, so the counter does not run from an earlier figure to
    // the sample one.
    c.coin_counter.tween = fx::Tween{static_cast<double>(coins), static_cast<double>(coins), 0, 0};
    c.coin_counter.active = false;
}

// Does nothing without its option. The sample gets both clocks: the wall time and the frame time
// that the snapshot is also scheduled by.
void pin(Client& c, double now) {
    if (!c.cli.pin_screen) return;
    c.screen = Screen::Pin{pin::sample(*c.cli.pin_screen, c.settings.kids, wall(c), now)};
    c.snaps.at(now + 1.2, label("pin", *c.cli.pin_screen));
}

// The options are not exclusive. With both delete_screen and rewards_screen given, the rewards
// screen is the one left showing, while both snapshots stay scheduled. Moving a step changes which
// screen wins and which state the following steps find.
void apply(Client& c, double now) {
    const Cli& o = c.cli;
    // Used by the shop and cup steps; the deletion and rewards steps keep a fixed 1250 whatever
    // the option says.
    const std::int64_t coins = o.sample_coins.value_or(1250);

    // 2: account deletion.
    if (o.delete_screen) {
        const std::string_view v = *o.delete_screen;
        sample_account(c, 1250, false);
        // 2592000 seconds are 30 days, counted from the current whole second.
        const std::int64_t at = static_cast<std::int64_t>(std::floor(wall(c))) + 2592000;
        if (v == "deleting") {
            c.acct.profile()->deleting = at;
            c.screen = Screen::Hub{};
        } else if (v == "confirm") {
            c.screen = Screen::Delete{};
        } else if (v == "deleted") {
            c.screen = Screen::Deleted{at};
        } else {
            // An unrecognised value still ends on the hub, with the sample account in place.
            c.screen = Screen::Hub{};
        }
        c.snaps.at(now + 1.2, label("delete", v));
    }

    // 3: rewards.
    if (o.rewards_screen) {
        sample_account(c, 1250, false);
        auto [view, board] = hub::sample(*o.rewards_screen);
        c.board = board;
        // The sample board counts as current, so a stale mark left from before does not ask for it
        // again.
        c.rewards_stale = false;
        c.screen = Screen::Rewards{std::make_unique<hub::RewardsView>(std::move(view))};
        c.snaps.at(now + 1.2, label("rewards", *o.rewards_screen));
    }

    // 4: the shop, hall and sky account, then one of its screens.
    if (o.hall_screen || o.shop_screen || o.sample_friends || o.sample_tapes ||
        (o.sample_coins && !o.bracket_screen)) {
        // This runs for all these options, even when none of the branches below opens a screen:
        // the match, friends and replay steps further down rely on the account. A bracket given
        // with sample_coins alone is left out because the cup step makes its own account.
        sample_account(c, coins, true);
        if (o.hall_screen) {
            halls::preview(c, *o.hall_screen, now);
        } else if (o.shop_screen) {
            const shop_screen::ShopView v = shop_screen::parse_option(*o.shop_screen);
            // The page is clamped to 255 before it is narrowed, so a large number cannot wrap
            // round to a low page. The snapshot label keeps the number as parsed.
            c.screen =
                Screen::Shop{static_cast<std::uint8_t>(v.cat),
                             static_cast<std::uint8_t>(std::min<std::uint32_t>(v.page, 255))};
            c.snaps.at(now + 1.2, "shop-" + std::to_string(v.cat) + "-" + std::to_string(v.page));
        } else if (o.sample_sky) {
            const std::int32_t v = *o.sample_sky;
            // A board set by the rewards step is kept and only its win figures change.
            pool_core::rewards::Board b = c.board.value_or(pool_core::rewards::Board{});
            b.stand.wins = v;
            // One payment for each full seven wins before the current one: 7 wins give 0, 8 give 1
            // and 15 give 2. The test for at least 1 keeps zero and negative input at 0.
            b.sky_paid = v >= 1 ? static_cast<std::uint32_t>((v - 1) / 7) : 0;
            c.board = b;
            c.rewards_stale = false;
            c.snaps.at(now + 1.2, "sky-" + std::to_string(v));
        }
    }

    // 5: a cup; the sample cup must not be replaced by a server answer.
    if (o.bracket_screen) {
        const std::string_view v = *o.bracket_screen;
        sample_account(c, coins, false);
        // The first hall's look with its own cloth.
        if (c.table_meshes) c.table_meshes->set_look(30, 0);
        // No clock value reaches infinity, so a connection attempt waiting for this time never
        // becomes due.
        c.next_connect = std::numeric_limits<double>::infinity();
        c.cup = bracket::sample(std::string(v), 31, 500);
        c.cup_at = now - 10;
        if (v == "gather") {
            // The gathering cup shows on the wait screen of its search.
            c.search_table = 31;
            c.screen = Screen::Wait{Screen::Wait::Queued, {}, 31};
        } else if (v.starts_with("result_")) {
            // If the fixture gives no match, the cup stays set but the screen is not changed.
            if (std::optional<play::Play> m = play::sample("shade", 31)) {
                auto p = std::make_unique<play::Play>(std::move(*m));
                p->flags = {"ru", "cn"};
                p->table = 31;
                c.run = CupRun{500, 31, static_cast<std::uint8_t>(v == "result_first" ? 3 : 1),
                               static_cast<std::uint8_t>(v == "result_first" ? 2 : 4)};
                c.screen = Screen::Play{std::move(p)};
            }
        } else {
            // Values other than "gather" and "result_..." open the bracket itself; "watch" also
            // puts a live match into it.
            auto b = std::make_unique<bracket::Bracket>();
            b->opened = now;
            if (v == "watch") {
                // The fixture's players, seen as a spectator sees a live cup match.
                if (std::optional<play::Play> m = play::sample("shade", 31)) {
                    // Only the names and the game state are taken from the sample; the spectator's
                    // view is built anew around them.
                    b->watched = std::make_unique<play::Play>(
                        play::Play::watching(m->names, m->game, 30000, 31, {}, {"ru", "cn"}, now));
                    b->asked = 1;
                    b->state = 1;
                }
            }
            c.screen = Screen::Bracket{std::move(b)};
        }
        c.snaps.at(now + 1.2, label("bracket", v));
    }

    // 6: the profile editor or the photo editor.
    if (o.photo_screen) {
        const std::string& v = *o.photo_screen;
        // Both values open the profile editor and differ only in the pgs flag. Anything else is
        // the photo editor, with the value read as a file path unless it is "pick".
        if (v == "profile" || v == "profile-pgs") {
            screens::ProfileEdit e =
                screens::ProfileEdit::create(o.player_name(), std::string(SAMPLE_FLAG));
            e.code = SAMPLE_CODE;
            e.signed_in = true;
            e.pgs = v == "profile-pgs";
            c.screen = Screen::Profile{std::move(e)};
            c.snaps.at(now + 1.2, "profile-photo");
        } else {
            auto e = std::make_unique<photo_screen::PhotoEdit>();
            e->profile = screens::ProfileEdit::create(o.player_name(), std::string(SAMPLE_FLAG));
            e->consent_row = true;
            if (v != "pick") {
                // Only a regular, bounded file; its header is checked before any pixels.
                auto bytes = photo_screen::read_picture(v);
                // A file that cannot be read is logged, and the editor still opens without a
                // picture.
                if (!bytes)
                    diag::line("photo_screen: " + v + ": " + bytes.error());
                else
                    e->load(*bytes);
            }
            c.screen = Screen::Photo{std::move(e)};
            c.snaps.at(now + 1.2, "photo-sample");
        }
    }

    // 7 and 8: a match, or practice.
    if (o.play_screen) {
        // Practice goes through the ordinary action instead of a fixture, so it starts as it would
        // from a button.
        if (*o.play_screen == "practice")
            c.act(A::Practice{}, now);
        else
            play_row(c, *o.play_screen, now);
    }

    // 9: the break draw over whatever shows.
    if (o.rps_screen) {
        c.rps = rps::RpsView::sample(*o.rps_screen, now);
        c.snaps.at(now + 1.2, label("rps", *o.rps_screen));
    }

    // 10: friends.
    if (o.sample_friends) {
        const std::string_view v = *o.sample_friends;
        auto [f, view] = friends::sample(std::string(v), now);
        // The sample replaces the whole friends state. An invitation already held there is set
        // aside first and put back afterwards.
        const std::optional<std::string> invite = c.friends.invite;
        c.friends = std::move(f);
        c.friends.invite = invite;
        // A match opened by the play step stays on screen and only takes on the friendly or "sent"
        // state. Without a match, "menu" shows the hub and other values the friends screen.
        if (play::Play* p = c.match()) {
            p->friendly = v == "friendly";
            // The request to the opponent went out and the server took it.
            if (v == "sent") c.friends.rival_asked = c.friends.rival_answered = true;
        } else if (v == "menu") {
            c.screen = Screen::Hub{};
        } else {
            c.screen = Screen::Friends{std::make_unique<friends::FriendsView>(std::move(view))};
        }
        c.snaps.at(now + 1.4, label("friends", v));
    }

    // 11: replays.
    if (o.sample_tapes) {
        const std::string_view v = *o.sample_tapes;
        if (v != "result") {
            auto view = std::make_unique<tapes::ReplaysView>();
            // "empty" gives a list that is present but has no rows, while "theater" leaves the
            // list unset; these are different states of the view.
            if (v == "empty")
                view->rows.emplace();
            else if (v != "theater")
                view->rows = tapes::sample_rows();
            c.screen = Screen::Replays{std::move(view)};
            if (v == "theater") {
                const Profile* me = c.acct.profile();
                std::optional<tapes::Theater> t = tapes::Theater::create(
                    tapes::sample_tape(TAPE_SHOTS), {me ? me->nick : o.player_name(), "Rival"},
                    {std::string(SAMPLE_FLAG), std::string(RIVAL_FLAG)}, now);
                if (t) c.theater = std::make_unique<tapes::Theater>(std::move(*t));
            }
            c.snaps.at(now + 2.5, label("tapes", v));
        }
    }

    // 12: waiting for an opponent.
    if (o.wait_screen) {
        c.screen = Screen::Wait{Screen::Wait::Queued, {}, *o.wait_screen};
        // The screen and search_table must name the same table, as both describe the one search.
        c.search_table = *o.wait_screen;
        c.snaps.at(now + 1.2, "wait-" + std::to_string(*o.wait_screen));
    }

    // 13: the intro card.
    if (o.intro_screen) intro_row(c, *o.intro_screen, now);

    // 14 and 15: practice and the party, from their screens' own fixtures.
    offline::previews(c, now);

    // 16: a country search in the profile editor.
    if (o.profile_query)
        if (auto* s = c.screen.get<Screen::Profile>())
            screens::sample_search(s->edit, *o.profile_query);

    // 17: awards.
    if (o.sample_award) {
        const std::vector<std::uint8_t> ids = stats::sample_awards(*o.sample_award);
        // The awards are pushed over whatever screen the earlier steps left; no screen is set
        // here.
        c.award.push(ids);
        c.snaps.at(now + 4.5, "award");
    }
}

} // namespace pool_client::previews
