// A small game server for end-to-end runs of the real client: hello, quick,
// create and join, the match itself at the table that was asked for (that
// table's rules, rack and pocket kind, judged by the party host, so results
// are the core's own), the shot clock, settlement and resume, cups at the
// hall tables, with switches that inject faults; and the lobby's friends,
// halls, shop, replay, rewards and leaderboard answers.
//
//   pool_test_server [--full] [--idle-bot N] [--drop-after N] [--never-resume]
//                    [--wrong-shot N] [--wrong-verdict N] [--no-settle] [--refuse CODE]
//                    [--coins N] [--private TABLE] [--close-frame]
//
// Matches start from a short position with the groups already assigned, or
// from a full rack with --full (the client breaks). The opponent, a bot,
// waits in "quick" at every table. "create" answers a four-digit code and
// the bot joins that game at once; --private TABLE has the bot create a
// private game at TABLE before the server listens, and its code is printed
// as "code N" after the port line, for the client to "join". Guests are
// refused at tables that cost coins ("login_required"), and a signed-in
// player who cannot pay the stake or fee ("no_coins"); the account holds
// 1000 coins, or N with --coins.
//
// "quick" at a hall table (30 to 64) enters its cup for the table's fee, or
// starts the next bout of the run there: a bracket of eight whose other seats
// are bots that decide their own matches at once, the lower seat winning.
// A decided bout is answered with "run" and the new bracket ("cup").
//
// After a decided match the bot accepts a "rematch" at once: the next match
// starts at the asked table as a quick match there (a private game's at its
// own table), on the same connection. A table the player cannot pay is
// refused with "rematch_no" and the reason; "rematch_off" needs no answer.
//
// --drop-after N ends the link once, after the Nth shot of a match; with
// --close-frame by a WebSocket close frame, else by ending the connection.
//
// The shot clock is the table's (60 s where the table sets none). A turn
// starts once the last stroke has rolled to rest on the server. The bot's
// clock runs from there; the client's from its first aim or placement of the
// turn, so a slow machine that still shows the last stroke loses no time (a
// client that does nothing at all loses its turn a minute after its clock
// would have run out). --idle-bot N lets the bot's first N turns run out.
//
// It listens on 127.0.0.1 at a port of the system's choice and prints
// "port N" as its first line. Everything runs on one thread.
#include "client/src/offline/party.h"
#include "client/src/social/tapes.h"
#include "client/src/table/play.h"
#include "client/src/table/trend.h"
#include "core/src/json.h"
#include "core/src/ladder.h"
#include "core/src/proto.h"
#include "core/src/proto_diag.h"
#include "core/src/proto_forms.h"
#include "core/src/proto_out.h"
#include "core/src/shop.h"
#include "core/src/shot.h"
#include "core/src/tape.h"
#include "core/src/venue.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace proto = pool_core::proto;
using Clock = std::chrono::steady_clock;
using pool_core::geom::V2;
using pool_core::rules::Game;
using pool_core::rules::Mode;
using proto::ToClient;
using proto::ToServer;

struct Switches {
    bool full = false;            // matches start from a full rack
    std::uint32_t idle_bot = 0;   // the bot's first turns that run out
    std::uint32_t drop_after = 0; // close the link after this shot (0 never)
    bool never_resume = false;
    std::uint32_t wrong_shot = 0;    // this shot's answer is moved off the core's result
    std::uint32_t wrong_verdict = 0; // this shot's verdict is changed, its game kept
    bool no_settle = false;
    std::string refuse;                        // answer "quick" with this error code
    std::int64_t coins = 1000;                 // the signed-in account's balance at sign-in
    std::optional<std::uint8_t> private_table; // the bot's private game, made at start-up
    bool close_frame = false;                  // links end with a close frame, not a bare cut
};

Switches SW;
asio::io_context IOC;

// A turn without a clock of its own, and how long the client takes at most
// to start the balls of a stroke after its last message.
constexpr std::uint64_t PLAIN_TURN_MS = 60000;
constexpr auto STROKE_MARGIN = std::chrono::milliseconds(500);
// How much longer a client that never acts in its turn keeps it.
constexpr auto IDLE_GRACE = std::chrono::seconds(60);
// How long the bot looks at the table before its stroke.
constexpr auto BOT_THINKS = std::chrono::milliseconds(200);
// A client on the bracket asks every 1.5 s and starts its next bout 1.2 s
// after the bracket says go; this many asks without it is a stall.
constexpr std::uint32_t GO_POLLS = 8;

void log(const std::string& line) {
    std::fprintf(stderr, "сервер: %s\n", line.c_str());
}

// A client fault the server sees as it happens; the run scripts end the run
// on this line instead of waiting for their outer limit.
void fault(const std::string& what) {
    log("СБОЙ КЛИЕНТА: " + what);
}

std::string write(const ToClient& m) {
    std::string out;
    pool_core::json::write(out, m);
    return out;
}

V2 v2(const nlohmann::json& j) {
    return V2{j.at("x").get<double>(), j.at("y").get<double>()};
}

bool is_table(std::uint8_t t) {
    return t <= 66;
}

bool kids_table(std::uint8_t t) {
    return pool_core::ladder::rules_of(t).pockets == pool_core::table::Pockets::Kids;
}

// Tables that cost coins: the ladder's stakes and the halls' fees.
bool coin_table(std::uint8_t t) {
    return pool_core::ladder::stake_of(t).has_value() || pool_core::venue::fee_of(t).has_value();
}

// The table's game from a full rack; the client breaks.
Game full_game(std::uint8_t table, std::uint64_t seed) {
    return Game::start(pool_core::venue::mode_of(table), seed, 0,
                       pool_core::ladder::rules_of(table));
}

// A short position at the table, so an automatic match ends in a few shots
// (three at most tables, the opponent's among them): in eight-ball the groups
// are assigned (the client has the solids) and one ball of each group is left
// with the 8; in nine-ball the 8 and the 9.
Game short_game(std::uint8_t table) {
    Game g = full_game(table, 7);
    g.balls = {};
    if (g.mode == Mode::Nine) {
        g.balls[0] = V2{-54.0, -33.5};
        g.balls[8] = V2{100, 50.5};
        g.balls[9] = V2{100, -50.5};
    } else {
        g.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
        g.balls[0] = V2{70, 6.5};
        g.balls[3] = V2{112, 48.5};
        g.balls[11] = V2{-80, -40};
        g.balls[8] = V2{60, -45};
    }
    g.breaking = false;
    g.in_hand = pool_core::rules::InHand::No;
    g.turn = 0;
    g.shots = 0;
    return g;
}

