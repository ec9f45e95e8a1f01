#include "client/src/kit/settings.h"

#include "client/src/kit/account.h"
#include "client/src/kit/options.h"
#include "platform/src/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pool_client::settings {
namespace {

// The document as read: a missing "ver" is 0, which marks the older documents.
struct Stored {
    double fine_deg = 20.0;
    double swing = 1.0;
    bool sound = true;
    bool power_tap = false;
    std::uint8_t contrast = 0;
    bool lines = true;
    kidslock::KidsLock kids;
    std::uint32_t ver = 0;
};

} // namespace
} // namespace pool_client::settings

template <>
inline constexpr auto pool_core::json::form<pool_client::settings::Stored> =
    pool_core::json::record<pool_client::settings::Stored>(
        "Settings", json::def("fine_deg", &pool_client::settings::Stored::fine_deg),
        json::def("swing", &pool_client::settings::Stored::swing),
        json::def("sound", &pool_client::settings::Stored::sound),
        json::def("power_tap", &pool_client::settings::Stored::power_tap),
        json::def("contrast", &pool_client::settings::Stored::contrast),
        json::def("lines", &pool_client::settings::Stored::lines),
        json::def("kids", &pool_client::settings::Stored::kids),
        json::def("ver", &pool_client::settings::Stored::ver));

namespace pool_client::settings {
namespace {

namespace json = pool_core::json;

kidslock::KidsLock corrected(kidslock::KidsLock k) {
    if (k.hash == 0) return {};
    k.until = std::isfinite(k.until) ? std::max(k.until, 0.0) : 0.0;
    return k;
}

// The lock alone, out of a document that failed as a whole: the first "kids"
// member of an object, or the seventh value of the array form.
kidslock::KidsLock salvage_lock(const json::Value& doc) {
    const json::Value* kids = nullptr;
    if (doc.type == json::Value::Type::Object) {
        for (std::size_t i = 0; i < doc.keys.size() && !kids; ++i)
            if (doc.keys[i] == "kids") kids = &doc.items[i];
    } else if (doc.type == json::Value::Type::Array && doc.items.size() > 6) {
        kids = &doc.items[6];
    }
    if (!kids) return {};
    std::optional<kidslock::KidsLock> k = json::from_value<kidslock::KidsLock>(*kids);
    return k ? corrected(*k) : kidslock::KidsLock{};
}

} // namespace

Settings parse(std::string_view text, std::string* error) {
    std::string why;
    std::optional<json::Value> doc = json::parse(text, &why);
    if (!doc) {
        if (error) *error = why.empty() ? "unreadable JSON" : why;
        return {};
    }
    std::optional<Stored> st = json::from_value<Stored>(*doc, &why);
    if (!st) {
        if (error) *error = why;
        Settings d;
        d.kids = salvage_lock(*doc);
        return d;
    }
    Settings s;
    s.fine_deg = std::isfinite(st->fine_deg) ? std::clamp(st->fine_deg, 1.0, 400.0) : 20.0;
    // Older documents kept 2 where 20 is meant.
    if (st->ver < 2 && st->fine_deg == 2.0) s.fine_deg = 20.0;
    s.swing = std::isfinite(st->swing) ? std::clamp(st->swing, 0.0, 2.0) : 1.0;
    s.sound = st->sound;
    s.power_tap = st->power_tap;
    s.contrast = std::min<std::uint8_t>(st->contrast, 4);
    s.lines = st->lines;
    s.kids = corrected(st->kids);
    s.ver = 2;
    return s;
}

Settings load() {
    std::optional<std::string> text = account::store::read(FILE, MAX_FILE);
    if (!text) return {};
    std::string error;
    Settings s = parse(*text, &error);
    if (!error.empty()) {
        pool_platform::log::line("настройки не прочитаны: " + error);
        // Keep the bad file for a person to look at before the next store replaces it.
        if (auto aside = account::store::keep_aside(FILE, MAX_FILE))
            pool_platform::log::line("настройки: нечитаемый файл сохранён как " + aside->string());
    }
    return s;
}

Settings load(const Cli& cli) {
    Settings s = load();
    if (cli.kids_lock) s.kids = kidslock::with_preview(s.kids, *cli.kids_lock);
    return s;
}

std::string to_text(const Settings& s) {
    return json::to_text(s);
}

bool store(const Settings& s) {
    return account::store::write(FILE, to_text(s));
}

bool store(const Settings& s, const Cli& cli) {
    // A preview must never replace the player's real settings or PIN.
    if (cli.kids_lock || cli.pin_screen) return true;
    return store(s);
}

} // namespace pool_client::settings
