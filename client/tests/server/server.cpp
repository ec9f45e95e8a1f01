// A small game server for end-to-end runs of the real client: hello, quick,
// the match itself (judged by the party host, so results are the core's own),
// settlement and resume, with switches that inject faults.
//
//   pool_test_server [--nine] [--drop-after N] [--never-resume] [--wrong-shot N]
//                    [--no-settle] [--refuse CODE]
//
// It listens on 127.0.0.1 at a port of the system's choice and prints
// "port N" as its first line.
#include "client/src/offline/party.h"
#include "client/src/table/play.h"
#include "core/src/json.h"
#include "core/src/proto.h"
#include "core/src/proto_forms.h"
#include "core/src/proto_out.h"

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
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::nullopt;
}

struct Conn {
    websocket::stream<tcp::socket> ws;
    std::string code; // the match of this connection
    bool closed = false;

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

void serve(tcp::socket sock) {
    Conn c{websocket::stream<tcp::socket>(std::move(sock)), {}, false};
    beast::error_code ec;
    c.ws.accept(ec);
    if (ec) return;
    while (!c.closed) {
        beast::flat_buffer buf;
        c.ws.read(buf, ec);
        if (ec) break;
        const std::string text = beast::buffers_to_string(buf.data());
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
                proto::Me me;
                me.nick = "Tester";
                me.coins = 1000;
                c.send(ToClient{me});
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