// The game after the player on turn let the clock run out: the replay
// tape's own rule for a time-out.
Game timed_out(const Game& g) {
    pool_core::tape::Tape t;
    t.start = g;
    t.steps.push_back(pool_core::tape::Step{pool_core::tape::Step::TimeOut{}});
    return t.end().value_or(g);
}

// How long a stroke rolls before the balls rest.
Clock::duration rolling(const Game& before, const proto::Shot& s) {
    const pool_core::sim::World w =
        pool_core::shot::simulate_on(before.rules.pockets, s.start, s.spec);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(w.ticks * pool_client::play::TICK_S));
}

// The highlights of a stroke as the verdict tells them.
std::vector<pool_core::trends::Move> moves_of(const Game& before, const proto::Shot& s) {
    using pool_core::trends::Move;
    const pool_core::rules::Verdict& v = s.verdict;
    std::vector<Move> out;
    std::size_t potted = 0;
    for (std::size_t b : v.potted) potted += b != 0;
    if (potted > 0 && before.breaking)
        out.push_back(Move::BreakPot);
    else if (potted == 1)
        out.push_back(Move::Pot);
    else if (potted == 2)
        out.push_back(Move::Double);
    else if (potted > 2)
        out.push_back(Move::Triple);
    if (v.foul)
        out.push_back(*v.foul == pool_core::rules::Foul::Scratch ? Move::Scratch : Move::Foul);
    if (v.loss == pool_core::rules::Loss::EarlyEight) out.push_back(Move::Oops);
    if (v.winner && *v.winner == before.turn) out.push_back(Move::Winner);
    return out;
}

// "claim": "bonus", {"quest": i}, {"ach": i} or "sky".
ToServer read_claim(const nlohmann::json& w) {
    namespace rw = pool_core::rewards;
    if (w.is_string() && w == "bonus") return ToServer::Claim{{rw::Claim::Bonus{}}};
    if (w.is_string() && w == "sky") return ToServer::Claim{{rw::Claim::Sky{}}};
    if (w.contains("quest")) return ToServer::Claim{{rw::Claim::Quest{w.at("quest")}}};
    return ToServer::Claim{{rw::Claim::Ach{w.at("ach")}}};
}

// "board": the scope tagged by "k" with its payload under "v".
ToServer read_board(const nlohmann::json& s) {
    const std::string k = s.at("k");
    if (k == "country") return ToServer::Board{proto::Scope{proto::Scope::Country{s.at("v")}}};
    if (k == "league") return ToServer::Board{proto::Scope{proto::Scope::League{s.at("v")}}};
    return ToServer::Board{proto::Scope{proto::Scope::World{}}};
}

// The client messages this server reads besides the lobby's.
std::optional<ToServer> read(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("t") || !j["t"].is_string()) return std::nullopt;
    const std::string t = j["t"].get<std::string>();
    try {
        if (t == "hello") return ToServer::Hello{j.value("token", ""), j.value("ver", 0u)};
        if (t == "quick")
            return ToServer::Quick{j.value("name", ""), j.value<std::uint8_t>("table", 0)};
        if (t == "create")
            return ToServer::Create{j.value("name", ""), j.value<std::uint8_t>("table", 0)};
        if (t == "join")
            return ToServer::Join{j.at("code"), j.value("name", ""), j.value("kids", false)};
        if (t == "resume") return ToServer::Resume{j.at("code"), j.at("token")};
        if (t == "place") return ToServer::Place{v2(j.at("at"))};
        if (t == "shoot") {
            ToServer::Shoot s;
            s.angle = j.at("angle");
            s.power = j.at("power");
            s.spin = v2(j.at("spin"));
            s.aim_ms = j.value("aim_ms", 0u);
            if (j.contains("call") && !j["call"].is_null()) s.call = j["call"].get<std::uint8_t>();
            s.lift = j.value("lift", 0.0);
            return s;
        }
        if (t == "aim") return ToServer::Aim{j.at("angle"), j.at("power"), std::nullopt};
        if (t == "rps") return ToServer::Rps{j.at("hand")};
        if (t == "rewards") return ToServer::Rewards{};
        if (t == "claim") return read_claim(j.at("what"));
        if (t == "board") return read_board(j.at("scope"));
        if (t == "rematch") return ToServer::Rematch{j.at("table")};
        if (t == "rematch_answer") return ToServer::RematchAnswer{j.at("yes")};
        if (t == "rematch_off") return ToServer::RematchOff{};
    } catch (const std::exception&) {
        // A kind this server reads, with a field missing or of the wrong type.
        fault(t + " без нужных полей");
        return std::nullopt;
    }
    return std::nullopt;
}

// The rewards of the one test account: a streak under way with today's bonus
// and the first quest ready.
pool_core::rewards::Board first_rewards() {
    pool_core::rewards::Board b;
    b.streak = 3;
    b.ready = true;
    b.played = 3;
    b.won = 1;
    b.stand = {12, 9, 1583, 4, 3, 2};
    return b;
}

// The player's cup: a run of up to three bouts at one hall table, in a
// bracket of eight whose other seats are bots.
struct Cup {
    std::uint8_t table = 0;
    std::int64_t fee = 0;
    std::uint8_t won = 0;
    proto::RunPhase phase = proto::RunPhase::Play;
    proto::CupView view;
    std::uint32_t go_polls = 0; // "cup" asked while the next bout waits for the player

    bool live() const { return phase == proto::RunPhase::Play || phase == proto::RunPhase::Ready; }
};

// What the server keeps of a player beyond one connection; a rejoin by seat
// token takes it over.
struct Account {
    std::int64_t coins = SW.coins;
    std::optional<Cup> cup;
};

