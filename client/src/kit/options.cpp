/*
 * Turns environment variables and command-line words into one Cli value. Single variables come
 * through setting, and the small parsers for numbers, flags, scopes and gear answer bad text with
 * none or a default instead of an error. Cli::parse reads the variables first and the words
 * second, so a word on the command line overrides the variable for the same option. The result
 * holds its own copies of the texts, so the words passed in need to last only for the call.
 */
#include "client/src/kit/options.h"

#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "core/src/ucd.h"
#include "platform/src/os.h"
#include "platform/src/utf8.h"

#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

namespace pool_client {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal digits after one optional "+" (or "-" for signed types); nothing else,
// not even a blank. None when the text is malformed or does not fit T.
template <class T> std::optional<T> whole(std::string_view s) {
    std::string_view digits = s;
    if (!digits.empty() && (digits[0] == '+' || (std::is_signed_v<T> && digits[0] == '-'))) {
        digits.remove_prefix(1);
    }
    // A sign alone is malformed. From here on s has at least one character, which makes the read
    // of s[0] below valid.
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        // For an unsigned T a leading "-" was not removed above, so it fails here as a non-digit.
        if (!is_digit(c)) return std::nullopt;
    }
    // from_chars takes "-" itself but not "+".
    const std::string_view number = s[0] == '-' ? s : digits;
    T v{};
    const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    // A value too large for T ends here: "300" as an 8-bit number gives none, not a wrapped 44.
    if (r.ec != std::errc{} || r.ptr != number.data() + number.size()) return std::nullopt;
    return v;
}

// A 32-bit float in plain decimal notation: [+-] digits [. digits] [e [+-] digits],
// with digits on at least one side of the point. None when malformed.
std::optional<float> decimal_float(std::string_view s) {
    // The scan checks the grammar before from_chars sees the text, because from_chars would also
    // take words such as "inf" and "nan". It also records where the digits lie, for the
    // out-of-range case at the end.
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t int_start = i;
    while (i < n && is_digit(s[i])) ++i;
    const std::size_t int_digits = i - int_start;
    std::size_t frac_start = i, frac_digits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        frac_start = i;
        while (i < n && is_digit(s[i])) ++i;
        frac_digits = i - frac_start;
    }
    if (int_digits == 0 && frac_digits == 0) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        const std::size_t exp_start = i;
        while (i < n && is_digit(s[i])) {
            // Stops growing once it reaches 100000000, so it stays below 1000000000 and cannot
            // overflow; further digits are still consumed, so a very long exponent remains
            // well-formed.
            if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == exp_start) return std::nullopt;
        if (neg) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    const bool negative = s[0] == '-';
    const std::string_view body = s[0] == '+' ? s.substr(1) : s;
    float v = 0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc{} && r.ptr == body.data() + body.size()) return v;
    if (r.ec != std::errc::result_out_of_range) return std::nullopt;
    // Out of range: tell overflow from underflow by the decimal magnitude.
    std::string_view int_part = s.substr(int_start, int_digits);
    while (!int_part.empty() && int_part[0] == '0') int_part.remove_prefix(1);
    // The power of ten of the first non-zero digit. "250" has three digits and gives 2; "0.001"
    // has two zeros after the point and gives -3.
    std::int64_t magnitude = 0;
    if (!int_part.empty()) {
        magnitude = static_cast<std::int64_t>(int_part.size()) - 1;
    } else {
        const std::string_view frac = s.substr(frac_start, frac_digits);
        const auto first = frac.find_first_not_of('0');
        // With no digit but zeros the value is zero, whatever the exponent says.
        if (first == std::string_view::npos) return negative ? -0.0f : 0.0f;
        magnitude = -static_cast<std::int64_t>(first) - 1;
    }
    // A float spans roughly 1e-45 to 1e38, so an out-of-range value lies far from 1 and the sign
    // of the sum is enough: "250e40" gives 42 and becomes infinity, "1e-60" gives -60 and becomes
    // zero.
    if (magnitude + exponent > 0) {
        return negative ? -HUGE_VALF : HUGE_VALF;
    }
    return negative ? -0.0f : 0.0f;
}

