// A small game server for end-to-end runs of the real client: hello, quick,
// the match itself (judged by the party host, so results are the core's own),
// settlement and resume, with switches that inject faults; and the lobby's
// friends, halls and cups, shop and replay answers.
//
//   pool_test_server [--nine] [--drop-after N] [--never-resume] [--wrong-shot N]
//                    [--no-settle] [--refuse CODE]
//
// It listens on 127.0.0.1 at a port of the system's choice and prints
// "port N" as its first line.
#include "client/src/offline/party.h"
#include "client/src/social/tapes.h"
#include "client/src/table/play.h"
#include "core/src/json.h"
#include "core/src/proto.h"
#include "core/src/proto_forms.h"
#include "core/src/proto_out.h"
#include "core/src/shop.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace proto = pool_core::proto;
using pool_core::geom::V2;
using pool_core::rules::Game;
using proto::ToClient;
using proto::ToServer;

struct Switches {
    bool nine = false;
    std::uint32_t drop_after = 0; // close the link after this shot (0 never)
    bool never_resume = false;
    std::uint32_t wrong_shot = 0; // this shot's answer is moved off the core's result
    bool no_settle = false;
    std::string refuse; // answer "quick" with this error code
};

Switches SW;

struct Match {
    Game game;
    std::string token;
    std::uint8_t table = 0;
    std::int64_t stake = 0;
    std::uint32_t shots = 0;
    bool settled = false;
};

std::mutex MU;
std::map<std::string, Match> MATCHES;
std::uint32_t NEXT_CODE = 1;

void log(const std::string& line) {
    std::fprintf(stderr, "сервер: %s\n", line.c_str());
}

// A short position, so an automatic match ends in a few shots.
Game short_game(bool nine) {
    Game g = Game::start(nine ? pool_core::rules::Mode::Nine : pool_core::rules::Mode::Eight, 7, 0,
                         pool_core::ladder::Rules{});
    g.balls = {};
    // The first ball lies straight between the cue ball and a corner pocket.
    g.balls[0] = V2{-54.0, -33.5};
    if (nine) {
        g.balls[8] = V2{100, 50.5};
        g.balls[9] = V2{100, -50.5};
    } else {
        g.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
        g.balls[3] = V2{100, 50.5};
        g.balls[11] = V2{-20, 40};
        g.balls[8] = V2{100, -50.5};
    }
    g.breaking = false;
    g.in_hand = pool_core::rules::InHand::No;
    g.turn = 0;
    g.shots = 0;
    return g;
}

std::string write(const ToClient& m) {
    std::string out;
    pool_core::json::write(out, m);
    return out;
}

