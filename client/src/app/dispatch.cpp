// Requests of the screens and the screen changes they share.
#include "client/src/app/bracket_ctl.h"
#include "client/src/app/friends_ctl.h"
#include "client/src/app/halls_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/app/shop_ctl.h"
#include "client/src/app/tapes_ctl.h"
#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/kidslock.h"
#include "client/src/kit/locale.h"
#include "client/src/kit/text.h"
#include "client/src/kit/web.h"
#include "client/src/lobby/deletion.h"
#include "client/src/lobby/rematch.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/layouts.h"
#include "client/src/offline/tutor.h"
#include "client/src/social/shop_screen.h"
#include "client/src/table/coach.h"
#include "client/src/table/seat.h"
#include "core/src/proto_diag.h"

#include <algorithm>
#include <numbers>

namespace pool_client {

using A = screens::Act;
using pool_core::proto::ToServer;

namespace {

// Goes into the subject of the support mail that open_about composes.
constexpr std::string_view VERSION = "0.1.4";

// The {} in each translation is the slot text::fill puts the sign-in error into, so every language
// has to keep it.
constexpr text::Row LOGIN_FAILED = {"Вход не начался: {}",
                                    "Couldn't start sign-in: {}",
                                    "无法开始登录：{}",
                                    "No se pudo iniciar sesión: {}",
                                    "Impossible de lancer la connexion : {}",
                                    "تعذّر بدء تسجيل الدخول: {}"};
constexpr text::Row SETTINGS_UNSAVED = {"Настройки не сохранились на устройстве",
                                        "Settings could not be saved on this device",
                                        "设置无法保存到此设备",
                                        "No se pudieron guardar los ajustes en este dispositivo",
                                        "Impossible d'enregistrer les réglages sur cet appareil",
                                        "تعذّر حفظ الإعدادات على هذا الجهاز"};

// True once the game has a winner or an end reason is set. This is a separate test from
// Play::decided(), and leave_play needs both: the two can differ while a deciding shot is still in
// flight.
bool decided(const play::Play& p) {
    return p.game.winner || p.end != play::END_NONE;
}

// The page path of a lobby page; none for the screens that keep the last one.
std::optional<std::string_view> page_path_of(const Screen& s) {
    // A hall without a view yet counts as kind 0, so it reports "tours", as does every kind other
    // than 1 and 2.
    if (const auto* h = s.get<Screen::Hall>()) {
        const std::uint8_t k = h->view ? h->view->kind : 0;
        return k == 1 ? "kids" : k == 2 ? "asphalt" : "tours";
    }
    // The hub returns a path rather than nullopt, so coming back to it replaces the path of the
    // page left behind.
    if (s.is<Screen::Hub>()) return "";
    if (s.is<Screen::Duel>()) return "duel";
    if (s.is<Screen::Rewards>()) return "rewards";
    if (s.is<Screen::Shop>()) return "shop";
    if (s.is<Screen::Leaders>()) return "leaders";
    if (s.is<Screen::Profile>()) return "profile";
    if (s.is<Screen::Settings>()) return "settings";
    if (s.is<Screen::Friends>()) return "friends";
    if (s.is<Screen::Replays>()) return "replays";
    if (s.is<Screen::About>()) return "about";
    if (s.is<Screen::Party>()) return "party";
    if (s.is<Screen::Practice>()) return "practice";
    if (s.is<Screen::Language>()) return "language";
    // The bracket shares its path with the tours hall, so a page address made from it leads back
    // to the hall, not to the bracket.
    if (s.is<Screen::Bracket>()) return "tours";
    // Play, Wait, Pin and the other screens not listed end here, and route_tick then leaves
    // page_path as it was.
    return std::nullopt;
}

// Wraps a string in double quotes for the log. Quotes and backslashes inside get a backslash, so a
// nick a"b is logged as "a\"b" and its end stays clear. Other characters pass unchanged.
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + '"';
}

} // namespace

// ---- requests that open or answer one screen ----

namespace hub {
namespace {

// Claim (a reward of the known board): sends "claim" and marks it pending.
void claim(Client& c, const screens::Act::Claim& what, double now) {
    // Does nothing while an earlier claim is pending, before the board is known, or when the board
    // has no such reward. A quick double tap therefore sends one message.
    if (c.claim_asked || !c.board || !c.board->reward(what.what)) return;
    diag::line("награда: забираю " + pool_core::proto::debug(what.what));
    c.ensure().send(pool_core::proto::ToServer::Claim{what.what});
    // Holds the time of the request and, by being set, also blocks the next claim.
    c.claim_asked = now;
    c.claim_at = {what.x, what.y};
}

} // namespace
} // namespace hub

