/*
 * Checks how the statistics recorder turns frames and player requests into queued events, and how
 * the player's stored consent gates that queue. Tests take a recorder from `active_recorder` or
 * `Stats::load`, set its open fields, drive it with `tick`, `push`, `act` and `flush` at made-up
 * times, and read the queue back. `tick` carries two clocks: its first argument times the batches,
 * while its third, Unix time, decides the age of the consent, the session and the event
 * timestamps. Order matters, because `push` records nothing until a tick has found the consent
 * valid and made the recorder active. The free helpers that build bodies, parse lists and read
 * options are called directly, without a recorder.
 */
#include "client/src/app/stats.h"
#include "client/src/kit/act.h"
#include "client/src/kit/options.h"

#include "home.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <limits>

using pool_client::screens::Act;
using pool_client::stats::Stats;
namespace stats = pool_client::stats;
using nlohmann::json;

namespace {

constexpr double NOW = 1700000000.0; // Unix seconds

// A recorder with a fresh "yes" that has seen one frame on the hub.
Stats active_recorder() {
    Stats s = Stats::load(false);
    // Consent moments are kept in milliseconds while ticks take seconds, hence the factor of 1000.
    s.consent = stats::Consent{true, static_cast<std::int64_t>(NOW * 1000), false};
    s.cid = "1.2";
    // This first tick also queues a page_view, so every test that starts here has one event
    // waiting before its own.
    s.tick(10.0, 0.016, NOW, "hub", "en", false, false);
    EXPECT_TRUE(s.active);
    return s;
}

} // namespace

TEST(Stats, UserPropertiesAndBody) {
    // A plain json object dumps its keys sorted, which makes comparing the whole text stable.
    EXPECT_EQ(stats::user_props("en", true).dump(),
              R"({"platform":"windows","signed":"yes","ui_lang":"en"})");
    EXPECT_EQ(stats::user_props("", false).dump(),
              R"({"platform":"windows","signed":"no","ui_lang":""})");
    json ev = json::object();
    ev["name"] = "x";
    ev["params"] = json::object();
    ev["timestamp_micros"] = 5;
    // In the body each user property is wrapped as {"value": ...}, unlike the flat form
    // `user_props` returns.
    EXPECT_EQ(
        stats::body("7.8", stats::Profile{"fr", true}, {ev}),
        R"({"client_id":"7.8","device":{"category":"desktop","language":"fr","operating_system":"Windows"},)"
        R"("events":[{"name":"x","params":{},"timestamp_micros":5}],"non_personalized_ads":true,)"
        R"("user_properties":{"platform":{"value":"windows"},"signed":{"value":"yes"},"ui_lang":{"value":"fr"}}})");
    // Without a profile the language property is still sent, as an empty string.
    EXPECT_NE(stats::body("c", std::nullopt, {}).find(R"("ui_lang":{"value":""})"),
              std::string::npos);
}

TEST(Stats, SampleAwardList) {
    // Items are trimmed and read one by one, and a bad one is skipped without ending the list: x,
    // the empty item, 300 (over 255) and -1 drop out, while +12 reads as 12 and 04 as 4.
    EXPECT_EQ(stats::sample_awards(" 3, 7,x,,300,+12,-1,04"),
              (std::vector<std::uint8_t>{3, 7, 12, 4}));
    // 255 and 0 are the ends of the range. A lone plus and a number with a space inside are
    // dropped, and the Unicode spaces U+2007 and U+3000 around the 3 are trimmed like ordinary
    // ones.
    EXPECT_EQ(stats::sample_awards("255,0,256,+,1 2,\u20073\u3000"),
              (std::vector<std::uint8_t>{255, 0, 3}));
    EXPECT_TRUE(stats::sample_awards(" , ,").empty());
}

