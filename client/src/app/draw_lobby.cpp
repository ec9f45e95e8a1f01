// Drawing of the hub, duel lobby, game code, wait, error, rewards and leaderboards screens.
#include "client/src/app/bracket_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/board.h"
#include "client/src/lobby/code.h"
#include "client/src/lobby/duel.h"
#include "client/src/lobby/fail.h"
#include "client/src/lobby/hub.h"
#include "client/src/lobby/rematch.h"
#include "client/src/lobby/wait.h"
#include "client/src/social/friend_row.h"
#include "core/src/ladder.h"
#include "core/src/sat.h"
#include "platform/src/window.h"

#include <algorithm>

namespace pool_client {

namespace {

// The signed_in check has to come before the profile is dereferenced. Signed out, the boards get
// no row of the player's own.
std::optional<screens::BoardWho> board_who(const Acct& acct) {
    if (!acct.signed_in()) return std::nullopt;
    const Profile& p = *acct.profile();
    return screens::BoardWho{p.nick, p.flag, p.rating, p.wins, p.losses, p.rated};
}

// Code and Queued carry data from the screen, its code and its table; the other two kinds are bare
// states. A kind outside the switch gives a default view.
screens::WaitView wait_view(const Screen::Wait& w) {
    switch (w.kind) {
    case Screen::Wait::Connecting: return {screens::WaitView::Connecting{}};
    case Screen::Wait::Returning: return {screens::WaitView::Returning{}};
    case Screen::Wait::WithCode: return {screens::WaitView::Code{w.code}};
    case Screen::Wait::Queued: return {screens::WaitView::Queued{w.table}};
    }
    return {};
}

} // namespace

namespace {
constexpr text::Row SCHEDULED = {
    "Учётная запись будет удалена",      "Account scheduled for deletion",   "账号已安排删除",
    "Cuenta programada para eliminarse", "Suppression du compte programmée", "الحساب مجدول للحذف"};
// deletion_notice fills the {} with the erasure date, so each translation needs its placeholder.
constexpr text::Row ERASED_ON = {"Монеты, рейтинг и партии сотрутся {}",
                                 "Coins, rating and games will be erased on {}",
                                 "金币、积分和对局将于 {} 清除",
                                 "Monedas, ranking y partidas se borrarán el {}",
                                 "Pièces, classement et parties seront effacés le {}",
                                 "ستُمحى العملات والتصنيف والمباريات في {}"};
constexpr text::Row STAYS = {"Восстановите учётную запись — и всё останется как было",
                             "Restore your account and everything stays as it was",
                             "恢复账号，一切保持原样",
                             "Restaura tu cuenta y todo seguirá como estaba",
                             "Restaurez votre compte et tout reste comme avant",
                             "استعد حسابك ويبقى كل شيء كما كان"};
constexpr const text::Row& SIGN_OUT = text::rows::SIGN_OUT;
constexpr text::Row RESTORE = {"Восстановить", "Restore",   "恢复",
                               "Restaurar",    "Restaurer", "استعادة"};
} // namespace

// Returns nullopt when there is no profile or no deletion date, and the caller then draws its own
// screen. Otherwise it draws the notice and returns an act even when nothing was clicked, which
// stops the caller there. The duel lobby, the rewards and the hub all ask it first.
std::optional<screens::Act> Client::deletion_notice(const DrawCtx& d) {
    const Profile* p = acct.profile();
    if (!p || !p->deleting) return std::nullopt;
    ui::scene(0, d.layout.w, d.layout.h, d.now, 0.5f);
    // Three of the six slots are filled, and the 3 passed to notice has to match that number.
    const std::array<screens::NoticeLine, 6> lines = {
        screens::NoticeLine{std::string(text::pick(SCHEDULED)), ui::LIGHT, 0.7f},
        screens::NoticeLine{text::fill(text::pick(ERASED_ON), {text::date(*p->deleting)}),
                            {1, 0.36f, 0.42f, 1},
                            0.54f},
        screens::NoticeLine{std::string(text::pick(STAYS)), ui::DIM, 0.48f}};
    const screens::NoticeClicks k =
        screens::notice(d.font, d.layout, screens::NoticePerson{p->nick, p->flag}, lines, 3,
                        {std::string(text::pick(SIGN_OUT)), ui::Style::Glass, true},
                        {std::string(text::pick(RESTORE)), ui::Style::Gold, true}, d.in);
    // The second button is Restore; it wins if both clicks are reported in one frame.
    if (k.second) return screens::Act::Restore{};
    if (k.first) return screens::Act::SignOut{};
    return screens::Act{};
}

// Works as one link in the chain of Client::draw: a screen matched here returns its act, empty or
// not, and nullopt passes the frame on to draw_account.
std::optional<screens::Act> Client::draw_lobby(const DrawCtx& d) {
    screens::Act out;
    if (screen.is<Screen::Duel>() || screen.is<Screen::Rewards>())
        if (auto a = deletion_notice(d)) return a;
    if (auto* s = screen.get<Screen::Duel>()) {
        screens::Ban ban;
        // Without a profile the ban keeps its default value.
        if (const Profile* p = acct.profile()) ban = {p->banned_until, p->appealed};
        screens::menu(out, d.font, d.layout, d.lobby, ban, s->state, d.wheel, d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Code>()) {
        screens::code_screen(out, d.font, d.layout, s->view, d.now, d.in,
                             pool_platform::input::strokes());
        return out;
    }
    if (auto* s = screen.get<Screen::Wait>()) {
        // A search at a cup table shows the cup it waits for, drawn with the bracket.
        if (bracket::on_wait(*this, d.now)) return std::nullopt;
        screens::wait_screen(out, d.font, d.layout, wait_view(*s), d.now, d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Fail>()) {
        screens::fail_screen(out, d.font, d.layout, s->text, d.now, d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Leaders>()) {
        screens::board_screen(out, d.font, d.layout, s->view, board_who(acct), d.wheel, d.now,
                              d.in);
        return out;
    }
    if (auto* s = screen.get<Screen::Rewards>()) {
        // The view is made on the first frame and kept in the screen, so what it holds lasts from
        // frame to frame.
        if (!s->view) s->view = std::make_unique<hub::RewardsView>();
        const Profile* p = acct.profile();
        // The ring points are passed as a span over the profile's own data, without a copy, so the
        // profile must stay in place until rewards_screen returns. No profile gives an empty span.
        const hub::RewardsInput ri{board,
                                   d.lobby.coins,
                                   d.now,
                                   d.lobby.acct,
                                   p ? std::span<const std::uint16_t>(p->ring_pts)
                                     : std::span<const std::uint16_t>{},
                                   board_who(acct),
                                   claim_asked.has_value(),
                                   rewards_failed,
                                   d.lobby.counting};
        hub::rewards_screen(out, d.font, d.layout, *s->view, ri, d.wheel, d.in);
        return out;
    }
    return std::nullopt;
}

} // namespace pool_client

// ---- the result card ----

namespace pool_client {

namespace {

// Gates both the aura line on the card and the aura added in aura_rule, so the two agree on which
// matches count.
bool plain_match(const play::Play& p) {
    return !p.practice && !p.spectator && !p.hot_seat;
}

// The seat indexes four arrays without a check, so the caller must pass a valid one.
screens::Portrait card_of(const play::Play& p, std::uint8_t seat) {
    return {p.avatars[seat], p.names[seat], p.flags[seat], p.gear[seat].frame};
}

std::int64_t stake_at(std::uint8_t table) {
    return pool_core::ladder::stake_of(table).value_or(0);
}

} // namespace

// Pointer identity tells whether p is the match on screen; last_account is consulted for that
// match alone. Kids tables are ruled out here, and the friends module decides the rest.
bool can_ask_rival(const Client& c, const play::Play& p) {
    // The rival of the last account's match is not this account's to ask.
    if (const auto* s = c.screen.get<Screen::Play>(); s && s->p.get() == &p && s->last_account)
        return false;
    return p.game.rules.pockets != pool_core::table::Pockets::Kids &&
           friends::can_ask_rival(c.friends, c.acct.signed_in(), c.kids_engaged(), p);
}

// Leaves before reading the pointer when a layer is open or the match is decided. The seat passed
// on is the rival's: 1 for a player at seat 0, otherwise 0.
bool rival_plus(const Client& c, const view::Layout& l, const play::Play& p, double now) {
    if (p.chat.open || p.menu_open || p.confirm_open || p.game.winner || p.end != play::END_NONE ||
        !can_ask_rival(c, p))
        return false;
    ui::Input in = ui::input();
    in.time = now;
    return friends::rival_plus(l, p.seat == 0 ? 1 : 0, in);
}

// END_LEFT counts as a win even when the game has no winner set.
bool victory(const play::Play& p) {
    return (p.game.winner && *p.game.winner == p.seat) || p.end == play::END_LEFT;
}

// An end reason takes precedence over win and lose, so a match ended by END_LEFT shows its own
// text although victory() is true.
std::string_view verdict(const play::Play& p) {
    if (p.end != play::END_NONE) return text::end(p.end);
    return victory(p) ? text::win() : text::lose();
}

// Builds the card's data without changing the client, so draw_top can call it too when placing the
// toast. The order matters: the verdict comes first, then the table rules and the rematch may
// overwrite the title, subtitle and main_state. The caller must pass an empty subtitle, since it
// is left untouched when the status repeats the title.
screens::ResultRecord result_record(const Client& c, const play::Play& p, double now,
                                    std::string& subtitle, bool& auto_bracket) {
    using pool_core::proto::RunPhase;
    screens::ResultRecord r;
    const Profile* me = c.acct.signed_in() ? c.acct.profile() : nullptr;
    const std::int64_t coins = me ? me->coins : 0;
    const auto& st = c.settled;
    const std::uint8_t table = p.table;

    if (st) r.coins = st->coin_change;
    // The balance is the counter's moving value, not the profile's total, so it can climb while
    // the coins fly.
    if (me) r.balance = c.coin_counter.shown(now);
    if (plain_match(p)) {
        r.aura = screens::Aura{p.trends.aura[p.seat % 2],
                               me ? std::optional<std::int64_t>(me->aura) : std::nullopt};
    }

    // Verdict and the winner's card.
    const std::optional<std::uint8_t> winner = p.game.winner;
    // With END_LEFT and no winner set, the player's own seat supplies the winner's card.
    if (p.end == play::END_LEFT)
        r.winner = card_of(p, winner ? *winner : p.seat);
    else if (winner)
        r.winner = card_of(p, *winner);
    r.title = verdict(p);
    r.won = victory(p);
    // A status that only says the verdict again leaves the line empty.
    if (p.status != r.title) subtitle = p.status;
    r.label = text::again();
    const Anonymous* anon = std::get_if<Anonymous>(&c.acct.state);
    // A signed-in account is not in the Anonymous state, so the hint cannot appear for it.
    r.sign_in_hint = anon && anon->login && !c.private_game && table == 65 && plain_match(p);

    // A seat lost, or taken on another device, settles nothing on this link:
    // the card waits for no coins and goes by the coins known.
    const bool seat_gone = p.seat_gone();
    const bool afford = me && coins >= c.amount_of(table);

    // The cup run at this table, if any.
    const bool run_here = c.run.phase != 255 && c.run.table == table && table >= 30 && table <= 64;
    // Phases 0 and 1 map to themselves and later ones to 2. Stage 1 also sets auto_bracket, which
    // draw_result uses to open the bracket.
    if (c.cup && table >= 30 && table <= 64 && c.cup->table == table && run_here)
        r.cup_stage = c.run.phase == 0 ? 0 : c.run.phase == 1 ? 1 : 2;
    auto_bracket = r.cup_stage == 1;

    // By table.
    if (table >= 30 && table <= 64) {
        r.coin_game = true;
        r.label = text::run_new();
        // No run at this table: main_state stays 2 while coins are awaited. With the seat gone
        // nothing is awaited, and `afford` gives 1 or 0.
        if (!run_here) {
            r.awaiting_coins = !seat_gone;
            r.main_state = seat_gone ? afford : 2;
        } else {
            const auto phase = static_cast<RunPhase>(c.run.phase);
            // A run still in Play has not taken in this bout's outcome, so the card waits unless
            // the seat is gone. Otherwise the coins are held against the fee: with a fee of 100,
            // 100 coins give 1 and 99 give 0.
            const bool waits = phase == RunPhase::Play && !seat_gone;
            r.awaiting_coins = waits;
            r.main_state = waits ? 2 : (me && coins >= c.run.fee) ? 1 : 0;
            switch (phase) {
            case RunPhase::Ready:
                r.title = text::win();
                // The bout number is one above run.won as it stands: 0 gives bout 1.
                subtitle = text::run_won_bout(static_cast<std::uint8_t>(c.run.won + 1));
                r.label = text::run_next();
                // Overrides the fee test above, so a run under way goes on even with fewer coins
                // than the fee.
                r.main_state = 1;
                break;
            // Cup, Back and Burnt replace the two text lines but keep the new-run label and the
            // main_state from the fee test.
            case RunPhase::Cup:
                r.title = text::run_cup();
                subtitle = text::run_cup_sub();
                break;
            case RunPhase::Back:
                r.title = text::run_back();
                subtitle = text::run_back_sub();
                break;
            case RunPhase::Burnt:
                r.title = text::run_burnt();
                subtitle = text::run_burnt_sub();
                break;
            case RunPhase::Play: break;
            }
        }
    } else if (table == 65) {
        if (r.sign_in_hint) {
            r.main_state = 1;
        } else {
            r.coin_game = p.stake > 0;
            // At this table coins are awaited after a win alone.
            r.awaiting_coins = r.won && r.coin_game && !seat_gone;
            r.label = text::asphalt_play();
            if (!me)
                r.main_state = 0;
            else if (coins > 49 || (!st && r.won))
                r.main_state = 0;
            else
                r.main_state = (c.street_left && *c.street_left == 0) ? 0 : 1;
        }
    } else if (table == 66) {
        r.main_state = c.private_game ? 2 : 1;
    } else if (p.stake > 0) {
        r.coin_game = true;
        r.awaiting_coins = !seat_gone;
        // Before the settlement this is 0 whatever the coins. After it, or with the seat gone, a
        // stake of 100 needs 100 coins; 99 give 0.
        r.main_state = (me && (st || seat_gone)) ? (coins >= p.stake ? 1 : 0) : 0;
    } else {
        r.main_state = 2;
    }

    // Rematch.
    if (r.sign_in_hint || (table >= 30 && !c.private_game) || seat_gone) {
        r.rematch_kind = 0;
    } else if (c.rematch_state == 0) {
        r.rematch_kind = 1;
        if (c.private_game) {
            r.rematch_table = table;
            r.rematch_usable = true;
        } else {
            // The list holds the tables to step through, and each arrow goes off at its own end.
            // With tables 3, 4 and 5, choosing 4 leaves both on, and choosing 3 turns the left one
            // off.
            const std::vector<std::uint8_t> list = rematch::tables(table, coins);
            if (const auto t = rematch::table(table, c.rematch_table, coins)) {
                r.rematch_table = *t;
                r.rematch_stake = stake_at(*t);
                r.rematch_left = list.empty() || list.front() != *t;
                r.rematch_right = list.empty() || list.back() != *t;
                // Until the settlement arrives the rematch is shown but cannot be used.
                r.rematch_usable = st.has_value();
            } else {
                // With no table to offer, the card names the one just played and its stake, and
                // rematch_usable keeps its default.
                r.rematch_table = table;
                r.rematch_stake = stake_at(table);
            }
        }
    } else if (c.rematch_state == 1) {
        r.rematch_kind = 2;
        r.rematch_table = c.rematch_table.value_or(table);
    } else if (c.rematch_state == 2) {
        // State 2 is the rival asking: their request takes the subtitle over from whatever the
        // steps above put there. A private game shows no stake.
        r.rematch_kind = 3;
        r.rematch_table = c.rematch_asked.value_or(table);
        r.rematch_stake = c.private_game ? 0 : stake_at(r.rematch_table);
        r.rematch_usable = true;
        subtitle = text::rematch_wants(p.names[p.seat == 0 ? 1 : 0]);
    } else {
        r.rematch_kind = 4;
    }
    // Copied here, after the last step that may rewrite it.
    r.subtitle = subtitle;
    // result_at is set on the first frame of draw_result; a record built before that counts from
    // now.
    r.since = c.result_at.value_or(now);
    r.now = now;
    r.rating_shown = st && st->rated == 1 && me;
    // A negative rating becomes 0 before the cast, which would otherwise wrap it to a huge
    // unsigned number.
    r.rating = me ? static_cast<std::uint32_t>(std::max(me->rating, 0)) : 0;
    r.rating_change = st ? st->rating_change : 0;
    if (p.rival)
        r.rival = screens::ResultRecord::Rival{p.rival->wins, p.rival->losses, p.rival->unrated};
    r.coins_animating = c.coin_counter.counting(now);
    r.friendly = p.friendly;
    // A tape without a single shot offers no replay.
    r.replay = p.tape && std::any_of(p.tape->steps.begin(), p.tape->steps.end(), [](const auto& s) {
                   return std::holds_alternative<pool_core::tape::Step::Shot>(s.kind);
               });
    // Being able to ask wins over an answer already given: 1 first, then 2, else 0.
    r.friend_button = can_ask_rival(c, p) ? 1 : c.friends.rival_answered ? 2 : 0;
    r.quick_table = c.last_quick;
    return r;
}

// The aura rule. The server's aura total holds a match's aura once the match
// is decided: a "me" from then on brings it, and until one has, the result's
// first frame adds it, once.
void Client::aura_rule(AuraStep step, const play::Play& p) {
    // A "me" heard with the match in this state holds its aura.
    const bool held = p.decided();
    // Say the total is 200 and the match brings 5. Shown before the decision sets aura_fresh, and
    // Result makes it 205. If a decided Me brought 205 first, the flag is already off and Result
    // adds nothing.
    switch (step) {
    case AuraStep::Shown: aura_fresh = !held; break;
    case AuraStep::Me:
        if (held) aura_fresh = false;
        break;
    case AuraStep::Result:
        if (aura_fresh && plain_match(p))
            if (Profile* me = acct.signed_in() ? acct.profile() : nullptr)
                me->aura = pool_core::sat::add(me->aura, p.trends.aura[p.seat % 2]);
        // Cleared even when nothing was added, so a later call cannot add it again.
        aura_fresh = false;
        break;
    }
}

// Runs on every frame the card is up. Two latches keep its effects single: result_shown for the
// card's first frame and settled->consumed for the settlement, which may arrive some frames later.
screens::Act Client::draw_result(play::Play& p, double now) {
    // 1: the first frame of this result.
    if (!result_shown) {
        result_shown = true;
        result_at = now;
        // Has to run before result_record, which reads the aura total for the card.
        aura_rule(AuraStep::Result, p);
        snaps.at(now + 1.1, "result");
        snaps.at(now + 2.4, "result2");
    }
    std::string subtitle;
    bool auto_bracket = false;
    const screens::ResultRecord rec = result_record(*this, p, now, subtitle, auto_bracket);
    const screens::ResultView view = screens::result_view(rec);
    const screens::Layout layout = lobby_layout();

    // 8: the settlement's effects, once.
    if (settled && !settled->consumed) {
        settled->consumed = true;
        if (settled->rated == 1 && settled->rating_change > 0)
            sound::emit_in(sound::Sfx::Rating, 1.75);
        const bool tall = view.again != 2 && (view.rematch.state != 0 || view.cup == 2);
        // The rating line adds its row only beside a head-to-head line.
        const bool rated_line = view.rated && view.rival_note != 2;
        // The geometry is taken from the same view that is drawn below, so the coins leave from
        // the card's coin line and land in the middle of the wallet: x 100 and width 40 give 120.
        const screens::ResultGeom g =
            screens::result_geom(layout, tall, view.portrait.has_value(), rated_line);
        const double balance = settled_balance();
        // A gain sends the coins flying and plays the payout at half a second, with later and
        // longer counter times to match. A loss or no change moves the counter alone.
        if (settled->coin_change > 0) {
            flights.push_back(fx::Flight{{g.coins_at.x, g.coins_at.y},
                                         {g.wallet.x + g.wallet.w / 2, g.wallet.y + g.wallet.h / 2},
                                         now + 0.5,
                                         12});
            sound::emit_in(sound::Sfx::Payout, 0.5);
            coin_counter.tween.run(balance, now, now + 0.6, 1.2);
        } else {
            coin_counter.tween.run(balance, now, now + 0.3, 0.6);
        }
        // From here lobby_view shows the counter's value instead of the profile's coins.
        coin_counter.active = true;
    }

    screens::Act out;
    if (main_font) screens::result(out, *main_font, layout, view, ui::input());
    // 9: a cup bout won opens the bracket by itself after 3 s.
    if (out.is<screens::Act::None>() && auto_bracket && result_at && now - *result_at > 3.0)
        return screens::Act::OpenBracket{};
    return out;
}

} // namespace pool_client