namespace pin {
namespace {

// Opens the pad for a goal, with a held request when the lock stopped one.
void open_pin(Client& c, std::uint8_t goal, std::optional<screens::Act> held, double now) {
    // The pad lives in one of two places: inside the Play screen when a match is on, or as a Pin
    // screen of its own. Code that reads or closes it must handle both. The kids lock opens it
    // with a held request, the settings without one.
    PinView v;
    v.goal = goal;
    // A stored PIN is never replaced without it: "set" asks for it like "change".
    if (v.goal_of() == Goal::Set && c.settings.kids.hash != 0) v.goal = std::uint8_t(Goal::Change);
    // Taken after the goal may have turned from Set into Change, so the pad starts at the first
    // stage of the goal it will really check.
    v.stage = first_stage(v.goal_of());
    v.held = std::move(held);
    // Over a match the pad leaves it be: the screen never drops a match unleft.
    if (auto* s = c.screen.get<Screen::Play>(); s && s->p) {
        // Ends a gesture begun on the table, so that it is not still in progress under the pad.
        s->p->gesture = play::Play::None;
        s->pad = std::move(v);
    } else {
        c.screen = Screen::Pin{std::move(v)};
    }
    c.snaps.at(now + 1.2, "pin");
}

// Closes the pad over a match; none on the pad's own page.
bool close_over_match(Client& c) {
    // The result tells the caller whether the match is what remains on screen. False means there
    // was no pad over a match, and the caller has to choose the next page itself.
    auto* s = c.screen.get<Screen::Play>();
    if (!s || !s->pad) return false;
    s->pad.reset();
    return true;
}

// A full PIN was typed on the pad.
void pin_entered(Client& c, std::string digits, double now) {
    // Runs one typed PIN through check, stores the settings, then acts on the outcome. The pad
    // belongs to the screen, so the references into it die as soon as the pad is closed or the
    // screen replaced.
    PinView* pad = c.pin_pad();
    if (!pad) return;
    PinView& v = *pad;
    // The check works with wall-clock time, while outcome_at below uses the frame time. Without a
    // host clock the check gets 0.
    const double t = c.host.wall ? c.host.wall() : 0;
    // Cleared before the check, so the next entry starts empty whether this one was right or
    // wrong.
    v.typed.clear();
    const Goal goal = v.goal_of();
    // check takes the old stage by move and hands back the one to go on with. The exchange leaves
    // a fresh Stage in the pad in the meantime.
    Stage stage = std::exchange(v.stage, Stage{});
    const Checked r = check(c.settings.kids, goal, std::move(stage), digits, t);
    v.stage = r.stage;
    // Next and Done both wipe an earlier failure from the pad. Any other outcome is kept with its
    // time for the pad to show.
    if (r.outcome == Outcome::Next || r.outcome == Outcome::Done) {
        v.outcome = NO_OUTCOME;
        v.outcome_at = 0;
    } else {
        v.outcome = static_cast<std::uint8_t>(r.outcome);
        v.outcome_at = now;
    }
    // Written after every attempt, failed ones included, so that any change the check makes to
    // settings.kids outlives a restart.
    c.store_settings(now);
    // Only the goal and the outcome: the digits never reach the log.
    diag::line("PIN детского режима: " + std::string(name(goal)) + " → " +
               std::string(name(r.outcome)));
    if (r.outcome != Outcome::Done) return;
    if (goal == Goal::Unlock) {
        // Moved out before the pad is closed, because closing it destroys v together with the held
        // request.
        std::optional<screens::Act> held = std::move(v.held);
        close_over_match(c);
        // The held request goes through act again from the top, so confirmation and analytics
        // apply to it as to a fresh one. When nothing was held, unlocking simply goes back.
        c.act(held ? std::move(*held) : screens::Act{screens::Act::Back{}}, now);
        return;
    }
    // Reached by the goals other than Unlock once they are done. Goal was copied out earlier, so
    // it does not depend on the pad.
    c.say(std::string(done_text(goal)), true, now);
    // With the pad over a match, closing it is enough and the match goes on. On the pad's own page
    // the settings screen takes its place.
    if (!close_over_match(c))
        c.show(Screen::Settings{screens::SettingsView{c.settings, {false, false}}}, now);
}

} // namespace
} // namespace pin

// ---- the dispatcher ----

void Client::act(A a, double now) {
    // Each stage may stop the request, so their order matters. One held by the lock or by the
    // confirmation returns before it is counted, and is counted only when it comes through here
    // again.
    if (a.is<A::None>()) return;
    // 1: the kids lock.
    if (kids_engaged()) {
        // The filter needs to know whether the player is already in the kids hall (kind 1) or at a
        // kids table, since the same request can be fine there and held elsewhere.
        const auto* h = screen.get<Screen::Hall>();
        const play::Play* p = match();
        switch (
            pin::filter(a, h && h->view && h->view->kind == 1, p && pin::kids_table(p->table))) {
        case pin::Filtered::Pass: break;
        // Goal 0 opens the pad with the request inside it, and pin_entered resubmits it after the
        // right PIN.
        case pin::Filtered::Hold: pin::open_pin(*this, 0, std::move(a), now); return;
        case pin::Filtered::KidsLeave:
            diag::line("партия: сдаюсь из меню стола");
            // Sent before the shared steps below, because leave_play may drop the link the
            // resignation has to travel on.
            send_if_linked(ToServer::Resign{});
            [[fallthrough]];
        case pin::Filtered::KidsBack:
            leave_play(now);
            retry_delay = 5;
            // Brings the next connection attempt forward to now at the latest. With now at 12, a
            // planned 20 becomes 12, while a planned 10 stays 10.
            next_connect = std::min(next_connect, now);
            open_hall(1, now);
            return;
        }
    }
    // 2: confirmation hold.
    std::optional<std::uint8_t> needs;
    // During an active run, going back asks first in two places: on the bracket, and on the
    // decided match of the run's own table. A Back from elsewhere needs no answer.
    if (a.is<A::Back>() && run.active()) {
        const play::Play* p = match();
        if ((p && decided(*p) && p->table == run.table) || screen.is<Screen::Bracket>()) needs = 1;
    }
    if (a.is<A::CancelSearch>()) {
        const auto* w = screen.get<Screen::Wait>();
        // Cancelling while returning to a match gives up the seat for good, as effect then calls
        // forget_seat, so it is asked about. Cancelling an ordinary search is not.
        if (w && w->kind == Screen::Wait::Returning) needs = 0;
    }
    // The flag is read and cleared only when a confirmation is needed. The first pass finds it
    // false and parks the request in confirm; a pass with it set goes through and uses it up, so
    // the next such request asks again.
    if (needs && !std::exchange(confirmed, false)) {
        confirm = std::pair{*needs, std::move(a)};
        return;
    }
    // 3 and 4: analytics and the funnel.
    stats.act(a);
    // Only the requests listed here are steps of the funnel; the others are seen by stats alone.
    switch (a.number()) {
    case A::tag<A::Quick>: path.mark("search"); break;
    case A::tag<A::CancelSearch>: path.mark("search_cancel"); break;
    case A::tag<A::SignIn>: path.mark("login_start"); break;
    case A::tag<A::Tutorial>: path.mark("tutor_begin"); break;
    case A::tag<A::Claim>: path.mark("claim"); break;
    case A::tag<A::Rematch>: path.mark("rematch"); break;
    case A::tag<A::Consent>:
        // A refusal leaves no mark in the funnel.
        if (a.get<A::Consent>()->yes) path.mark("consent");
        break;
    default: break;
    }
    effect(a, now);
}