TEST(Stats, StoredDecisionReadsAndWrites) {
    pool_test::Home home;
    struct Case {
        const char* file;
        std::optional<stats::Consent> consent;
        const char* cid;
        // True where the file must be reported as unreadable. Such a file yields nothing at all:
        // the repeated cid gives an empty id, not "a" or "b". A missing or null consent and a bare
        // array are quiet.
        bool logged;
    } cases[] = {
        {R"({"cid":"x"})", std::nullopt, "x", false},
        {R"({"consent":{"yes":true}})", std::nullopt, "", true},
        {R"({"cid":"a","consent":{"at":5,"yes":true},"extra":[1]})", stats::Consent{true, 5, false},
         "a", false},
        {R"({"consent":null,"cid":"b"})", std::nullopt, "b", false},
        {R"({"cid":"a","cid":"b"})", std::nullopt, "", true},
        {R"({"consent":{"yes":true,"at":1.5}})", std::nullopt, "", true},
        {R"([])", std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        home.put("stats.json", c.file);
        pool_platform::log::Sink sink;
        const Stats s = Stats::load(false);
        const std::string log = sink.take();
        EXPECT_EQ(s.consent, c.consent) << c.file;
        EXPECT_EQ(s.cid, c.cid) << c.file;
        // Compares both ways, so a warning for a readable file fails as surely as a missing one
        // for a broken file.
        EXPECT_EQ(log.find("статистика: решение не прочитано (") != std::string::npos, c.logged)
            << log;
        EXPECT_FALSE(s.active);
    }

    // A refusal with no client id still makes one and stores it.
    Stats s = Stats::load(false);
    s.cid.clear();
    // Put in directly, since `push` would ignore it on an inactive recorder; the refusal below has
    // to throw it away.
    s.queue.push_back(json::object());
    pool_platform::log::Sink sink;
    s.decide(false, 1700000000123);
    EXPECT_NE(sink.take().find("статистика: согласие отозвано"), std::string::npos);
    EXPECT_TRUE(s.queue.empty());
    // The id ends in the decision's moment in whole seconds: 1700000000123 ms becomes 1700000000.
    ASSERT_TRUE(s.cid.ends_with(".1700000000"));
    // `stoll` stops at the dot, so this bounds the part before it to a positive signed 32-bit
    // value's maximum.
    EXPECT_LE(std::stoll(s.cid), 2147483647);
    // The text has consent before cid, not sorted order, so the comparison pins the written order
    // as well.
    EXPECT_EQ(home.get("stats.json"),
              R"({"consent":{"yes":false,"at":1700000000123,"told":false},"cid":")" + s.cid +
                  R"("})");
    EXPECT_EQ(Stats::load(false).consent, s.consent);
}

TEST(Stats, ActiveOnlyWithFreshConsentAndNoLock) {
    // Loaded with true, the recorder stays off even though its consent is as fresh as can be.
    Stats quiet = Stats::load(true);
    quiet.consent = stats::Consent{true, static_cast<std::int64_t>(NOW * 1000), false};
    quiet.tick(1, 0.016, NOW, "hub", "en", false, false);
    EXPECT_FALSE(quiet.active);
    EXPECT_TRUE(quiet.queue.empty());

    Stats s = Stats::load(false);
    // 365 days in milliseconds. Consent exactly this old has expired; one millisecond younger, set
    // below, still counts.
    const std::int64_t year = 31536000000;
    s.consent = stats::Consent{true, static_cast<std::int64_t>(NOW * 1000) - year, false};
    s.tick(1, 0.016, NOW, "hub", "en", false, false);
    EXPECT_FALSE(s.active);
    s.consent->at += 1;
    s.tick(2, 0.016, NOW, "hub", "en", false, false);
    EXPECT_TRUE(s.active);
    ASSERT_EQ(s.queue.size(), 1u);
    EXPECT_EQ(s.queue[0]["name"], "page_view");
    EXPECT_EQ(s.queue[0]["params"]["page_location"],
              "https://play.vorlane.net/app/Vorlane/play/#hub");

    // The kids lock stops recording and drops the queue; unlocking reports the page again.
    s.open_match = {{1.0, 3}};
    s.tick(3, 0.016, NOW, "hub", "en", false, true);
    EXPECT_FALSE(s.active);
    EXPECT_TRUE(s.queue.empty());
    EXPECT_FALSE(s.open_match);
    s.push("resign", json::object());
    EXPECT_TRUE(s.queue.empty());
    s.tick(4, 0.016, NOW, "hub", "en", false, false);
    ASSERT_EQ(s.queue.size(), 1u);
    EXPECT_EQ(s.queue[0]["name"], "page_view");

    // A kept moment at the bottom of its range is long past: the banner asks again.
    s.consent->at = std::numeric_limits<std::int64_t>::min();
    // 1700000000000 minus the smallest 64-bit value is more than the largest one, so the age
    // cannot come from a plain signed subtraction.
    EXPECT_FALSE(s.decided_lately(NOW));
    s.tick(5, 0.016, NOW, "hub", "en", false, false);
    EXPECT_FALSE(s.active);
}

