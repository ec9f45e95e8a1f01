#include "client/src/kit/text.h"

#include <charconv>
#include <cstring>

namespace pool_client::text {

namespace {

constexpr std::string_view FSI = "\xE2\x81\xA8"; // U+2068 FIRST STRONG ISOLATE
constexpr std::string_view PDI = "\xE2\x81\xA9"; // U+2069 POP DIRECTIONAL ISOLATE

template <class Int> void append_int(std::string& out, Int v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

template <class Int> std::string int_text(Int v) {
    std::string s;
    append_int(s, v);
    return s;
}

} // namespace

std::string fill(std::string_view pattern, std::span<const std::string_view> args) {
    const bool arabic = column() == Lang::Ar;
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;
    for (;;) {
        const auto at = pattern.find("{}");
        if (at == std::string_view::npos) {
            out.append(pattern);
            return out;
        }
        out.append(pattern.substr(0, at));
        const std::string_view arg = next < args.size() ? args[next] : std::string_view{};
        ++next;
        if (arabic) out.append(FSI);
        out.append(arg);
        if (arabic) out.append(PDI);
        pattern.remove_prefix(at + 2);
    }
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return fill(pattern, std::span<const std::string_view>(args.begin(), args.size()));
}

std::string decimal(double value, std::uint8_t decimals) {
    // to_chars rounds the exact binary value correctly, so halfway cases follow
    // the stored double: 2.5 with no decimals is "2" (ties to even), and 0.125
    // with two is "0.12".
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string out(buf, r.ec == std::errc{} ? r.ptr : buf);
    const std::size_t col = column();
    if (col == Lang::Ru || col == Lang::Es || col == Lang::Fr) {
        for (char& c : out) {
            if (c == '.') c = ',';
        }
    }
    return out;
}

namespace {

constexpr Row SECONDS_UNIT = {"{} с", "{} s", "{} 秒", "{} s", "{} s", "{} ث"};

} // namespace

std::string seconds(double value) {
    const std::string v = decimal(value, 2);
    return fill(pick(SECONDS_UNIT), {v});
}

namespace {

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date, over 400-year eras.
Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {y + (m <= 2), m, d};
}

void append_2(std::string& out, unsigned v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::string date(std::int64_t unix_seconds) {
    std::int64_t days = unix_seconds / 86400;
    if (unix_seconds % 86400 < 0) --days;
    const Civil c = civil_from_days(days);
    std::string out;
    out.reserve(24);
    switch (column()) {
    case Lang::Ru:
        append_2(out, c.day);
        out.push_back('.');
        append_2(out, c.month);
        out.push_back('.');
        append_int(out, c.year);
        break;
    case Lang::En:
        out.append(MONTHS[c.month - 1]);
        out.push_back(' ');
        append_int(out, c.day);
        out.append(", ");
        append_int(out, c.year);
        break;
    case Lang::Zh:
        append_int(out, c.year);
        out.append("年");
        append_int(out, c.month);
        out.append("月");
        append_int(out, c.day);
        out.append("日");
        break;
    default:
        append_2(out, c.day);
        out.push_back('/');
        append_2(out, c.month);
        out.push_back('/');
        append_int(out, c.year);
        break;
    }
    return out;
}

std::string_view player() {
    static constexpr Row row = {"Игрок", "Player", "玩家", "Jugador", "Joueur", "لاعب"};
    return pick(row);
}

} // namespace pool_client::text