// Carries out a request that has passed the checks in act. The branch is chosen at compile time by
// the request's type, and a type without a branch does nothing, without any error. Branches may
// move data out of the request, so it must not be reused afterwards.
void Client::effect(A& a, double now) {
    const std::string name = cli.player_name();
    std::visit(
        [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, A::Quick>) {
                const std::uint8_t t = x.table;
                // Checked before anything changes, so a refused table leaves the current screen
                // and match alone.
                if (!halls::quick_allowed(*this, t, now)) return;
                // Comes before ensure(), here and in the branches for Create and Join: leaving a
                // live match drops the link, and the message must go out on the link that remains.
                leave_play(now);
                last_quick = t;
                private_game = false;
                // Only tables 0 to 29 move the duel picker. A search for table 66 leaves the last
                // picked duel table in place.
                if (t < 30) duel_index = t;
                search_table = t;
                asked = asker();
                ensure().send(ToServer::Quick{name, t});
                screen = Screen::Wait{Screen::Wait::Connecting, {}, 0};
            } else if constexpr (std::is_same_v<T, A::Practice>) {
                leave_play(now);
                end_last_match_notes();
                auto view = std::make_unique<practice::Practice>(
                    practice::Practice::create(now, practice::load()));
                // The setting is in degrees per wheel step and the play works in radians: 1 degree
                // becomes about 0.01745.
                view->play.fine = settings.fine_deg * std::numbers::pi / 180.0;
                view->play.swing = settings.swing;
                view->play.power_tap = settings.power_tap;
                view->settings = settings;
                pool_core::shop::Gear gear{};
                if (const Profile* p = acct.profile()) gear = p->gear;
                // The look comes from the last picked duel table and the cloth from the player's
                // gear. A guest has no profile and gets the default gear.
                if (table_meshes) table_meshes->set_look(std::uint8_t(duel_index), gear.cloth);
                // Both sides of a practice table use the player's own gear.
                view->play.gear = {gear, gear};
                screen = Screen::Practice{std::move(view)};
                snaps.at(now + 0.8, "practice");
            } else if constexpr (std::is_same_v<T, A::Create>) {
                leave_play(now);
                // Only table 66 is remembered for a private game. For any other, search_table
                // stays empty, and cancelling the wait leads to the duel page through back_screen.
                search_table = x.table == 66 ? std::optional<std::uint8_t>(66) : std::nullopt;
                private_game = true;
                asked = asker();
                ensure().send(ToServer::Create{name, x.table});
                screen = Screen::Wait{Screen::Wait::Connecting, {}, 0};
            } else if constexpr (std::is_same_v<T, A::Join>) {
                leave_play(now);
                // A code does not tell the table, so the kids flag stands in for it: 1 gives table
                // 66, anything else none.
                search_table = x.kids == 1 ? std::optional<std::uint8_t>(66) : std::nullopt;
                private_game = true;
                asked = asker();
                ensure().send(ToServer::Join{x.code, name, x.kids == 1});
                screen = Screen::Wait{Screen::Wait::Connecting, {}, 0};
            } else if constexpr (std::is_same_v<T, A::CodeEntry>) {
                show(Screen::Code{screens::CodeView{{}, x.kind}}, now);
            } else if constexpr (std::is_same_v<T, A::Back>) {
                // A slider let go by leaving: its value is stored before the screen goes.
                if (auto* s = screen.get<Screen::Settings>(); s && s->view.dragged()) {
                    s->view.dragging = {};
                    A save = A::SaveControls{true, s->view.copy};
                    // Calls effect directly, so this side step is not filtered, confirmed or
                    // counted as a request of the player. It has to run before the screen is
                    // replaced, because the values live in the settings view.
                    effect(save, now);
                }
                theater.reset();
                leave_play(now);
                retry_delay = 5;
                next_connect = std::min(next_connect, now);
                screen = Screen::Hub{};
            } else if constexpr (std::is_same_v<T, A::Resign>) {
                diag::line("партия: сдаюсь из меню стола");
                send_if_linked(ToServer::Resign{});
                // The screen is replaced first on purpose of order: leave_play then finds no match
                // and does not drop the link that has just carried the resignation. It still
                // clears the seat and the result.
                screen = Screen::Hub{};
                leave_play(now);
            } else if constexpr (std::is_same_v<T, A::CancelSearch>) {
                const auto* w = screen.get<Screen::Wait>();
                if (w && w->kind == Screen::Wait::Returning) {
                    // Giving up the return also closes the link and makes a new connection due at
                    // once, so the client comes back without its old seat.
                    forget_seat();
                    drop_link();
                    next_connect = now;
                    show(Screen::Hub{}, now);
                } else {
                    // An ordinary search is left by a message and the link stays open. The player
                    // lands on the page for the table searched.
                    send_if_linked(ToServer::Leave{});
                    cup.reset();
                    asked.reset();
                    show(back_screen(search_table), now);
                }
            } else if constexpr (std::is_same_v<T, A::SoundToggle>) {
                settings::Settings s = settings;
                s.sound = !s.sound;
                // Goes through act, not effect, so the kids lock and the analytics also see the
                // SaveControls made here.
                act(A::SaveControls{true, s}, now);
            } else if constexpr (std::is_same_v<T, A::OpenSettings>) {
                show(Screen::Settings{screens::SettingsView{settings, false, false}}, now);
            } else if constexpr (std::is_same_v<T, A::SaveControls>) {
                // The request carries a whole copy of the settings, which may be older than the
                // current lock. The lock is put back after the copy, so saving the controls cannot
                // change or remove the PIN.
                const kidslock::KidsLock kids = settings.kids;
                settings = x.settings;
                settings.kids = kids;
                // The factor is pi / 180, so a setting of 2 degrees gives about 0.0349 radians.
                const double fine = settings.fine_deg * 0.017453292519943295;
                auto apply = [&](play::Play& p) {
                    p.fine = fine;
                    p.swing = settings.swing;
                    p.power_tap = settings.power_tap;
                };
                if (auto* s = screen.get<Screen::Practice>(); s && s->view) {
                    apply(s->view->play);
                    s->view->settings = settings;
                }
                if (auto* s = screen.get<Screen::Party>(); s && s->view && s->view->running())
                    apply(*s->view->running());
                // The match's own settings panel changes the match it is opened over.
                if (play::Play* p = match()) apply(*p);
                // A mute from the command line wins over the setting.
                if (sound) sound->on = settings.sound && !cli.mute;
                // Without store the values take effect at once but are neither logged nor written
                // to the device.
                if (x.store) {
                    diag::line("настройки: прицел " + diag::fixed(settings.fine_deg, 1) +
                               "° на колесо, доворот ×" + diag::fixed(settings.swing, 2) +
                               ", звук " + (settings.sound ? "вкл" : "выкл"));
                    store_settings(now);
                }
            } else if constexpr (std::is_same_v<T, A::OpenLanguage>) {
                show(Screen::Language{}, now);
            } else if constexpr (std::is_same_v<T, A::ChooseLanguage>) {
                const text::Lang lang = text::Lang::of(x.lang);
                diag::line("язык интерфейса: " + std::string(lang.code()));
                locale::choose(lang);
                show(Screen::Hub{}, now);
            } else if constexpr (std::is_same_v<T, A::OpenLeaders>) {
                screens::Leaders view;
                if (cli.board_scope) view.scope = *cli.board_scope;
                view.asked = now;
                // Asks for the same scope the view starts with, so the answer fits the tab that is
                // open.
                ensure().send(ToServer::Board{view.scope});
                show(Screen::Leaders{std::move(view)}, now);
            } else if constexpr (std::is_same_v<T, A::PickTable>) {
                // Keeps the index within the 30 duel tables: 29 stays 29 and 45 becomes 29.
                duel_index = std::min<std::size_t>(x.index, 29);
            } else if constexpr (std::is_same_v<T, A::SignIn>) {
                login(now);
            } else if constexpr (std::is_same_v<T, A::SignOut>) {
                ensure().send(ToServer::Logout{});
                // The account's verdict and notes are over with its sign-in,
                // whatever the server answers, and what its matches still owe
                // is not the guest's.
                end_last_match_notes();
                end_account_notes();
                friends.reset();
                signed_out = true;
                judge_due();
                acct.token.reset();
                acct.pending.reset();
                // The token file of this server goes together with the token in memory, and a
                // sign-in still under way was dropped just above.
                account::store::remove(account::token_file(cli.server));
            } else if constexpr (std::is_same_v<T, A::Appeal>) {
                ensure().send(ToServer::Appeal{});
            } else if constexpr (std::is_same_v<T, A::OpenProfile>) {
                show(Screen::Profile{profile_editor()}, now);
            } else if constexpr (std::is_same_v<T, A::SaveProfile>) {
                diag::line("профиль: ник " + quote(x.nick) + ", флаг " + quote(x.flag));
                // Marks the open form as waiting for the answer. The message is sent even if the
                // profile screen is no longer there.
                if (auto* s = screen.get<Screen::Profile>()) s->edit.saving = true;
                ensure().send(ToServer::Profile{x.nick, x.flag});
            } else if constexpr (std::is_same_v<T, A::OpenDelete>) {
                // A guest has no account to delete, so the page does not open.
                if (!acct.signed_in()) return;
                show(Screen::Delete{false}, now);
                snaps.at(now + 0.5, "delete");
            } else if constexpr (std::is_same_v<T, A::ConfirmDelete>) {
                diag::line("удаление учётки: запрос");
                ensure().send(ToServer::DeleteAccount{});
                // The same page again, now with the flag that the request has been sent.
                show(Screen::Delete{true}, now);
            } else if constexpr (std::is_same_v<T, A::Restore>) {
                diag::line("удаление учётки: отмена");
                ensure().send(ToServer::Restore{});
            } else if constexpr (std::is_same_v<T, A::OpenLogins>) {
                open_logins(now);
            } else if constexpr (std::is_same_v<T, A::OpenPhoto>) {
                auto* s = screen.get<Screen::Profile>();
                // Opens only from the profile page, because the unsaved edits are moved out of it
                // below. leave_photo moves them back, so a trip to the photo page does not lose a
                // typed nick.
                if (!s) return;
                auto e = std::make_unique<photo_screen::PhotoEdit>();
                e->profile = std::move(s->edit);
                // The consent row is left out only when the known profile already has photo_ok.
                e->consent_row = !acct.profile() || !acct.profile()->photo_ok;
                show(Screen::Photo{std::move(e)}, now);
                snaps.at(now + 0.6, "photo");
            } else if constexpr (std::is_same_v<T, A::LeavePhoto>) {
                leave_photo();
            } else if constexpr (std::is_same_v<T, A::SavePhoto>) {
                diag::line("фото профиля: отправляю " + std::to_string(x.data.size()) +
                           " знаков, согласие " + (x.consent ? "true" : "false"));
                ensure().send(ToServer::AvatarSet{x.data, x.consent});
            } else if constexpr (std::is_same_v<T, A::DeletePhoto>) {
                diag::line("фото профиля: убираю");
                ensure().send(ToServer::AvatarDel{});
            } else if constexpr (std::is_same_v<T, A::OpenPrivacy>) {
                open_privacy(x.anchor, now);
            } else if constexpr (std::is_same_v<T, A::OpenAbout>) {
                show(Screen::About{}, now);
            } else if constexpr (std::is_same_v<T, A::AboutLink>) {
                open_about(x.which, now);
            } else if constexpr (std::is_same_v<T, A::Tutorial>) {
                start_tutorial(now);
            } else if constexpr (std::is_same_v<T, A::OpenDuel>) {
                show(Screen::Duel{}, now);
            } else if constexpr (std::is_same_v<T, A::OpenRewards> ||
                                 std::is_same_v<T, A::OpenHonors>) {
                // A stale board is asked for again by the frame's rewards poll.
                rewards_stale = true;
                auto view = std::make_unique<hub::RewardsView>();
                // Rewards and honors are one screen: tab 0 opens for the first, tab 3 for the
                // second.
                view->tab = std::is_same_v<T, A::OpenRewards> ? 0 : 3;
                show(Screen::Rewards{std::move(view)}, now);
            } else if constexpr (std::is_same_v<T, A::OpenTours> ||
                                 std::is_same_v<T, A::OpenKids> ||
                                 std::is_same_v<T, A::OpenAsphalt>) {
                halls::act(*this, a, now);
            } else if constexpr (std::is_same_v<T, A::OpenShop>) {
                show(Screen::Shop{0, 0}, now);
            } else if constexpr (std::is_same_v<T, A::Buy>) {
                shop_screen::buy(*this, x.category, x.item, now);
            } else if constexpr (std::is_same_v<T, A::Equip>) {
                shop_screen::equip(*this, x.category, x.item, now);
            } else if constexpr (std::is_same_v<T, A::Claim>) {
                hub::claim(*this, x, now);
            } else if constexpr (std::is_same_v<T, A::OpenBracket> || std::is_same_v<T, A::Watch> ||
                                 std::is_same_v<T, A::Unwatch>) {
                bracket::act(*this, a, now);
            } else if constexpr (std::is_same_v<T, A::OpenPin>) {
                pin::open_pin(*this, x.goal, std::nullopt, now);
            } else if constexpr (std::is_same_v<T, A::PinEntered>) {
                pin::pin_entered(*this, std::move(x.digits), now);
            } else if constexpr (std::is_same_v<T, A::PinBack>) {
                // Over a match the held request goes and the match stays.
                if (pin::close_over_match(*this)) return;
                const auto* s = screen.get<Screen::Pin>();
                // Cancelling an unlock returns to the kids hall, as the lock is still on. The
                // other goals were started from the settings and go back there.
                if (s && s->view.goal == static_cast<std::uint8_t>(pin::Goal::Unlock))
                    open_hall(1, now);
                else
                    show(Screen::Settings{screens::SettingsView{settings, false, false}}, now);
            } else if constexpr (std::is_same_v<T, A::Rematch>) {
                diag::line("реванш: зову за стол " + std::to_string(x.table));
                // State 1 means the offer went out, 3 that there was no link to send it on.
                // leave_play sends no RematchOff in state 3.
                rematch_state = send_if_linked(ToServer::Rematch{x.table}) ? 1 : 3;
                if (rematch_state == 1) asked = asker();
            } else if constexpr (std::is_same_v<T, A::RematchStake>) {
                const play::Play* p = match();
                if (!p) return;
                // Without a profile the balance counts as 0 when the next stake is chosen.
                const std::int64_t coins = acct.profile() ? acct.profile()->coins : 0;
                rematch_table = rematch::step(p->table, rematch_table, coins, x.dir);
            } else if constexpr (std::is_same_v<T, A::RematchAnswer>) {
                diag::line(std::string("реванш: ответ ") + (x.yes ? "true" : "false"));
                // A sent yes gives state 1 and a sent no clears the offer to 0. With the link down
                // it is 3, whatever the answer was.
                if (send_if_linked(ToServer::RematchAnswer{x.yes}))
                    rematch_state = x.yes ? 1 : 0;
                else
                    rematch_state = 3;
                if (x.yes && rematch_state == 1) asked = asker();
            } else if constexpr (std::is_same_v<T, A::OpenFriends> ||
                                 std::is_same_v<T, A::AddRival> ||
                                 std::is_same_v<T, A::FriendReply> ||
                                 std::is_same_v<T, A::Unfriend> ||
                                 std::is_same_v<T, A::CallFriend> ||
                                 std::is_same_v<T, A::CallTable> ||
                                 std::is_same_v<T, A::CallAnswer> ||
                                 std::is_same_v<T, A::FriendGo> ||
                                 std::is_same_v<T, A::FriendsOpen> ||
                                 std::is_same_v<T, A::FindFriend> ||
                                 std::is_same_v<T, A::AskFriend> ||
                                 std::is_same_v<T, A::FriendsTab>) {
                friends::act(*this, a, now);
            } else if constexpr (std::is_same_v<T, A::OpenReplays> ||
                                 std::is_same_v<T, A::OpenTape> ||
                                 std::is_same_v<T, A::ReplayGame>) {
                tapes::act(*this, a, now);
            } else if constexpr (std::is_same_v<T, A::OpenParty>) {
                leave_play(now);
                auto view = std::make_unique<party::PartyView>(party::PartyView::open());
                screen = Screen::Party{std::move(view)};
                snaps.at(now + 0.8, "party");
            } else if constexpr (std::is_same_v<T, A::PartyStart>) {
                auto* s = screen.get<Screen::Party>();
                // The party view has no match until one is set up, and a start request without it
                // is ignored.
                if (!s || !s->view || !s->view->match) return;
                end_last_match_notes();
                play::Play& p = s->view->match->play;
                p.fine = settings.fine_deg * 0.017453292519943295;
                p.swing = settings.swing;
                p.power_tap = settings.power_tap;
                pool_core::shop::Gear gear{};
                if (const Profile* pr = acct.profile()) gear = pr->gear;
                p.gear = {gear, gear};
                // A kids party takes its look from the theme of its table and falls back to the
                // picked duel table when there is none. Other parties use the picked table
                // directly.
                const std::uint8_t look =
                    s->view->match->kind == party::Kind::Kids
                        ? tables::theme_for(p.table, 0).value_or(std::uint8_t(duel_index))
                        : std::uint8_t(duel_index);
                if (table_meshes) table_meshes->set_look(look, gear.cloth);
                snaps.at(now + 1.0, "party-game");
            } else if constexpr (std::is_same_v<T, A::Consent>) {
                const double wall = host.wall ? host.wall() : 0;
                const double ms = wall * 1000.0;
                // The wall clock is in seconds and the decision is stored in milliseconds: 1.5
                // becomes 1500. Converting a NaN or an infinity to an integer is undefined in C++,
                // so those become 0, as does a missing clock.
                stats.decide(x.yes, std::isfinite(ms) ? static_cast<std::int64_t>(ms) : 0);
                if (!x.yes) say(std::string(text::stats_off()), true, now);
            }
        },
        a.kind);
}