TEST(Stats, SessionsAndEngagement) {
    Stats s = active_recorder();
    const json first = s.queue.back();
    EXPECT_EQ(first["params"]["session_id"], "1700000000");
    EXPECT_EQ(first["params"]["engagement_time_msec"], 16);
    EXPECT_EQ(first["timestamp_micros"], 1700000000000000);
    // The page_view already took the 16 ms of the first frame, so no engagement is left for this
    // event and it reports the minimum.
    s.push("resign", json::object());
    EXPECT_EQ(s.queue.back()["params"]["engagement_time_msec"], 1); // never 0

    s.tick(11, 0.5, NOW + 1800, "hub", "en", false, false);
    // The recorder's own session id replaces one passed in by the caller.
    s.push("resign", {{"session_id", "mine"}});
    EXPECT_EQ(s.queue.back()["params"]["session_id"], "1700000000"); // exactly 1800 s: same session
    EXPECT_EQ(s.queue.back()["params"]["engagement_time_msec"], 500);
    // 1800.5 s after the previous tick, so a new session starts; its id is the start time cut to
    // whole seconds.
    s.tick(12, 0.016, NOW + 3600.5, "hub", "en", false, false);
    // Params that are not an object do not lose the event: it is queued with the recorder's own
    // fields.
    s.push("resign", "not an object");
    EXPECT_EQ(s.queue.back()["params"]["session_id"], "1700003600");

    // A long frame counts 1 s at most; 60 s of it report engagement.
    const std::size_t before = s.queue.size();
    // 59 frames of 5 s count 59 s, one short of a report. The first clock moves only 0.1 s a
    // frame, which keeps the 15-second batch from emptying the queue meanwhile.
    for (int i = 0; i < 59; ++i)
        s.tick(13 + i * 0.1, 5.0, NOW + 3601 + i, "hub", "en", false, false);
    EXPECT_EQ(s.queue.size(), before);
    s.tick(19, 5.0, NOW + 3700, "hub", "en", false, false);
    EXPECT_EQ(s.queue.back()["name"], "user_engagement");
    EXPECT_EQ(s.queue.back()["params"]["engagement_time_msec"], 60000);
}

TEST(Stats, BatchesOfTwentyFiveOrAfterFifteenSeconds) {
    Stats s = active_recorder(); // no analytics account: batches are built and dropped
    // With the page_view this makes 30 events: the next tick takes a full batch of 25 and leaves
    // 5.
    for (int i = 0; i < 29; ++i) s.push("resign", json::object());
    s.tick(10.1, 0.016, NOW, "hub", "en", false, false);
    EXPECT_EQ(s.queue.size(), 5u);
    s.tick(25.0, 0.016, NOW + 15, "hub", "en", false, false);
    EXPECT_EQ(s.queue.size(), 5u); // 14.9 s since the batch
    // The Unix time is the same as in the tick before; the first clock alone has moved, to 15 s
    // after the last batch, and that sends the remaining 5.
    s.tick(25.1, 0.016, NOW + 15, "hub", "en", false, false);
    EXPECT_TRUE(s.queue.empty());

    for (int i = 0; i < 200; ++i) s.push("resign", {{"n", i}});
    // The queue holds 200 events, and one more pushes out the oldest, so n = 0 is gone and n = 1
    // leads.
    s.push("resign", {{"n", 200}});
    ASSERT_EQ(s.queue.size(), 200u);
    EXPECT_EQ(s.queue.front()["params"]["n"], 1);
    // A forced flush empties the whole queue, not just one batch of 25, and waits for no tick.
    s.flush(true);
    EXPECT_TRUE(s.queue.empty());
}