// One client connection. Messages go out in order, one write at a time.
struct Conn : std::enable_shared_from_this<Conn> {
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buf;
    std::deque<std::string> out;
    bool writing = false;
    bool closed = false;
    bool cut_when_sent = false;
    bool signed_in = false;
    std::string code; // the match of this connection
    pool_core::rewards::Board rewards = first_rewards();
    std::shared_ptr<Account> acct = std::make_shared<Account>();
    std::int64_t owned = static_cast<std::int64_t>(pool_core::shop::free_mask());
    pool_core::shop::Gear gear{};
    std::uint64_t xp = 5200;
    std::uint32_t rings = 0b0011;

    explicit Conn(tcp::socket s) : ws(std::move(s)) {}

    void send(const ToClient& m) {
        if (closed) return;
        out.push_back(write(m));
        if (!writing) flush();
    }

    // Closes the link once everything queued has gone out.
    void cut_after_sent() {
        if (writing)
            cut_when_sent = true;
        else
            cut();
    }

    void cut() {
        closed = true;
        if (SW.close_frame) {
            ws.async_close(websocket::close_code::going_away,
                           [self = shared_from_this()](beast::error_code) {});
            return;
        }
        beast::error_code ec;
        ws.next_layer().shutdown(tcp::socket::shutdown_both, ec);
        ws.next_layer().close(ec);
    }

    void flush() {
        writing = true;
        ws.text(true);
        ws.async_write(asio::buffer(out.front()),
                       [self = shared_from_this()](beast::error_code ec, std::size_t) {
                           self->out.pop_front();
                           self->writing = false;
                           if (ec) {
                               self->closed = true;
                               return;
                           }
                           if (!self->out.empty())
                               self->flush();
                           else if (self->cut_when_sent)
                               self->cut();
                       });
    }
};

void on_text(const std::shared_ptr<Conn>& c, const std::string& text);

void read_next(const std::shared_ptr<Conn>& c) {
    c->ws.async_read(c->buf, [c](beast::error_code ec, std::size_t) {
        if (ec) {
            c->closed = true;
            return;
        }
        const std::string text = beast::buffers_to_string(c->buf.data());
        c->buf.consume(c->buf.size());
        on_text(c, text);
        if (!c->closed) read_next(c);
    });
}

// ---- matches ----

// How a match came about; a rematch keeps it.
enum class Origin : std::uint8_t {
    Quick,
    Code, // a private game by its code
    Bout, // a bout of the player's cup
};

struct Match {
    std::string code;
    std::string token;
    Game game;
    std::uint8_t table = 0;
    std::int64_t stake = 0;
    std::uint64_t turn_ms = PLAIN_TURN_MS;
    std::string name;
    std::uint32_t shots = 0;
    std::uint32_t bot_turns = 0;
    bool settled = false;
    std::array<std::int64_t, 2> aura{};
    std::weak_ptr<Conn> player;
    std::shared_ptr<Account> acct; // the player's
    Origin origin = Origin::Quick;
    Clock::time_point turn_start;
    std::optional<Clock::time_point> acted; // the client's first aim or placement of its turn
    asio::steady_timer timer{IOC};

    void send(const ToClient& m) {
        if (auto c = player.lock()) c->send(m);
    }
    // When the running turn's clock started; none while the client has not
    // yet acted in its turn.
    std::optional<Clock::time_point> clock_from() const {
        if (game.turn != 0) return turn_start;
        if (!acted) return std::nullopt;
        return std::max(*acted, turn_start);
    }
    // When the running turn is lost.
    Clock::time_point deadline() const {
        const std::optional<Clock::time_point> from = clock_from();
        return from ? *from + std::chrono::milliseconds(turn_ms)
                    : turn_start + std::chrono::milliseconds(turn_ms) + IDLE_GRACE;
    }
};

std::map<std::string, std::unique_ptr<Match>> MATCHES;
std::uint32_t NEXT_CODE = 1;
bool DROPPED = false; // --drop-after cuts one link per run

// ---- cups ----

// Seat 0 is the player. A bracket match between two bots is decided as soon
// as both its seats are known, the lower seat winning; the player's own
// match is live while its bout is played.
proto::CupView new_bracket(std::uint8_t table, std::int64_t fee, const std::string& name) {
    proto::CupView v;
    v.table = table;
    v.fee = fee;
    v.phase = proto::CupPhase::Play;
    v.seats.push_back(proto::CupSeat{name, "kz", 1583});
    for (int i = 1; i < 8; ++i)
        v.seats.push_back(proto::CupSeat{"Bot" + std::to_string(i), "fr", 1500 + 10 * i});
    v.matches.resize(7);
    for (std::uint8_t m = 0; m < 4; ++m) {
        v.matches[m].a = static_cast<std::uint8_t>(2 * m);
        v.matches[m].b = static_cast<std::uint8_t>(2 * m + 1);
    }
    return v;
}

// Fills the later rounds' seats from decided matches and decides every bot
// match whose seats are known.
void advance_bracket(proto::CupView& v) {
    for (std::uint8_t m = 0; m < 7; ++m) {
        proto::CupMatch& x = v.matches[m];
        if (m >= 4) {
            const std::size_t feed = 2u * (m - 4u);
            x.a = v.matches[feed].winner;
            x.b = v.matches[feed + 1].winner;
        }
        if (!x.a || !x.b || x.state == proto::CupState::Done) continue;
        if (*x.a == 0 || *x.b == 0) {
            x.state = proto::CupState::Live;
        } else {
            x.state = proto::CupState::Done;
            x.winner = std::min(*x.a, *x.b);
        }
    }
}

// The bracket match of the player's bout after `won` bouts won.
std::uint8_t bout_match(std::uint8_t won) {
    return won == 0 ? 0 : won == 1 ? 4 : 6;
}

proto::Run run_of(const Cup& cup, std::int64_t coins) {
    return proto::Run{cup.table, cup.fee, cup.won, cup.phase, coins};
}