// ---- screen changes ----

void Client::show(Screen next, double now) {
    // Leaves a match before its screen is destroyed. Without a match leave_play is not called at
    // all, so the seat and the result notes stay. Branches that need them cleared call leave_play
    // themselves.
    if (match()) leave_play(now);
    screen = std::move(next);
}

// Settles everything owed by the current match: the server is told, the link kept or dropped, the
// coin counter sent on its way, then seat and result are forgotten. It is written to be called
// repeatedly, also with no match on screen.
void Client::leave_play(double now) {
    auto* on = screen.get<Screen::Play>();
    // Once is enough: a match left and still drawn tells the server nothing twice.
    if (play::Play* p = on && !on->left ? on->p.get() : nullptr) {
        on->left = true;
        // Once the next match's draw is up, no rematch is on offer.
        if (link && decided(*p) && rematch_state != 3 && !due.drawn)
            link->send(ToServer::RematchOff{});
        // Leaving a live match is told to the server by the closed link; a
        // shot in flight that ends the game leaves the link for the result.
        const bool live = !p->decided();
        // A live match closes the link. A decided one closes it only if the link was already down
        // or the seat gone. When the shot in flight has settled the game but no winner or end is
        // recorded yet, both parts are false and the link stays.
        const bool drop = live || (decided(*p) && (p->link_down || p->seat_gone()));
        if (drop && link) {
            drop_link();
            // Makes the next connection due at once instead of after the retry delay.
            next_connect = now;
        }
    } else if (screen.is<Screen::Fail>() && link) {
        // A failure screen may still hold a link; it is replaced by a fresh one in the same way.
        drop_link();
        next_connect = now;
    }
    // Must run before forget_result, which clears settled. The counter glides for 0.6 seconds from
    // the number now shown to the settled balance, for example from 100 to 150, and consumed keeps
    // the glide from being started twice.
    if (settled && !settled->consumed) {
        settled->consumed = true;
        coin_counter.tween = fx::Tween{coin_counter.shown(now), settled_balance(), now, 0.6};
    }
    // The seat is the drawn match's once its draw is up.
    if (!due.drawn) forget_seat();
    intro.reset();
    forget_result();
}