std::optional<std::uint8_t> byte(std::string_view s) {
    return whole<std::uint8_t>(s);
}

// Accepts "world", "league:N" and "country:text", in lower case only. Blanks are dropped around
// the whole text and after the colon, so "league: 3" works, but a blank before the colon makes the
// word unknown. N must fit 8 bits; the country text is taken unchecked and may be empty.
std::optional<pool_core::proto::Scope> scope(std::string_view raw) {
    using pool_core::proto::Scope;
    const std::string_view s = pool_core::ucd::trim(raw);
    if (s == "world") return Scope{Scope::World{}};
    const auto colon = s.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view word = s.substr(0, colon);
    const std::string_view rest = pool_core::ucd::trim(s.substr(colon + 1));
    if (word == "league") {
        if (auto n = byte(rest)) return Scope{Scope::League{*n}};
        return std::nullopt;
    }
    if (word == "country") return Scope{Scope::Country{std::string(rest)}};
    return std::nullopt;
}

// Reads up to six comma-separated numbers, one per piece by position. An empty, malformed or too
// large entry leaves its slot at 0 without shifting the others: "3,,1" fills the first and third
// slots, provided both numbers are below the count for their piece. Anything after the sixth entry
// is ignored.
pool_core::shop::Gear gear(std::string_view s) {
    std::uint8_t slots[6] = {};
    std::size_t piece = 0;
    std::size_t from = 0;
    while (piece < 6) {
        const auto comma = s.find(',', from);
        const std::string_view part = pool_core::ucd::trim(s.substr(
            from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (auto n = byte(part); n && *n < pool_core::shop::count(piece)) slots[piece] = *n;
        ++piece;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return {slots[0], slots[1], slots[2], slots[3], slots[4], slots[5]};
}

// Reports a word and returns, so parsing goes on with the next one.
void unknown(std::string_view word) {
    // The word is outside input: print it as valid text.
    std::string line = "неизвестный ключ ";
    line += pool_core::ucd::valid(word)
                ? std::string(word)
                : pool_platform::utf8::encode(pool_platform::utf8::decode(word));
    line += " — пропускаю";
    diag::line(line);
}

// The text is not trimmed, so a value with a blank around it reads as none.
template <class T> std::optional<T> number(const char* name) {
    if (auto v = setting(name)) return whole<T>(*v);
    return std::nullopt;
}

// Only the exact text "1" switches a flag on; "true" or "01" leaves it off.
bool flag(const char* name) {
    const auto v = setting(name);
    return v && *v == "1";
}

} // namespace

std::optional<std::string> setting(std::string_view name) {
    std::string var = "POOL_";
    // Raises ASCII letters alone and keeps the rest, so "snap_dir" is looked up as
    // "POOL_SNAP_DIR".
    for (char c : name) var.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    auto v = pool_platform::os::env(var.c_str());
    if (!v || v->empty() || !pool_core::ucd::valid(*v)) return std::nullopt;
    return v;
}

std::string Cli::player_name() const {
    return name ? *name : std::string(text::player());
}

Cli Cli::parse(std::span<const std::string_view> words) {
    Cli c;
    if (auto v = setting("server")) c.server = *v;
    c.name = setting("name");
    c.join = setting("join");
    c.create = flag("create");
    c.quick = flag("quick");
    c.snap_dir = setting("snap_dir");
    c.autoplay = flag("autoplay");
    c.autowatch = flag("autowatch");
    c.exit_after = number<std::uint32_t>("exit_after");
    c.drop_after = number<std::uint32_t>("drop_after");
    c.mute = flag("mute");
    if (auto v = setting("volume")) {
        // A number beyond the float range still reads, and is limited like any other.
        const auto f = decimal_float(*v);
        // Limits to 0..1: "1e99" arrives as infinity and becomes 1, "-3" becomes 0. Malformed text
        // leaves the default of 1.
        if (f && !std::isnan(*f)) c.volume = *f < 0.0f ? 0.0f : (*f > 1.0f ? 1.0f : *f);
        if (c.volume == 0.0f) c.volume = 0.0f; // no negative zero
    }
    c.flat = flag("flat");
    if (auto v = setting("table")) {
        const auto t = whole<std::uint64_t>(pool_core::ucd::trim(*v));
        // Valid numbers are 0 to 39; "40" or malformed text falls back to 0.
        c.table = t && *t < 40 ? *t : 0;
    }
    c.tour = number<std::uint64_t>("tour");
    c.lang_screen = flag("lang_screen");
    c.board_screen = flag("board_screen");
    if (auto v = setting("board_scope")) c.board_scope = scope(*v);
    c.settings_screen = flag("settings_screen");
    c.about_screen = flag("about_screen");
    c.tutorial_screen = flag("tutorial_screen");
    c.profile_screen = flag("profile_screen");
    c.profile_query = setting("profile_query");
    c.delete_screen = setting("delete_screen");
    c.photo_screen = setting("photo_screen");
    c.play_screen = setting("play_screen");
    c.practice_screen = setting("practice_screen");
    c.party_screen = setting("party_screen");
    c.duel_screen = flag("duel_screen");
    c.rewards_screen = setting("rewards_screen");
    c.hall_screen = setting("hall_screen");
    c.shop_screen = setting("shop_screen");
    c.bracket_screen = setting("bracket_screen");
    c.sample_coins = number<std::int64_t>("sample_coins");
    c.sample_rematch = setting("sample_rematch");
    c.sample_award = setting("sample_award");
    c.sample_sky = number<std::int32_t>("sample_sky");
    c.sample_friends = setting("sample_friends");
    c.sample_tapes = setting("sample_tapes");
    if (auto v = setting("sample_gear")) c.sample_gear = gear(*v);
    c.lessons = number<std::uint32_t>("lessons");
    // Values above 4 are lowered to 4, so "9" gives 4, while "300" does not fit 8 bits and leaves
    // the option unset.
    if (auto n = number<std::uint8_t>("contrast")) c.contrast = *n > 4 ? 4 : *n;
    c.owner = flag("owner");
    c.intro_screen = number<std::uint8_t>("intro_screen");
    c.rps_screen = setting("rps_screen");
    c.wait_screen = number<std::uint8_t>("wait_screen");
    c.kids_lock = number<std::uint8_t>("kids_lock");
    c.pin_screen = setting("pin_screen");
    c.stats_id = setting("stats_id").value_or(std::string());
    c.stats_secret = setting("stats_secret").value_or(std::string());

    // A value word that is not valid text counts as missing.
    auto value = [&](std::size_t& i) -> std::optional<std::string> {
        if (i + 1 >= words.size()) return std::nullopt;
        const std::string_view w = words[++i];
        if (!pool_core::ucd::valid(w)) {
            unknown(w);
            return std::nullopt;
        }
        return std::string(w);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        if (w == "--name") {
            if (auto v = value(i)) c.name = *v;
        } else if (w == "--server") {
            if (auto v = value(i)) c.server = *v;
        } else if (w == "--join") {
            // Assigned directly, unlike the two options above: with no value after it, this clears
            // a join taken from the environment.
            c.join = value(i);
        } else if (w == "--quick") {
            c.quick = true;
        } else if (w == "--create") {
            c.create = true;
        } else {
            unknown(w);
        }
    }
    return c;
}

Cli Cli::parse(int argc, char** argv) {
    std::vector<std::string_view> words;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return parse(words);
}

} // namespace pool_client