// The end of a bout: the run and the bracket move on. A won cup pays three
// fees, a lost final gives the fee back, an earlier loss keeps it.
void end_bout(Conn& c, Cup& cup, bool won) {
    proto::CupMatch& x = cup.view.matches[bout_match(cup.won)];
    x.state = proto::CupState::Done;
    x.winner = won ? std::uint8_t{0} : (*x.a == 0 ? *x.b : *x.a);
    if (won) {
        ++cup.won;
        cup.phase = cup.won == 3 ? proto::RunPhase::Cup : proto::RunPhase::Ready;
        if (cup.won == 3) c.acct->coins += 3 * cup.fee;
    } else {
        cup.phase = cup.won == 2 ? proto::RunPhase::Back : proto::RunPhase::Burnt;
        if (cup.won == 2) c.acct->coins += cup.fee;
    }
    advance_bracket(cup.view);
    cup.view.round = cup.won;
    // The bots decide at once, so the next opponent is always ready.
    cup.view.phase = !won           ? proto::CupPhase::Out
                     : cup.won == 3 ? proto::CupPhase::Won
                                    : proto::CupPhase::Go;
    c.send(ToClient{run_of(cup, c.acct->coins)});
    c.send(ToClient{cup.view});
    log("кубок за столом " + std::to_string(cup.table) + ": бой " + (won ? "выигран" : "проигран") +
        ", побед " + std::to_string(cup.won) + ", " + proto::debug(cup.phase) + ", монет " +
        std::to_string(c.acct->coins));
}

void begin_turn(Match& m, Clock::duration delay);

void arm(Match& m, Clock::time_point at, std::function<void(Match&)> then) {
    m.timer.expires_at(at);
    m.timer.async_wait([&m, then = std::move(then)](beast::error_code ec) {
        if (!ec) then(m);
    });
}

// Coins and rating of a decided match with a stake, and the player's honors.
void finish(Match& m) {
    if (!m.game.winner || m.settled) return;
    // A player away at the end gets it on its return.
    const std::shared_ptr<Conn> c = m.player.lock();
    if (!c || c->closed) return;
    m.settled = true;
    if (!c->signed_in) return;
    const bool won = *m.game.winner == 0;
    if (m.origin == Origin::Bout && m.acct->cup) {
        end_bout(*c, *m.acct->cup, won);
    } else if (m.stake > 0 && !SW.no_settle) {
        const std::int64_t delta = won ? m.stake : -m.stake;
        c->acct->coins += delta;
        c->send(ToClient{proto::Settled{c->acct->coins, delta, won ? 1510 : 1490, won ? 10 : -10}});
        log("партия " + m.code + ": монеты " + std::to_string(delta));
    }
    proto::Honors h;
    // A first win here earns ring 3.
    if (won && (c->rings & 0b1000u) == 0) {
        c->rings |= 0b1000u;
        h.new_ = {3};
    }
    h.rings = c->rings;
    h.scale = std::pair<std::uint8_t, std::uint16_t>{
        static_cast<std::uint8_t>(std::min<unsigned>(m.table, 20)), won ? 2 : 1};
    h.xp_gain = won ? 30 : 10;
    c->xp += h.xp_gain;
    h.xp = c->xp;
    c->send(ToClient{h});
    log("партия " + m.code + ": опыт +" + std::to_string(h.xp_gain));
}

// One judged request of either seat: "placed", "shot" or "error".
void stroke(Match& m, const ToServer& msg) {
    const Game before = m.game;
    std::optional<ToClient> ans = pool_client::party::answer(m.game, msg);
    if (!ans) return;
    auto* s = std::get_if<proto::Shot>(&ans->kind);
    if (!s) {
        m.send(*ans);
        return;
    }
    ++m.shots;
    log("удар " + std::to_string(m.shots) + ", очередь " + std::to_string(m.game.turn));
    if (SW.wrong_shot == m.shots) {
        // One unit in the last place; the server's word is the truth, so its
        // own game moves with the answer.
        for (std::size_t i = 1; i < 16; ++i) {
            if (!s->game.balls[i]) continue;
            double& y = s->game.balls[i]->y;
            y = std::nextafter(y, y + 1.0);
            break;
        }
        m.game = s->game;
        log("удар " + std::to_string(m.shots) + ": ответ сдвинут");
    }
    if (SW.wrong_verdict == m.shots) {
        // The same balls and game, another ruling: a foul given or taken.
        proto::Shot told = *s;
        told.verdict.foul =
            told.verdict.foul ? std::nullopt : std::optional{pool_core::rules::Foul::NoRail};
        m.send(ToClient{told});
        log("удар " + std::to_string(m.shots) + ": вердикт изменён");
    } else {
        m.send(*ans);
    }
    const std::uint8_t seat = before.turn;
    proto::Trend t;
    t.seat = seat;
    t.moves = moves_of(before, *s);
    for (pool_core::trends::Move mv : t.moves) m.aura[seat & 1] += pool_client::trend::points(mv);
    t.aura = m.aura;
    m.send(ToClient{t});
    finish(m);
    if (SW.drop_after == m.shots && !DROPPED) {
        DROPPED = true;
        log("рву связь после удара " + std::to_string(m.shots));
        if (auto c = m.player.lock()) c->cut_after_sent();
    }
    begin_turn(m, rolling(before, *s) + STROKE_MARGIN);
}

void time_out(Match& m) {
    if (m.game.winner) return;
    log("время хода вышло: место " + std::to_string(m.game.turn));
    m.game = timed_out(m.game);
    m.send(ToClient{proto::Timeout{m.game}});
    begin_turn(m, Clock::duration::zero());
}

// The bot's stroke: the cue ball placed when in hand, its aim, then the shot
// straight at the ball it must hit.
void bot_move(Match& m) {
    Game& g = m.game;
    if (g.winner || g.turn != 1) return;
    if (g.in_hand != pool_core::rules::InHand::No) {
        for (V2 at : {V2{-63.5, 0}, V2{-63.5, 30}, V2{-63.5, -30}, V2{-80, 10}}) {
            if (g.can_place(at)) {
                stroke(m, ToServer{ToServer::Place{at}});
                break;
            }
        }
    }
    ToServer::Shoot s;
    s.power = 0.45;
    if (g.balls[0]) {
        const std::optional<V2> ball =
            pool_client::play::aimed_ball(g.balls, *g.balls[0], g.target(1));
        if (ball) s.angle = V2{ball->x - g.balls[0]->x, ball->y - g.balls[0]->y}.angle();
    }
    if (g.needs_call(1) || g.forced_call(1)) s.call = g.forced_call(1).value_or(0);
    m.send(ToClient{proto::Aim{s.angle, 0.2, std::nullopt}});
    std::optional<std::uint64_t> call;
    if (s.call) call = *s.call;
    m.send(ToClient{proto::Aim{s.angle, s.power, call}});
    stroke(m, ToServer{s});
}

