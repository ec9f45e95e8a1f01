/*
 * Signs the player in through the system browser and stores the session token that results. login
 * makes a random verifier, opens a listener on the loopback address and starts the browser with
 * the verifier's hash and the port. A separate thread then runs Loopback::open, which reads the
 * browser's return request, takes the ticket out of it and hands it to the game over a channel.
 * The page sent back depends on whether the game took the ticket. The token functions decide which
 * file belongs to a server and whether its token may be sent over that connection.
 */
#include "client/src/app/signin.h"

#include "client/src/app/page.h"
#include "client/src/kit/account.h"
#include "platform/src/crypto.h"
#include "platform/src/log.h"
#include "platform/src/os.h"
#include "platform/src/thread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace pool_client::account {

namespace tcp = pool_platform::tcp;

namespace {

void log_line(std::string_view prefix, std::string_view what) {
    std::string l(prefix);
    l += what;
    pool_platform::log::line(l);
}

} // namespace

std::string token_file(std::string_view server) {
    const std::size_t sep = server.find("://");
    std::string_view rest = sep == std::string_view::npos ? server : server.substr(sep + 3);
    rest = rest.substr(0, rest.find_first_of("#/?"));
    std::string name = "session-";
    // One "_" per character, so a multi-byte character gives one too.
    for (std::size_t i = 0; i < rest.size();) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.';
        name += keep ? static_cast<char>(c) : '_';
        // The lead byte says how long the character should be.
        std::size_t len = 1;
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // Only real continuation bytes are skipped. A cut-off character therefore does not swallow
        // the one after it, and starting at 1 makes the loop advance even on a stray byte.
        std::size_t j = 1;
        while (j < len && i + j < rest.size() &&
               (static_cast<unsigned char>(rest[i + j]) & 0xC0) == 0x80)
            ++j;
        i += j;
    }
    return name;
}

std::string hex(const std::array<std::uint8_t, 32>& bytes) {
    return pool_platform::crypto::hex(bytes.data(), bytes.size());
}

// The two errors tell a refused address from a launcher that did not start.
pool_core::Status open_url(std::string_view url) {
    if (!pool_platform::os::url_allowed(url))
        return pool_core::err("браузер не открылся: адрес отклонён");
    if (!pool_platform::os::open_url(url))
        return pool_core::err("браузер не открылся: программа запуска не стартовала");
    return {};
}

bool store_secret(std::string_view name, std::string_view bytes) {
    return store::write(name, bytes, true);
}

bool keep_token(std::string_view server, std::string_view token) {
    // stored_token reads with the same limit, so a longer token is refused here instead of being
    // written and then not read back whole.
    if (token.size() > MAX_TOKEN) {
        log_line("вход: жетон не сохранён: длиннее ", std::to_string(MAX_TOKEN) + " байт");
        return false;
    }
    return store_secret(token_file(server), token);
}

std::optional<std::string> stored_token(std::string_view server) {
    return store::read(token_file(server), MAX_TOKEN);
}

// Says whether the token may be sent to this server: over an encrypted connection to any host,
// over a plain one only to this machine. Any other scheme gives false.
bool token_travels(std::string_view server) {
    if (server.starts_with("wss://")) return true;
    if (!server.starts_with("ws://")) return false;
    std::string_view host = server.substr(5);
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.starts_with("[")) {
        // An IPv6 host stands in brackets because it has colons of its own: "[::1]:80" has its
        // closing bracket at 4, so three characters from 1 give "::1". Without a closing bracket
        // the host becomes empty and fails the test below.
        host = host.substr(1, host.find(']') == std::string_view::npos ? 0 : host.find(']') - 1);
    } else {
        // The last colon starts the port; without one the whole text is the host.
        host = host.substr(0, host.rfind(':') == std::string_view::npos ? host.size()
                                                                        : host.rfind(':'));
    }
    // An address literal of the loopback ranges, not a name that merely starts like one.
    const std::string h(host);
    in_addr v4{};
    in6_addr v6{};
    // inet_pton accepts only a complete numeric address. After ntohl the first octet is the top
    // byte, so shifting by 24 and comparing with 127 covers the whole loopback range.
    const bool loopback =
        h == "localhost" ||
        (::inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) ||
        (::inet_pton(AF_INET6, h.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6));
    return loopback;
}

// An empty result means the greeting goes out without a token; the stored one is not touched.
std::string hello_token(std::string_view server, std::string_view stored) {
    return token_travels(server) ? std::string(stored) : std::string();
}

