#pragma once
// The controller: one `Client` owns every screen, the server link and the
// per-run state, and `Client::frame` does one displayed frame's work. Screens
// return requests (`screens::Act`); only `Client::act` carries them out.

#include "client/src/app/funnel.h"
#include "client/src/app/signin.h"
#include "client/src/app/stats.h"
#include "client/src/kit/account.h"
#include "client/src/kit/act.h"
#include "client/src/kit/honors.h"
#include "client/src/kit/options.h"
#include "client/src/kit/settings.h"
#include "client/src/kit/sound.h"
#include "client/src/lobby/duel.h"
#include "client/src/lobby/hub.h"
#include "client/src/lobby/photo_screen.h"
#include "client/src/lobby/pin.h"
#include "client/src/lobby/result.h"
#include "client/src/lobby/screens.h"
#include "client/src/net/net.h"
#include "client/src/offline/party_screen.h"
#include "client/src/offline/practice.h"
#include "client/src/social/bracket.h"
#include "client/src/social/friends.h"
#include "client/src/social/halls_screen.h"
#include "client/src/social/tapes.h"
#include "client/src/table/balls.h"
#include "client/src/table/cues.h"
#include "client/src/table/fx.h"
#include "client/src/table/play.h"
#include "client/src/table/rps.h"
#include "client/src/table/tables.h"
#include "core/src/proto.h"
#include "core/src/proto_lobby.h"
#include "core/src/rewards.h"
#include "core/src/shop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pool_client {

// Starts the game; returns the process exit code: 0 when the window was
// closed or a stop signal came, DISPLAY_LOST when the display went away,
// NO_WINDOW when no window could be shown, NO_FONT when a font built into
// the program does not load. Automatic runs end with their own codes
// (2 to 4) once their match is over.
int run(int argc, char** argv);
inline constexpr int DISPLAY_LOST = 5;
inline constexpr int NO_WINDOW = 6;
inline constexpr int NO_FONT = 7;

// Start-up without the window: the controller after its options, the first
// request and the previews. `run` calls it once the window is open.
struct Cli;
struct Host;
struct Client;
std::unique_ptr<Client> start(Cli cli, Host host, double start_time);

// Opens a connection to `server` and queues "hello" with the stored token
// (only where the token may travel); `acct` notes whether it carried one.
struct Acct;
net::Link connect(std::string_view server, Acct& acct);

inline constexpr double NEG_INF = -std::numeric_limits<double>::infinity();

// ---- the account (the profile record lives with the data folder) ----

struct Unknown {};
struct Anonymous {
    bool login = false; // the server can sign players in
};
using AccountState = std::variant<Unknown, Anonymous, Profile>;

struct Acct {
    AccountState state;
    std::optional<account::Pending> pending;
    double pending_poll = 0; // next poll of the pending sign-in
    std::optional<std::string> token;
    bool hello_token = false; // the last "hello" carried a token

    const Profile* profile() const { return std::get_if<Profile>(&state); }
    Profile* profile() { return std::get_if<Profile>(&state); }
    bool known() const { return !std::holds_alternative<Unknown>(state); }
    // Signed in with no deletion pending.
    bool signed_in() const {
        const Profile* p = profile();
        return p && !p->deleting;
    }
};

// ---- the single toast slot: kind 0 plain, 1 success ----

struct Toast {
    std::string text;
    bool good = false;
    double shown = 0;
    // The verdict of the last account's match: it lasts only until the player
    // opens another match or the replay player.
    bool last_match = false;
    // About the account signed in: it goes once that account no longer is.
    bool account = false;
    // Experience a match brought: from the next match's break draw on it
    // waits until that match is off the screen.
    bool honours = false;
    // Set aside, or heard, while the next match's draw is up: a draw that
    // goes without its match gives it back to the card on the screen.
    bool drawn = false;
};

// ---- snapshots of automatic runs ----

struct Snaps {
    std::optional<std::string> dir;
    std::vector<std::pair<double, std::string>> pending;
    std::uint32_t taken = 0;

    static constexpr std::size_t LIMIT = 24;