// Also resets rematch_state, so leave_play may call it only after deciding whether to send
// RematchOff.
void Client::forget_result() {
    rematch_state = 0;
    rematch_table.reset();
    rematch_asked.reset();
    settled.reset();
    result_shown = false;
    result_at.reset();
    decided_at.reset();
}

screens::ProfileEdit Client::profile_editor() const {
    const Profile* p = acct.profile();
    // A guest edits the name the client was started with, without a flag, avatar or code.
    if (!p) return screens::ProfileEdit::create(cli.player_name(), "");
    screens::ProfileEdit e = screens::ProfileEdit::create(p->nick, p->flag);
    e.avatar = p->avatar;
    e.code = p->code;
    e.pgs = p->pgs;
    // An account waiting for deletion is treated as not signed in by the editor.
    e.signed_in = !p->deleting;
    return e;
}

Screen Client::back_screen(std::optional<std::uint8_t> table) const {
    // No table, a duel table (0 to 29) or one that belongs to no hall leads to the duel page.
    // Table 66, for example, goes on to the hall lookup.
    if (!table || *table < 30) return Screen::Duel{};
    const auto hall = hall_of(*table);
    if (!hall) return Screen::Duel{};
    auto v = std::make_unique<screens::HallView>();
    // The hall lookup yields three numbers in a fixed order: kind, row and fee. They reopen the
    // hall at the row the search started from.
    v->kind = static_cast<std::uint8_t>((*hall)[0]);
    v->row = (*hall)[1];
    v->fee = (*hall)[2];
    return Screen::Hall{std::move(v)};
}

