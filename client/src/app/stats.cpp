/*
 * Records game events as JSON objects and sends them in batches over HTTPS, only while the
 * player's consent is in force. The game drives it through tick, which sets the clocks, works out
 * whether recording is on and flushes; act turns screen actions into events, and both go through
 * push into one queue. Because push reads the clocks and the active flag that tick leaves behind,
 * nothing is recorded before a first tick has switched recording on. flush takes events off the
 * queue, body turns them into one request text, and Wire passes that text over a bounded channel
 * to a detached thread that does the slow network work.
 */
#include "client/src/app/stats.h"

#include "client/src/kit/account.h"
#include "client/src/kit/act.h"
#include "client/src/kit/options.h"
#include "core/src/sat.h"
#include "core/src/ucd.h"
#include "platform/src/crypto.h"
#include "platform/src/https.h"
#include "platform/src/log.h"
#include "platform/src/thread.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace pool_client::stats {

using nlohmann::json;

// ---- sender ----

namespace wire {

namespace {

// Step::Reply breaks out to the last return, which also serves a step value outside the list, so
// the function always has a text to give.
std::string failure_text(const pool_platform::https::Failure& f, const std::string& host) {
    using Step = pool_platform::https::Step;
    switch (f.step) {
    case Step::Resolve:
    case Step::Connect: return host + ": " + f.why;
    case Step::NotFound: return host + " не найден";
    case Step::Tls: return "TLS: " + f.why;
    case Step::Handshake: return "рукопожатие TLS: " + f.why;
    case Step::Write: return "запись: " + f.why;
    case Step::Read: return "чтение: " + f.why;
    case Step::Reply: break;
    }
    return "непонятный ответ: " + f.why;
}

} // namespace

// Blocks until the exchange ends, so it belongs on the sender thread. A non-empty base replaces
// scheme and host, while the path and query stay the same. The reply's content is ignored: only a
// transport failure or a status outside 200 to 299 counts as an error.
pool_core::Status post(const Target& t, const std::string& body) {
    pool_platform::https::Post p;
    p.url = (t.base.empty() ? "https://" + t.host : t.base) + "/mp/collect?measurement_id=" + t.id +
            "&api_secret=" + t.secret;
    p.body = body;
    p.headers = {"Content-Type: application/json", "Connection: close",
                 "User-Agent: Vorlane/0.1.4"};
    p.connect_ms = t.connect_ms;
    p.stall_ms = t.stall_ms;
    p.reply_cap = 65536;
    p.ca_pem = t.ca_pem;
    const pool_platform::https::Outcome r = pool_platform::https::post(p);
    if (r.failure) {
        // The collection host; a test endpoint's base gives it with a port.
        std::string host = t.base.empty() ? t.host : t.base.substr(t.base.find("//") + 2);
        // Only a base may carry a port, so t.host is left alone. A base ending in
        // "//localhost:8443" is first cut to "localhost:8443" and then to "localhost".
        if (const auto colon = host.rfind(':'); !t.base.empty() && colon != std::string::npos)
            host.resize(colon);
        return pool_core::err(failure_text(*r.failure, host));
    }
    if (r.status < 200 || r.status > 299)
        return pool_core::err("ответ " + std::to_string(r.status));
    return {};
}

namespace {

// The thread body: takes one text at a time until recv gives nothing. A failed post is logged and
// its batch dropped, with no second try, so one bad request does not end the loop.
void run(pool_platform::chan::Receiver<std::string> bodies, const Target& target) {
    while (std::optional<std::string> body = bodies.recv()) {
        pool_core::Status s = post(target, *body);
        if (!s) pool_platform::log::line("статистика: пачка не ушла: " + s.error());
    }
}

} // namespace

// Starts the sender thread on the first text that has somewhere to go, so a run without events or
// without a configured target has no thread.
void Wire::send(std::string body) {
    if (!target_.enabled()) return; // no analytics account configured
    if (!out_) {
        auto [tx, rx] = pool_platform::chan::bounded<std::string>(ROOM);
        // The thread gets its own copy of the target and owns the receiver, so it does not depend
        // on this Wire staying alive or in place.
        pool_core::Status started = pool_platform::thread::detach(
            "stats",
            [rx = std::move(rx), target = target_]() mutable { run(std::move(rx), target); });
        if (!started) {
            pool_platform::log::line("статистика: поток отправки не запустился: " +
                                     started.error());
            return;
        }
        // Stored only once the thread runs. After a failed start out_ stays empty, this text is
        // lost, and the next send tries to start the thread again.
        out_ = std::move(tx);
    }
    // A full channel costs the batch instead of making the caller wait, since send is reached from
    // the game's own tick.
    switch (out_.try_send(std::move(body))) {
    case pool_platform::chan::Sent::sent: return;
    case pool_platform::chan::Sent::full:
        pool_platform::log::line("статистика: очередь отправки полна или закрыта — пачка пропущена "
                                 "(sending on a full channel)");
        return;
    case pool_platform::chan::Sent::closed:
        pool_platform::log::line("статистика: очередь отправки полна или закрыта — пачка пропущена "
                                 "(sending on a closed channel)");
        return;
    }
}

} // namespace wire