    void at(double due, std::string label);
    // Removes the first due entry; its file name inside `dir`.
    std::optional<std::string> take(double now);
    // "{:02}-{}.png": the label kept to [A-Za-z0-9_-], at most 40 characters.
    static std::string file_name(std::uint32_t n, std::string_view label);
};

// ---- screens ----

struct Screen {
    struct Hub {};
    struct Duel {
        screens::DuelState state;
    };
    struct Rewards {
        std::unique_ptr<hub::RewardsView> view;
    };
    struct Hall {
        std::unique_ptr<screens::HallView> view;
    };
    struct Shop {
        std::uint8_t category = 0;
        std::uint8_t page = 0;
    };
    struct Code {
        screens::CodeView view;
    };
    struct Wait {
        enum Kind : std::uint8_t { Connecting, Returning, WithCode, Queued };
        Kind kind = Connecting;
        std::string code;       // WithCode
        std::uint8_t table = 0; // Queued
    };
    struct Play {
        std::unique_ptr<play::Play> p;
        // The PIN pad over the match for a request the kids lock held: the
        // match goes on beneath it and stays when the pad closes.
        std::optional<pin::PinView> pad = std::nullopt;
        bool left = false; // `Client::leave_play` has told the server
        // Another account signed in during the match: its result is the last
        // account's, so the match goes to the hub instead of its card.
        bool last_account = false;
    };
    struct Fail {
        std::string text;
    };
    struct Language {};
    struct Leaders {
        screens::Leaders view;
    };
    struct Profile {
        screens::ProfileEdit edit;
    };
    struct Photo {
        std::unique_ptr<photo_screen::PhotoEdit> edit;
    };
    struct Delete {
        bool sent = false;
    };
    struct Deleted {
        std::int64_t at = 0;
    };
    struct Practice {
        std::unique_ptr<practice::Practice> view;
    };
    struct Party {
        std::unique_ptr<party::PartyView> view;
    };
    struct Settings {
        screens::SettingsView view;
    };
    struct Bracket {
        std::unique_ptr<bracket::Bracket> view;
    };
    struct Pin {
        pin::PinView view;
    };
    struct Friends {
        std::unique_ptr<friends::FriendsView> view;
    };
    struct Replays {
        std::unique_ptr<tapes::ReplaysView> view;
    };
    struct About {};

    using Kind = std::variant<Hub, Duel, Rewards, Hall, Shop, Code, Wait, Play, Fail, Language,
                              Leaders, Profile, Photo, Delete, Deleted, Practice, Party, Settings,
                              Bracket, Pin, Friends, Replays, About>;
    Kind kind;

    Screen() = default;
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Screen>) Screen(T&& k)
        : kind(std::forward<T>(k)) {}

    std::size_t index() const { return kind.index(); }
    template <class T> bool is() const { return std::holds_alternative<T>(kind); }
    template <class T> T* get() { return std::get_if<T>(&kind); }
    template <class T> const T* get() const { return std::get_if<T>(&kind); }
};
static_assert(std::variant_size_v<Screen::Kind> == 23);

// The player's cup run from the server's "run"; phase 255 = none.
struct CupRun {
    std::int64_t fee = 0;
    std::uint8_t table = 0;
    std::uint8_t won = 0;
    std::uint8_t phase = 255; // 0 play, 1 ready, 2 cup, 3 back, 4 burnt
    // Play or ready: the run still counts for its table.
    bool active() const { return phase <= 1; }
};

struct Settlement {
    std::uint8_t rated = 0; // 1 rated, 0 unrated
    std::int32_t rating_change = 0;
    std::int64_t coin_change = 0;
    std::int64_t coins = 0;
    std::int32_t rating = 0;
    bool consumed = false;
};

// The moments the aura rule (`Client::aura_rule`) hears of.
enum class AuraStep : std::uint8_t {
    Shown,  // a match put on the screen just after the link's last "me"
    Me,     // a "me" during a match, or the state of a match resumed after one
    Result, // the result's first frame
};