void Client::open_hall(std::uint8_t kind, double now) {
    halls::open(*this, kind, now);
}

void Client::forget_seat() {
    seat.reset();
    seat_owner.reset();
    rejoin.reset();
    // The stored copy is removed only if one was written, so frequent calls from leave_play do not
    // touch the storage each time.
    if (seat_stored) {
        seat_stored = false;
        seat::remove();
    }
}

void Client::leave_photo() {
    auto* s = screen.get<Screen::Photo>();
    if (!s || !s->edit) return;
    screens::ProfileEdit e = std::move(s->edit->profile);
    // The photo may have been changed or removed meanwhile, so the avatar is read afresh from the
    // account while the other edits stay as typed.
    e.avatar = acct.signed_in() ? acct.profile()->avatar : "";
    screen = Screen::Profile{std::move(e)};
}

void Client::start_tutorial(double now) {
    // Goes through act, so the lock may hold the request. The check below then finds no practice
    // screen and sets up no tutor.
    act(A::Practice{}, now);
    if (auto* s = screen.get<Screen::Practice>(); s && s->view)
        s->view->tutor = tutor::Tutor{s->view->play.angle, 0, false};
    // The bit is set in memory first, so the lesson counts as seen for this run even when storing
    // it fails.
    lessons |= coach::TUTORIAL;
    // A preview leaves the device's lesson memory as it was.
    if (!cli.tutorial_screen && !coach::store(lessons))
        diag::line(
            "учебный удар: отметка не сохранилась — на следующем запуске он покажется снова");
}