// ---- pieces ----

json user_props(std::string_view lang, bool signed_in) {
    // Plain name and value pairs; body wraps each value in the form the request needs.
    json o = json::object();
    o["platform"] = "windows";
    o["signed"] = signed_in ? "yes" : "no";
    o["ui_lang"] = std::string(lang);
    return o;
}

// Reads a comma-separated list of numbers from 0 to 255 and silently skips every part that is not
// one. " 5, +12 ,300,x," gives 5 and 12: 300 is too large, x is no digit and the part after the
// last comma is empty. One leading plus is allowed, so "++5" is skipped.
std::vector<std::uint8_t> sample_awards(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view raw =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // Trim Unicode white space at both ends.
        std::u32string cps = pool_core::utf8::decode(raw);
        std::size_t a = 0, b = cps.size();
        while (a < b && pool_core::ucd::is_white_space(cps[a])) ++a;
        while (b > a && pool_core::ucd::is_white_space(cps[b - 1])) --b;
        std::u32string_view piece(cps.data() + a, b - a);
        if (!piece.empty() && piece.front() == U'+') piece.remove_prefix(1);
        bool ok = !piece.empty();
        unsigned value = 0;
        for (char32_t c : piece) {
            if (c < U'0' || c > U'9') {
                ok = false;
                break;
            }
            value = value * 10 + static_cast<unsigned>(c - U'0');
            // Checked after every digit, so value is at most 255 before the next multiplication
            // and cannot overflow however long the digits run.
            if (value > 255) {
                ok = false;
                break;
            }
        }
        if (ok) out.push_back(static_cast<std::uint8_t>(value));
        if (comma == std::string_view::npos) break;
        // After a trailing comma start equals the text's length, which substr accepts; the empty
        // last part is skipped and the loop ends.
        start = comma + 1;
    }
    return out;
}

// Without a profile the language is empty and "signed" is "no". The profile describes the whole
// batch as it is at sending time, not at the time of each event.
std::string body(std::string_view cid, const std::optional<Profile>& profile,
                 const std::vector<json>& events) {
    json b = json::object();
    b["client_id"] = std::string(cid);
    const std::string lang = profile ? profile->lang : std::string();
    b["device"] = {{"category", "desktop"}, {"language", lang}, {"operating_system", "Windows"}};
    b["events"] = events;
    b["non_personalized_ads"] = true;
    json props = json::object();
    const json flat = user_props(lang, profile && profile->signed_in);
    // Turns "signed": "yes" into "signed": {"value": "yes"}, and likewise for the other
    // properties.
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        json wrapped = json::object();
        wrapped["value"] = *it;
        props[it.key()] = std::move(wrapped);
    }
    b["user_properties"] = std::move(props);
    // Compact output with non-ASCII text left as it is. The replace handler puts a replacement
    // character in place of invalid UTF-8, where the default handler would throw.
    return b.dump(-1, ' ', false, json::error_handler_t::replace);
}