// 32 random bytes become 64 hex digits. If the system gives no randomness there is no verifier at
// all, and login stops instead of continuing with the zeroed array.
std::optional<std::string> make_verifier() {
    std::array<std::uint8_t, 32> bytes{};
    if (!pool_platform::crypto::random_bytes(bytes.data(), bytes.size())) return std::nullopt;
    return hex(bytes);
}

// The hash is taken over the verifier's hex text, not over the 32 bytes behind it. Whoever checks
// the pair has to hash the same text.
std::string challenge(std::string_view verifier) {
    return hex(pool_platform::crypto::sha256(verifier));
}

namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Lang {
    std::string_view code, dir, title, message;
};
// The position here is the language number that answer receives, and answer wraps it with 6. A new
// row needs both that number and the array size changed.
constexpr std::array<Lang, 6> LANGS{{
    {"ru", "ltr", "Вход выполнен", "Возвращайтесь в игру — эту вкладку можно закрыть."},
    {"en", "ltr", "Signed in", "Go back to the game — you can close this tab."},
    {"zh", "ltr", "登录成功", "请返回游戏，可以关闭此标签页。"},
    {"es", "ltr", "Sesión iniciada", "Vuelve al juego: puedes cerrar esta pestaña."},
    {"fr", "ltr", "Connexion réussie", "Retournez au jeu — vous pouvez fermer cet onglet."},
    {"ar", "rtl", "تم تسجيل الدخول", "عد إلى اللعبة — يمكنك إغلاق هذه الصفحة."},
}};

} // namespace