void Client::friend_note(std::string note, bool good, double now) {
    // During an undecided match the note goes onto the table among its own toasts. Otherwise it
    // becomes an ordinary message.
    if (play::Play* p = match(); p && !p->decided()) {
        p->toasts.push_back(play::Play::Note{std::move(note), good});
        return;
    }
    say(std::move(note), good, now);
}

bool Client::busy_for_friends() const {
    if (kids_engaged()) return true;
    // A match keeps the player busy only until it is decided, so friends can reach someone on the
    // result screen.
    if (const auto* s = screen.get<Screen::Play>()) return s->p && !s->p->decided();
    return screen.is<Screen::Wait>() || screen.is<Screen::Practice>() ||
           screen.is<Screen::Party>() || screen.is<Screen::Bracket>() || screen.is<Screen::Pin>();
}

namespace {

// The host's own way of opening pages comes first, and the account module's opener serves hosts
// without one.
pool_core::Status browse(const Host& host, std::string_view url) {
    return host.browser ? host.browser(url) : account::open_url(url);
}

// Logs the address and any failure. The caller uses the result to show the address as text when no
// browser opened.
bool open_page(const Host& host, std::string_view url) {
    diag::line("открываю " + std::string(url));
    pool_core::Status s = browse(host, url);
    if (!s) diag::line(std::string(url) + ": " + s.error());
    return s.ok();
}

} // namespace

