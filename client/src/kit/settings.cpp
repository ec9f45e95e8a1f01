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

kidslock::KidsLock lock_of(const json::Value& record) {
    std::optional<kidslock::KidsLock> k = json::from_value<kidslock::KidsLock>(record);
    return k ? corrected(*k) : kidslock::KidsLock{};
}

// The lock alone, out of a document that failed as a whole: the last "kids"
// member of an object (a person who adds one below the old expects it to
// count, as JSON readers do), or the seventh value of the array form.
kidslock::KidsLock salvage_lock(const json::Value& doc) {
    const json::Value* kids = nullptr;
    if (doc.type == json::Value::Type::Object) {
        for (std::size_t i = 0; i < doc.keys.size(); ++i)
            if (doc.keys[i] == "kids") kids = &doc.items[i];
    } else if (doc.type == json::Value::Type::Array && doc.items.size() > 6) {
        kids = &doc.items[6];
    }
    return kids ? lock_of(*kids) : kidslock::KidsLock{};
}

constexpr std::string_view SPACE = " \t\r\n";

// Past the object or array that starts at `at`; none when it is not closed.
std::size_t closed_at(std::string_view t, std::size_t at) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = at; i < t.size(); ++i) {
        const char c = t[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::optional<std::string_view> record_at(std::string_view t, std::size_t at) {
    if (at >= t.size() || (t[at] != '{' && t[at] != '[')) return std::nullopt;
    const std::size_t end = closed_at(t, at);
    if (end == std::string_view::npos) return std::nullopt;
    return t.substr(at, end - at);
}

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// The lock's own record in a text that does not read as a whole (cut, stray
// bytes, not UTF-8, a byte-order mark from an editor): the last top-level
// "kids" member, or the seventh value of the array form. Damage outside the
// record is passed over; the scan ends where the top level closes or the text
// breaks off. None when the last "kids" member is itself damaged.
std::optional<std::string_view> lock_text(std::string_view t) {
    std::size_t i = t.find_first_not_of(SPACE);
    if (i != std::string_view::npos && t.substr(i).starts_with(BOM))
        i = t.find_first_not_of(SPACE, i + BOM.size());
    if (i == std::string_view::npos || (t[i] != '{' && t[i] != '[')) return std::nullopt;
    const bool array = t[i] == '[';
    std::optional<std::string_view> last;
    int depth = 0;
    std::size_t commas = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            std::size_t close = i + 1;
            while (close < t.size() && t[close] != '"') close += t[close] == '\\' ? 2 : 1;
            if (close >= t.size()) break;
            if (!array && depth == 1 && t.substr(i + 1, close - i - 1) == "kids") {
                std::size_t v = t.find_first_not_of(SPACE, close + 1);
                if (v != std::string_view::npos && t[v] == ':') {
                    v = t.find_first_not_of(SPACE, v + 1);
                    last = record_at(t, v);
                    // Past the record: nothing inside it is a member of the top level.
                    if (last)
                        close = v + last->size() - 1;
                    else if (v != std::string_view::npos && (t[v] == '{' || t[v] == '['))
                        return std::nullopt; // the text breaks off inside it
                }
            }
            i = close;
        } else if (c == '{' || c == '[') {
            if (array && depth == 1 && commas == 6) return record_at(t, i);
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) break;
        } else if (c == ',' && depth == 1) {
            ++commas;
        }
    }
    return last;
}

kidslock::KidsLock salvage_lock_text(std::string_view text) {
    const std::optional<std::string_view> record = lock_text(text);
    if (!record) return {};
    const std::optional<json::Value> v = json::parse(*record);
    return v ? lock_of(*v) : kidslock::KidsLock{};
}

} // namespace

Settings parse(std::string_view text, std::string* error) {
    std::string why;
    std::optional<json::Value> doc = json::parse(text, &why);
    if (!doc) {
        if (error) *error = why.empty() ? "unreadable JSON" : why;
        Settings d;
        d.kids = salvage_lock_text(text);
        return d;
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
    account::store::Refused refused{SALVAGE_MAX, {}, true, {}};
    std::optional<std::string> text = account::store::read(FILE, MAX_FILE, &refused);
    if (!text) {
        // Kept aside already, or held in place; a parent's lock is not lost to a
        // bad byte or a grown file. Text cut at the salvage bound reads as any cut file.
        Settings d;
        if (!refused.bytes.empty()) d.kids = salvage_lock_text(refused.bytes);
        if (!refused.held) return d;
        if (d.kids == kidslock::KidsLock{}) {
            account::store::put_aside(FILE, refused);
            return d;
        }
        // A held file would leave none in its place, and the next start would find
        // no lock: what was saved of it takes its place now, not at the next
        // change, and the held file goes aside only once that is on disk. The
        // store's line says why and where it went; a failure leaves it in place.
        if (auto done = account::store::replace_held(FILE, to_text(d), refused); !done) {
            const auto folder = account::store::dir();
            const std::string path = folder ? (*folder / FILE).string() : std::string(FILE);
            pool_platform::log::line("настройки: замок не записан заново: " + done.error() +
                                     "; файл " + path + " оставлен на месте (" + *refused.held +
                                     ")");
        }
        return d;
    }
    std::string error;
    Settings s = parse(*text, &error);
    if (!error.empty()) {
        pool_platform::log::line("настройки не прочитаны: " + error);
        // Kept for a person to look at before the next store replaces it, as
        // settings.json.bad beside it; only a copy that fails adds a line.
        account::store::keep_aside(FILE, MAX_FILE);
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
