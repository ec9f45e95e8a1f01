#pragma once
// Analytics with the player's consent: the recorder on the UI thread, which
// turns requests into events and batches, and the sender thread "stats",
// which posts each batch once over HTTPS.
#include "client/src/kit/web.h"
#include "core/src/json.h"
#include "core/src/result.h"
#include "platform/src/chan.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client {
struct Cli;
}
namespace pool_client::screens {
struct Act;
}

namespace pool_client::stats {

struct Consent {
    bool yes = false;
    std::int64_t at = 0; // Unix milliseconds
    bool told = false;   // reported to the game server
    friend bool operator==(const Consent&, const Consent&) = default;
};

// The document of "stats.json".
struct Kept {
    std::optional<Consent> consent;
    std::string cid;
    friend bool operator==(const Kept&, const Kept&) = default;
};

inline constexpr std::string_view FILE = "stats.json";
// Read limit: a little above the largest document (about 120 bytes).
inline constexpr std::size_t MAX_FILE = 512;

namespace wire {

// Where batches go. Without a measurement id or secret nothing is sent. The
// secret is never printed, and neither is the request line that carries it.
struct Target {
    std::string host = "www.google-analytics.com";
    std::string id;     // the measurement id
    std::string secret; // the API secret
    std::string base;   // "https://host[:port]" in place of the host, for tests
    std::string ca_pem; // tests trust their own CA
    long connect_ms = 5000;
    long stall_ms = 10000; // per read and per write
    bool enabled() const { return !id.empty() && !secret.empty(); }
};

// One POST of one body; the failure text on error.
pool_core::Status post(const Target& t, const std::string& body);

// The UI-side handle: empty until the first body starts the thread "stats".
class Wire {
public:
    static constexpr std::size_t ROOM = 8;
    Wire() = default;
    explicit Wire(Target t) : target_(std::move(t)) {}

    // Hands the body to the thread without waiting; failures are log lines.
    // Dropping the handle lets the thread post what waits, then end.
    void send(std::string body);
    bool started() const { return static_cast<bool>(out_); }

private:
    Target target_;
    pool_platform::chan::Sender<std::string> out_;
};

} // namespace wire

// The user-properties object: "platform", "signed", "ui_lang", in key order.
nlohmann::json user_props(std::string_view lang, bool signed_in);

// The numbers of the `sample_award` option, in order; bad pieces are skipped.
std::vector<std::uint8_t> sample_awards(std::string_view text);

struct Profile {
    std::string lang;
    bool signed_in = false;
};

// The request body of one batch (keys in byte order, compact).
std::string body(std::string_view cid, const std::optional<Profile>& profile,
                 const std::vector<nlohmann::json>& events);

struct Config {
    // The web play page, "#" and the page name make "page_location".
    std::string play_page = web::play_page();
    wire::Target target;
};

// The analytics account from the options (`stats_id`, `stats_secret`; empty
// sends nothing) and the play page on the built-in server's web host.
Config config_of(const Cli& cli);

struct Stats {
    std::optional<std::pair<double, std::uint8_t>> open_match; // start time, table id
    wire::Wire wire;
    std::string cid;
    std::optional<Consent> consent;
    std::deque<nlohmann::json> queue;
    std::optional<Profile> profile;
    std::string page;
    double clock = 0;
    double wall = 0;
    std::int64_t session = 0;
    double last_event = 0;
    double engagement = 0;
    double waiting_since = 0;
    bool quiet = false;
    bool active = false;
    bool kids = false;
    std::string play_page;

    static constexpr std::size_t MAX_QUEUE = 200;
    static constexpr std::size_t BATCH = 25;

    static Stats load(bool quiet, Config config = {});
    Stats() = default;
    Stats(Stats&&) noexcept = default;
    Stats& operator=(Stats&&) noexcept = default;
    ~Stats();

    void decide(bool yes, std::int64_t at_ms);
    void store() const;
    void act(const screens::Act& a);
    void push(std::string_view name, nlohmann::json params);
    void flush(bool force);
    void tick(double clock, double dt, double wall, std::string_view page, std::string_view lang,
              bool signed_in, bool kids);
    // Active by the rule: not quiet, no armed kids lock, a "yes" under 365 days old.
    bool should_be_active(double wall, bool kids) const;
    // A decision, either way, taken under 365 days before `wall` (Unix seconds).
    bool decided_lately(double wall) const;
};

} // namespace pool_client::stats

template <>
inline constexpr auto pool_core::json::form<pool_client::stats::Consent> =
    pool_core::json::record<pool_client::stats::Consent>(
        "Consent", json::req("yes", &pool_client::stats::Consent::yes),
        json::req("at", &pool_client::stats::Consent::at),
        json::def("told", &pool_client::stats::Consent::told));

template <>
inline constexpr auto pool_core::json::form<pool_client::stats::Kept> =
    pool_core::json::record<pool_client::stats::Kept>(
        "Kept", json::def("consent", &pool_client::stats::Kept::consent),
        json::def("cid", &pool_client::stats::Kept::cid));