void Client::open_about(std::uint8_t which, double now) {
    if (which == 1) {
        // The subject is part of a URL, so its space has to be written as %20.
        const std::string url =
            "mailto:" + web::support_mail() + "?subject=Vorlane%20" + std::string(VERSION);
        if (!open_page(host, url)) say(web::support_mail(), false, now);
        return;
    }
    // 0 opens the store page, and any value other than 0 and 1 the developer's page.
    const std::string_view url = which == 0 ? web::store_page() : web::developer_page();
    if (!open_page(host, url)) say(std::string(url), false, now);
}

void Client::open_logins(double now) {
    diag::line("открываю " + web::logins_page());
    // Does not use open_page, because a failure here shows a hint of its own and not the bare
    // address.
    if (pool_core::Status s = browse(host, web::logins_page()); !s) {
        diag::line("способы входа: " + s.error());
        say(std::string(screens::logins_shown()), false, now);
    }
}

void Client::open_privacy(std::string_view anchor, double now) {
    const std::optional<std::string> root = account::site_root(cli.server);
    // The privacy page sits under the site root derived from the server. Without a root there is
    // nothing to open, and the sign-in error is shown instead.
    if (!root) {
        say(text::error("login_off"), false, now);
        return;
    }
    std::string url = *root + "privacy.html";
    if (!anchor.empty()) {
        url += '#';
        url.append(anchor);
        // Sections have a separate Russian version: with that language the anchor "photo" ends up
        // as privacy.html#photo-ru. Without an anchor the language makes no difference to the
        // address.
        if (text::current() == text::Lang::Ru) url += "-ru";
    }
    if (!open_page(host, url)) say(url, false, now);
}

// Only starts the sign-in. The attempt is then kept in acct.pending, and an earlier one stays
// untouched if this start fails.
void Client::login(double now) {
    auto started =
        account::login(cli.server, now, [this](std::string_view url) { return browse(host, url); });
    if (!started) {
        // The sign-in module has already written its line.
        if (started.error().kind == account::LoginError::Kind::Start)
            say(text::fill(text::pick(LOGIN_FAILED), {started.error().text}), false, now);
        else
            say(text::error("login_off"), false, now);
        return;
    }
    // A new sign-in replaces any earlier one with its listener and verifier.
    acct.pending = std::move(*started);
    // Polling of the new attempt is timed from now, not from an earlier sign-in.
    acct.pending_poll = now;
}

void Client::store_settings(double now) {
    // What is in memory stays: the next change writes the whole file again. The
    // store has said why in its line.
    if (settings::store(settings, cli)) return;
    say(std::string(text::pick(SETTINGS_UNSAVED)), false, now);
}

// Works in both directions: it turns a requested page name into a request once, then keeps
// page_path in step with the screen.
void Client::route_tick(double now) {
    // The second value is the position of the request in the variant of A. A new row needs a
    // request that means something without a payload, and the array size raised with it.
    static constexpr std::array<std::pair<std::string_view, std::size_t>, 15> ROUTES{{
        {"duel", A::tag<A::OpenDuel>},
        {"kids", A::tag<A::OpenKids>},
        {"shop", A::tag<A::OpenShop>},
        {"tours", A::tag<A::OpenTours>},
        {"about", A::tag<A::OpenAbout>},
        {"party", A::tag<A::OpenParty>},
        {"rewards", A::tag<A::OpenRewards>},
        {"asphalt", A::tag<A::OpenAsphalt>},
        {"leaders", A::tag<A::OpenLeaders>},
        {"profile", A::tag<A::OpenProfile>},
        {"friends", A::tag<A::OpenFriends>},
        {"replays", A::tag<A::OpenReplays>},
        {"settings", A::tag<A::OpenSettings>},
        {"practice", A::tag<A::Practice>},
        {"language", A::tag<A::OpenLanguage>},
    }};
    // The route is taken out as it is read, so it is tried once. An unknown name, or a route that
    // arrives on a screen other than the hub, is dropped.
    if (std::optional<std::string> r = std::exchange(route, std::nullopt)) {
        // The profile page needs the account, so this route alone is put back and tried again each
        // time until the account is known.
        if (*r == "profile" && !acct.known()) {
            route = std::move(r);
        } else if (screen.is<Screen::Hub>()) {
            for (const auto& row : ROUTES) {
                const auto& [name, tag_of_row] = row;
                if (name != *r) continue;
                const std::size_t tag = tag_of_row;
                diag::line("раздел из адреса: " + *r);
                // The position is known only at run time, so the fold below compares it with every
                // index and builds the one that matches. As it is compiled for all alternatives,
                // each request type must be default constructible.
                A req;
                // Every route request carries no payload: build it by its number.
                [&]<std::size_t... I>(std::index_sequence<I...>) {
                    ((I == tag ? (req.kind.template emplace<I>(), 0) : 0), ...);
                }
                (std::make_index_sequence<std::variant_size_v<A::Kind>>{});
                // Goes through act like a tap, so a page address cannot get round the kids lock.
                act(std::move(req), now);
                break;
            }
        }
    }
    // While the theater is open, page_path keeps its last value.
    if (theater) return;
    if (const std::optional<std::string_view> p = page_path_of(screen); p && page_path != *p)
        page_path = *p;
}

} // namespace pool_client