V2 v2(const nlohmann::json& j) {
    return V2{j.at("x").get<double>(), j.at("y").get<double>()};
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

// The few client messages this server reads.
std::optional<ToServer> read(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("t")) return std::nullopt;
    const std::string t = j["t"].get<std::string>();
    try {
        if (t == "hello") return ToServer::Hello{j.value("token", ""), j.value("ver", 0u)};
        if (t == "quick")
            return ToServer::Quick{j.value("name", ""), j.value<std::uint8_t>("table", 0)};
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
    } catch (const std::exception&) {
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

struct Conn {
    websocket::stream<tcp::socket> ws;
    std::string code; // the match of this connection
    bool closed = false;
    pool_core::rewards::Board rewards = first_rewards();
    std::int64_t coins = 1000;
    std::int64_t owned = static_cast<std::int64_t>(pool_core::shop::free_mask());
    pool_core::shop::Gear gear{};

    void send(const ToClient& m) {
        if (closed) return;
        beast::error_code ec;
        ws.text(true);
        ws.write(asio::buffer(write(m)), ec);
        if (ec) closed = true;
    }

    void settle(Match& m) {
        if (!m.game.winner || m.settled || SW.no_settle) return;
        m.settled = true;
        const bool won = *m.game.winner == 0;
        const std::int64_t delta = won ? m.stake : -m.stake;
        send(ToClient{proto::Settled{1000 + delta, delta, won ? 1510 : 1490, won ? 10 : -10}});
    }

    // One judged stroke of either seat; false when the link was cut after it.
    bool stroke(Match& m, const ToServer& msg) {
        std::optional<ToClient> ans = pool_client::party::answer(m.game, msg);
        if (!ans) return true;
        if (auto* s = std::get_if<proto::Shot>(&ans->kind)) {
            ++m.shots;
            log("удар " + std::to_string(m.shots) + ", очередь " + std::to_string(m.game.turn));
            if (SW.wrong_shot == m.shots) {
                // The server's word is the truth: its own game moves with the answer.
                for (std::size_t i = 1; i < 16; ++i) {
                    if (!s->game.balls[i]) continue;
                    s->game.balls[i]->y += 3.0;
                    break;
                }
                m.game = s->game;
                log("удар " + std::to_string(m.shots) + ": ответ сдвинут");
            }
            send(*ans);
            settle(m);
            if (SW.drop_after == m.shots) {
                log("рву связь после удара " + std::to_string(m.shots));
                beast::error_code ec;
                ws.next_layer().close(ec);
                closed = true;
                return false;
            }
            return true;
        }
        send(*ans);
        return true;
    }

    // The opponent's strokes while it is on turn.
    void bot(Match& m) {
        while (!closed && !m.game.winner && m.game.turn == 1) {
            Game& g = m.game;
            if (g.in_hand != pool_core::rules::InHand::No) {
                for (V2 at : {V2{-63.5, 0}, V2{-63.5, 30}, V2{-63.5, -30}, V2{-80, 10}}) {
                    if (g.can_place(at)) {
                        (void)pool_client::party::answer(g, ToServer{ToServer::Place{at}});
                        send(ToClient{proto::Placed{at}});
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
            if (!stroke(m, ToServer{s})) return;
        }
    }
};

// ---- friends, halls and cups, the shop and replays ----
// Separate from the match flow above: each answers one client message kind
// with what a real server would say, enough for the client's screens to move.

std::mutex LOBBY_MU;

constexpr std::int64_t TAPE_ID = 42;

proto::Friend pal() {
    proto::Friend f;
    f.id = 7;
    f.nick = "Pal";
    f.code = "PALPAL";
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
        if (pool_core::shop::owns(owned, cat, idx) || price < 0 || price > c.coins) {
            c.send(ToClient{proto::Error{"shop_no_coins"}});
            return;
        }
        c.coins -= price;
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
        c.send(ToClient{cup_view()});
    } else if (t == "watch") {
        proto::Look l;
        l.m = j.value<std::uint8_t>("m", 0);
        l.names = {"Seat2", "Seat3"};
        l.game = short_game(false);
        l.turn_ms = 60000;
        l.table = 31;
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
    std::lock_guard lock(LOBBY_MU);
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
    me.coins = c.coins;
    me.flag = "kz";
    me.rating = 1583;
    me.rated = 12;
    me.code = "TESTER";
    me.owned = c.owned;
    me.gear = c.gear;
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
    c.coins += *pay;
    log("награда выдана: " + std::to_string(*pay) + ", монет " + std::to_string(c.coins));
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

void serve(tcp::socket sock) {
    Conn c{websocket::stream<tcp::socket>(std::move(sock)), {}, false, first_rewards(), 1000};
    beast::error_code ec;
    c.ws.accept(ec);
    if (ec) return;
    while (!c.closed) {
        beast::flat_buffer buf;
        c.ws.read(buf, ec);
        if (ec) break;
        const std::string text = beast::buffers_to_string(buf.data());
        if (answer_lobby(c, text)) continue;
        std::optional<ToServer> msg = read(text);
        if (!msg) {
            log("не понял: " + text.substr(0, 80));
            continue;
        }
        std::lock_guard lock(MU);
        if (auto* h = std::get_if<ToServer::Hello>(&msg->kind)) {
            if (h->token.empty()) {
                c.send(ToClient{proto::Anon{false}});
            } else {
                c.send(ToClient{me_of(c)});
            }
        } else if (auto* q = std::get_if<ToServer::Quick>(&msg->kind)) {
            if (!SW.refuse.empty()) {
                c.send(ToClient{proto::Error{SW.refuse}});
                continue;
            }
            c.send(ToClient{proto::Queued{}});
            Match m;
            m.game = short_game(SW.nine);
            m.table = q->table;
            m.stake = q->table <= 29 ? 50 : 0;
            m.token = "seat" + std::to_string(NEXT_CODE);
            c.code = "G" + std::to_string(NEXT_CODE++);
            proto::Start s;
            s.seat = 0;
            s.names = {q->name.empty() ? "Auto" : q->name, "Bot"};
            s.game = m.game;
            s.code = c.code;
            s.token = m.token;
            s.turn_ms = 60000;
            s.table = m.table;
            s.stake = m.stake;
            s.ratings = {1500, 1500};
            s.flags = {"ru", "fr"};
            MATCHES[c.code] = m;
            c.send(ToClient{s});
            log("партия " + c.code + " началась");
        } else if (std::holds_alternative<ToServer::Rewards>(msg->kind)) {
            on_rewards(c);
        } else if (auto* cl = std::get_if<ToServer::Claim>(&msg->kind)) {
            on_claim(c, cl->what);
        } else if (auto* bd = std::get_if<ToServer::Board>(&msg->kind)) {
            on_board(c, bd->scope);
        } else if (auto* r = std::get_if<ToServer::Resume>(&msg->kind)) {
            auto it = MATCHES.find(r->code);
            if (SW.never_resume) {
                log("resume не отвечаю");
                continue;
            }
            if (it == MATCHES.end() || it->second.token != r->token) {
                c.send(ToClient{proto::Error{"bad_token"}});
                continue;
            }
            c.code = r->code;
            Match& m = it->second;
            proto::Resumed res;
            res.seat = 0;
            res.names = {"Auto", "Bot"};
            res.game = m.game;
            res.turn_ms = 60000;
            res.turn_left_ms = 60000;
            res.table = m.table;
            res.stake = m.stake;
            res.ratings = {1500, 1500};
            res.flags = {"ru", "fr"};
            c.send(ToClient{res});
            log("партия " + c.code + ": возврат");
            c.settle(m);
            c.bot(m);
        } else if (std::holds_alternative<ToServer::Place>(msg->kind) ||
                   std::holds_alternative<ToServer::Shoot>(msg->kind)) {
            auto it = MATCHES.find(c.code);
            if (it == MATCHES.end()) {
                c.send(ToClient{proto::Error{"not_in_room"}});
                continue;
            }
            if (it->second.game.turn != 0) {
                c.send(ToClient{proto::Error{"not_your_turn"}});
                continue;
            }
            if (!c.stroke(it->second, *msg)) break;
            c.bot(it->second);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--nine")
            SW.nine = true;
        else if (a == "--drop-after")
            SW.drop_after = static_cast<std::uint32_t>(std::stoul(next()));
        else if (a == "--never-resume")
            SW.never_resume = true;
        else if (a == "--wrong-shot")
            SW.wrong_shot = static_cast<std::uint32_t>(std::stoul(next()));
        else if (a == "--no-settle")
            SW.no_settle = true;
        else if (a == "--refuse")
            SW.refuse = next();
    }
    asio::io_context ioc;
    tcp::acceptor acc{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::cout << "port " << acc.local_endpoint().port() << std::endl;
    for (;;) {
        tcp::socket s{ioc};
        acc.accept(s);
        std::thread(serve, std::move(s)).detach();
    }
}