Config config_of(const Cli& cli) {
    Config c;
    c.target.id = cli.stats_id;
    c.target.secret = cli.stats_secret;
    return c;
}

// ---- recorder ----

Stats Stats::load(bool quiet, Config config) {
    // A missing file and an unreadable one both leave consent empty, which keeps recording off
    // until decide is called; only the unreadable one is logged.
    Stats s;
    s.quiet = quiet;
    s.play_page = std::move(config.play_page);
    s.wire = wire::Wire(std::move(config.target));
    if (std::optional<std::string> text = account::store::read(FILE, MAX_FILE)) {
        std::string why;
        if (std::optional<Kept> k = pool_core::json::from_text<Kept>(*text, &why)) {
            s.consent = k->consent;
            s.cid = std::move(k->cid);
        } else {
            pool_platform::log::line("статистика: решение не прочитано (" + why +
                                     ") — спросим заново");
        }
    }
    return s;
}

// Forced, so that a last batch that is neither full nor 15 seconds old is still handed to the
// sender.
Stats::~Stats() {
    if (active) flush(true);
}

// Every condition must hold at once; tick asks again each time, so a consent that runs out or a
// switch to kids mode stops recording during a run.
bool Stats::should_be_active(double wall_s, bool kids_on) const {
    return !quiet && !kids_on && consent && consent->yes && decided_lately(wall_s);
}

// The limit is 365 days of 86,400,000 ms, and a decision exactly that old no longer counts. A
// decision dated after the present moment gives a negative age and does count. The age is judged
// the same way for a yes and a no.
bool Stats::decided_lately(double wall_s) const {
    if (!consent) return false;
    const double ms = std::trunc(wall_s * 1000.0);
    const std::int64_t now_ms = std::isfinite(ms) ? pool_core::sat::round<std::int64_t>(ms) : 0;
    // The kept file's moment may lie at either end of its range.
    return pool_core::sat::sub(now_ms, consent->at) < 31536000000;
}

// If the write fails, the decision in memory still holds for the rest of this run.
void Stats::store() const {
    Kept k{consent, cid};
    if (!account::store::write(FILE, pool_core::json::to_text(k)))
        pool_platform::log::line("статистика: решение не записано на устройство — спросим снова "
                                 "при следующем запуске");
}

// Changes the consent, not the active flag: a yes starts recording at the next tick, which works
// the flag out again.
void Stats::decide(bool yes, std::int64_t at_ms) {
    // The id is made once and kept through later decisions. Random bytes 01 02 03 84 give
    // 0x84030201, the mask clears the top bit to leave 67305985, and a decision at 5000 ms makes
    // "67305985.5". If the random source fails, the first part is 0.
    if (cid.empty()) {
        std::uint8_t b[4] = {};
        std::uint32_t r = 0;
        if (pool_platform::crypto::random_bytes(b, 4))
            r = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                std::uint32_t{b[3]} << 24;
        cid = std::to_string(r & 0x7fffffffu) + "." + std::to_string(at_ms / 1000);
    }
    consent = Consent{yes, at_ms, false};
    // Events gathered but not yet handed to the sender are dropped along with the consent.
    if (!yes) {
        queue.clear();
        open_match.reset();
    }
    pool_platform::log::line(yes ? "статистика: согласие дано" : "статистика: согласие отозвано");
    store();
}

void Stats::push(std::string_view name, json params) {
    if (!active) return;
    // More than 30 minutes without an event starts a new session, named by the second in which it
    // begins. The gap is measured before last_event moves on.
    if (session == 0 || wall - last_event > 1800.0) session = static_cast<std::int64_t>(wall);
    last_event = wall;
    if (!params.is_object()) params = json::object();
    params["session_id"] = std::to_string(session);
    const double ms = std::round(engagement * 1000.0);
    // Reports the time since the previous event and then resets it, so no stretch is counted
    // twice. After 2.5 seconds an event carries 2500, and another in the same frame carries the
    // minimum of 1.
    params["engagement_time_msec"] = std::max<std::int64_t>(static_cast<std::int64_t>(ms), 1);
    engagement = 0;
    // Must come before the event is added: the 15-second wait runs from the first event in an
    // empty queue. The loop below then makes room by dropping the oldest events.
    if (queue.empty()) waiting_since = clock;
    while (queue.size() >= MAX_QUEUE) queue.pop_front();
    json e = json::object();
    e["name"] = std::string(name);
    e["params"] = std::move(params);
    e["timestamp_micros"] = static_cast<std::int64_t>(wall * 1000000.0);
    queue.push_back(std::move(e));
}