struct CoinCounter {
    fx::Tween tween;
    bool active = false;
    double shown(double now) const;
    // Counting towards a new balance at `now`: the gold capsules glow only then.
    bool counting(double now) const;
};

// Stands in for the drawing layer and the process in tests.
struct Host {
    std::function<void(const std::string& path)> capture; // writes the frame as PNG
    std::function<void(int code)> exit;                   // ends the process
    std::function<double()> wall;                         // Unix seconds
    std::function<std::pair<float, float>()> size;        // logical window size
    std::function<std::vector<float>()> wheel;            // notches of each wheel event this frame
    std::function<void()> clear;                          // clears the frame
    // Opens an address in the browser; empty: the system's default browser.
    std::function<pool_core::Status(std::string_view url)> browser;
};

// What every screen reads in one frame. The lobby view's texts point into the
// account, so a context lives no longer than the frame that made it.
struct DrawCtx {
    const ui::Font& font;
    screens::Layout layout;
    screens::LobbyView lobby;
    ui::Input in;
    double now = 0;
    float wheel = 0;
};

struct Client {
    // Owned members.
    Cli cli;
    std::optional<sound::Player> sound;
    Screen screen{Screen::Hub{}};
    std::optional<net::Link> link;
    net::Link nowhere; // what `ensure` gives while a preview runs: sends are dropped
    Acct acct;
    std::optional<Toast> toast;
    // Notes that must not cut the one shown short, oldest first: each takes the
    // slot in turn once it is free and no match is on the screen.
    std::deque<Toast> held;
    std::vector<fx::Flight> flights;
    std::optional<fx::Intro> intro;
    Snaps snaps;
    std::optional<std::pair<std::string, std::string>> seat; // game code, seat token
    // The friend code of the account a remembered seat was taken under ("" for
    // a guest); none when the data folder does not say.
    std::optional<std::string> seat_owner;
    std::optional<pool_core::proto::CupView> cup;
    honors::Award award;
    friends::Friends friends;
    std::unique_ptr<tapes::Theater> theater;
    bool theater_close = false; // the player closes at the end of the frame
    std::optional<rps::RpsView> rps;
    stats::Stats stats;
    funnel::Path path;
    std::optional<std::pair<std::uint8_t, screens::Act>> confirm;
    bool confirmed = false;
    std::optional<std::string> route;
    // The lobby page the player is on, as a route names it ("" for the hub).
    std::string page_path;