void clock_check(Match& m) {
    if (m.game.winner) return;
    if (Clock::now() < m.deadline()) {
        arm(m, m.deadline(), clock_check);
        return;
    }
    time_out(m);
}

// The turn on the server begins after `delay` (the last stroke rolling).
void begin_turn(Match& m, Clock::duration delay) {
    m.turn_start = Clock::now() + delay;
    m.acted.reset();
    m.timer.cancel();
    if (m.game.winner) return;
    if (m.game.turn == 0) {
        arm(m, m.deadline(), clock_check);
    } else if (m.bot_turns++ < SW.idle_bot) {
        arm(m, m.deadline(), time_out);
    } else {
        arm(m, m.turn_start + BOT_THINKS, bot_move);
    }
}

void open_match(const std::shared_ptr<Conn>& c, std::uint8_t table, const std::string& name,
                std::int64_t stake, Origin origin = Origin::Quick) {
    auto m = std::make_unique<Match>();
    const std::uint32_t n = NEXT_CODE++;
    m->code = "G" + std::to_string(n);
    m->token = "seat" + std::to_string(n);
    m->game = SW.full ? full_game(table, n) : short_game(table);
    m->table = table;
    m->stake = stake;
    m->origin = origin;
    const std::uint8_t clock = m->game.rules.clock_s;
    m->turn_ms = clock > 0 ? clock * 1000u : PLAIN_TURN_MS;
    m->name = name.empty() ? "Auto" : name;
    m->player = c;
    m->acct = c->acct;
    c->code = m->code;
    proto::Start s;
    s.seat = 0;
    s.names = {m->name, "Bot"};
    s.game = m->game;
    s.code = m->code;
    s.token = m->token;
    s.turn_ms = m->turn_ms;
    s.table = table;
    s.stake = stake;
    s.ratings = {1500, 1500};
    s.flags = {"ru", "fr"};
    c->send(ToClient{s});
    log("партия " + m->code + " началась: стол " + std::to_string(table) + ", ставка " +
        std::to_string(stake) + ", ход " + std::to_string(m->turn_ms) + " мс, " +
        (SW.full ? "полная пирамида" : "короткая позиция"));
    Match& ref = *m;
    MATCHES[m->code] = std::move(m);
    begin_turn(ref, Clock::duration::zero());
}

// A signed-in player must hold the table's stake or fee; guests are
// refused where coins are at stake. The refusal's code, none when it may sit.
std::optional<std::string> refusal(const Conn& c, std::uint8_t table, std::int64_t amount) {
    if (!c.signed_in && coin_table(table)) {
        log("гость за столом " + std::to_string(table) + ": нужен вход");
        return "login_required";
    }
    if (c.signed_in && amount > c.acct->coins) {
        log("не хватает монет за столом " + std::to_string(table) + ": нужно " +
            std::to_string(amount) + ", есть " + std::to_string(c.acct->coins));
        return "no_coins";
    }
    return std::nullopt;
}

// False after sending the refusal.
bool may_sit(Conn& c, std::uint8_t table, std::int64_t amount) {
    const std::optional<std::string> no = refusal(c, table, amount);
    if (no) c.send(ToClient{proto::Error{*no}});
    return !no;
}

// "quick" at a hall table: the next bout of the run there, or a new cup for
// its fee.
void cup_quick(const std::shared_ptr<Conn>& c, const ToServer::Quick& q, std::int64_t fee) {
    std::optional<Cup>& cup = c->acct->cup;
    const bool next = cup && cup->table == q.table && cup->live();
    if (!may_sit(*c, q.table, next ? 0 : fee)) return;
    c->send(ToClient{proto::Queued{}});
    if (!next) {
        c->acct->coins -= fee;
        cup = Cup{q.table, fee, 0, proto::RunPhase::Play,
                  new_bracket(q.table, fee, q.name.empty() ? "Auto" : q.name)};
        advance_bracket(cup->view);
        log("кубок за столом " + std::to_string(q.table) + ": взнос " + std::to_string(fee) +
            ", монет " + std::to_string(c->acct->coins));
    }
    cup->phase = proto::RunPhase::Play;
    cup->go_polls = 0;
    cup->view.phase = proto::CupPhase::Play;
    cup->view.matches[bout_match(cup->won)].state = proto::CupState::Live;
    c->send(ToClient{run_of(*cup, c->acct->coins)});
    log("кубок за столом " + std::to_string(q.table) + ": бой " + std::to_string(cup->won + 1) +
        " из 3");
    open_match(c, q.table, q.name, fee, Origin::Bout);
}

void on_quick(const std::shared_ptr<Conn>& c, const ToServer::Quick& q) {
    if (!SW.refuse.empty()) {
        c->send(ToClient{proto::Error{SW.refuse}});
        return;
    }
    if (!is_table(q.table)) {
        c->send(ToClient{proto::Error{"bad_table"}});
        return;
    }
    if (const std::optional<std::int64_t> fee = pool_core::venue::fee_of(q.table)) {
        cup_quick(c, q, *fee);
        return;
    }
    const std::int64_t stake = pool_core::ladder::stake_of(q.table).value_or(0);
    if (!may_sit(*c, q.table, stake)) return;
    c->send(ToClient{proto::Queued{}});
    open_match(c, q.table, q.name, stake);
}

// ---- private games by code ----

// Private games waiting for their second player, by their four-digit code.
std::map<std::string, std::uint8_t> PRIVATE;
std::uint32_t NEXT_PRIVATE = 0;

// A fresh four-digit code; the order looks arbitrary but is the same every run.
std::string private_code() {
    for (;;) {
        const std::uint32_t n = 1000 + (NEXT_PRIVATE++ * 7919u + 3517u) % 9000u;
        std::string code = std::to_string(n);
        if (!PRIVATE.contains(code)) return code;
    }
}

// A private game at the table, waiting for whoever brings its code.
std::string open_private(std::uint8_t table) {
    std::string code = private_code();
    PRIVATE[code] = table;
    log("игра по коду " + code + ": стол " + std::to_string(table));
    return code;
}

// The stake of a private game: guests play without coins.
std::int64_t private_stake(const Conn& c, std::uint8_t table) {
    return c.signed_in ? pool_core::ladder::stake_of(table).value_or(0) : 0;
}