// Sends when a batch is full, when forced, or when the wait reaches 15 seconds. With BATCH + 3
// events and no force, one full batch goes out and the other three begin a new wait; with force
// the loop runs until the queue is empty.
void Stats::flush(bool force) {
    while (!queue.empty() && (queue.size() >= BATCH || force || clock - waiting_since >= 15.0)) {
        const std::size_t n = std::min(queue.size(), BATCH);
        std::vector<json> batch(
            std::make_move_iterator(queue.begin()),
            std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(n)));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
        // The events have already left the queue, so a text that send drops is not tried again.
        wire.send(body(cid, profile, batch));
        waiting_since = clock;
    }
}

// Call it once per frame. The clocks are set first because push and flush below work from them.
void Stats::tick(double clock_s, double dt, double wall_s, std::string_view page_name,
                 std::string_view lang, bool signed_in, bool kids_on) {
    clock = clock_s;
    wall = wall_s;
    kids = kids_on;
    const bool now_active = should_be_active(wall_s, kids_on);
    if (now_active != active) {
        active = now_active;
        // Clearing the page makes the current one look new, so recording opens with a page_view.
        // Zeroing engagement keeps time from before the switch out of the first event.
        if (active) {
            page.clear();
            profile.reset();
            engagement = 0;
        } else {
            // Dropped, not flushed: once consent no longer holds, waiting events must not go out
            // either.
            queue.clear();
            open_match.reset();
            return;
        }
    }
    if (!active) return;
    if (!profile || profile->signed_in != signed_in || profile->lang != lang)
        profile = Profile{std::string(lang), signed_in};
    // One frame adds at most a second, so a 7-second stall counts as 1.
    engagement += dt > 0.0 ? std::min(dt, 1.0) : 0.0; // a NaN frame time counts nothing
    if (page_name != page) {
        page = std::string(page_name);
        // push resets engagement, so the branch below fires only after 60 counted seconds without
        // any event.
        push("page_view", {{"page_title", page}, {"page_location", play_page + "#" + page}});
    } else if (engagement >= 60.0) {
        push("user_engagement", json::object());
    }
    flush(false);
}