    // Timers and plain state.
    double next_connect = 0;
    double retry_delay = 5.0;
    std::optional<std::pair<double, double>> rejoin; // since, next
    bool seat_stored = false;
    bool drop_done = false;
    bool shot_moving = false;
    std::optional<double> rewards_asked;
    std::optional<double> claim_asked;
    std::pair<float, float> claim_at{};
    double rewards_got = 0;
    double rewards_next = 0;
    bool rewards_stale = true;
    std::optional<std::uint8_t> board_known;
    std::optional<pool_core::rewards::Board> board;
    struct Purchase {
        std::uint8_t category = 0, item = 0;
        double asked = 0;
    };
    std::optional<Purchase> purchase;
    struct EquipDue {
        double at = 0;
        std::uint8_t category = 0, item = 0;
    };
    std::optional<EquipDue> equip_due;
    double shop_ready_at = 0; // buy and equip requests wait until then
    double halls_next = 0;
    std::optional<std::uint8_t> street_left;
    std::optional<std::uint8_t> search_table;
    bool private_game = false;
    std::uint8_t last_quick = 0;
    std::size_t duel_index = 0;     // the duel menu's table; the look of tables that have none
    hub::HubState carousel;         // kept across visits to other screens
    std::uint8_t rematch_state = 0; // 0 none, 1 offered or accepted, 2 asked, 3 gone
    std::optional<std::uint8_t> rematch_table;
    std::optional<std::uint8_t> rematch_asked;
    bool result_shown = false;
    std::optional<double> result_at;
    double cup_polled = NEG_INF;
    double cup_at = 0; // when `cup` arrived
    double autowatch_next = 0;
    std::optional<double> ready_since;
    CupRun run;
    std::optional<Settlement> settled;
    // What the match last begun still brings its account, whatever the order,
    // once the server has ended it: its "settled", its "honors" and, at a cup
    // bout, the bout's "run", which names the bout's table and fee.
    struct Due {
        static constexpr std::uint8_t SETTLED = 1, HONORS = 2, RUN = 4;
        std::uint8_t kinds = 0;
        std::uint8_t table = 0;
        // The fee of the run in play at the bout's table when the bout began;
        // none when that is not known (a match taken back after a restart).
        std::optional<std::int64_t> fee;
        // The link carries the match: it began or was resumed there.
        bool here = false;
        // Another account signed in since: what is still due is the last one's.
        bool last = false;
        // The friend code of the account it began under; empty for a guest;
        // none when it began before the server said who is signed in, which
        // makes it the account's that the answer names.
        std::optional<std::string> owner;
        // Taken back under an owner the data folder names, before the server
        // said who is signed in: whose it is waits for that answer.
        bool unjudged = false;
        // Opened by the break draw: the match has not started, so nothing of
        // it is over.
        bool drawn = false;
    };
    Due due;
    // The last account's match while the next one is played: nothing of the
    // next comes before its end, so what the last still owes meanwhile is its
    // own. Empty once the next match is over.
    Due before;
    // What was owed, heard before the server said who is signed in: each waits
    // in order with the friend code of its match's account ("" for a guest),
    // and so does every account message heard after it, the answer's own.
    struct Unjudged {
        pool_core::proto::ToClient msg;
        std::optional<std::string> owner; // none: the answer's
        bool earlier = false;             // another match has begun since
    };
    std::deque<Unjudged> unjudged;
    // The account a match was asked for by (a quick game, a duel table, a
    // rematch, a friend's call): the match that starts from the request is
    // its own, whoever is signed in by then. Taken by that match's start.
    struct Ask {
        // Its friend code, "" for a guest; none when asked before the server
        // said who is signed in, which makes it the answer's.
        std::optional<std::string> owner;
        // An account without a friend code: its seat cannot say whose it is.
        bool uncoded = false;
        // Another account is signed in since, or none is.
        bool last = false;
    };
    std::optional<Ask> asked;
    // Rings of a match before the one on the screen: they join the award
    // queue once no match and no break draw is on the screen.
    std::vector<std::uint8_t> held_rings;
    // Where the rings set aside or heard since the last draw opened begin in
    // `held_rings`: the card on the screen has them back if the draw goes.
    std::size_t drawn_rings = 0;
    // Why the link of a draw kept for its rejoin ended.
    std::string draw_lost;
    std::optional<double> decided_at;
    std::optional<double> exit_at;
    std::pair<bool, std::uint32_t> autoplay_done{false, 0};
    double autoplay_at = 0;
    std::uint32_t lessons = 0;
    double wait_tick = 0;
    float wheel = 0;
    std::uint8_t tool = 255;
    cues::Cues cues;
    settings::Settings settings;
    CoinCounter coin_counter;
    bool fee_taken = false;
    bool signed_out = false;
    bool rewards_failed = false;
    // No "me" since the match was decided: the account's aura total does not
    // hold the match's aura yet, so the result adds it.
    bool aura_fresh = true;
    Host host;
    // The table scene's drawing kit, set by the window's start-up; tests
    // without a window leave it empty and the table draws nothing.
    std::optional<pool_platform::text::Font> main_font;
    std::optional<balls::BallArt> art;
    std::optional<tables::Table> table_meshes;

    // ---- the frame (frame.cpp) ----
    void frame(double now, double dt);
    bool connect_step(double now); // gives no_link
    void ticket_step(double now);
    void seat_step(double now);
    // The break draw kept over a lost link: the new link returns to its seat.
    void draw_rejoin_step(double now);
    // The next "resume" of a rejoin, on a new link, once it is due.
    void resume_try(double now);
    void events_step(double now);
    // Takes the table's queued sounds and plays them when there is a player.
    void play_hits(play::Play& p);
    void table_step(double now, double dt);
    void rejoin_step(play::Play& p, double now);
    void drop_test(play::Play& p, double now);
    void autoplay_step(play::Play& p, double now);
    void exit_arming(play::Play& p, double now);
    void kids_guard(double now);
    void snapshot_step(double now);
    void wait_cue_step(double now);
    void sound_step(double now);
    void analytics_step(double now, double dt);
    void run_end_step(double now);
    screens::Act draw(double now, float wheel);
    screens::Act draw_top(double now);
    // The break-draw overlay over the blocked screen; a pick is sent at once.
    void draw_rps(double now);