// "create": a private game and its code. The bot is told the code and joins
// at once.
void on_create(const std::shared_ptr<Conn>& c, const ToServer::Create& r) {
    if (!is_table(r.table)) {
        c->send(ToClient{proto::Error{"bad_table"}});
        return;
    }
    if (!may_sit(*c, r.table, private_stake(*c, r.table))) return;
    const std::string code = open_private(r.table);
    c->send(ToClient{proto::Created{code}});
    PRIVATE.erase(code);
    log("игра по коду " + code + ": бот пришёл");
    open_match(c, r.table, r.name, private_stake(*c, r.table), Origin::Code);
}

// "join": a private game by its code, the one the bot made at start-up.
void on_join(const std::shared_ptr<Conn>& c, const ToServer::Join& j) {
    const auto it = PRIVATE.find(j.code);
    if (it == PRIVATE.end()) {
        log("игры с кодом " + j.code + " нет");
        c->send(ToClient{proto::Error{"no_room"}});
        return;
    }
    const std::uint8_t table = it->second;
    if (j.kids && !kids_table(table)) {
        c->send(ToClient{proto::Error{"not_kids_room"}});
        return;
    }
    const std::int64_t stake = private_stake(*c, table);
    if (!may_sit(*c, table, stake)) return;
    PRIVATE.erase(it);
    log("игра по коду " + j.code + ": игрок пришёл");
    open_match(c, table, j.name, stake, Origin::Code);
}

// ---- rematches ----

// The tables the client offers a rematch at: a private game's own table, or
// after a quick match a coin table of the same game (eight-ball 0 to 19,
// nine-ball 20 to 29).
bool rematch_table(const Match& m, std::uint8_t t) {
    if (m.origin == Origin::Code) return t == m.table;
    return m.origin == Origin::Quick && m.table < 30 && t < 30 && (m.table < 20) == (t < 20);
}

// "rematch": the bot accepts at once.
void on_rematch(const std::shared_ptr<Conn>& c, std::uint8_t table) {
    const auto it = MATCHES.find(c->code);
    if (it == MATCHES.end()) {
        // A new link knows no match, so no rival to ask.
        log("реванш без партии на этой связи");
        c->send(ToClient{proto::RematchNo{"rematch_gone"}});
        return;
    }
    const Match& m = *it->second;
    if (!m.game.winner) {
        fault("rematch во время партии " + m.code);
        c->send(ToClient{proto::RematchNo{"rematch_failed"}});
        return;
    }
    if (!rematch_table(m, table)) {
        fault("rematch за стол " + std::to_string(table) + " после партии " + m.code +
              " за столом " + std::to_string(m.table));
        c->send(ToClient{proto::RematchNo{"bad_table"}});
        return;
    }
    const std::int64_t stake = m.origin == Origin::Code
                                   ? private_stake(*c, table)
                                   : pool_core::ladder::stake_of(table).value_or(0);
    if (const std::optional<std::string> no = refusal(*c, table, stake)) {
        c->send(ToClient{proto::RematchNo{*no}});
        return;
    }
    log("реванш после партии " + m.code + ": бот согласен, стол " + std::to_string(table));
    open_match(c, table, m.name, stake, m.origin);
}

void on_resume(const std::shared_ptr<Conn>& c, const ToServer::Resume& r) {
    if (SW.never_resume) {
        log("resume не отвечаю");
        return;
    }
    auto it = MATCHES.find(r.code);
    if (it == MATCHES.end() || it->second->token != r.token) {
        // Every seat of a run comes from this server: a resume it cannot
        // place is the client's fault, not a stale seat.
        fault("resume к партии \"" + r.code + "\" " +
              (it == MATCHES.end() ? "— такой партии нет"
               : r.token.empty()   ? "без жетона места"
                                   : "с чужим жетоном места"));
        c->send(ToClient{proto::Error{"bad_token"}});
        return;
    }
    Match& m = *it->second;
    c->code = r.code;
    c->acct = m.acct;
    m.player = c;
    proto::Resumed res;
    res.seat = 0;
    res.names = {m.name, "Bot"};
    res.game = m.game;
    res.turn_ms = m.turn_ms;
    res.turn_left_ms = m.turn_ms;
    if (const std::optional<Clock::time_point> from = m.clock_from()) {
        const auto left = *from + std::chrono::milliseconds(m.turn_ms) - Clock::now();
        res.turn_left_ms = static_cast<std::uint64_t>(std::clamp<std::int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(left).count(), 0,
            static_cast<std::int64_t>(m.turn_ms)));
    }
    res.table = m.table;
    res.stake = m.stake;
    res.ratings = {1500, 1500};
    res.flags = {"ru", "fr"};
    c->send(ToClient{res});
    log("партия " + r.code + ": возврат");
    finish(m);
}

// "place" and "shoot" of the client, and its aim, which starts its clock.
void on_turn(const std::shared_ptr<Conn>& c, const ToServer& msg) {
    auto it = MATCHES.find(c->code);
    if (it == MATCHES.end()) {
        c->send(ToClient{proto::Error{"not_in_room"}});
        return;
    }
    Match& m = *it->second;
    if (m.game.turn == 0 && !m.game.winner && !m.acted) {
        m.acted = Clock::now();
        arm(m, m.deadline(), clock_check);
    }
    if (std::holds_alternative<ToServer::Aim>(msg.kind)) return;
    if (m.game.winner) {
        c->send(ToClient{proto::Error{"game_over"}});
        return;
    }
    if (m.game.turn != 0) {
        c->send(ToClient{proto::Error{"not_your_turn"}});
        return;
    }
    stroke(m, msg);
}

// ---- friends, halls and cups, the shop and replays ----
// Separate from the match flow above: each answers one client message kind
// with what a real server would say, enough for the client's screens to move.

constexpr std::int64_t TAPE_ID = 42;

proto::Friend pal() {
    proto::Friend f;
    f.id = 7;
    f.nick = "Pal";
    f.code = "AB3X7K";
    f.flag = "fr";
    f.online = true;
    return f;
}