TEST(Stats, EventsOfRequests) {
    Stats s = active_recorder();
    pool_core::rewards::Claim quest{pool_core::rewards::Claim::Quest{2}};
    struct Case {
        Act act;
        const char* event; // nullptr: nothing recorded
        json params;
    } cases[] = {
        {Act::Quick{0}, "match_search", {{"table", "0"}}},
        {Act::Create{66}, "table_create", {{"table", "66"}}},
        {Act::Join{1, "X"}, "table_join", {{"kind", "kids"}}},
        {Act::Join{0, "X"}, "table_join", {{"kind", "code"}}},
        {Act::ChooseLanguage{5}, "language", {{"kind", "ar"}}},
        {Act::OpenPrivacy{""}, "privacy_open", {{"kind", "top"}}},
        {Act::OpenPrivacy{"stats"}, "privacy_open", {{"kind", "stats"}}},
        {Act::AboutLink{2}, "about_link", {{"kind", "apps"}}},
        {Act::Buy{3, 14}, "shop_buy", {{"kind", "3"}, {"item", "3.14"}}},
        {Act::Equip{0, 1}, "shop_equip", {{"kind", "0"}, {"item", "0.1"}}},
        {Act::Claim{quest, 1, 2}, "reward_claim", {{"kind", "quest"}}},
        {Act::RematchAnswer{false}, "rematch_answer", {{"result", "no"}}},
        {Act::FriendReply{4, true}, "friend_reply", {{"result", "yes"}}},
        {Act::OpenTape{9}, "replay_open", {{"method", "archive"}}},
        {Act::ReplayGame{}, "replay_open", {{"method", "result"}}},
        {Act::AskFriend{"ABCDEF"}, "friend_add", {{"method", "code"}}},
        {Act::SignIn{}, "login_start", json::object()},
        {Act::OpenShop{}, nullptr, {}},
        {Act::Consent{true}, nullptr, {}},
        {Act::PinEntered{"1234"}, nullptr, {}},
    };
    for (const Case& c : cases) {
        // No tick runs inside the loop, so no batch shrinks the queue and a recorded request grows
        // it by exactly one.
        const std::size_t before = s.queue.size();
        s.act(c.act);
        if (!c.event) {
            EXPECT_EQ(s.queue.size(), before) << c.act.number();
            continue;
        }
        ASSERT_EQ(s.queue.size(), before + 1) << c.event;
        json p = s.queue.back()["params"];
        EXPECT_EQ(s.queue.back()["name"], c.event);
        // These two fields are added to every event and tested elsewhere; what remains must equal
        // the expected params exactly. An extra field, such as the typed table or friend code,
        // would fail here. An event without params therefore expects an empty object, as {} would
        // be null.
        p.erase("session_id");
        p.erase("engagement_time_msec");
        EXPECT_EQ(p, c.params) << c.event;
    }
}

TEST(Stats, ConfigFromOptions) {
    pool_client::Cli cli;
    // Default options carry no account id or secret, and the target stays disabled.
    EXPECT_FALSE(stats::config_of(cli).target.enabled());
    cli.stats_id = "G-ABCDEFGHIJ";
    cli.stats_secret = "secret";
    const stats::Config c = stats::config_of(cli);
    EXPECT_TRUE(c.target.enabled());
    // Only the scheme and the end of the path are pinned; the host between them is left open.
    EXPECT_TRUE(c.play_page.starts_with("https://"));
    EXPECT_TRUE(c.play_page.ends_with("/app/Vorlane/play/"));
}