    // ---- screen drawing (draw.cpp and one file per screen family) ----
    screens::Layout lobby_layout() const;
    screens::LobbyView lobby_view(double now) const;
    screens::Act draw_table(double now, float wheel);
    screens::Act draw_theater(double now); // draw_theater.cpp
    screens::Act draw_hub(const DrawCtx& d);
    // Each family draws its own screens and gives nothing for the others.
    std::optional<screens::Act> draw_lobby(const DrawCtx& d);   // draw_lobby.cpp
    std::optional<screens::Act> draw_account(const DrawCtx& d); // draw_account.cpp
    screens::Act draw_pad(pin::PinView& pad, const DrawCtx& d); // draw_account.cpp
    std::optional<screens::Act> draw_social(const DrawCtx& d);  // draw_social.cpp
    std::optional<screens::Act> draw_offline(const DrawCtx& d); // draw_offline.cpp
    // The notice that replaces the hub, duel lobby, rewards, halls and shop of a
    // signed-in account scheduled for deletion; none otherwise.
    std::optional<screens::Act> deletion_notice(const DrawCtx& d);
    // The result card over a decided match, with its one-off effects (draw_lobby.cpp).
    screens::Act draw_result(play::Play& p, double now);
    // Whether the account's aura total holds the aura of match `p`, and the
    // result adding it when it does not (draw_lobby.cpp).
    void aura_rule(AuraStep step, const play::Play& p);

    // ---- the link (lib.cpp) ----
    net::Link& ensure();
    // Sends on an existing link only.
    bool send_if_linked(pool_core::proto::ToServer msg);
    // Ends the link: nothing more comes on it, the match's settlement included.
    // `keep_draw`: the break draw and its request wait for a rejoin.
    void drop_link(bool keep_draw = false);
    void back_off(double now);
    void say(std::string text, bool good, double now);
    // Shows the note now, or after the notes shown and held before it, off a match.
    void say_after(Toast note, double now);
    // Another match, practice or the replay player opens, or another account
    // signs in or out: the verdict of the last account's match, shown or held,
    // has had its moment.
    void end_last_match_notes();
    // The account that notes were about is no longer signed in.
    void end_account_notes();

    // ---- network events (events.cpp) ----
    void on_event(net::NetEvent ev, double now);
    // A message that pays nothing an earlier account is owed. `earlier`: it
    // is owed by a match before the one last begun, whose card and live
    // table it does not reach.
    void on_message(pool_core::proto::ToClient m, double now, bool earlier = false);
    void on_down(const std::string& reason, double now);
    void on_account(const pool_core::proto::ToClient& m, double now, bool earlier);
    void on_lobby(pool_core::proto::ToClient msg, double now);
    void on_refusal(const std::string& code, double now);
    void on_look(pool_core::proto::Look look, double now);
    void deduct(std::int64_t amount, double now);
    std::int64_t amount_of(std::uint8_t table) const;
    // Switches the table meshes to the look of a watched table; `paid` is the
    // stake or fee that lets a coin table take its own look.
    void set_look(std::uint8_t table, std::int64_t paid);
    // The table's look for a match and the cloth the own seat wears.
    void dress_table(std::uint8_t table, std::int64_t stake, std::uint8_t cloth);
    // Where flying coins land: the coins capsule of the lobby header.
    std::array<float, 2> coin_badge() const;
    // The balance a held settlement counts the coins to: the account's, which
    // a message after the settlement may have changed.
    double settled_balance() const;
    // The server has ended the match last begun: it is decided on the table,
    // or it has left the screen.
    bool due_over() const;
    // Whether the account signed in now is the one with friend code `owner`
    // ("" for a guest); once a sign-out is asked for, a guest.
    bool owns(const std::string& owner) const;
    // The account signed in now, as the asker of a match.
    Ask asker() const;
    // Whose a match is that starts with no request: on the way back to a
    // remembered seat, the account that seat names, as for a match taken
    // back; else the account signed in now.
    Ask match_asker() const;
    // On the wait screen that returns to a seat remembered at start-up.
    bool returning() const;
    // The break draw opens the next match: the one before, on the screen or
    // not, owes its own from now on.
    void open_draw(double now);
    // The draw went without its match: the match before is the last begun
    // again, and the card on the screen has its notes and rings back.
    void end_draw();
    // The draw's overlay goes without its match (timed out, refused or given
    // up on the way back): a draw kept for a rejoin ends it and forgets its seat.
    void draw_gone();
    // Gives the match last begun, and the one before it that still owes, to
    // the account signed in now, or keeps each the last account's: what it
    // owes, its card and its rematch follow. One begun before the server said
    // who this is is the account's that the answer names.
    void judge_due();