proto::CupView cup_view() {
    proto::CupView v;
    v.table = 31;
    v.fee = 500;
    v.phase = proto::CupPhase::Wait;
    v.round = 1;
    for (int i = 0; i < 8; ++i)
        v.seats.push_back(proto::CupSeat{"Seat" + std::to_string(i), "fr", 1500});
    v.matches.resize(7);
    for (std::uint8_t m = 0; m < 4; ++m) {
        v.matches[m].a = static_cast<std::uint8_t>(2 * m);
        v.matches[m].b = static_cast<std::uint8_t>(2 * m + 1);
        v.matches[m].state = m == 0 ? proto::CupState::Done : proto::CupState::Live;
        v.matches[m].watch = m != 0;
    }
    v.matches[0].winner = 0;
    return v;
}

pool_core::tape::TapeRow tape_row(const pool_core::tape::Tape& t) {
    pool_core::tape::TapeRow r;
    r.id = TAPE_ID;
    r.at = 1800000000;
    r.table = t.table;
    r.names = {"Tester", "Bot"};
    r.flags = {"ru", "fr"};
    r.shots = static_cast<std::uint32_t>(t.shots());
    return r;
}

void set_gear(pool_core::shop::Gear& g, std::uint8_t cat, std::uint8_t idx) {
    std::array<std::uint8_t*, 6> slots{&g.cue, &g.cloth, &g.balls, &g.trail, &g.pot, &g.frame};
    *slots[cat] = idx;
}

proto::Me me_of(const Conn& c);

void answer_shop(Conn& c, const std::string& t, const nlohmann::json& j) {
    const auto cat = j.value<std::uint8_t>("cat", 0);
    const auto idx = j.value<std::uint8_t>("idx", 0);
    if (cat >= pool_core::shop::CATEGORIES || idx >= pool_core::shop::count(cat)) {
        c.send(ToClient{proto::Error{"bad_item"}});
        return;
    }
    const auto owned = static_cast<std::uint64_t>(c.owned);
    if (t == "buy") {
        const std::int64_t price = pool_core::shop::PRICES[cat][idx];
        if (pool_core::shop::owns(owned, cat, idx) || price < 0 || price > c.acct->coins) {
            c.send(ToClient{proto::Error{"shop_no_coins"}});
            return;
        }
        c.acct->coins -= price;
        c.owned = static_cast<std::int64_t>(owned | pool_core::shop::bit(cat, idx));
        log("куплено " + std::to_string(cat) + "/" + std::to_string(idx));
    } else {
        if (!pool_core::shop::owns(owned, cat, idx)) {
            c.send(ToClient{proto::Error{"not_owned"}});
            return;
        }
        set_gear(c.gear, cat, idx);
        log("надето " + std::to_string(cat) + "/" + std::to_string(idx));
    }
    c.send(ToClient{me_of(c)});
}

void answer_friends(Conn& c, const std::string& t, const nlohmann::json& j) {
    if (t == "friends") {
        c.send(ToClient{proto::Friends{{pal()}, {}, true}});
    } else if (t == "friend_recent") {
        c.send(ToClient{proto::FriendRecent{{pal()}}});
    } else if (t == "friend_find") {
        const std::string code = j.value("code", "");
        std::optional<proto::Friend> who;
        if (code == pal().code) who = pal();
        c.send(ToClient{proto::FriendFound{code, who}});
    } else if (t == "friend_ask") {
        const bool known = j.value("code", "") == pal().code;
        c.send(ToClient{known ? proto::FriendSaid{"friend_already", pal().nick}
                              : proto::FriendSaid{"friend_no_code", ""}});
    } else if (t == "friend_call") {
        // The friend accepts at once.
        c.send(ToClient{proto::FriendReady{j.value<std::int64_t>("id", 0), pal().nick}});
    } else if (t == "friend_go" && j.value("yes", false)) {
        c.send(ToClient{proto::FriendCallEnd{0, "friend_failed"}});
    }
}

void answer_cups(Conn& c, const std::string& t, const nlohmann::json& j) {
    if (t == "halls") {
        c.send(ToClient{proto::Halls{3}});
    } else if (t == "cup") {
        // Without a cup of its own the player is shown one under way.
        c.send(ToClient{c.acct->cup ? c.acct->cup->view : cup_view()});
        // The bracket says go at once after a bout won; a client that keeps
        // looking at it never asks for its next bout.
        if (Cup* cup = c.acct->cup ? &*c.acct->cup : nullptr;
            cup && cup->phase == proto::RunPhase::Ready && ++cup->go_polls == GO_POLLS)
            fault("бой " + std::to_string(cup->won + 1) + " за столом " +
                  std::to_string(cup->table) + " не начат: сетка спрошена " +
                  std::to_string(GO_POLLS) + " раз");
    } else if (t == "watch") {
        proto::Look l;
        l.m = j.value<std::uint8_t>("m", 0);
        l.names = {"Seat2", "Seat3"};
        l.table = 31;
        l.game = short_game(l.table);
        l.turn_ms = 60000;
        l.flags = {"fr", "fr"};
        c.send(ToClient{l});
    }
}

void answer_tapes(Conn& c, const std::string& t, const nlohmann::json& j) {
    const pool_core::tape::Tape tape = pool_client::tapes::sample_tape(6);
    if (t == "tapes") {
        c.send(ToClient{proto::Tapes{{tape_row(tape)}}});
    } else if (j.value<std::int64_t>("id", 0) == TAPE_ID) {
        c.send(ToClient{proto::Tape{tape_row(tape), tape}});
    } else {
        c.send(ToClient{proto::Error{"tape_gone"}});
    }
}

// The lobby kinds this server answers besides matches; false for the rest.
bool answer_lobby(Conn& c, const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("t") || !j["t"].is_string()) return false;
    const std::string t = j["t"].get<std::string>();
    try {
        if (t == "buy" || t == "equip")
            answer_shop(c, t, j);
        else if (t.starts_with("friend"))
            answer_friends(c, t, j);
        else if (t == "halls" || t == "cup" || t == "watch" || t == "unwatch")
            answer_cups(c, t, j);
        else if (t == "tapes" || t == "tape")
            answer_tapes(c, t, j);
        else
            return false;
    } catch (const std::exception&) {
        log("не понял: " + t);
    }
    return true;
}

