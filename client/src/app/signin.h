#pragma once
// Browser sign-in: the verifier and its challenge, the one-shot loopback
// listener that takes the browser's ticket, the start page, the token file.
#include "client/src/kit/text.h"
#include "client/src/kit/web.h"
#include "core/src/result.h"
#include "platform/src/chan.h"
#include "platform/src/listen.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client::account {

// The web root of a ws:// or wss:// server address, ending in "/".
using web::site_root;
// The data-folder entry of a server's sign-in token: "session-" and the host
// part with every character other than [A-Za-z0-9.-] as "_".
std::string token_file(std::string_view server);
// 64 lower-case hex digits.
std::string hex(const std::array<std::uint8_t, 32>& bytes);
// The default browser on an http, https or mailto address, through the
// platform's launcher (no shell); the error text on failure.
pool_core::Status open_url(std::string_view url);

// Stores a credential owner-only (the token, the seat) through a side file.
bool store_secret(std::string_view name, std::string_view bytes);

// The longest token kept, and the read limit of a token file.
inline constexpr std::size_t MAX_TOKEN = 8192;
// Stores a server's sign-in token owner-only in its token file; a token longer
// than MAX_TOKEN is not kept (it could not be read back).
bool keep_token(std::string_view server, std::string_view token);
// The stored token of a server.
std::optional<std::string> stored_token(std::string_view server);
// Whether "hello" may carry the stored token: only over wss://, or ws:// to a
// loopback host; a plain link to another host gets an empty token, so a
// long-lived credential is never sent in the clear.
bool token_travels(std::string_view server);
// The stored token as "hello" may carry it.
std::string hello_token(std::string_view server, std::string_view stored);

// A fresh verifier: 64 hex digits of 32 random bytes. Absent when the random
// source fails.
std::optional<std::string> make_verifier();
// SHA-256 of the verifier's text, in hex.
std::string challenge(std::string_view verifier);

// The return visit: the ticket of a valid "GET /done?t=..." request line.
std::optional<std::string> ticket_of(std::string_view request);
// The whole HTTP answer: the page in the language (0 to 5) for a ticket, else 404.
std::string answer(bool valid, std::uint8_t lang);

// A ticket handed to the game: the listener learns whether the game opened it
// or dropped it unopened (a sign-out, a newer sign-in).
using Ticket = pool_platform::chan::Parcel<std::string>;

// The listener side, owned by the thread "login". It serves every connection
// at once, so that connections that send nothing never hold up the browser's.
struct Loopback {
    pool_platform::tcp::Listener listener;
    pool_platform::chan::Sender<Ticket> tickets;
    const std::atomic<std::uint8_t>* lang = &text::LANG; // read at each answer
    std::chrono::milliseconds life{600'000};
    std::chrono::milliseconds read_limit{3'000}; // per receive
    // Times the life and the receives; tests hold it still so that a busy
    // machine cannot run a wait out.
    pool_platform::tcp::Clock::time_point (*now)() = [] {
        return pool_platform::tcp::Clock::now();
    };

    // Connections served at once; a new one beyond them closes the one that has
    // been silent longest.
    static constexpr std::size_t MAX_OPEN = 32;

    // The thread body: waits for one good ticket, hands it over and answers
    // "signed in" only when the game took it; then ends.
    static void open(Loopback lb);
};

// A sign-in waiting for the browser.
struct Pending {
    pool_platform::chan::Receiver<Ticket> tickets; // open() what arrives: the visit waits on it
    std::uint16_t port = 0;
    std::string verifier; // never logged, never shown
    double started = 0;
};

struct LoginError {
    enum class Kind : std::uint8_t { Off, Start } kind = Kind::Start;
    std::string text; // the system's error for Start
};

// Starts a browser sign-in for the server address: listener, thread, start
// page. `opener` stands in for the browser in tests.
pool_core::Result<Pending, LoginError>
login(std::string_view server, double now,
      const std::function<pool_core::Status(std::string_view)>& opener = open_url);

} // namespace pool_client::account