    // ---- requests and screen changes (act.cpp) ----
    void act(screens::Act a, double now);
    void effect(screens::Act& a, double now);
    void leave_play(double now);
    // Puts up another screen. A match on the screen is left first: it never
    // goes from the screen without telling the server.
    void show(Screen next, double now);
    // The last match's rematch, settlement and result times: a match that
    // starts or is left takes them away.
    void forget_result();
    // Drops what belonged to the account that was signed in: another one
    // signed in, or none is. `lists`: the replay list and leaderboards on the
    // screen were drawn for an account, and are asked for again.
    void forget_account(bool lists);
    // The profile editor built from the account, or from the player's name.
    screens::ProfileEdit profile_editor() const;
    Screen back_screen(std::optional<std::uint8_t> table) const;
    void open_hall(std::uint8_t kind, double now);
    void forget_seat();
    void leave_photo();
    void start_tutorial(double now);
    void friend_note(std::string text, bool good, double now);
    bool busy_for_friends() const;
    void open_about(std::uint8_t which, double now);
    void open_logins(double now);
    void open_privacy(std::string_view anchor, double now);
    void route_tick(double now);
    void login(double now);
    // Writes settings.json; a failure shows its toast at `now`.
    void store_settings(double now);
    bool kids_engaged() const { return settings.kids.engaged(); }
    // The PIN pad on the screen: its own page, or over the match.
    pin::PinView* pin_pad();
    bool offline_preview() const;

    // The match on the screen, if any.
    play::Play* match();
};

// Whether the hub offers the analytics consent banner at this wall clock.
bool consent_offer(const Client& c, double clock);
// Any option of the screen previews is set: the run stays offline and writes
// nothing to the data folder.
bool previewing(const Cli& cli);
// A preview that replaces the screen is set; sample data alone does not count.
bool screen_preview(const Cli& cli);
// The owner's aim aid: the traced lines and the Shot lines row of the table menu.
bool aim_aid(const Client& c);
// Whether the result may offer to ask the match's opponent to be a friend.
bool can_ask_rival(const Client& c, const play::Play& p);
// The match's plus at the opponent's photo while the offer holds and nothing
// covers the bar; true when tapped.
bool rival_plus(const Client& c, const view::Layout& l, const play::Play& p, double now);
// A decided match won, or left by the rival.
bool victory(const play::Play& p);
// The card's title for a decided match: won, lost, or how it ended.
std::string_view verdict(const play::Play& p);
// The result card's record for a decided match. `subtitle` holds the text the
// record's subtitle points into; `auto_bracket` says whether the bracket opens
// by itself.
screens::ResultRecord result_record(const Client& c, const play::Play& p, double now,
                                    std::string& subtitle, bool& auto_bracket);

// The level of an experience total (1 to 100).
std::uint32_t level_of(std::uint64_t xp);
// The hall of a table id: kind, row, fee.
std::optional<std::array<std::size_t, 3>> hall_of(std::uint8_t table);

} // namespace pool_client