proto::Me me_of(const Conn& c) {
    proto::Me me;
    me.nick = "Tester";
    me.coins = c.acct->coins;
    me.flag = "kz";
    me.rating = 1583;
    me.rated = 12;
    me.code = "TESTER";
    me.owned = c.owned;
    me.gear = c.gear;
    me.rings = c.rings;
    me.xp = c.xp;
    return me;
}

// "rewards": the account's rewards as they stand.
void on_rewards(Conn& c) {
    c.send(ToClient{proto::Rewards{c.rewards, 0}});
}

// "claim": pays what can be taken now and marks it taken; anything else is refused.
void on_claim(Conn& c, const pool_core::rewards::Claim& what) {
    namespace rw = pool_core::rewards;
    const std::optional<std::int64_t> pay = c.rewards.reward(what);
    if (!pay) {
        c.send(ToClient{proto::Error{"bad_claim"}});
        return;
    }
    if (std::holds_alternative<rw::Claim::Bonus>(what.what)) {
        c.rewards.ready = false;
    } else if (const auto* q = std::get_if<rw::Claim::Quest>(&what.what)) {
        c.rewards.quests_taken |= static_cast<std::uint8_t>(1u << q->index);
        ++c.rewards.stand.quests;
    } else if (const auto* a = std::get_if<rw::Claim::Ach>(&what.what)) {
        c.rewards.achs_taken |= 1u << a->index;
    } else {
        ++c.rewards.sky_paid;
    }
    c.acct->coins += *pay;
    log("награда выдана: " + std::to_string(*pay) + ", монет " + std::to_string(c.acct->coins));
    c.send(ToClient{proto::Rewards{c.rewards, *pay}});
    c.send(ToClient{me_of(c)});
}

// "board": a few rows for any scope; a country's rows carry its flag.
void on_board(Conn& c, const proto::Scope& scope) {
    proto::Board b;
    b.scope = scope;
    std::string flag = "de";
    if (const auto* k = std::get_if<proto::Scope::Country>(&scope.v)) flag = k->code;
    const char* names[] = {"Marco", "Tester", "Lena", "Karim_07", "Wei"};
    for (int i = 0; i < 5; ++i)
        b.top.push_back(proto::Leader{names[i], 1700 - 20 * i, 90 - 5 * i, 40 + i, flag});
    b.place = 2;
    b.total = 4812;
    log("таблица " + proto::write(scope));
    c.send(ToClient{b});
}

void on_text(const std::shared_ptr<Conn>& c, const std::string& text) {
    Conn& conn = *c;
    if (answer_lobby(conn, text)) return;
    std::optional<ToServer> msg = read(text);
    if (!msg) {
        log("не понял: " + text.substr(0, 80));
        return;
    }
    if (auto* h = std::get_if<ToServer::Hello>(&msg->kind)) {
        conn.signed_in = !h->token.empty();
        if (conn.signed_in)
            conn.send(ToClient{me_of(conn)});
        else
            conn.send(ToClient{proto::Anon{false}});
    } else if (auto* q = std::get_if<ToServer::Quick>(&msg->kind)) {
        on_quick(c, *q);
    } else if (auto* cr = std::get_if<ToServer::Create>(&msg->kind)) {
        on_create(c, *cr);
    } else if (auto* j = std::get_if<ToServer::Join>(&msg->kind)) {
        on_join(c, *j);
    } else if (std::holds_alternative<ToServer::Rewards>(msg->kind)) {
        on_rewards(conn);
    } else if (auto* cl = std::get_if<ToServer::Claim>(&msg->kind)) {
        on_claim(conn, cl->what);
    } else if (auto* bd = std::get_if<ToServer::Board>(&msg->kind)) {
        on_board(conn, bd->scope);
    } else if (auto* r = std::get_if<ToServer::Resume>(&msg->kind)) {
        on_resume(c, *r);
    } else if (std::holds_alternative<ToServer::Place>(msg->kind) ||
               std::holds_alternative<ToServer::Shoot>(msg->kind) ||
               std::holds_alternative<ToServer::Aim>(msg->kind)) {
        on_turn(c, *msg);
    } else if (auto* rm = std::get_if<ToServer::Rematch>(&msg->kind)) {
        on_rematch(c, rm->table);
    } else if (std::holds_alternative<ToServer::RematchAnswer>(msg->kind)) {
        // The bot never offers one.
        fault("rematch_answer без предложения");
        conn.send(ToClient{proto::RematchNo{"rematch_failed"}});
    }
}

void accept_next(tcp::acceptor& acc) {
    acc.async_accept([&acc](beast::error_code ec, tcp::socket s) {
        if (!ec) {
            auto c = std::make_shared<Conn>(std::move(s));
            c->ws.async_accept([c](beast::error_code e) {
                if (!e) read_next(c);
            });
        }
        accept_next(acc);
    });
}

std::uint32_t count(const std::string& v) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n > 1000000) {
        std::fprintf(stderr, "сервер: не число: %s\n", v.c_str());
        std::exit(2);
    }
    return static_cast<std::uint32_t>(n);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--full")
            SW.full = true;
        else if (a == "--idle-bot")
            SW.idle_bot = count(next());
        else if (a == "--drop-after")
            SW.drop_after = count(next());
        else if (a == "--never-resume")
            SW.never_resume = true;
        else if (a == "--wrong-shot")
            SW.wrong_shot = count(next());
        else if (a == "--wrong-verdict")
            SW.wrong_verdict = count(next());
        else if (a == "--no-settle")
            SW.no_settle = true;
        else if (a == "--refuse")
            SW.refuse = next();
        else if (a == "--coins")
            SW.coins = count(next());
        else if (a == "--private")
            SW.private_table =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(count(next()), 255));
        else if (a == "--close-frame")
            SW.close_frame = true;
        else {
            std::fprintf(stderr, "сервер: неизвестный ключ %s\n", a.c_str());
            return 2;
        }
    }
    tcp::acceptor acc{IOC, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::cout << "port " << acc.local_endpoint().port() << std::endl;
    if (SW.private_table) {
        if (!is_table(*SW.private_table)) {
            std::fprintf(stderr, "сервер: нет стола %u\n", unsigned{*SW.private_table});
            return 2;
        }
        std::cout << "code " << open_private(*SW.private_table) << std::endl;
    }
    accept_next(acc);
    IOC.run();
}