// Maps a screen action to an event name with a few parameters. An action with no branch is
// ignored, as the chain has no final else, and push discards everything while recording is off.
void Stats::act(const screens::Act& a) {
    using A = screens::Act;
    // Indexed by the language number modulo 6, so a number past the end wraps round: 7 gives "en".
    static constexpr std::string_view LANGS[6] = {"ru", "en", "zh", "es", "fr", "ar"};
    const auto yes_no = [](bool y) { return y ? "yes" : "no"; };
    // Category 2 with index 7 gives kind "2" and item "2.7", so the item stays distinct across
    // categories.
    const auto item = [](std::uint8_t cat, std::uint8_t idx) {
        return json{{"kind", std::to_string(cat)},
                    {"item", std::to_string(cat) + "." + std::to_string(idx)}};
    };
    const auto table = [](std::uint8_t t) { return json{{"table", std::to_string(t)}}; };
    const json none = json::object();
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, A::Quick>)
                push("match_search", table(x.table));
            else if constexpr (std::is_same_v<T, A::Practice>)
                push("practice_start", none);
            else if constexpr (std::is_same_v<T, A::Create>)
                push("table_create", table(x.table));
            else if constexpr (std::is_same_v<T, A::Join>)
                push("table_join", {{"kind", x.kids != 0 ? "kids" : "code"}});
            else if constexpr (std::is_same_v<T, A::Resign>)
                push("resign", none);
            else if constexpr (std::is_same_v<T, A::CancelSearch>)
                push("search_cancel", none);
            else if constexpr (std::is_same_v<T, A::SoundToggle>)
                push("sound_toggle", none);
            else if constexpr (std::is_same_v<T, A::ChooseLanguage>)
                push("language", {{"kind", std::string(LANGS[x.lang % 6])}});
            else if constexpr (std::is_same_v<T, A::SignIn>)
                push("login_start", none);
            else if constexpr (std::is_same_v<T, A::SignOut>)
                push("logout", none);
            else if constexpr (std::is_same_v<T, A::Appeal>)
                push("appeal", none);
            else if constexpr (std::is_same_v<T, A::SaveProfile>)
                push("profile_save", none);
            else if constexpr (std::is_same_v<T, A::ConfirmDelete>)
                push("account_delete", none);
            else if constexpr (std::is_same_v<T, A::Restore>)
                push("account_restore", none);
            else if constexpr (std::is_same_v<T, A::SavePhoto>)
                push("photo_save", none);
            else if constexpr (std::is_same_v<T, A::DeletePhoto>)
                push("photo_delete", none);
            else if constexpr (std::is_same_v<T, A::OpenPrivacy>)
                push("privacy_open",
                     {{"kind", x.anchor.empty() ? std::string("top") : std::string(x.anchor)}});
            else if constexpr (std::is_same_v<T, A::AboutLink>) {
                static constexpr const char* KINDS[3] = {"rate", "mail", "apps"};
                // A link number of 3 or more has no name here and records nothing.
                if (x.which < 3) push("about_link", {{"kind", KINDS[x.which]}});
            } else if constexpr (std::is_same_v<T, A::Tutorial>)
                push("tutorial_begin", none);
            else if constexpr (std::is_same_v<T, A::Buy>)
                push("shop_buy", item(x.category, x.item));
            else if constexpr (std::is_same_v<T, A::Equip>)
                push("shop_equip", item(x.category, x.item));
            else if constexpr (std::is_same_v<T, A::Claim>) {
                // Indexed by the position of the alternative held in the claim's variant, so the
                // names must keep the order of those alternatives, and a new alternative needs a
                // name here too.
                static constexpr const char* KINDS[4] = {"bonus", "quest", "achievement", "sky"};
                push("reward_claim", {{"kind", KINDS[x.what.what.index()]}});
            } else if constexpr (std::is_same_v<T, A::Watch>)
                push("watch_match", none);
            else if constexpr (std::is_same_v<T, A::Rematch>)
                push("rematch", table(x.table));
            else if constexpr (std::is_same_v<T, A::RematchAnswer>)
                push("rematch_answer", {{"result", yes_no(x.yes)}});
            else if constexpr (std::is_same_v<T, A::PartyStart>)
                push("party_start", none);
            else if constexpr (std::is_same_v<T, A::OpenTape>)
                push("replay_open", {{"method", "archive"}});
            else if constexpr (std::is_same_v<T, A::ReplayGame>)
                push("replay_open", {{"method", "result"}});
            else if constexpr (std::is_same_v<T, A::AddRival>)
                push("friend_add", {{"method", "rival"}});
            else if constexpr (std::is_same_v<T, A::FriendReply>)
                push("friend_reply", {{"result", yes_no(x.yes)}});
            else if constexpr (std::is_same_v<T, A::Unfriend>)
                push("friend_remove", none);
            else if constexpr (std::is_same_v<T, A::CallFriend>)
                push("friend_call", none);
            else if constexpr (std::is_same_v<T, A::CallAnswer>)
                push("friend_call_answer", {{"result", yes_no(x.yes)}});
            else if constexpr (std::is_same_v<T, A::FindFriend>)
                push("friend_find", none);
            else if constexpr (std::is_same_v<T, A::AskFriend>)
                push("friend_add", {{"method", "code"}});
        },
        a.kind);
}

} // namespace pool_client::stats