// Finds the ticket in the first line of an HTTP request: "GET /done?t=ab12 HTTP/1.1" gives "ab12".
// Another method, another path or a ticket of the wrong form gives nothing, which the caller
// answers with a 404 page.
std::optional<std::string> ticket_of(std::string_view request) {
    // Invalid bytes turn into U+FFFD here, which later fails the hex test. The views below point
    // into this string, so it has to outlive them.
    const std::string text = page::lossy(request);
    std::string_view line = text;
    const std::size_t lf = line.find('\n');
    // Without a line feed the whole text counts as the line: the peer may have closed early or the
    // buffer may be full.
    if (lf != std::string_view::npos) {
        line = line.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (line.empty()) return std::nullopt;
    const std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos || line.substr(0, sp) != "GET") return std::nullopt;
    std::string_view target = line.substr(sp + 1);
    target = target.substr(0, target.find(' '));
    std::string_view path = target;
    if (const std::size_t s = path.find("://"); s != std::string_view::npos)
        path = path.substr(s + 3);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // The question mark is part of the comparison, so "done" without a query and longer names such
    // as "done2" are refused.
    if (!path.starts_with("done?")) return std::nullopt;
    target = target.substr(0, target.find('#'));
    const std::size_t q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(q + 1);
    // Goes through the parameters from left to right. The first one named "t" decides: if its
    // value is bad the request is refused, even if another "t" follows.
    for (;;) {
        const std::size_t amp = query.find('&');
        const std::string_view param = query.substr(0, amp);
        const std::size_t eq = param.find('=');
        const std::string_view name = param.substr(0, eq);
        // A parameter without an equals sign has an empty value, so a bare "t" is refused below.
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : param.substr(eq + 1);
        // Names are decoded as well, so "%74" also counts as "t".
        if (page::decode(name) == "t") {
            std::string t = page::decode(value);
            // Length is checked after decoding, so 64 counts the characters of the ticket itself,
            // not its escapes.
            if (t.empty() || t.size() > 64) return std::nullopt;
            for (char c : t)
                if (!is_hex(c)) return std::nullopt;
            return t;
        }
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

// Builds the complete response in one string, headers and page together. The refusal page is fixed
// text, and nothing from the request is echoed in either page.
std::string answer(bool valid, std::uint8_t lang) {
    std::string page;
    if (valid) {
        // The remainder keeps any byte within the table: 7 picks entry 1.
        const Lang& l = LANGS[lang % 6];
        page += "<!doctype html><html lang=\"";
        page += l.code;
        page += "\" dir=\"";
        page += l.dir;
        page += "\"><head><meta charset=\"utf-8\"><title>";
        page += l.title;
        page += " — Vorlane</title>\n";
        page += "<style>html,body{margin:0;height:100%;background:radial-gradient(ellipse at 50% "
                "35%,#1d6b48 0,#0e3a27 60%,#07170f 100%);color:#f3f0e6;font:18px/1.45 "
                "system-ui,Segoe UI,Roboto,sans-serif}\n";
        page += "main{min-height:100%;display:flex;flex-direction:column;align-items:center;"
                "justify-content:center;text-align:center;padding:24px;box-sizing:border-box}\n";
        page += "h1{color:#ffd76a;margin:0 0 10px}</style></head><body><main><h1>";
        page += l.title;
        page += "</h1>\n<p>";
        page += l.message;
        page += "</p></main></body></html>";
    } else {
        page = "<!doctype html><title>404</title>";
    }
    std::string out = valid ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "Connection: close\r\n";
    // size() counts bytes, which is what this header needs; the Cyrillic, Chinese and Arabic texts
    // have more bytes than characters.
    out += "Content-Length: " + std::to_string(page.size()) + "\r\n\r\n";
    out += page;
    return out;
}

namespace {

// One connection being read: the request so far and when its last bytes came.
struct Visit {
    tcp::Conn conn;
    // A request never grows beyond this; once it is full, what has arrived is judged as it stands.
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    tcp::Clock::time_point heard;
};

// more keeps the connection for a later pass, whole means it can be answered, failed closes it
// without an answer.
enum class Step : std::uint8_t { more, whole, failed };

// Takes what has arrived; a request is whole at its first line feed (alone or
// after a carriage return), at the peer's end, or when the buffer is full.
Step read_more(Visit& v, std::string& why, tcp::Clock::time_point (*now)()) {
    // Reads without blocking until nothing is waiting, so one slow connection does not hold up the
    // others.
    while (v.n < v.buf.size()) {
        auto r = v.conn.recv_ready(v.buf.data() + v.n, v.buf.size() - v.n);
        if (!r) {
            why = r.error();
            return Step::failed;
        }
        // No value means nothing has arrived yet; a value of zero means the peer has finished
        // sending.
        if (!*r) return Step::more;
        if (**r == 0) return Step::whole;
        // Only the new bytes are searched, since a line feed in earlier ones would already have
        // ended the reading.
        const std::string_view fresh(v.buf.data() + v.n, **r);
        v.n += **r;
        // The read limit counts from here, so it measures silence since the last bytes, not the
        // age of the connection.
        v.heard = now();
        if (fresh.find('\n') != std::string_view::npos) return Step::whole;
    }
    return Step::whole;
}

// A line about one connection: local programs set their pace, so a flood of
// them writes a few and a count.
void conn_line(std::string_view prefix, std::string_view what) {
    pool_platform::log::Burst burst("петля входа: соединение");
    log_line(prefix, what);
}

} // namespace

// Serves all connections on one thread, in rounds: check for cancelling and the deadline, accept,
// read, answer, wait. It owns the listener, so every return closes the port. It ends when the
// sign-in is given up, the time is over, the listener fails or a request with a well-formed ticket
// has been answered.
void Loopback::open(Loopback lb) {
    using Clock = tcp::Clock;
    // The listener's times are lb.now()'s; a wait takes the real clock's.
    const auto real = [&lb](Clock::time_point t) { return Clock::now() + (t - lb.now()); };
    const Clock::time_point deadline = lb.now() + lb.life;
    std::vector<std::unique_ptr<Visit>> visits;
    for (;;) {
        // A sign-in given up (the browser did not start, a newer one replaced it)
        // closes its listener: a visit by hand must not be told it worked.
        if (!lb.tickets.receiving()) {
            log_line("петля входа: ", "вход отменён, закрываю");
            return;
        }
        if (lb.now() >= deadline) {
            log_line(
                "петля входа: браузер не вернулся за ",
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(lb.life).count()) +
                    " с");
            return;
        }
        // Takes every waiting connection before any reading; NoneWaiting ends the loop.
        for (;;) {
            auto got = lb.listener.accept();
            if (std::holds_alternative<tcp::NoneWaiting>(got)) break;
            if (auto* why = std::get_if<std::string>(&got)) {
                log_line("петля входа: ", *why);
                return;
            }
            if (visits.size() >= MAX_OPEN) {
                // At the limit, the connection that has been silent longest makes room, so the
                // newly arrived browser is still let in.
                auto quiet = std::min_element(visits.begin(), visits.end(),
                                              [](auto& a, auto& b) { return a->heard < b->heard; });
                conn_line("петля входа: чтение: ", "закрыто ради нового соединения");
                visits.erase(quiet);
            }
            auto v = std::make_unique<Visit>();
            v->conn = std::move(std::get<tcp::Conn>(got));
            v->heard = lb.now();
            visits.push_back(std::move(v));
        }
        for (auto it = visits.begin(); it != visits.end();) {
            Visit& v = **it;
            std::string why;
            Step step = read_more(v, why, lb.now);
            // Tested after reading, so bytes that arrived just in time renew the limit first.
            if (step == Step::more && lb.now() - v.heard >= lb.read_limit) {
                step = Step::failed;
                why = "timed out";
            }
            if (step == Step::more) {
                ++it;
                continue;
            }
            if (step == Step::failed) {
                conn_line("петля входа: чтение: ", why); // closed unanswered
                it = visits.erase(it);
                continue;
            }
            std::optional<std::string> ticket = ticket_of(std::string_view(v.buf.data(), v.n));
            // The page says "signed in" only when the game has taken the ticket:
            // queued is not enough, as a sign-in dropped meanwhile discards its
            // queue. The game decides within a poll; a game that never does
            // loses the ticket at the deadline, so no answer lies either way.
            bool taken = false;
            if (ticket) {
                auto [parcel, receipt] = pool_platform::chan::parcel(*ticket);
                lb.tickets.send(std::move(parcel));
                // Waits here until the game takes or drops the ticket, or the deadline comes;
                // other connections stand still meanwhile. Anything but taken gives the 404 page.
                taken = receipt.wait_until(real(deadline)) == pool_platform::chan::Fate::taken;
            }
            // Read at the moment of answering, so a language changed during the sign-in is
            // respected. Without a source, entry 0 is used.
            const std::uint8_t lang = lb.lang ? lb.lang->load(std::memory_order_relaxed) : 0;
            // The answer fits the socket's buffer: the send does not wait on the peer.
            pool_core::Status sent =
                v.conn.send_all(answer(taken, lang), Clock::now() + lb.read_limit);
            if (!sent) conn_line("петля входа: ответ браузеру: ", sent.error());
            it = visits.erase(it);
            // A ticket ends the listener whether or not it was taken. A request without one, such
            // as a browser asking for an icon, gets its 404 and listening goes on.
            if (ticket) return;
        }
        // Until something arrives, the next read limit runs out, or 100 ms pass.
        Clock::time_point wake = std::min(deadline, lb.now() + std::chrono::milliseconds(100));
        std::vector<const tcp::Conn*> conns;
        conns.reserve(visits.size());
        for (const auto& v : visits) {
            conns.push_back(&v->conn);
            // The earliest read limit shortens the wait. The 100 ms cap also bounds how long a
            // cancelled sign-in goes unnoticed while waiting here.
            wake = std::min(wake, v->heard + lb.read_limit);
        }
        lb.listener.wait(conns, real(wake));
    }
}

// Starts one sign-in and returns at once with what is needed to finish it. The listener and its
// thread are up before the browser is opened, so the return visit finds an open port. A server
// without a site root gives Off; every later failure gives Start with its reason.
pool_core::Result<Pending, LoginError>
login(std::string_view server, double now,
      const std::function<pool_core::Status(std::string_view)>& opener) {
    std::optional<std::string> root = site_root(server);
    if (!root) return pool_core::err(LoginError{LoginError::Kind::Off, {}});
    const auto fail = [](std::string why) {
        log_line("вход: петля 127.0.0.1 не открылась: ", why);
        return pool_core::err(LoginError{LoginError::Kind::Start, std::move(why)});
    };
    std::optional<std::string> verifier = make_verifier();
    if (!verifier) return fail("нет случайных чисел");
    // Only this hash goes into the address; the verifier itself stays in the returned Pending.
    const std::string chal = challenge(*verifier);

    pool_core::Result<tcp::Listener> l = tcp::Listener::loopback();
    if (!l) return fail(l.error());
    // Read before the listener is moved into the loopback below.
    const std::uint16_t port = l->port();
    auto [tx, rx] = pool_platform::chan::unbounded<Ticket>();
    Loopback lb{std::move(*l), std::move(tx)};
    pool_core::Status started = pool_platform::thread::detach(
        "login", [lb = std::move(lb)]() mutable { Loopback::open(std::move(lb)); });
    if (!started) return fail(started.error());

    const std::string address =
        *root + "auth/vantor-id/start?c=" + chal + "&port=" + std::to_string(port);
    log_line("вход: открываю ", address);
    pool_core::Status opened = opener(address);
    // Returning here destroys rx, and the loop in Loopback::open then finds nobody receiving and
    // closes the port.
    if (!opened) {
        log_line("вход: ", opened.error());
        // The thread runs out on its own.
        return pool_core::err(LoginError{LoginError::Kind::Start, opened.error()});
    }
    // The receiver must be kept for as long as the sign-in is wanted: dropping it cancels the
    // listener.
    return Pending{std::move(rx), port, std::move(*verifier), now};
}

} // namespace pool_client::account
