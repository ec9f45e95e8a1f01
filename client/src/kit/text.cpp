/*
 * Produces the texts of the lobby and the table in the current one of six language columns.
 * Wording sits in constexpr rows that the compiler checks; pick() takes the current column of a
 * row and fill() puts arguments into its "{}" holes, adding direction marks for Arabic. The
 * composed functions turn numbers into text, choose a row from a code or from the game's state,
 * and join sentences. The language is read on each call, so a string built earlier keeps its old
 * language and has to be built again after a switch.
 */
#include "client/src/kit/text.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "core/src/league.h"
#include "core/src/venue.h"

namespace pool_client::text {

namespace {

// A sound row: six non-empty, well-formed UTF-8 columns with as many "{}" as
// the English one. Checked at compile time for every row below.
constexpr std::size_t holes(std::string_view s) {
    std::size_t n = 0;
    // The search resumes two bytes on, past the hole just found, so "{}{}" counts as 2 and "{}: {}
    // – {}" as 3.
    for (auto at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

// Checks the bytes the way a strict decoder would. The lead byte fixes how many continuation bytes
// follow and narrows the range of the first of them, which shuts out overlong forms, surrogates
// and values above U+10FFFF. An empty string passes here, so sound() tests for that separately.
constexpr bool well_formed(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t need = 0;
        // The normal range of a continuation byte; the branches below narrow it for the first one
        // after certain leads.
        unsigned lo = 0x80, hi = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // Leads start at C2 because C0 and C1 could encode just the ASCII range, in an
            // overlong form.
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            // After E0 a second byte below A0 would spell a value under U+0800, which has a
            // shorter form.
            if (lead == 0xE0) lo = 0xA0;
            // After ED a second byte above 9F would spell a surrogate, U+D800 to U+DFFF.
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            // After F0 a second byte below 90 would spell a value under U+10000, again overlong.
            if (lead == 0xF0) lo = 0x90;
            // F4 8F BF BF is U+10FFFF, the last code point, so a second byte above 8F is out of
            // range.
            if (lead == 0xF4) hi = 0x8F;
        } else {
            // A continuation byte with no lead, C0, C1, or F5 and above.
            return false;
        }
        // The sequence takes need + 1 bytes. With one byte left and need 1, 1 <= 1 rejects the
        // cut-off character before the loop reads past the end.
        if (s.size() - i <= need) return false;
        for (std::size_t k = 1; k <= need; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            // lo and hi apply to the first continuation byte; the later ones have the full range
            // 80 to BF.
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        i += need + 1;
    }
    return true;
}

// English is the reference for the number of holes: a translation that loses or gains a "{}" would
// drop an argument or print an empty one. The order of the holes can't be checked here, so a
// translator must keep the arguments in the order the caller passes them.
constexpr bool sound(const Row& row) {
    for (std::string_view col : row) {
        if (col.empty() || !well_formed(col) || holes(col) != holes(row[Lang::En])) return false;
    }
    return true;
}

// The same check for a whole table, so one static_assert covers all its rows and a bad row stops
// the build.
template <std::size_t N> constexpr bool sound(const std::array<Row, N>& rows) {
    for (const Row& r : rows) {
        if (!sound(r)) return false;
    }
    return true;
}

// An isolate opened with FSI or LRI runs on to the end of the paragraph unless a PDI closes it, so
// the two must be written in pairs.
constexpr std::string_view FSI = "\xE2\x81\xA8"; // U+2068 FIRST STRONG ISOLATE
constexpr std::string_view PDI = "\xE2\x81\xA9"; // U+2069 POP DIRECTIONAL ISOLATE

// The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters
// each. The 24-byte buffer therefore can't run out for such types, and the error code of to_chars
// is not looked at.
template <class Int> void append_int(std::string& out, Int v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// fill() takes views, so callers keep this string in a local until the fill is done.
template <class Int> std::string int_text(Int v) {
    std::string s;
    append_int(s, v);
    return s;
}

} // namespace

namespace {

// Used around figures that must read left to right as one piece, unlike FSI, which lets the
// argument's own first strong letter decide the direction.
constexpr std::string_view LRI = "\xE2\x81\xA6";   // U+2066 LEFT-TO-RIGHT ISOLATE
// An invisible character with left-to-right direction. signed_figure sets one on each side of its
// figure where an isolate would disturb the line around it.
constexpr std::string_view LRM = "\xE2\x80\x8E";   // U+200E LEFT-TO-RIGHT MARK
// Three bytes long, so code that skips or strips a minus must use MINUS.size() and not 1.
constexpr std::string_view MINUS = "\xE2\x88\x92"; // U+2212
constexpr std::string_view TIMES = "\xC3\x97";     // U+00D7

// ASCII digits alone count; the digits of other scripts are ordinary text to the figure search.
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a hole or a run of digits at `at`, else 0.
std::size_t atom(std::string_view p, std::size_t at) {
    // at may equal p.size() and then gives 0, but it must not be greater, since substr would
    // throw. figure_at keeps to this by adding just the lengths it has already matched.
    if (p.substr(at).starts_with("{}")) return 2;
    std::size_t n = 0;
    while (at + n < p.size() && digit(p[at + n])) ++n;
    // "12/{}" at 0 gives 2, the same as for a hole, so figure_at looks at the first character to
    // tell them apart.
    return n;
}

// A figure of the pattern starting at `at`: a count, fraction or signed amount
// such as "+{}", "{}/3", "{} / {}" or "{}%" that holds a hole. Gives its
// length, or 0 when no such figure starts there.
std::size_t figure_at(std::string_view p, std::size_t at) {
    const char c = p[at];
    // A quick filter on one byte. The first bytes of MINUS and TIMES also begin other characters,
    // a dash for instance, so a pass here means no more than "maybe"; the full sign is compared
    // below.
    if (c != '{' && c != '+' && c != '-' && c != MINUS[0] && c != TIMES[0] && !digit(c)) return 0;
    std::size_t i = at;
    // A sign, unless it is a hyphen inside a word.
    const bool sign_ok = at == 0 || p[at - 1] == ' ' || p[at - 1] == '(';
    // A sign belongs to the figure when a hole or digits follow it directly: "+{}" qualifies, "+
    // {}" does not. One sign at most is taken.
    for (std::string_view sign : {std::string_view("+"), std::string_view("-"), MINUS, TIMES}) {
        if (sign_ok && p.substr(i).starts_with(sign) && atom(p, i + sign.size()) > 0) {
            i += sign.size();
            break;
        }
    }
    // The figure's first number, after the sign if there was one.
    std::size_t n = atom(p, i);
    if (n == 0) return 0;
    // Two digits also have length 2, so the brace decides. A figure without a hole is fixed text
    // and needs no isolate of its own.
    bool hole = n == 2 && p[i] == '{';
    // Set as soon as anything is attached to a number: a sign here, a slash, percent or times sign
    // below. A bare "{}" stays unjoined and is left to fill(), which isolates its argument.
    bool joined = i > at;
    i += n;
    for (;;) {
        std::size_t sep = 0;
        if (p.substr(i).starts_with("/"))
            sep = 1;
        else if (p.substr(i).starts_with(" / "))
            sep = 3;
        // A slash with no number after it ends the figure before the slash.
        if (sep == 0 || (n = atom(p, i + sep)) == 0) break;
        hole = hole || (n == 2 && p[i + sep] == '{');
        joined = true;
        // Going round again lets a chain such as "{}/{}/{}" count as one figure.
        i += sep + n;
    }
    // Just one closing sign is taken, and it must touch the number: "{}%" has it, "{} %" does not.
    if (p.substr(i).starts_with("%")) {
        i += 1;
        joined = true;
    } else if (p.substr(i).starts_with(TIMES)) {
        i += TIMES.size();
        joined = true;
    }
    // "+{}" gives 3, "{}/3" gives 4 and "{}%" gives 3. "20%" has no hole and "{}" alone has
    // nothing joined to it, so both give 0.
    return hole && joined ? i - at : 0;
}

} // namespace

// Copies the pattern and replaces its holes from left to right. A hole with no argument left
// becomes empty and spare arguments are ignored. Arguments go straight to the output, so a "{}"
// inside a player's name is not filled in turn. Outside Arabic that is all; in Arabic each
// argument gets an isolate, and a figure gets one around the whole of it.
std::string fill(std::string_view pattern, std::span<const std::string_view> args) {
    const bool arabic = column() == Lang::Ar;
    // Sized for every argument up front, so a fill makes one allocation.
    std::size_t room = pattern.size() + 16;
    // In Arabic an argument may bring 6 bytes of isolate marks. The 16 spare bytes hold the marks
    // of two figures, also 6 bytes each.
    for (std::string_view a : args) room += a.size() + (arabic ? FSI.size() + PDI.size() : 0);
    std::string out;
    out.reserve(room);
    std::size_t next = 0;
    // Where the figure being written ends, in the pattern; npos outside one.
    std::size_t figure_end = std::string_view::npos;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (arabic && figure_end == std::string_view::npos) {
            // Looked for just outside a figure, or the "{}/3" inside "+{}/3" would open a second
            // isolate. For the Arabic claim row and 50, the output is the words, LRI, "+50", PDI.
            if (const std::size_t n = figure_at(pattern, i); n > 0) {
                out.append(LRI);
                figure_end = i + n;
            }
        }
        if (pattern.substr(i).starts_with("{}")) {
            // next moves on even when the arguments have run out, so later holes are empty too.
            const std::string_view arg = next < args.size() ? args[next] : std::string_view{};
            ++next;
            // Inside a figure the figure's own isolate holds the argument
            // (an isolate nested in it reorders wrongly after an earlier one).
            const bool own = arabic && figure_end == std::string_view::npos;
            if (own) out.append(FSI);
            out.append(arg);
            if (own) out.append(PDI);
            i += 2;
        } else {
            // Copying byte by byte keeps UTF-8 intact, because both bytes of "{}" are ASCII and
            // can't occur inside a longer character.
            out.push_back(pattern[i]);
            ++i;
        }
        // i lands exactly on figure_end, since a figure ends after a whole hole or character.
        // Outside a figure, figure_end is npos, which i does not reach. A figure at the end of the
        // pattern is closed here too, before the loop stops.
        if (i == figure_end) {
            out.append(PDI);
            figure_end = std::string_view::npos;
        }
    }
    return out;
}

// Lets callers write fill(row, {a, b}). The list lives until the call returns, and so do the views
// in it.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return fill(pattern, std::span<const std::string_view>(args.begin(), args.size()));
}

std::string decimal(double value, std::uint8_t decimals) {
    // to_chars rounds the exact binary value correctly, so halfway cases follow
    // the stored double: 2.5 with no decimals is "2" (ties to even), and 0.125
    // with two is "0.12".
    // Room for the 309 integer digits of the largest double, 255 decimals and a sign.
    char buf[576];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // Gives an empty string if the conversion fails, rather than part of a number.
    std::string out(buf, r.ec == std::errc{} ? r.ptr : buf);
    const std::size_t col = column();
    // These three languages write a decimal comma; English, Chinese and Arabic keep the point.
    if (col == Lang::Ru || col == Lang::Es || col == Lang::Fr) {
        for (char& c : out) {
            // Fixed notation has no digit grouping, so the one point there can be is the decimal
            // one: 2.5 with one decimal becomes "2,5".
            if (c == '.') c = ',';
        }
    }
    return out;
}

namespace {

// The unit stands inside the row because its spelling depends on the language; the hole takes a
// number already formatted by decimal().
constexpr Row SECONDS_UNIT = {"{} с", "{} s", "{} 秒", "{} s", "{} s", "{} ث"};
static_assert(sound(SECONDS_UNIT));

} // namespace

// Two decimals in every case: 12.3456 reads "12.35 s" in English and "12,35 с" in Russian, 3 reads
// "3.00 s".
std::string seconds(double value) {
    const std::string v = decimal(value, 2);
    return fill(pick(SECONDS_UNIT), {v});
}

// One decimal below 10 and none from 10 up: 4.25 keeps a decimal, 12.4 reads "12°". The test is on
// the value before rounding, so 9.96 reads "10.0°". Negative values are below 10 and keep their
// decimal as well.
std::string degrees(double value) {
    // Not a fill: in Arabic the isolated number would leave the sign before it.
    return decimal(value, value < 10 ? 1 : 0) + "°";
}

// n supplies just the sign; the digits come from written, so they may be grouped or shortened by
// the caller. A minus already in written is taken off first, as a hyphen or as U+2212, or it would
// show twice: n = -250 with "-250" gives "−250". Zero counts as positive and gives "+0". A plus in
// written is not removed, so it must not be there.
std::string signed_figure(std::int64_t n, std::string_view written) {
    if (n < 0 && written.starts_with('-'))
        written.remove_prefix(1);
    else if (n < 0 && written.starts_with(MINUS))
        written.remove_prefix(MINUS.size());
    // Not an isolate: in Arabic it would turn a line of Latin text around it
    // right to left, "AURA" before the figure.
    const std::string_view mark = column() == Lang::Ar ? LRM : std::string_view{};
    // The mark goes on both sides, so the figure keeps its order whichever text comes before or
    // after it. In the other languages the mark is empty and adds nothing.
    std::string out;
    out.reserve(written.size() + 2 * mark.size() + MINUS.size());
    out.append(mark).append(n < 0 ? MINUS : "+").append(written).append(mark);
    return out;
}

namespace {

// A calendar date with month from 1 to 12 and day from 1 to 31. The year is signed, so dates
// before year 0 can be held.
struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date, over 400-year eras.
Civil civil_from_days(std::int64_t z) {
    // Moves day 0 from 1970-01-01 to 1 March of year 0. With years that begin in March the leap
    // day is the last of its year, and the month lengths before it follow one pattern.
    z += 719468;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so a negative z is
    // lowered first to round down: z = -1 gives era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    // The day within the era, 0 to 146096, also for negative dates because era was rounded down.
    const std::int64_t doe = z - era * 146097;
    // The year within the era, 0 to 399. The terms take out the leap days so the division by 365
    // comes out right: day 1460, the leap day closing the first four years, gives (1460 - 1) / 365
    // = 3 and not 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    // The day within the year that began on 1 March, from 0 to 365.
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March, 0 to 11. Each run of five months from March or August has 153
    // days, which gives the slope of this line.
    const std::int64_t mp = (5 * doy + 2) / 153;
    // (153 * mp + 2) / 5 is the number of days before month mp: 0 for March, 31 for April, 61 for
    // May.
    const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    // Back to the usual numbers: 0 to 9 become March to December, 10 and 11 become January and
    // February.
    const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so the calendar year is one higher.
    // For 1970-01-01 the steps give yoe 369, y 1969, doy 306, mp 10, day 1 and month 1, and this
    // adds the year that makes 1970.
    return {y + (m <= 2), m, d};
}

// Pads to two digits, 7 to "07". A value over 99 would keep just its last two digits, which days
// and months do not reach.
void append_2(std::string& out, unsigned v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

// Indexed by month - 1 and used for English; the other languages write the month as a number.
constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// The date in UTC; the user's time zone plays no part, so close to midnight it may differ from the
// local date. The number is split into whole days, turned into a calendar date and written in the
// order of the current language.
std::string date(std::int64_t unix_seconds) {
    std::int64_t days = unix_seconds / 86400;
    // Division truncates towards zero, so a time before 1970 needs one day less: -1 gives 0 with
    // remainder -1, and day -1 is 31 December 1969.
    if (unix_seconds % 86400 < 0) --days;
    const Civil c = civil_from_days(days);
    std::string out;
    out.reserve(24);
    switch (column()) {
    // 86400, the second day, reads "02.01.1970" here.
    case Lang::Ru:
        append_2(out, c.day);
        out.push_back('.');
        append_2(out, c.month);
        out.push_back('.');
        append_int(out, c.year);
        break;
    // The same day reads "Jan 2, 1970", with no zero before the day.
    case Lang::En:
        out.append(MONTHS[c.month - 1]);
        out.push_back(' ');
        append_int(out, c.day);
        out.append(", ");
        append_int(out, c.year);
        break;
    // The same day reads "1970年1月2日".
    case Lang::Zh:
        append_int(out, c.year);
        out.append("年");
        append_int(out, c.month);
        out.append("月");
        append_int(out, c.day);
        out.append("日");
        break;
    // Spanish, French and Arabic: the same day reads "02/01/1970". A language added later lands
    // here too, until it has a case of its own.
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

// ---- Composed texts ----

namespace {

// Also serves as the rating condition in ACH_CONDS, so a change of wording shows in both places.
constexpr Row RATING = {"Рейтинг {}", "Rating {}", "积分 {}",
                        "Ranking {}", "Cote {}",   "التصنيف {}"};
static_assert(sound(RATING));
// Holes have no numbers; they are filled by position. Each translation must name wins first and
// losses second, whatever order would sound natural.
constexpr Row RECORD = {
    "Побед {} · Поражений {}",    "Wins {} · Losses {}",        "胜 {} · 负 {}",
    "Victorias {} · Derrotas {}", "Victoires {} · Défaites {}", "فوز {} · خسارة {}"};
static_assert(sound(RECORD));
// Filled with the opponent, then the viewer's wins, then the opponent's. The en dash does not join
// a figure, so in Arabic the two scores are isolated separately.
constexpr Row H2H = {"Личные встречи с {}: {} – {}",  "Head-to-head vs {}: {} – {}",
                     "与 {} 交手战绩：{} – {}",       "Cara a cara con {}: {} – {}",
                     "Face-à-face avec {} : {} – {}", "المواجهات مع {}: {} – {}"};
static_assert(sound(H2H));
// The plus is part of the row. In Arabic figure_at sees "+{}" and keeps sign and number in one
// isolate.
constexpr Row CLAIM_PLUS = {"Забрать +{}",  "Claim +{}",     "领取 +{}",
                            "Reclamar +{}", "Récupérer +{}", "استلام +{}"};
static_assert(sound(CLAIM_PLUS));
// This row belongs to the shared rows namespace; it is checked here because sound() is local to
// this source.
static_assert(sound(rows::BOUT));
// The total of three bouts is written into the words and just the coming bout is filled in.
// Another length of tournament would mean editing all six columns.
constexpr Row RUN_WON_BOUT = {
    "Бой выигран. Дальше — бой {} из 3",     "Bout won. Next: bout {} of 3",
    "本场获胜。下一场：第 {} 场（共 3 场）", "Combate ganado. Sigue el {} de 3",
    "Combat gagné. Suivant : {} sur 3",      "فزت بالمواجهة. التالية: {} من 3"};
static_assert(sound(RUN_WON_BOUT));
// The fee comes first and the bouts won second in each column. As in the row above, the total of
// three is part of the text.
constexpr Row RUN_GOING = {"Турнир, взнос {}: выиграно боёв {} из 3",
                           "Tournament, fee {}: {} of 3 bouts won",
                           "锦标赛，参赛费 {}：已胜 {} / 3 场",
                           "Torneo, entrada {}: {} de 3 combates ganados",
                           "Tournoi, mise {} : {} combat(s) gagné(s) sur 3",
                           "بطولة برسوم {}: فزت في {} من 3"};
static_assert(sound(RUN_GOING));
// The name may be in any script. In Arabic fill() isolates it, so a Latin name does not disturb
// the order of the words around it.
constexpr Row REMATCH_WANTS = {"{} зовёт на реванш",   "{} wants a rematch",
                               "{} 邀请你再战",        "{} quiere la revancha",
                               "{} veut une revanche", "{} يطلب مباراة ثأرية"};
static_assert(sound(REMATCH_WANTS));
// The limit itself comes from party_full(), not from the row.
constexpr Row PARTY_FULL = {"Не больше {} игроков",   "No more than {} players",
                            "最多 {} 名玩家",         "No más de {} jugadores",
                            "Pas plus de {} joueurs", "لا أكثر من {} لاعبين"};
static_assert(sound(PARTY_FULL));
// Filled by party_crews_full() in the same way.
constexpr Row PARTY_CREWS_FULL = {"Не больше {} компаний",  "No more than {} groups",
                                  "最多 {} 个小组",         "No más de {} grupos",
                                  "Pas plus de {} groupes", "لا أكثر من {} مجموعات"};
static_assert(sound(PARTY_CREWS_FULL));
// Complete as it stands. closed() adds the reason after it in one language, so the row must read
// well both with and without an addition.
constexpr Row CLOSED = {"Связь с сервером потеряна",   "Lost connection to the server",
                        "与服务器的连接已断开",        "Se perdió la conexión con el servidor",
                        "Connexion au serveur perdue", "انقطع الاتصال بالخادم"};
static_assert(sound(CLOSED));
// Shown for end kind 0. ERR_REMATCH_GONE says much the same but is a row of its own, with
// different words in several languages.
constexpr Row END_LEFT = {"Соперник ушёл",   "Opponent left",          "对手已离开",
                          "El rival se fue", "L'adversaire est parti", "غادر الخصم"};
static_assert(sound(END_LEFT));
// One row for three ways in: end kind 1, replaced() and the server's "replaced" code, so they
// can't drift apart.
constexpr Row REPLACED = {"Партия открыта на другом устройстве",
                          "Game opened on another device",
                          "对局已在另一台设备上打开",
                          "La partida se abrió en otro dispositivo",
                          "Partie ouverte sur un autre appareil",
                          "فُتحت المباراة على جهاز آخر"};
static_assert(sound(REPLACED));
// The text for end kinds other than 0 and 1.
constexpr Row END_LOST = {"Место в партии потеряно",
                          "Your seat in the game is lost",
                          "你已失去对局席位",
                          "Perdiste tu lugar en la partida",
                          "Votre place dans la partie est perdue",
                          "فقدت مكانك في المباراة"};
static_assert(sound(END_LOST));

} // namespace

// The sign of a negative rating stays a plain hyphen, as to_chars writes it.
std::string rating(std::int32_t value) {
    const std::string v = int_text(value);
    return fill(pick(RATING), {v});
}

// The numbers are named locals because the braces hold just views of them: record(3, 1) reads
// "Wins 3 · Losses 1".
std::string record(std::int32_t wins, std::int32_t losses) {
    const std::string w = int_text(wins), l = int_text(losses);
    return fill(pick(RECORD), {w, l});
}

// The opponent's name goes in unchanged; the viewer's wins come before the opponent's, so a caller
// must not swap the two counts.
std::string h2h(std::string_view opponent, std::uint32_t mine, std::uint32_t theirs) {
    const std::string a = int_text(mine), b = int_text(theirs);
    return fill(pick(H2H), {opponent, a, b});
}

// The row adds the plus, so coins should not be negative: -5 would read "+-5". The amount is
// written without digit groups.
std::string claim_plus(std::int64_t coins) {
    const std::string v = int_text(coins);
    return fill(pick(CLAIM_PLUS), {v});
}

// The number of the bout is shown as given; counting from 1 is up to the caller.
std::string run_bout(std::uint8_t bout) {
    const std::string v = int_text(unsigned{bout});
    return fill(pick(rows::BOUT), {v});
}

// Takes the number of the bout to come, not of the one just won: after the first win the caller
// passes 2.
std::string run_won_bout(std::uint8_t next) {
    const std::string v = int_text(unsigned{next});
    return fill(pick(RUN_WON_BOUT), {v});
}

// The fee arrives as finished text, so its format is the caller's choice; the bouts won are
// formatted here.
std::string run_going(std::string_view fee, std::uint8_t won) {
    const std::string v = int_text(unsigned{won});
    return fill(pick(RUN_GOING), {fee, v});
}

std::string rematch_wants(std::string_view name) {
    return fill(pick(REMATCH_WANTS), {name});
}

// Uses the same row as the winner's line in verdict_as, so a party and a named game announce a win
// in the same words.
std::string party_won(std::string_view name) {
    return fill(pick(rows::WINS), {name});
}

// The 12 is text, not tied to any constant, so a change of the player limit has to be made here as
// well.
std::string party_full() {
    return fill(pick(PARTY_FULL), {"12"});
}

// The 20 stands here as text too and must follow the limit on groups.
std::string party_crews_full() {
    return fill(pick(PARTY_CREWS_FULL), {"20"});
}

std::string closed(std::string_view reason) {
    const std::string_view head = pick(CLOSED);
    // The reason is shown in Russian alone; the other languages get the plain sentence and ignore
    // it.
    if (column() != Lang::Ru) return std::string(head);
    std::string out;
    // The 3 bytes are the space, the opening bracket and the closing one. An empty reason would
    // leave " ()" behind the sentence.
    out.reserve(head.size() + reason.size() + 3);
    out.append(head).append(" (").append(reason).append(")");
    return out;
}

// Maps an end code to its sentence. Codes above 1 fall back to the lost seat, so an unknown one
// still gives a readable text.
std::string_view end(std::uint8_t kind) {
    switch (kind) {
    case 0: return pick(END_LEFT);
    case 1: return pick(REPLACED);
    default: return pick(END_LOST);
    }
}

// The same text as end(1), for callers that have no end code.
std::string_view replaced() {
    return pick(REPLACED);
}

// The row is static, so the view stays valid after the return. The check next to it works at
// compile time like those at namespace scope.
std::string_view player() {
    static constexpr Row row = {"Игрок", "Player", "玩家", "Jugador", "Joueur", "لاعب"};
    static_assert(sound(row));
    return pick(row);
}

// ---- Server error messages ----

namespace {

// The rows from here on are the texts for server error codes. The ERRORS table below ties them to
// the codes; a row that is not listed there is not reached by error().
constexpr Row ERR_ACCOUNT_DELETING = {
    "Аккаунт удаляется — сначала восстановите его",
    "Account is being deleted — restore it first",
    "账号正在删除中，请先恢复账号",
    "La cuenta se está eliminando: recupérala primero",
    "Le compte est en cours de suppression — restaurez-le d'abord",
    "الحساب قيد الحذف — استعده أولا"};
static_assert(sound(ERR_ACCOUNT_DELETING));
// Being in any game, as against ERR_ALREADY_PLAYING, which is about a game for coins.
constexpr Row ERR_ALREADY_IN_ROOM = {
    "Вы уже в партии",         "You're already in a game",       "你已经在对局中",
    "Ya estás en una partida", "Vous êtes déjà dans une partie", "أنت في مباراة بالفعل"};
static_assert(sound(ERR_ALREADY_IN_ROOM));
constexpr Row ERR_ALREADY_PLAYING = {"Вы уже играете на монеты",
                                     "You're already playing for coins",
                                     "你已在进行金币对局",
                                     "Ya estás jugando por monedas",
                                     "Vous jouez déjà avec des pièces",
                                     "أنت تلعب على العملات بالفعل"};
static_assert(sound(ERR_ALREADY_PLAYING));
// The daily limit of the street table has been reached. Being too rich for that table is a
// different refusal, ERR_NOT_BROKE.
constexpr Row ERR_ASPHALT_CAP = {"Призы на сегодня закончились — приходите завтра",
                                 "Today's prizes are used up: come back tomorrow",
                                 "今天的奖励已领完，明天再来吧",
                                 "Se acabaron los premios de hoy: vuelve mañana",
                                 "Plus de gains pour aujourd'hui : revenez demain",
                                 "نفدت جوائز اليوم — عد غدا"};
static_assert(sound(ERR_ASPHALT_CAP));
// The check is overloaded, so the same photo may pass on a later try. The next three rows cover
// uploads being off, a photo that failed the check and a photo that won't do at all.
constexpr Row ERR_AVATAR_BUSY = {"Проверка фото перегружена — попробуйте через минуту",
                                 "Photo check is busy — try again in a minute",
                                 "照片审核繁忙，请一分钟后再试",
                                 "La revisión de fotos está ocupada: inténtalo en un minuto",
                                 "Le contrôle des photos est saturé — réessayez dans une minute",
                                 "فحص الصور مشغول — حاول بعد دقيقة"};
static_assert(sound(ERR_AVATAR_BUSY));
constexpr Row ERR_AVATAR_OFF = {"Загрузка фото сейчас недоступна",
                                "Photo upload is unavailable right now",
                                "暂时无法上传照片",
                                "Ahora no se pueden subir fotos",
                                "L'envoi de photos est indisponible pour le moment",
                                "رفع الصور غير متاح حاليا"};
static_assert(sound(ERR_AVATAR_OFF));
// The check ran and said no, so the text asks for another photo instead of another try.
constexpr Row ERR_AVATAR_REFUSED = {"Фото не прошло проверку — выберите другое",
                                    "The photo didn't pass the check — pick another",
                                    "照片未通过审核，请换一张",
                                    "La foto no pasó la revisión: elige otra",
                                    "La photo n'a pas été validée — choisissez-en une autre",
                                    "لم تجتز الصورة الفحص — اختر صورة أخرى"};
static_assert(sound(ERR_AVATAR_REFUSED));
constexpr Row ERR_BAD_AVATAR = {"Это фото не подходит — выберите другое",
                                "That photo won't do — pick another",
                                "这张照片不可用，请换一张",
                                "Esa foto no sirve: elige otra",
                                "Cette photo ne convient pas — choisissez-en une autre",
                                "هذه الصورة غير مناسبة — اختر صورة أخرى"};
static_assert(sound(ERR_BAD_AVATAR));
constexpr Row ERR_BAD_FLAG = {"Этой страны нет в списке",        "This country isn't on the list",
                              "列表中没有这个国家或地区",        "Este país no está en la lista",
                              "Ce pays n'est pas dans la liste", "هذا البلد غير موجود في القائمة"};
static_assert(sound(ERR_BAD_FLAG));
constexpr Row ERR_BAD_ITEM = {"Такого предмета нет",    "No such item",
                              "没有这个物品",           "Ese artículo no existe",
                              "Cet objet n'existe pas", "لا يوجد عنصر كهذا"};
static_assert(sound(ERR_BAD_ITEM));
// A general refusal of a name. ERR_BAD_NICK is the one that spells out length and alphabet.
constexpr Row ERR_BAD_NAME = {"Это имя недопустимо",       "This name isn't allowed",
                              "不能使用这个名字",          "Ese nombre no está permitido",
                              "Ce nom n'est pas autorisé", "هذا الاسم غير مسموح به"};
static_assert(sound(ERR_BAD_NAME));
// The limits of 3 and 16 characters and the two alphabets are plain words in each column. They
// only describe the rule, so a change of the rule means editing all six.
constexpr Row ERR_BAD_NICK = {"Недопустимый ник: 3–16 латинских или кириллических символов",
                              "Nickname not allowed: 3–16 Latin or Cyrillic characters",
                              "昵称不可用：须为 3–16 个拉丁或西里尔字符",
                              "Apodo no permitido: de 3 a 16 caracteres latinos o cirílicos",
                              "Pseudo refusé : 3 à 16 caractères latins ou cyrilliques",
                              "الاسم المستعار غير مسموح: من 3 إلى 16 حرفا لاتينيا أو كيريليا"};
static_assert(sound(ERR_BAD_NICK));
constexpr Row ERR_BAD_SAY = {"Только буквы, цифры и знаки препинания, без ссылок",
                             "Letters, digits and punctuation only, no links",
                             "只能使用字母、数字和标点，不能包含链接",
                             "Solo letras, números y signos de puntuación, sin enlaces",
                             "Lettres, chiffres et ponctuation uniquement, sans liens",
                             "حروف وأرقام وعلامات ترقيم فقط، بلا روابط"};
static_assert(sound(ERR_BAD_SAY));
constexpr Row ERR_BAD_SHOT = {"Удар не принят",   "Shot not accepted", "击球未被接受",
                              "Tiro no aceptado", "Coup refusé",       "لم تُقبل الضربة"};
static_assert(sound(ERR_BAD_SHOT));
constexpr Row ERR_BAD_TABLE = {
    "Такого стола нет",         "No such table",     "没有这张球桌", "Esa mesa no existe",
    "Cette table n'existe pas", "لا توجد طاولة كهذه"};
static_assert(sound(ERR_BAD_TABLE));
// Concerns signing in, while ERR_BAD_TOKEN below concerns a game that can't be found; the two
// codes look alike but their texts are not interchangeable.
constexpr Row ERR_BAD_TICKET = {"Вход не удался — попробуйте ещё раз",
                                "Sign-in failed — try again",
                                "登录失败，请重试",
                                "No se pudo iniciar sesión: inténtalo de nuevo",
                                "Échec de la connexion — réessayez",
                                "فشل تسجيل الدخول — حاول مرة أخرى"};
static_assert(sound(ERR_BAD_TICKET));
constexpr Row ERR_BAD_TOKEN = {"Партия не найдена",  "Game not found",
                               "找不到对局",         "No se encontró la partida",
                               "Partie introuvable", "لم يُعثر على المباراة"};
static_assert(sound(ERR_BAD_TOKEN));
constexpr Row ERR_BANNED = {"Аккаунт заблокирован за нечестную игру",
                            "Account banned for cheating",
                            "账号因作弊被封禁",
                            "Cuenta bloqueada por hacer trampas",
                            "Compte banni pour triche",
                            "الحساب محظور بسبب الغش"};
static_assert(sound(ERR_BANNED));
// Suggests waiting a second. ERR_NO_FREE_CODE also reports a busy server but suggests trying
// later, and the Chinese column is the same for both.
constexpr Row ERR_BUSY = {"Сервер занят — повторите через секунду",
                          "The server is busy — try again in a second",
                          "服务器繁忙，请稍后再试",
                          "El servidor está ocupado: inténtalo en un segundo",
                          "Serveur occupé — réessayez dans une seconde",
                          "الخادم مشغول — حاول بعد ثانية"};
static_assert(sound(ERR_BUSY));
// Also the hint shown before the shot, through FIRST_EIGHT, so an edit here changes both.
constexpr Row ERR_CALL_POCKET = {"Сначала коснитесь лузы для восьмёрки",
                                 "First tap the pocket for the 8-ball",
                                 "请先点选8号球的袋口",
                                 "Primero toca la tronera para la bola 8",
                                 "Touchez d'abord la poche pour la 8",
                                 "المس أولًا الجيب للكرة 8"};
static_assert(sound(ERR_CALL_POCKET));
constexpr Row ERR_DB_DOWN = {"Аккаунты сейчас недоступны — попробуйте чуть позже",
                             "Accounts are unavailable — try again soon",
                             "账号服务暂不可用，请稍后再试",
                             "Las cuentas no están disponibles: inténtalo pronto",
                             "Les comptes sont indisponibles — réessayez bientôt",
                             "الحسابات غير متاحة — حاول قريبا"};
static_assert(sound(ERR_DB_DOWN));
constexpr Row ERR_GAME_OVER = {"Партия окончена",         "Game over",       "对局已结束",
                               "La partida ha terminado", "Partie terminée", "انتهت المباراة"};
static_assert(sound(ERR_GAME_OVER));
// The answer to "in_game" in general. When an account is being deleted, delete_error replaces it
// with DELETE_IN_GAME.
constexpr Row ERR_IN_GAME = {"Соперник сел за стол — партия началась",
                             "Opponent is seated — the game has started",
                             "对手已入座，对局已开始",
                             "El rival ya está sentado: la partida ha empezado",
                             "L'adversaire est installé — la partie a commencé",
                             "الخصم جالس — بدأت المباراة"};
static_assert(sound(ERR_IN_GAME));
constexpr Row ERR_LOGIN_OFF = {"Вход на этом сервере отключён",
                               "Sign-in is off on this server",
                               "此服务器已关闭登录",
                               "El inicio de sesión está desactivado en este servidor",
                               "La connexion est désactivée sur ce serveur",
                               "تسجيل الدخول معطل على هذا الخادم"};
static_assert(sound(ERR_LOGIN_OFF));
// A reference, not a copy: the address taken in ERRORS is that of the shared sign-in row, and its
// text is changed in one place.
constexpr const Row& ERR_LOGIN_REQUIRED = rows::SIGN_IN;
// Stands for three codes: look_bad, look_not_live and look_own. The user sees no difference
// between them.
constexpr Row ERR_LOOK_ENDED = {"Этот матч уже закончился",  "That match has already ended",
                                "这场比赛已经结束",          "Ese partido ya terminó",
                                "Ce match est déjà terminé", "انتهت هذه المباراة بالفعل"};
static_assert(sound(ERR_LOOK_ENDED));
// Kept apart from ERR_LOOK_ENDED because trying again may help here.
constexpr Row ERR_LOOK_FAILED = {"Не удалось показать матч — нажмите ещё раз",
                                 "Could not show the match — tap again",
                                 "无法显示比赛，请再点一次",
                                 "No se pudo mostrar el partido: toca otra vez",
                                 "Impossible d'afficher le match — touchez à nouveau",
                                 "تعذر عرض المباراة — انقر مرة أخرى"};
static_assert(sound(ERR_LOOK_FAILED));
constexpr Row ERR_NO_COINS = {
    "Не хватает монет для этого стола",     "Not enough coins for this table",
    "金币不足，无法进入这张球桌",           "No tienes monedas suficientes para esta mesa",
    "Pas assez de pièces pour cette table", "لا تكفي عملاتك لهذه الطاولة"};
static_assert(sound(ERR_NO_COINS));
constexpr Row ERR_NO_CONSENT = {"Нужно согласие на показ фото",
                                "Consent to show the photo is required",
                                "需要你同意展示照片",
                                "Hace falta tu consentimiento para mostrar la foto",
                                "Votre accord pour afficher la photo est requis",
                                "يلزم موافقتك على عرض الصورة"};
static_assert(sound(ERR_NO_CONSENT));
constexpr Row ERR_NO_CUP = {"Эта турнирная сетка закрыта",
                            "This tournament bracket is closed",
                            "该锦标赛对阵表已关闭",
                            "Este cuadro del torneo está cerrado",
                            "Ce tableau du tournoi est fermé",
                            "جدول هذه البطولة مغلق"};
static_assert(sound(ERR_NO_CUP));
// A code of its own with a text close to ERR_BUSY. The words do not mention room codes, since the
// user can do nothing about them.
constexpr Row ERR_NO_FREE_CODE = {"Сервер занят, попробуйте позже",
                                  "Server busy, try again later",
                                  "服务器繁忙，请稍后再试",
                                  "Servidor ocupado, inténtalo más tarde",
                                  "Serveur occupé, réessayez plus tard",
                                  "الخادم مشغول، حاول لاحقا"};
static_assert(sound(ERR_NO_FREE_CODE));
constexpr Row ERR_NO_ROOM = {"Партии с таким кодом нет",   "No game with this code",
                             "没有使用此代码的对局",       "No hay ninguna partida con este código",
                             "Aucune partie avec ce code", "لا توجد مباراة بهذا الرمز"};
static_assert(sound(ERR_NO_ROOM));
// Has a hole for the coin limit. error() fills it, but t_err_not_broke() hands the pattern out as
// it is, so a caller of that one has to fill it.
constexpr Row ERR_NOT_BROKE = {
    "«Асфальт» открыт, пока монет меньше {}", "Asphalt is open while you have fewer than {} coins",
    "金币少于 {} 时才能进入柏油路",           "El Asfalto está abierto con menos de {} monedas",
    "Le Bitume est ouvert sous {} pièces",    "الأسفلت مفتوح ما دام رصيدك أقل من {} عملة"};
static_assert(sound(ERR_NOT_BROKE));
constexpr Row ERR_NOT_IN_ROOM = {"Вы не в партии",
                                 "You're not in a game",
                                 "你不在对局中",
                                 "No estás en ninguna partida",
                                 "Vous n'êtes dans aucune partie",
                                 "أنت لست في مباراة"};
static_assert(sound(ERR_NOT_IN_ROOM));
// The wording tells a player in kids mode why the game is closed to them; it does not cover the
// opposite case.
constexpr Row ERR_NOT_KIDS_ROOM = {
    "Это взрослая партия — в детском режиме к ней не присоединиться",
    "That's an adult game — kids mode can't join it",
    "这是成人对局，儿童模式无法加入",
    "Es una partida de adultos: el modo infantil no puede unirse",
    "C'est une partie pour adultes — le mode enfant ne peut pas la rejoindre",
    "هذه مباراة للكبار — لا يمكن الانضمام إليها في وضع الأطفال"};
static_assert(sound(ERR_NOT_KIDS_ROOM));
constexpr Row ERR_NOT_OWNED = {
    "Сначала купите этот предмет",  "Buy this item first",       "请先购买这个物品",
    "Primero compra este artículo", "Achetez d'abord cet objet", "اشترِ هذا العنصر أولا"};
static_assert(sound(ERR_NOT_OWNED));
constexpr Row ERR_NOT_STARTED = {"Соперник ещё не подключился",
                                 "Opponent hasn't joined yet",
                                 "对手还未加入",
                                 "El rival aún no se ha unido",
                                 "L'adversaire n'a pas encore rejoint la partie",
                                 "لم ينضم الخصم بعد"};
static_assert(sound(ERR_NOT_STARTED));
constexpr Row ERR_NOT_YOUR_TURN = {
    "Сейчас ход соперника",  "It's your opponent's turn",     "现在是对手的回合",
    "Es el turno del rival", "C'est au tour de l'adversaire", "إنه دور الخصم"};
static_assert(sound(ERR_NOT_YOUR_TURN));
constexpr Row ERR_OWNED = {"Уже куплено",     "Already purchased", "已购买",
                           "Ya lo compraste", "Déjà acheté",       "تم شراؤه بالفعل"};
static_assert(sound(ERR_OWNED));
// The first of four refusals for placing the cue ball: not in hand, off the table, on another
// ball, or past the head string on the break.
constexpr Row ERR_PLACE_NOT_IN_HAND = {"Биток сейчас не в руке",
                                       "The cue ball isn't in hand now",
                                       "现在不是自由球",
                                       "Ahora no tienes bola en mano",
                                       "La blanche n'est pas en main",
                                       "الكرة البيضاء ليست في يدك الآن"};
static_assert(sound(ERR_PLACE_NOT_IN_HAND));
constexpr Row ERR_PLACE_OFF_TABLE = {"Биток должен быть на столе",
                                     "The cue ball must be on the table",
                                     "母球必须放在球桌上",
                                     "La blanca debe estar sobre la mesa",
                                     "La blanche doit être sur la table",
                                     "يجب أن تكون الكرة البيضاء على الطاولة"};
static_assert(sound(ERR_PLACE_OFF_TABLE));
constexpr Row ERR_PLACE_OVERLAP = {"Здесь уже есть шар",    "A ball is already here",
                                   "这里已经有球了",        "Ya hay una bola aquí",
                                   "Une bille est déjà là", "توجد كرة هنا بالفعل"};
static_assert(sound(ERR_PLACE_OVERLAP));
constexpr Row ERR_PLACE_PAST_HEAD_STRING = {
    "На разбое биток ставится за линию дома",
    "On the break, place the cue ball behind the head string",
    "开球时，母球须放在开球线后",
    "En la salida, coloca la blanca detrás de la línea de cabecera",
    "À la casse, placez la blanche derrière la ligne de tête",
    "عند الافتتاح ضع الكرة البيضاء خلف خط البداية"};
static_assert(sound(ERR_PLACE_PAST_HEAD_STRING));
constexpr Row ERR_REMATCH_FAILED = {"Реванш не начался, попробуйте ещё раз",
                                    "The rematch didn't start, try again",
                                    "再战未能开始，请重试",
                                    "La revancha no empezó, inténtalo de nuevo",
                                    "La revanche n'a pas commencé, réessayez",
                                    "لم تبدأ المباراة الثأرية، حاول مرة أخرى"};
static_assert(sound(ERR_REMATCH_FAILED));
// The rival has left, so no rematch is possible. ERR_REMATCH_FAILED above is the case where trying
// again makes sense.
constexpr Row ERR_REMATCH_GONE = {"Соперник ушёл",   "Your rival has left",        "对手已离开",
                                  "Tu rival se fue", "Votre adversaire est parti", "غادر منافسك"};
static_assert(sound(ERR_REMATCH_GONE));
// The counterpart of ERR_NO_COINS: here the other player is short, and the text must not suggest
// that the reader is.
constexpr Row ERR_RIVAL_NO_COINS = {"У соперника не хватает монет для этого стола",
                                    "Your rival is short of coins for this table",
                                    "对手的金币不足以进入这张球桌",
                                    "A tu rival no le alcanzan las monedas para esta mesa",
                                    "Votre adversaire n'a pas assez de pièces pour cette table",
                                    "لا تكفي عملات منافسك لهذه الطاولة"};
static_assert(sound(ERR_RIVAL_NO_COINS));
constexpr Row ERR_ROOM_FULL = {"В этой партии уже два игрока",
                               "This game already has two players",
                               "这局已经有两名玩家了",
                               "Esta partida ya tiene dos jugadores",
                               "Cette partie a déjà deux joueurs",
                               "في هذه المباراة لاعبان بالفعل"};
static_assert(sound(ERR_ROOM_FULL));
constexpr Row ERR_SLOW_DOWN = {"Слишком быстро — подождите секунду",
                               "Too fast — wait a second",
                               "操作太快，请稍等一秒",
                               "Demasiado rápido: espera un segundo",
                               "Trop vite — attendez une seconde",
                               "سريع جدا — انتظر ثانية"};
static_assert(sound(ERR_SLOW_DOWN));
constexpr Row ERR_TAPE_GONE = {"Запись этой партии больше не хранится",
                               "This game is no longer stored",
                               "这局的录像已不再保存",
                               "Esta partida ya no está guardada",
                               "Cette partie n'est plus enregistrée",
                               "لم تعد هذه المباراة محفوظة"};
static_assert(sound(ERR_TAPE_GONE));
// Mentions both reloading the page and installing a version, so one text serves the browser and
// the installed game.
constexpr Row ERR_UPDATE_REQUIRED = {
    "Игра обновилась — перезагрузите страницу или установите новую версию",
    "The game has been updated — reload the page or install the new version",
    "游戏已更新，请刷新页面或安装新版本",
    "El juego se ha actualizado: recarga la página o instala la nueva versión",
    "Le jeu a été mis à jour — rechargez la page ou installez la nouvelle version",
    "تم تحديث اللعبة — أعد تحميل الصفحة أو ثبّت الإصدار الجديد"};
static_assert(sound(ERR_UPDATE_REQUIRED));
// Shows the raw code for anything ERRORS does not list, so a new server code stays visible and can
// be reported.
constexpr Row ERR_FALLBACK = {"Ошибка сервера: {}",     "Server error: {}",    "服务器错误：{}",
                              "Error del servidor: {}", "Erreur serveur : {}", "خطأ في الخادم: {}"};
static_assert(sound(ERR_FALLBACK));
// Takes the place of ERR_IN_GAME while an account is being deleted, where the seated opponent is
// beside the point and the user needs to know what to do first.
constexpr Row DELETE_IN_GAME = {
    "Сначала доиграйте партию", "Finish your game first",     "请先完成对局",
    "Termina antes la partida", "Terminez d'abord la partie", "أكمل مباراتك أولا"};
static_assert(sound(DELETE_IN_GAME));

// Holds a pointer to the row, so several codes can share one text, and error() can recognise a
// certain row by its address. The rows have static storage, so the pointers stay valid.
struct Code {
    std::string_view code;
    const Row* row;
};

// The server's error codes, in code order.
constexpr std::array<Code, 53> ERRORS = {{
    {"account_deleting", &ERR_ACCOUNT_DELETING},
    {"already_in_room", &ERR_ALREADY_IN_ROOM},
    {"already_playing", &ERR_ALREADY_PLAYING},
    {"asphalt_cap", &ERR_ASPHALT_CAP},
    {"avatar_busy", &ERR_AVATAR_BUSY},
    {"avatar_off", &ERR_AVATAR_OFF},
    {"avatar_refused", &ERR_AVATAR_REFUSED},
    {"bad_avatar", &ERR_BAD_AVATAR},
    {"bad_flag", &ERR_BAD_FLAG},
    {"bad_item", &ERR_BAD_ITEM},
    {"bad_name", &ERR_BAD_NAME},
    {"bad_nick", &ERR_BAD_NICK},
    {"bad_say", &ERR_BAD_SAY},
    {"bad_shot", &ERR_BAD_SHOT},
    {"bad_table", &ERR_BAD_TABLE},
    {"bad_ticket", &ERR_BAD_TICKET},
    {"bad_token", &ERR_BAD_TOKEN},
    {"banned", &ERR_BANNED},
    {"busy", &ERR_BUSY},
    {"call_pocket", &ERR_CALL_POCKET},
    {"db_down", &ERR_DB_DOWN},
    {"game_over", &ERR_GAME_OVER},
    {"in_game", &ERR_IN_GAME},
    {"login_off", &ERR_LOGIN_OFF},
    {"login_required", &ERR_LOGIN_REQUIRED},
    {"look_bad", &ERR_LOOK_ENDED},
    {"look_failed", &ERR_LOOK_FAILED},
    {"look_not_live", &ERR_LOOK_ENDED},
    {"look_own", &ERR_LOOK_ENDED},
    {"no_coins", &ERR_NO_COINS},
    {"no_consent", &ERR_NO_CONSENT},
    {"no_cup", &ERR_NO_CUP},
    {"no_free_code", &ERR_NO_FREE_CODE},
    {"no_room", &ERR_NO_ROOM},
    {"not_broke", &ERR_NOT_BROKE},
    {"not_in_room", &ERR_NOT_IN_ROOM},
    {"not_kids_room", &ERR_NOT_KIDS_ROOM},
    {"not_owned", &ERR_NOT_OWNED},
    {"not_started", &ERR_NOT_STARTED},
    {"not_your_turn", &ERR_NOT_YOUR_TURN},
    {"owned", &ERR_OWNED},
    {"place_not_in_hand", &ERR_PLACE_NOT_IN_HAND},
    {"place_off_table", &ERR_PLACE_OFF_TABLE},
    {"place_overlap", &ERR_PLACE_OVERLAP},
    {"place_past_head_string", &ERR_PLACE_PAST_HEAD_STRING},
    {"rematch_failed", &ERR_REMATCH_FAILED},
    {"rematch_gone", &ERR_REMATCH_GONE},
    {"replaced", &REPLACED},
    {"rival_no_coins", &ERR_RIVAL_NO_COINS},
    {"room_full", &ERR_ROOM_FULL},
    {"slow_down", &ERR_SLOW_DOWN},
    {"tape_gone", &ERR_TAPE_GONE},
    {"update_required", &ERR_UPDATE_REQUIRED},
}};

// The coin limit below which the street table is open.
constexpr std::string_view ASPHALT_LIMIT = "50";

} // namespace

// Finds the code by an exact, case-sensitive comparison from the top; the sorted order of the
// table helps the reader and is not needed by the search. The result is a string of its own
// because some rows have to be filled.
std::string error(std::string_view code) {
    for (const Code& c : ERRORS) {
        if (c.code != code) continue;
        // This row has a hole, so it is told apart by its address and given the limit. In English
        // it reads "Asphalt is open while you have fewer than 50 coins". Another row with a hole
        // would need a similar line, or its "{}" would reach the screen.
        if (c.row == &ERR_NOT_BROKE) return fill(pick(ERR_NOT_BROKE), {ASPHALT_LIMIT});
        return std::string(pick(*c.row));
    }
    // "abc" reads "Server error: abc" in English. An empty code ends up here as well.
    return fill(pick(ERR_FALLBACK), {code});
}

// The one code whose meaning depends on what the user was doing is handled first; the rest go to
// error() unchanged.
std::string delete_error(std::string_view code) {
    if (code == "in_game") return std::string(pick(DELETE_IN_GAME));
    return error(code);
}

// This and the getters after it give the texts of error() without a search, for callers that know
// the reason already. A refusal decided on the client thus reads the same as one from the server.
std::string_view err_already_playing() {
    return pick(ERR_ALREADY_PLAYING);
}
std::string_view err_asphalt_cap() {
    return pick(ERR_ASPHALT_CAP);
}
std::string_view err_avatar_busy() {
    return pick(ERR_AVATAR_BUSY);
}
std::string_view err_avatar_off() {
    return pick(ERR_AVATAR_OFF);
}
std::string_view err_avatar_refused() {
    return pick(ERR_AVATAR_REFUSED);
}
std::string_view err_bad_avatar() {
    return pick(ERR_BAD_AVATAR);
}
std::string_view err_bad_flag() {
    return pick(ERR_BAD_FLAG);
}
std::string_view err_bad_item() {
    return pick(ERR_BAD_ITEM);
}
std::string_view err_bad_name() {
    return pick(ERR_BAD_NAME);
}
// The same words as for the "bad_nick" code, limits included.
std::string_view err_bad_nick() {
    return pick(ERR_BAD_NICK);
}
std::string_view err_bad_say() {
    return pick(ERR_BAD_SAY);
}
std::string_view err_bad_table() {
    return pick(ERR_BAD_TABLE);
}
std::string_view err_bad_token() {
    return pick(ERR_BAD_TOKEN);
}
// call_first(false) gives the same text, because both come from one row.
std::string_view err_call_pocket() {
    return pick(ERR_CALL_POCKET);
}
std::string_view err_game_over() {
    return pick(ERR_GAME_OVER);
}
// The general text; the one for deleting an account comes from delete_error.
std::string_view err_in_game() {
    return pick(ERR_IN_GAME);
}
std::string_view err_login_off() {
    return pick(ERR_LOGIN_OFF);
}
std::string_view err_look_failed() {
    return pick(ERR_LOOK_FAILED);
}
std::string_view err_no_coins() {
    return pick(ERR_NO_COINS);
}
std::string_view err_no_consent() {
    return pick(ERR_NO_CONSENT);
}
std::string_view err_no_cup() {
    return pick(ERR_NO_CUP);
}
std::string_view err_not_in_room() {
    return pick(ERR_NOT_IN_ROOM);
}
std::string_view err_not_kids_room() {
    return pick(ERR_NOT_KIDS_ROOM);
}
std::string_view err_not_owned() {
    return pick(ERR_NOT_OWNED);
}
std::string_view err_place_off_table() {
    return pick(ERR_PLACE_OFF_TABLE);
}
std::string_view err_place_overlap() {
    return pick(ERR_PLACE_OVERLAP);
}
std::string_view err_rematch_failed() {
    return pick(ERR_REMATCH_FAILED);
}
std::string_view err_rematch_gone() {
    return pick(ERR_REMATCH_GONE);
}
std::string_view err_rival_no_coins() {
    return pick(ERR_RIVAL_NO_COINS);
}
std::string_view err_slow_down() {
    return pick(ERR_SLOW_DOWN);
}
std::string_view err_tape_gone() {
    return pick(ERR_TAPE_GONE);
}
// Returns the pattern with its "{}" still open, unlike the getters above. Pass it through fill()
// with the limit before showing it.
std::string_view t_err_not_broke() {
    return pick(ERR_NOT_BROKE);
}

// ---- Shot outcomes, turn lines and rule hints ----

namespace {

using pool_core::ladder::Bank;
using pool_core::rules::Foul;
using pool_core::rules::InHand;
using pool_core::rules::Loss;
using pool_core::rules::Mode;
using pool_core::rules::Target;

// Written between two sentences by Sentences, not after the last. The Chinese full stop is wide
// already and takes no space after it.
constexpr Row SEPARATOR = {". ", ". ", "。", ". ", ". ", ". "};
static_assert(sound(SEPARATOR));
// Stands at the head of a verdict when no names are given, and is offered on its own by win().
constexpr Row WIN = {"Победа!", "Victory!", "胜利！", "¡Victoria!", "Victoire !", "فوز!"};
static_assert(sound(WIN));
constexpr Row LOSE = {"Поражение", "Defeat", "失败", "Derrota", "Défaite", "خسارة"};
static_assert(sound(LOSE));

// The reasons for a loss begin with a small letter, because verdict_as puts them after the result
// and a dash: "Defeat — the 8-ball went in too early".
constexpr Row LOSS_EARLY_EIGHT = {
    "восьмёрка забита раньше времени", "the 8-ball went in too early", "8号球过早落袋",
    "la bola 8 entró antes de tiempo", "la 8 est rentrée trop tôt",    "دخلت الكرة 8 قبل الأوان"};
static_assert(sound(LOSS_EARLY_EIGHT));
constexpr Row LOSS_EIGHT_ON_FOUL = {
    "восьмёрка забита с фолом",  "the 8-ball went in on a foul",   "8号球落袋时犯规",
    "la bola 8 entró con falta", "la 8 est rentrée sur une faute", "دخلت الكرة 8 مع خطأ"};
static_assert(sound(LOSS_EIGHT_ON_FOUL));
// The ball went in, but not where it was called. If it misses altogether under "all or nothing",
// the row is LOSS_MISSED_EIGHT.
constexpr Row LOSS_WRONG_POCKET = {"восьмёрка ушла не в заказанную лузу",
                                   "the 8-ball went into the wrong pocket",
                                   "8号球进错了袋口",
                                   "la bola 8 entró en otra tronera",
                                   "la 8 est rentrée dans la mauvaise poche",
                                   "دخلت الكرة 8 جيبا غير المحدد"};
static_assert(sound(LOSS_WRONG_POCKET));
constexpr Row LOSS_NO_BANK = {"восьмёрка упала без нужного борта",
                              "the 8-ball dropped without the required rail",
                              "8号球未按要求碰库边就落袋",
                              "la bola 8 entró sin la banda exigida",
                              "la 8 est rentrée sans la bande exigée",
                              "دخلت الكرة 8 دون لمس الحافة المطلوبة"};
static_assert(sound(LOSS_NO_BANK));
// For Loss::Missed in nine-ball; the row after it serves eight-ball. The code is the same and the
// mode decides.
constexpr Row LOSS_MISSED_NINE = {"промах по девятке",  "missed the 9-ball",  "9号球没打进",
                                  "fallaste la bola 9", "la 9 a été manquée", "أخطأت الكرة 9"};
static_assert(sound(LOSS_MISSED_NINE));
constexpr Row LOSS_MISSED_EIGHT = {"промах по восьмёрке", "missed the 8-ball",  "8号球没打进",
                                   "fallaste la bola 8",  "la 8 a été manquée", "أخطأت الكرة 8"};
static_assert(sound(LOSS_MISSED_EIGHT));
// Also the starting value in verdict_as, and so the text for a loss code that its switch does not
// know.
constexpr Row LOSS_EIGHT_OFF = {
    "восьмёрка вылетела со стола", "the 8-ball left the table", "8号球离开球桌",
    "la bola 8 salió de la mesa",  "la 8 a quitté la table",    "خرجت الكرة 8 من الطاولة"};
static_assert(sound(LOSS_EIGHT_OFF));

// Foul texts are whole sentences with a capital, since they stand first in the line that Sentences
// builds.
constexpr Row FOUL_SCRATCH = {
    "Фол: биток в лузе",      "Foul: cue ball pocketed",        "犯规：母球落袋",
    "Falta: la blanca entró", "Faute : la blanche est rentrée", "خطأ: الكرة البيضاء في الجيب"};
static_assert(sound(FOUL_SCRATCH));
constexpr Row FOUL_NO_HIT = {"Фол: биток ни во что не попал",
                             "Foul: the cue ball hit nothing",
                             "犯规：母球没有碰到球",
                             "Falta: la blanca no tocó ninguna bola",
                             "Faute : la blanche n'a rien touché",
                             "خطأ: لم تلمس الكرة البيضاء أي كرة"};
static_assert(sound(FOUL_NO_HIT));
// The same foul code has two rows because the rules differ: nine-ball asks for the lowest ball
// first, eight-ball for one of the player's own.
constexpr Row FOUL_WRONG_FIRST_NINE = {"Фол: первым задет не младший шар",
                                       "Foul: lowest ball not hit first",
                                       "犯规：没有先碰最小号球",
                                       "Falta: no tocó primero la bola más baja",
                                       "Faute : la plus petite bille n'est pas touchée en premier",
                                       "خطأ: لم تلمس أصغر كرة أولا"};
static_assert(sound(FOUL_WRONG_FIRST_NINE));
constexpr Row FOUL_WRONG_FIRST_EIGHT = {"Фол: первым задет чужой шар",
                                        "Foul: wrong ball hit first",
                                        "犯规：先碰到对方的球",
                                        "Falta: primero tocó una bola rival",
                                        "Faute : mauvaise bille touchée en premier",
                                        "خطأ: لمست كرة الخصم أولا"};
static_assert(sound(FOUL_WRONG_FIRST_EIGHT));
constexpr Row FOUL_NO_RAIL = {"Фол: после касания ни шара в лузе, ни борта",
                              "Foul: no ball pocketed and no rail after contact",
                              "犯规：碰球后既无落袋也无碰库",
                              "Falta: tras el contacto, ni bola en tronera ni banda",
                              "Faute : ni bille rentrée ni bande après le contact",
                              "خطأ: لا كرة في الجيب ولا حافة بعد اللمس"};
static_assert(sound(FOUL_NO_RAIL));
constexpr Row FOUL_CUE_OFF = {"Фол: биток вылетел со стола",
                              "Foul: the cue ball left the table",
                              "犯规：母球离开球桌",
                              "Falta: la blanca salió de la mesa",
                              "Faute : la blanche a quitté la table",
                              "خطأ: خرجت الكرة البيضاء من الطاولة"};
static_assert(sound(FOUL_CUE_OFF));
// Covers a ball other than the cue ball, which has the row above, and is the fallback for an
// unknown foul code.
constexpr Row FOUL_OFF_TABLE = {"Фол: шар вылетел со стола",
                                "Foul: a ball left the table",
                                "犯规：有球离开球桌",
                                "Falta: una bola salió de la mesa",
                                "Faute : une bille a quitté la table",
                                "خطأ: خرجت كرة من الطاولة"};
static_assert(sound(FOUL_OFF_TABLE));

// Filled with a list from ball_list(), for balls that left the table and stay off. The colon keeps
// the sentence correct for one ball or several.
constexpr Row GONE = {"Вылетели со стола: {}", "Off the table: {}",     "离开球桌：{}",
                      "Fuera de la mesa: {}",  "Hors de la table : {}", "خارج الطاولة: {}"};
static_assert(sound(GONE));
// Balls that left the table and were put back.
constexpr Row BACK = {
    "Вернулись на стол: {}", "Back on the table: {}",     "已放回球桌：{}",
    "Vuelven a la mesa: {}", "Remises sur la table : {}", "أعيدت إلى الطاولة: {}"};
static_assert(sound(BACK));
// Balls put back without having left the table: they were potted in a pocket that was not called.
constexpr Row WRONG = {"Не в заказанную лузу — на стол: {}",
                       "Wrong pocket — back on the table: {}",
                       "未进指定袋口，放回球桌：{}",
                       "Tronera no cantada — vuelven a la mesa: {}",
                       "Mauvaise poche — remises sur la table : {}",
                       "جيب غير محدد — أعيدت إلى الطاولة: {}"};
static_assert(sound(WRONG));
// The 8 and the 9 get sentences of their own, driven by flags of the verdict and not by the lists
// of balls.
constexpr Row EIGHT_BACK = {
    "Восьмёрка вернулась на стол", "The 8-ball is back on the table", "8号球已放回球桌",
    "La bola 8 vuelve a la mesa",  "La 8 est replacée sur la table",  "عادت الكرة 8 إلى الطاولة"};
static_assert(sound(EIGHT_BACK));
constexpr Row NINE_BACK = {
    "Девятка вернулась на стол",  "The 9-ball is back on the table", "9号球已放回球桌",
    "La bola 9 vuelve a la mesa", "La 9 est replacée sur la table",  "عادت الكرة 9 إلى الطاولة"};
static_assert(sound(NINE_BACK));

// Used when it is not this seat's turn, even if names are known.
constexpr Row THEIR_TURN = {"Ход соперника",   "Opponent's turn",         "对手回合",
                            "Turno del rival", "Au tour de l'adversaire", "دور الخصم"};
static_assert(sound(THEIR_TURN));
// Also fills the hole of BREAK_BY, so it must make sense as a fragment as well as alone.
constexpr Row NAMED_TURN = {"Ход: {}",     "{}'s turn",     "轮到 {}",
                            "Turno de {}", "Au tour de {}", "دور {}"};
static_assert(sound(NAMED_TURN));
constexpr Row YOUR_TURN = {"Ваш ход", "Your turn", "轮到你", "Tu turno", "À vous", "دورك"};
static_assert(sound(YOUR_TURN));
// The hole takes a whole phrase, not a name: "Your turn" gives "Your turn: break".
constexpr Row BREAK_BY = {"{}: разбой",        "{}: break",     "{}：开球",
                          "{}: saque inicial", "{} : la casse", "{}: الافتتاح"};
static_assert(sound(BREAK_BY));
// Follows a successful call of a pocket, while call_first() and call_all() give the texts that ask
// for one.
constexpr Row CALLED = {"Луза заказана: цельтесь и бейте", "Pocket called: aim and shoot",
                        "已指定袋口：瞄准并击球",          "Tronera cantada: apunta y tira",
                        "Poche annoncée : visez et jouez", "تم تحديد الجيب: صوّب واضرب"};
static_assert(sound(CALLED));
// The hint and the server's refusal of an uncalled shot are one text.
constexpr const Row& FIRST_EIGHT = ERR_CALL_POCKET;
// The nine-ball counterpart of FIRST_EIGHT. That one is shared with a server error; this one is
// used by call_first() alone.
constexpr Row FIRST_NINE = {"Сначала коснитесь лузы для девятки",
                            "First tap the pocket for the 9-ball",
                            "请先点选9号球的袋口",
                            "Primero toca la tronera para la bola 9",
                            "Touchez d'abord la poche pour la 9",
                            "المس أولًا الجيب للكرة 9"};
static_assert(sound(FIRST_NINE));
// Serves both rule_hint and call_all(). It is for rules that want a call on every shot, not just
// on the last ball.
constexpr Row CALL_ALL = {"Коснитесь лузы, куда забьёте: без заказа забитое не в счёт",
                          "Tap the pocket you'll pot into: without a call, pots don't count",
                          "请点选要进的袋口：未指定袋口，进球不算",
                          "Toca la tronera donde vas a meter: sin cantarla, la bola no cuenta",
                          "Touchez la poche visée : sans annonce, la bille ne compte pas",
                          "المس الجيب الذي ستسدد إليه: بلا تحديد لا تُحتسب الكرة"};
static_assert(sound(CALL_ALL));
constexpr Row IN_HAND = {"Биток в руке — перетащите его",
                         "Ball in hand — drag the cue ball",
                         "自由球：拖动母球",
                         "Bola en mano: arrastra la blanca",
                         "Bille en main — déplacez la blanche",
                         "الكرة في يدك — اسحب الكرة البيضاء"};
static_assert(sound(IN_HAND));
constexpr Row NEXT_BALL = {"Следующий шар — {}", "Next ball: {}",       "下一球：{}",
                           "Siguiente bola: {}", "Bille suivante : {}", "الكرة التالية: {}"};
static_assert(sound(NEXT_BALL));

// Names the gold pocket by its colour, so the table has to draw the pocket in gold for the
// sentence to make sense.
constexpr Row HINT_LAST_POCKET = {
    "Восьмёрка — только в золотую лузу, куда упал ваш последний шар",
    "The 8-ball must go in the gold pocket, where your last ball fell",
    "8号球只能打进金色袋口，即你最后一颗球落入的袋口",
    "La bola 8 solo vale en la tronera dorada, donde entró tu última bola",
    "La 8 doit rentrer dans la poche dorée, celle de votre dernière bille",
    "الكرة 8 تُحتسب في الجيب الذهبي فقط، حيث دخلت آخر كرة لك"};
static_assert(sound(HINT_LAST_POCKET));
// Shorter than FIRST_EIGHT: a hint in the turn line, not an answer to a shot made too soon.
constexpr Row HINT_CALL_EIGHT = {
    "Коснитесь лузы для восьмёрки",   "Tap a pocket for the 8-ball", "点选8号球的袋口",
    "Toca la tronera para la bola 8", "Touchez la poche pour la 8",  "المس الجيب للكرة 8"};
static_assert(sound(HINT_CALL_EIGHT));
constexpr Row HINT_CALL_NINE = {
    "Коснитесь лузы для девятки",     "Tap a pocket for the 9-ball", "点选9号球的袋口",
    "Toca la tronera para la bola 9", "Touchez la poche pour la 9",  "المس الجيب للكرة 9"};
static_assert(sound(HINT_CALL_NINE));
// The six rows from here take the number of the game ball, 8 or 9. "Itself" sets this one apart: a
// touch by the cue ball does not count.
constexpr Row BANK_PICKED_OWN = {"Шар {} засчитается, только если сам ударится о золотой борт",
                                 "The {}-ball counts only if it banks off a gold rail itself",
                                 "{}号球须自己先碰金色库边才算",
                                 "La bola {} solo vale si ella misma toca una banda dorada",
                                 "La {} ne compte que si elle touche elle-même une bande dorée",
                                 "تُحتسب الكرة {} فقط إذا ارتدت هي نفسها عن حافة ذهبية"};
static_assert(sound(BANK_PICKED_OWN));
constexpr Row BANK_PICKED = {"Шар {} засчитается только после касания золотого борта",
                             "The {}-ball counts only off a gold rail",
                             "{}号球须先碰金色库边才算",
                             "La bola {} solo vale tras tocar una banda dorada",
                             "La {} ne compte qu'après une bande dorée",
                             "تُحتسب الكرة {} فقط بعد لمس حافة ذهبية"};
static_assert(sound(BANK_PICKED));
// Reaches the player only when no rail rule applies, because rule_hint gives one sentence and the
// rail rules come first.
constexpr Row ALL_OR_NOTHING = {"Всё или ничего: не забьёте шар {} — проигрыш",
                                "All or nothing: miss the {}-ball and you lose",
                                "孤注一掷：{}号球不进即输",
                                "Todo o nada: si no metes la bola {}, pierdes",
                                "Tout ou rien : manquez la {} et vous perdez",
                                "كل شيء أو لا شيء: إن لم تُدخل الكرة {} تخسر"};
static_assert(sound(ALL_OR_NOTHING));
// Any rail will do, and either ball may touch it. BANK_FAR differs in one point: the rail must be
// a gold one.
constexpr Row BANK_TOUCH = {"Шар {} засчитается, только если до лузы он или биток коснётся борта",
                            "The {}-ball counts only if it or the cue ball hits a rail first",
                            "{}号球落袋前，它或母球须先碰库边",
                            "La bola {} solo vale si ella o la blanca tocan banda antes",
                            "La {} ne compte que si elle ou la blanche touche une bande avant",
                            "تُحتسب الكرة {} فقط إذا لمست هي أو البيضاء الحافة قبل الجيب"};
static_assert(sound(BANK_TOUCH));
constexpr Row BANK_FAR = {
    "Шар {} засчитается, только если до лузы он или биток коснётся золотого борта",
    "The {}-ball counts only if it or the cue ball hits a gold rail first",
    "{}号球落袋前，它或母球须先碰金色库边",
    "La bola {} solo vale si ella o la blanca tocan una banda dorada antes",
    "La {} ne compte que si elle ou la blanche touche une bande dorée avant",
    "تُحتسب الكرة {} فقط إذا لمست هي أو البيضاء حافة ذهبية قبل الجيب"};
static_assert(sound(BANK_FAR));
// Here the rail may be any, but the object ball has to touch it, and before the pocket.
constexpr Row BANK_OWN = {"Шар {} засчитается, только если сам ударится о борт до лузы",
                          "The {}-ball counts only if it banks off a rail itself",
                          "{}号球须自己先碰库边再落袋才算",
                          "La bola {} solo vale si ella misma toca banda antes",
                          "La {} ne compte que si elle touche elle-même une bande avant",
                          "تُحتسب الكرة {} فقط إذا ارتدت هي نفسها عن الحافة"};
static_assert(sound(BANK_OWN));

const std::string& name_of(const Names& names, std::uint8_t seat) {
    // Just the lowest bit is used, so any seat number gives one of the two names. The reference is
    // good for as long as names is.
    return (seat & 1u) ? names.second : names.first;
}

// Sentences joined by the separator row, nothing added at the end.
class Sentences {
public:
    // The separator goes before each sentence but the first. Two parts give "A. B" in English and
    // "A。B" in Chinese, so parts must come without a full stop of their own.
    void add(std::string_view s) {
        if (!out_.empty()) out_.append(pick(SEPARATOR));
        out_.append(s);
    }
    // Moves the text out instead of copying it, so the object is finished after this call.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// True when the ball that decides the game is next: the eight, or ball 9. Ball 5 as the target
// gives false, and so does any target that is neither an eight nor a ball.
bool game_ball(const Target& t) {
    if (t.as<Target::Eight>()) return true;
    const auto* b = t.as<Target::Ball>();
    return b && b->ball == 9;
}

bool on_turn(std::uint8_t seat, const pool_core::rules::Game& game) {
    // Seats above 1 are not on turn, whatever game.turn holds.
    return seat <= 1 && game.turn == seat;
}

} // namespace

std::string_view win() {
    return pick(WIN);
}
std::string_view lose() {
    return pick(LOSE);
}
// This and the five getters after it return patterns with the hole for the ball number still open;
// fill() has to supply it, as rule_hint does.
std::string_view t_bank_picked_own() {
    return pick(BANK_PICKED_OWN);
}
std::string_view t_bank_picked() {
    return pick(BANK_PICKED);
}
std::string_view t_all_or_nothing() {
    return pick(ALL_OR_NOTHING);
}
std::string_view t_bank_touch() {
    return pick(BANK_TOUCH);
}
std::string_view t_bank_far() {
    return pick(BANK_FAR);
}
std::string_view t_bank_own() {
    return pick(BANK_OWN);
}

// {3, 7} gives "3, 7" and an empty list an empty string; verdict_as therefore tests for empty
// lists before it builds a sentence. The whole list is one argument to fill(), so in Arabic it
// gets one isolate and keeps its order.
std::string ball_list(std::span<const std::size_t> balls) {
    std::string out;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (i > 0) out.append(", ");
        append_int(out, balls[i]);
    }
    return out;
}

// Picks the one rule the player most needs before this shot, or nothing. A fixed last pocket comes
// first, then a call that is still to be made, then what the game ball must do with the rails.
// called tells that a pocket has been chosen, which silences the requests for a call and lets the
// rail rule show.
std::optional<std::string> rule_hint(std::uint8_t seat, const pool_core::rules::Game& game,
                                     bool called) {
    // No advice once the game is decided or while the other seat plays.
    if (game.winner || !on_turn(seat, game)) return std::nullopt;
    const auto& r = game.rules;
    const bool nine = game.mode == Mode::Nine;
    const Target target = game.target(seat);
    // On the break the rules for the game ball do not apply yet, even if it is the target: in
    // nine-ball a 9 as the target would otherwise bring up its hint.
    const bool on_game_ball = game_ball(target) && !game.breaking;

    // Needs assigned groups, because the pocket in question is the one where the last ball of this
    // seat's own group fell.
    if (!nine && r.last_pocket && target.as<Target::Eight>() && game.groups) {
        const auto group = (*game.groups)[seat & 1u];
        // With no such pocket recorded the check falls through, and the other rules may still give
        // a hint.
        if (game.last_in[static_cast<std::size_t>(group) & 1u]) {
            return std::string(pick(HINT_LAST_POCKET));
        }
    }
    if (!called) {
        // Tested before call_all, so at the game ball the player reads about that ball in
        // particular.
        if (r.call_last && on_game_ball) {
            return std::string(pick(nine ? HINT_CALL_NINE : HINT_CALL_EIGHT));
        }
        // Applies to whichever ball is the target, but not on the break.
        if (r.call_all && !game.breaking) return std::string(pick(CALL_ALL));
    }
    // What follows concerns the 8 or the 9 alone, so with another target there is nothing more to
    // say.
    if (!on_game_ball) return std::nullopt;
    const Row* row = nullptr;
    // Picked rails go first because they change the wording to "gold rail"; below that, the kind
    // of bank decides.
    if (r.picked) {
        row = r.bank == Bank::Own ? &BANK_PICKED_OWN : &BANK_PICKED;
    } else if (r.bank == Bank::Free) {
        // Free play on the rails leaves one possible warning. When a rail rule is in force as
        // well, this warning is not shown.
        if (!r.all_or_nothing) return std::nullopt;
        row = &ALL_OR_NOTHING;
    } else if (r.bank == Bank::Touch) {
        // rail_all widens the rule to any rail, otherwise just the gold ones count.
        row = r.rail_all ? &BANK_TOUCH : &BANK_FAR;
    } else {
        // The remaining kinds of bank: the ball itself must touch a rail.
        row = &BANK_OWN;
    }
    // BANK_OWN in nine-ball reads "The 9-ball counts only if it banks off a rail itself".
    return fill(pick(*row), {nine ? "9" : "8"});
}

std::string break_line(std::optional<std::string_view> name) {
    // No name means the reader has the break: "Your turn: break". With the name P it is "P's turn:
    // break". In Arabic the name gets an isolate here, and the whole phrase a second one around
    // it.
    const std::string who = name ? fill(pick(NAMED_TURN), {*name}) : std::string(pick(YOUR_TURN));
    return fill(pick(BREAK_BY), {who});
}

std::string_view pocket_called() {
    return pick(CALLED);
}

// The request for a pocket before the deciding ball is played; nine selects the 9 over the 8.
std::string_view call_first(bool nine) {
    return pick(nine ? FIRST_NINE : FIRST_EIGHT);
}

// The same sentence that rule_hint gives under call_all, for use outside the turn line.
std::string_view call_all() {
    return pick(CALL_ALL);
}

// Builds the status line for one seat, in a fixed order: whose turn, ball in hand, the rule hint
// and the next ball. With names it speaks of the player by name, without them it addresses the
// reader. A nine-ball turn may read "Your turn. Ball in hand — drag the cue ball. Next ball: 3".
std::string turn_as(std::uint8_t seat, const pool_core::rules::Game& game,
                    const std::optional<Names>& names) {
    // One short sentence for the side that waits; names and hints are left out.
    if (!on_turn(seat, game)) return std::string(pick(THEIR_TURN));
    Sentences line;
    if (names) {
        line.add(fill(pick(NAMED_TURN), {name_of(*names, seat)}));
    } else {
        line.add(pick(YOUR_TURN));
    }
    // Any kind of ball in hand gives the same sentence; limits on where the ball may go are not
    // mentioned.
    if (game.in_hand != InHand::No) line.add(pick(IN_HAND));
    // Passes false because the line is about a shot still to be prepared, so a request to call a
    // pocket may appear in it.
    if (auto hint = rule_hint(seat, game, false)) line.add(*hint);
    // Left out on the break and in eight-ball, where the next ball is not a fixed one.
    if (game.mode == Mode::Nine && !game.breaking) {
        std::string ball;
        append_int(ball, game.lowest());
        line.add(fill(pick(NEXT_BALL), {ball}));
    }
    return line.take();
}

// Tells a seat what the shot did. A decided game gives the result and perhaps a reason, and
// nothing else. Otherwise come the foul, the balls that moved on or off the table, and last the
// turn line, which is read from game and not from the verdict.
std::string verdict_as(const pool_core::rules::Verdict& verdict, std::uint8_t seat,
                       const pool_core::rules::Game& game, const std::optional<Names>& names) {
    const bool nine = game.mode == Mode::Nine;
    if (verdict.winner) {
        std::string head;
        if (names) {
            // With names the line states who won and is the same for both seats.
            head = fill(pick(rows::WINS), {name_of(*names, *verdict.winner)});
        } else {
            // Without names the result is told from this seat's side, so the two players read
            // different words.
            head = std::string(pick(*verdict.winner == seat ? WIN : LOSE));
        }
        // A win with no special cause ends here.
        if (!verdict.loss) return head;
        // The switch has no default, so this value stands if the code matches none of the cases.
        const Row* reason = &LOSS_EIGHT_OFF;
        switch (*verdict.loss) {
        case Loss::EarlyEight: reason = &LOSS_EARLY_EIGHT; break;
        case Loss::EightOnFoul: reason = &LOSS_EIGHT_ON_FOUL; break;
        case Loss::WrongPocket: reason = &LOSS_WRONG_POCKET; break;
        case Loss::NoBank: reason = &LOSS_NO_BANK; break;
        case Loss::Missed: reason = nine ? &LOSS_MISSED_NINE : &LOSS_MISSED_EIGHT; break;
        case Loss::EightOff: reason = &LOSS_EIGHT_OFF; break;
        }
        // The reason belongs to the loser's mistake but is shown to the winner too: "Victory! —
        // the 8-ball went in on a foul".
        head.append(" — ").append(pick(*reason));
        return head;
    }

    Sentences line;
    if (verdict.foul) {
        // Stands, as with the loss above, for a code that the switch does not handle.
        const Row* foul = &FOUL_OFF_TABLE;
        switch (*verdict.foul) {
        case Foul::Scratch: foul = &FOUL_SCRATCH; break;
        case Foul::NoHit: foul = &FOUL_NO_HIT; break;
        case Foul::WrongFirst:
            foul = nine ? &FOUL_WRONG_FIRST_NINE : &FOUL_WRONG_FIRST_EIGHT;
            break;
        case Foul::NoRail: foul = &FOUL_NO_RAIL; break;
        case Foul::CueOff: foul = &FOUL_CUE_OFF; break;
        case Foul::OffTable: foul = &FOUL_OFF_TABLE; break;
        }
        line.add(pick(*foul));
    }

    // A plain search; the lists hold the balls of a single shot.
    auto contains = [](const std::vector<std::size_t>& list, std::size_t n) {
        for (std::size_t v : list) {
            if (v == n) return true;
        }
        return false;
    };
    std::vector<std::size_t> back, wrong, gone;
    // A ball put back that had left the table goes to back, one that had not goes to wrong. With
    // off {3, 5} and respotted {3, 7}, back is {3}, wrong is {7} and gone will be {5}.
    for (std::size_t n : verdict.respotted) (contains(verdict.off, n) ? back : wrong).push_back(n);
    for (std::size_t n : verdict.off) {
        // Ball 0 is not listed, and a ball already reported as put back must not be called gone
        // too.
        if (n == 0 || contains(back, n)) continue;
        // An 8 or 9 that was put back gets its own sentence below, so listing it as gone would
        // contradict that.
        if ((n == 8 && verdict.eight_respotted) || (n == 9 && verdict.nine_respotted)) continue;
        gone.push_back(n);
    }
    // Empty lists are skipped, or the row would end in a colon with nothing after it. The order is
    // gone, back, wrong, then the 8 and the 9.
    if (!gone.empty()) line.add(fill(pick(GONE), {ball_list(gone)}));
    if (!back.empty()) line.add(fill(pick(BACK), {ball_list(back)}));
    if (!wrong.empty()) line.add(fill(pick(WRONG), {ball_list(wrong)}));
    if (verdict.eight_respotted) line.add(pick(EIGHT_BACK));
    if (verdict.nine_respotted) line.add(pick(NINE_BACK));
    // Closes the line in any undecided game, so even an uneventful shot gives a text.
    line.add(turn_as(seat, game, names));
    return line.take();
}

// ---- Rule steps and achievement conditions ----

namespace {

// One rung of the rule ladder. An empty value means that the row is complete; a row with a hole
// must have one, or its "{}" would be shown as it is.
struct Step {
    Row row;
    std::string_view value; // filled into the row's "{}", if it has one
};

// Shared by three steps that differ in the number alone: 20, 15 and 12 seconds.
constexpr Row CLOCK = {"{} с на удар",  "{} s per shot", "每杆 {} 秒",
                       "{} s por tiro", "{} s par coup", "{} ث لكل ضربة"};
static_assert(sound(CLOCK));
// Shared by the steps of 10 and 20 percent. In Arabic "{}%" is a figure, so number and percent
// sign stay together.
constexpr Row NARROW = {"лузы уже на {}%",
                        "pockets {}% narrower",
                        "袋口收窄 {}%",
                        "troneras un {}% más estrechas",
                        "poches plus étroites de {} %",
                        "الجيوب أضيق بنسبة {}%"};
static_assert(sound(NARROW));

// Replaces the row of code 0 in nine-ball. Like that row it has no hole, since rule_name goes by
// the value in STEPS for both.
constexpr Row CALL_LAST_NINE = {"заказ лузы для девятки",    "call the pocket for the 9-ball",
                                "9号球须指定袋口",           "cantar la tronera de la bola 9",
                                "annoncer la poche de la 9", "تحديد جيب الكرة 9"};
static_assert(sound(CALL_LAST_NINE));
// Replaces the row of code 2 in nine-ball, under the same condition.
constexpr Row BANK_TOUCH_NINE = {
    "девятка от дальнего борта",       "the 9-ball off a far rail",     "9号球须碰金色库边",
    "la bola 9 tras una banda lejana", "la 9 après une bande éloignée", "الكرة 9 بعد حافة بعيدة"};
static_assert(sound(BANK_TOUCH_NINE));

// By step code; codes 0 and 2 hold the eight-ball row (the nine-ball rows are above).
constexpr std::array<Step, 19> STEPS = {{
    {{"заказ лузы для восьмёрки", "call the pocket for the 8-ball", "8号球须指定袋口",
      "cantar la tronera de la bola 8", "annoncer la poche de la 8", "تحديد جيب الكرة 8"},
     {}},
    {{"линии отскока вдвое короче", "half-length bounce lines", "反弹线减半",
      "líneas de rebote a la mitad", "lignes de rebond deux fois plus courtes",
      "خطوط الارتداد بنصف الطول"},
     {}},
    {{"восьмёрка от дальнего борта", "the 8-ball off a far rail", "8号球须碰金色库边",
      "la bola 8 tras una banda lejana", "la 8 après une bande éloignée", "الكرة 8 بعد حافة بعيدة"},
     {}},
    {{"без линий отскока", "no bounce lines", "无反弹线", "sin líneas de rebote",
      "sans lignes de rebond", "بلا خطوط ارتداد"},
     {}},
    {{"заказ лузы на каждом ударе", "call every shot", "每杆都须指定袋口", "cantar cada tiro",
      "annoncer chaque coup", "تحديد الجيب في كل ضربة"},
     {}},
    {CLOCK, "20"},
    {{"борта выбирает игра", "the game picks the rails", "由游戏指定库边",
      "el juego elige las bandas", "le jeu choisit les bandes", "اللعبة تختار الحواف"},
     {}},
    {{"линия прицела вдвое короче", "half-length aim line", "瞄准线减半",
      "línea de mira a la mitad", "ligne de visée deux fois plus courte", "خط التصويب بنصف الطول"},
     {}},
    {NARROW, "10"},
    {{"шар не в заказанную лузу — на стол", "a ball in the wrong pocket is respotted",
      "未进指定袋口的球放回球桌", "bola en tronera no cantada vuelve a la mesa",
      "bille dans la mauvaise poche replacée", "الكرة في جيب خاطئ تعود إلى الطاولة"},
     {}},
    {CLOCK, "15"},
    {{"от линии прицела — огрызок", "only a stub of the aim line", "仅剩一小段瞄准线",
      "solo un trozo de línea de mira", "juste une amorce de ligne de visée",
      "جزء قصير فقط من خط التصويب"},
     {}},
    {NARROW, "20"},
    {{"восьмёрка — в лузу последнего шара", "the 8-ball into your last ball's pocket",
      "8号球须进最后一颗球的袋口", "la bola 8 a la tronera de tu última bola",
      "la 8 dans la poche de votre dernière bille", "الكرة 8 في جيب آخر كرة لك"},
     {}},
    {{"без линии прицела", "no aim line", "无瞄准线", "sin línea de mira", "sans ligne de visée",
      "بلا خط تصويب"},
     {}},
    {{"восьмёрка сама бьётся о борт", "the 8-ball banks itself", "8号球须自己碰库边",
      "la bola 8 toca banda ella misma", "la 8 touche elle-même la bande",
      "الكرة 8 تلمس الحافة بنفسها"},
     {}},
    {CLOCK, "12"},
    {{"русские лузы — шар впритык", "Russian pockets — a tight fit", "俄式袋口，球刚好通过",
      "troneras rusas — la bola entra justa", "poches russes — la bille passe tout juste",
      "جيوب روسية — الكرة تمر بالكاد"},
     {}},
    {{"всё или ничего", "all or nothing", "孤注一掷", "todo o nada", "tout ou rien",
      "كل شيء أو لا شيء"},
     {}},
}};
// STEPS holds Step and not Row, so the table form of sound() does not fit and the rows are checked
// one by one. Whether a row with a hole also has a value is not tested here.
static_assert([] {
    for (const Step& step : STEPS) {
        if (!sound(step.row)) return false;
    }
    return true;
}());

// Indexed by the value of Measure, so the order must follow that enum. Each row needs exactly one
// hole for the threshold; the fourth is a copy of RATING.
constexpr std::array<Row, 6> ACH_CONDS = {{
    {"Побед на монеты: {}", "{} wins for coins", "金币对局胜 {} 场", "{} victorias por monedas",
     "{} victoires pour des pièces", "{} انتصارات على العملات"},
    {"Партий на монеты: {}", "{} games for coins", "金币对局 {} 场", "{} partidas por monedas",
     "{} parties pour des pièces", "{} مباريات على العملات"},
    {"Побед подряд: {}", "{} wins in a row", "连胜 {} 场", "{} victorias seguidas",
     "{} victoires d'affilée", "{} انتصارات متتالية"},
    {RATING},
    {"Дней подряд с бонусом: {}", "{} days in a row with the bonus", "连续 {} 天领取奖励",
     "{} días seguidos con el bonus", "{} jours d'affilée avec le bonus",
     "{} أيام متتالية مع المكافأة"},
    {"Заданий дня выполнено: {}", "{} daily quests completed", "完成 {} 个每日任务",
     "{} misiones diarias completadas", "{} quêtes quotidiennes accomplies",
     "{} مهام يومية مكتملة"},
}};
static_assert(sound(ACH_CONDS));

} // namespace

// Names a rule for the list of steps. The rule's value is the index into STEPS, and two rules have
// a different name in nine-ball. Code 5 reads "20 s per shot" in English.
std::string rule_name(pool_core::ladder::Rule rule, bool nine) {
    using pool_core::ladder::Rule;
    const auto code = static_cast<std::size_t>(rule);
    // A rule beyond the table gives an empty string, so a caller can leave it out.
    if (code >= STEPS.size()) return {};
    const Row* row = &STEPS[code].row;
    // The nine-ball rows change the wording alone; the value below still comes from STEPS, and it
    // is empty for both of these rules.
    if (nine && rule == Rule::CallLast) row = &CALL_LAST_NINE;
    if (nine && rule == Rule::BankTouch) row = &BANK_TOUCH_NINE;
    // Decided by the value, not by looking for a hole in the row.
    if (STEPS[code].value.empty()) return std::string(pick(*row));
    return fill(pick(*row), {STEPS[code].value});
}

std::string ach_cond(pool_core::rewards::Ach::Measure measure, std::int32_t threshold) {
    const auto code = static_cast<std::size_t>(measure);
    // An unknown measure falls back to the first row, wins for coins, so the text stays readable
    // and the index in range.
    const std::size_t m = code < ACH_CONDS.size() ? code : 0;
    const std::string v = int_text(threshold);
    // Measure 2 with a threshold of 5 reads "5 wins in a row". The words do not change with the
    // number, so 1 would also give the plural.
    return fill(pick(ACH_CONDS[m]), {v});
}

// One-row texts: a function per row, returning the current column.
#define POOL_ROW(fn, ...)                                                                          \
    std::string_view fn() {                                                                        \
        static constexpr Row row = {__VA_ARGS__};                                                  \
        static_assert(sound(row));                                                                 \
        return pick(row);                                                                          \
    }

// ---- Names of tables, halls, leagues, achievements and items ----

POOL_ROW(tour_novice, "Новичок", "Novice", "新手", "Novato", "Novice", "مبتدئ")
POOL_ROW(tour_rookie, "Дебютант", "Rookie", "新秀", "Debutante", "Débutant", "مستجد")
POOL_ROW(tour_amateur, "Любитель", "Amateur", "业余选手", "Aficionado", "Amateur", "هاوٍ")
POOL_ROW(tour_rising_star, "Восходящая звезда", "Rising Star", "新星", "Estrella en ascenso",
         "Étoile montante", "نجم صاعد")
POOL_ROW(tour_challenger, "Претендент", "Challenger", "挑战者", "Retador", "Challenger", "متحدٍّ")
POOL_ROW(tour_contender, "Соперник", "Contender", "竞争者", "Contendiente", "Prétendant", "منافس")
POOL_ROW(tour_warrior, "Воин", "Warrior", "战士", "Guerrero", "Guerrier", "محارب")
POOL_ROW(tour_master, "Мастер", "Master", "高手", "Maestro", "Maître", "أستاذ")
POOL_ROW(tour_grandmaster, "Гроссмейстер", "Grandmaster", "宗师", "Gran maestro", "Grand maître",
         "أستاذ كبير")
POOL_ROW(tour_elite, "Элита", "Elite", "精英", "Élite", "Élite", "النخبة")
POOL_ROW(tour_champion, "Чемпион", "Champion", "冠军", "Campeón", "Champion", "بطل")
POOL_ROW(tour_supreme, "Верховный", "Supreme", "至尊", "Supremo", "Suprême", "الأعلى")
POOL_ROW(tour_superstar, "Суперзвезда", "Superstar", "超级巨星", "Superestrella", "Superstar",
         "نجم خارق")
POOL_ROW(tour_infinity, "Бесконечность", "Infinity", "无限", "Infinito", "Infini", "اللانهاية")
POOL_ROW(tour_beyond, "За гранью", "Beyond", "超越", "Más allá", "Au-delà", "ما وراء")
POOL_ROW(tour_transcendent, "Запредельный", "Transcendent", "超凡", "Trascendente", "Transcendant",
         "متسامٍ")
POOL_ROW(tour_zen_master, "Мастер дзен", "Zen Master", "禅师", "Maestro zen", "Maître zen",
         "معلم الزن")
POOL_ROW(tour_the_one, "Избранный", "The One", "天选之人", "El Elegido", "L'Élu", "المختار")
POOL_ROW(tour_the_ultimate, "Абсолют", "The Ultimate", "终极", "El Definitivo", "L'Ultime",
         "المطلق")
POOL_ROW(tour_moon, "Луна", "Moon", "月亮", "Luna", "Lune", "القمر")
POOL_ROW(tour_mars, "Марс", "Mars", "火星", "Marte", "Mars", "المريخ")
POOL_ROW(tour_venus, "Венера", "Venus", "金星", "Venus", "Vénus", "الزهرة")
POOL_ROW(tour_jupiter, "Юпитер", "Jupiter", "木星", "Júpiter", "Jupiter", "المشتري")
POOL_ROW(tour_saturn, "Сатурн", "Saturn", "土星", "Saturno", "Saturne", "زحل")
POOL_ROW(tour_neptune, "Нептун", "Neptune", "海王星", "Neptuno", "Neptune", "نبتون")
POOL_ROW(tour_comet, "Комета", "Comet", "彗星", "Cometa", "Comète", "مذنب")
POOL_ROW(tour_nebula, "Туманность", "Nebula", "星云", "Nebulosa", "Nébuleuse", "سديم")
POOL_ROW(tour_supernova, "Сверхновая", "Supernova", "超新星", "Supernova", "Supernova",
         "مستعر أعظم")
POOL_ROW(tour_galaxy, "Галактика", "Galaxy", "银河", "Galaxia", "Galaxie", "مجرة")

namespace {

// Russian puts the name in quotation marks and Chinese attaches its word for table directly, so
// the caption is a row and not a plain join.
constexpr Row TABLE_CAPTION = {"Стол «{}»", "{} table", "{}球桌",
                               "Mesa {}",   "Table {}", "طاولة {}"};
static_assert(sound(TABLE_CAPTION));
// Ids beyond every known table get a number, never a real table's name.
constexpr Row NUMBERED_TABLE = {"Стол {}", "Table {}", "{}号球桌",
                                "Mesa {}", "Table {}", "طاولة {}"};
static_assert(sound(NUMBERED_TABLE));

// Indexed by kind, in steps of five hall ids. kind_name uses the last row for any kind beyond the
// table, so a new row at the end changes that fallback.
constexpr std::array<Row, 7> KINDS = {{
    {"Блиц", "Blitz", "闪电", "Blitz", "Blitz", "خاطف"},
    {"От борта", "Rail only", "借库", "Solo banda", "Par la bande", "من الحافة"},
    {"Заказ шара", "Call every ball", "叫球", "Cada bola cantada", "Billes annoncées",
     "تحديد كل كرة"},
    {"Снайпер", "Sniper", "神枪手", "Francotirador", "Sniper", "القناص"},
    {"Вслепую", "Blindfold", "盲打", "A ciegas", "À l'aveugle", "بالعمياء"},
    {"Девятка", "Nine-ball", "九球", "Bola nueve", "Neuf billes", "كرة التسعة"},
    {"Детский", "Kids", "儿童", "Infantil", "Enfants", "للأطفال"},
}};
static_assert(sound(KINDS));

// From the lowest league to the highest. tour_legend, item_diamond, item_bronze and item_silver
// take rows by a fixed index, so reordering would rename them too.
constexpr std::array<Row, 7> LEAGUES = {{
    {"Бронза", "Bronze", "青铜", "Bronce", "Bronze", "برونزي"},
    {"Серебро", "Silver", "白银", "Plata", "Argent", "فضي"},
    {"Золото", "Gold", "黄金", "Oro", "Or", "ذهبي"},
    {"Платина", "Platinum", "铂金", "Platino", "Platine", "بلاتيني"},
    {"Алмаз", "Diamond", "钻石", "Diamante", "Diamant", "ماسي"},
    {"Мастер", "Master", "大师", "Maestro", "Maître", "أستاذ"},
    {"Легенда", "Legend", "传奇", "Leyenda", "Légende", "أسطورة"},
}};
static_assert(sound(LEAGUES));
// The open-ended form for the lowest league; FROM below is the one for the highest.
constexpr Row UP_TO = {"до {}", "up to {}", "至 {}", "hasta {}", "jusqu'à {}", "حتى {}"};
static_assert(sound(UP_TO));
constexpr Row FROM = {"от {}", "from {}", "{} 起", "desde {}", "dès {}", "من {}"};
static_assert(sound(FROM));

// A coin amount with digit groups of three split by U+202F.
std::string grouped(std::int64_t amount) {
    const std::string digits = int_text(amount);
    std::string out;
    // The sign is kept out of the count of digits, or -150 would be split after its minus.
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    out.append(digits, 0, sign);
    const std::size_t n = digits.size() - sign;
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes where the digits still to come are a multiple of three: 1234567 has 7,
        // so it goes before the second and the fifth and gives 1 234 567. The test i > 0 stops 123
        // from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out.append("\xE2\x80\xAF");
        out.push_back(digits[sign + i]);
    }
    return out;
}

std::string joined_dot(std::string_view a, std::string_view b) {
    std::string out;
    // The separator takes 4 bytes: two spaces and a middle dot of two bytes in UTF-8.
    out.reserve(a.size() + b.size() + 4);
    out.append(a).append(" · ").append(b);
    return out;
}

} // namespace

std::string table_head(std::uint64_t id) {
    // An id past the end takes the last name. hall_head screens out the large ids first, so this
    // matters to those who call table_head directly.
    const Text name = TOURS[id < TOURS.size() ? id : TOURS.size() - 1];
    std::string caption = fill(pick(TABLE_CAPTION), {name()});
    // Ids 20 to 29 are the nine-ball tables and say so after the name.
    if (id >= 20 && id <= 29) return joined_dot(caption, pick(rows::NINE));
    return caption;
}

// Splits the id range: 0 to 29 are tables with a name, 30 to 64 halls made of a kind and a fee, 65
// and 66 two special tables, and anything above gets a number.
std::string hall_head(std::uint8_t id) {
    if (id >= 30 && id <= 64) {
        // Seven kinds with five fees each fill the 35 ids. Id 37 is hall 7: 7 / 5 gives kind 1,
        // "Rail only", and 7 % 5 the third fee.
        const unsigned hall = id - 30u;
        return joined_dot(kind_name(static_cast<std::uint8_t>(hall / 5)),
                          grouped(pool_core::venue::FEES[hall % 5]));
    }
    if (id == 65) return std::string(pick(rows::ASPHALT));
    if (id == 66) return std::string(pick(rows::FOR_KIDS));
    if (id > 66) {
        // An id this build does not know shows as "Table 70", for instance.
        const std::string n = int_text(unsigned{id});
        return fill(pick(NUMBERED_TABLE), {n});
    }
    return table_head(id);
}

// Kinds past the end show the last name, "Kids" in English, instead of reading outside the table.
std::string_view kind_name(std::uint8_t kind) {
    return pick(KINDS[kind < KINDS.size() ? kind : KINDS.size() - 1]);
}

// Leagues past the end count as the highest one.
std::string_view league_name(std::size_t league) {
    return pick(LEAGUES[league < LEAGUES.size() ? league : LEAGUES.size() - 1]);
}

// The last step of the tournament ladder is the top league.
std::string_view tour_legend() {
    // The last index of LEAGUES; it is fixed, so a league added at the end would not be picked up
    // here.
    return pick(LEAGUES[6]);
}

// A threshold is the first rating of the next league, so each range ends one below it. With
// thresholds of 1000 and 1200, say, league 0 is "up to 999", league 1 "1000–1199" and league 2
// "from 1200".
std::string league_range(std::size_t league) {
    const auto& t = pool_core::league::THRESHOLDS;
    if (league == 0) {
        const std::string v = int_text(t[0] - 1);
        return fill(pick(UP_TO), {v});
    }
    // There is one league more than there are thresholds; the top one has no upper end. Larger
    // numbers get the same text.
    if (league >= t.size()) {
        const std::string v = int_text(t.back());
        return fill(pick(FROM), {v});
    }
    // The lower end is included and is the threshold that the league below stops short of.
    std::string out = int_text(t[league - 1]);
    out.append("–");
    append_int(out, t[league] - 1);
    return out;
}

// These are just the names of the achievements; ach_cond writes what each one asks for.
POOL_ROW(ach_first_win, "Первая победа", "First win", "首场胜利", "Primera victoria",
         "Première victoire", "الفوز الأول")
POOL_ROW(ach_warm_up, "Разминка", "Warm-up", "热身", "Calentamiento", "Échauffement", "الإحماء")
POOL_ROW(ach_solid, "Уверенный игрок", "Solid player", "稳健选手", "Jugador sólido",
         "Joueur solide", "لاعب واثق")
POOL_ROW(ach_hat_trick, "Тройная серия", "Hat trick", "三连胜", "Triplete", "Triplé",
         "ثلاثية متتالية")
POOL_ROW(ach_week, "Неделя подряд", "A week in a row", "连续一周", "Una semana seguida",
         "Une semaine d'affilée", "أسبوع متواصل")
POOL_ROW(ach_strong, "Сильный игрок", "Strong player", "强手", "Jugador fuerte", "Joueur fort",
         "لاعب قوي")
POOL_ROW(ach_dedicated, "Исполнительный", "Dedicated", "勤奋者", "Constante", "Assidu", "مثابر")
POOL_ROW(ach_regular, "Завсегдатай", "Regular", "常客", "Habitual", "Habitué", "زبون دائم")
POOL_ROW(ach_winner, "Победитель", "Winner", "赢家", "Ganador", "Vainqueur", "فائز")
POOL_ROW(ach_five, "Пятёрка подряд", "Five in a row", "五连胜", "Cinco seguidas", "Cinq d'affilée",
         "خمسة متتالية")
POOL_ROW(ach_expert, "Эксперт", "Expert", "专家", "Experto", "Expert", "خبير")
POOL_ROW(ach_legend, "Легенда стола", "Table legend", "球台传奇", "Leyenda de la mesa",
         "Légende du billard", "أسطورة الطاولة")

// Cues.
POOL_ROW(item_classic, "Классика", "Classic", "经典", "Clásico", "Classique", "كلاسيكي")
POOL_ROW(item_bat, "Бита", "Bat", "球棒", "Bate", "Batte", "مضرب")
POOL_ROW(item_thermo, "Градусник", "Thermometer", "温度计", "Termómetro", "Thermomètre",
         "ميزان حرارة")
POOL_ROW(item_icicle, "Сосулька", "Icicle", "冰柱", "Carámbano", "Glaçon", "جليد متدلٍّ")
POOL_ROW(item_wand, "Волшебная палочка", "Magic wand", "魔法棒", "Varita mágica",
         "Baguette magique", "عصا سحرية")
POOL_ROW(item_saber, "Световой меч", "Light saber", "光剑", "Sable de luz", "Sabre laser",
         "سيف ضوئي")
POOL_ROW(item_frost, "Ледяной кристалл", "Frost Crystal", "冰霜水晶", "Cristal de escarcha",
         "Cristal de givre", "بلورة الصقيع")
POOL_ROW(item_arcane, "Тайная магия", "Arcane", "奥秘", "Arcano", "Arcane", "السحر الغامض")
POOL_ROW(item_dragon, "Драконий огонь", "Dragon Fire", "龙焰", "Fuego de dragón", "Feu du dragon",
         "نار التنين")
POOL_ROW(item_storm, "Буря", "Storm", "风暴", "Tormenta", "Tempête", "العاصفة")
POOL_ROW(item_cosmos, "Космос", "Cosmos", "宇宙", "Cosmos", "Cosmos", "الكون")
// The cue and the league share one name.
std::string_view item_diamond() {
    // The fifth league. The index has to move if a league is put in before it.
    return pick(LEAGUES[4]);
}
POOL_ROW(item_serpent, "Змей", "Serpent", "巨蛇", "Serpiente", "Serpent", "الأفعى")
POOL_ROW(item_sword, "Меч", "Sword", "剑", "Espada", "Épée", "السيف")
POOL_ROW(item_vine, "Лоза", "Vine", "藤蔓", "Enredadera", "Liane", "الكرمة")
POOL_ROW(item_cyber, "Кибер-череп", "Cyber Skull", "赛博骷髅", "Cibercalavera", "Crâne cyber",
         "الجمجمة السيبرانية")
std::string_view item_six_seven() {
    // The same in each language, so there is no row to pick from.
    return "Six Seven";
}

// Cloths.
POOL_ROW(item_green, "Зелёное", "Green", "绿色", "Verde", "Vert", "أخضر")
POOL_ROW(item_blue, "Синее", "Blue", "蓝色", "Azul", "Bleu", "أزرق")
POOL_ROW(item_burgundy, "Бордовое", "Burgundy", "酒红色", "Burdeos", "Bordeaux", "عنابي")
POOL_ROW(item_grey, "Серое", "Grey", "灰色", "Gris", "Gris", "رمادي")
POOL_ROW(item_purple, "Фиолетовое", "Purple", "紫色", "Morado", "Violet", "بنفسجي")
POOL_ROW(item_black, "Чёрное", "Black", "黑色", "Negro", "Noir", "أسود")

// Ball sets.
POOL_ROW(item_neon, "Неон", "Neon", "霓虹", "Neón", "Néon", "نيون")
POOL_ROW(item_pastel, "Пастель", "Pastel", "粉彩", "Pastel", "Pastel", "باستيل")
POOL_ROW(item_marble, "Мрамор", "Marble", "大理石", "Mármol", "Marbre", "رخام")
POOL_ROW(item_gold, "Золото", "Gold", "金色", "Oro", "Or", "ذهبي")

// Trails, pot effects and frames.
POOL_ROW(item_none, "Нет", "None", "无", "Ninguno", "Aucun", "بدون")
POOL_ROW(item_sparks, "Искры", "Sparks", "火花", "Chispas", "Étincelles", "شرارات")
POOL_ROW(item_smoke, "Дым", "Smoke", "烟雾", "Humo", "Fumée", "دخان")
POOL_ROW(item_rainbow, "Радуга", "Rainbow", "彩虹", "Arcoíris", "Arc-en-ciel", "قوس قزح")
POOL_ROW(item_flame, "Пламя", "Flame", "火焰", "Llama", "Flamme", "لهب")
std::string_view item_aura() {
    // Not translated either.
    return "Aura";
}
// The pot effects follow the trails here without a break; both kinds may share item_none.
POOL_ROW(item_flash, "Вспышка", "Flash", "闪光", "Destello", "Flash", "وميض")
POOL_ROW(item_confetti, "Конфетти", "Confetti", "五彩纸屑", "Confeti", "Confettis", "قصاصات ملونة")
POOL_ROW(item_fireworks, "Фейерверк", "Fireworks", "烟花", "Fuegos artificiales", "Feu d'artifice",
         "ألعاب نارية")
POOL_ROW(item_lightning, "Молния", "Lightning", "闪电", "Rayo", "Foudre", "برق")
std::string_view item_67() {
    // Written in digits in all languages, unlike the item named "Six Seven".
    return "67";
}
// The cues and the leagues share these names.
std::string_view item_bronze() {
    // The lowest league's row, so the item changes with it.
    return pick(LEAGUES[0]);
}
std::string_view item_silver() {
    // item_gold is not borrowed in this way: its Chinese word differs from that of the league.
    return pick(LEAGUES[1]);
}
POOL_ROW(item_crown, "Корона", "Crown", "王冠", "Corona", "Couronne", "تاج")
POOL_ROW(item_fire, "Огонь", "Fire", "烈火", "Fuego", "Feu", "نار")
POOL_ROW(item_wings, "Крылья", "Wings", "翅膀", "Alas", "Ailes", "أجنحة")
POOL_ROW(item_horns, "Рога", "Horns", "犄角", "Cuernos", "Cornes", "قرون")
POOL_ROW(item_stars, "Звёзды", "Stars", "星星", "Estrellas", "Étoiles", "نجوم")
POOL_ROW(item_gold_wings, "Золотые крылья", "Golden Wings", "金色翅膀", "Alas doradas",
         "Ailes dorées", "أجنحة ذهبية")

// ---- The catalogue of fixed texts ----

POOL_ROW(again, "Ещё партия", "Play again", "再来一局", "Otra partida", "Rejouer", "مباراة أخرى")
std::string_view asphalt_play() {
    // Takes the common "play" row, so this button follows any change to that text.
    return pick(rows::PLAY);
}
// The texts from here on are returned as they stand. One with a hole, such as t_friend_offline, is
// a pattern that the caller passes through fill().
POOL_ROW(back_online, "Соперник вернулся", "Opponent is back", "对手已回来", "El rival ha vuelto",
         "L'adversaire est de retour", "عاد الخصم")
POOL_ROW(bracket_btn, "Сетка", "Bracket", "对阵图", "Cuadro", "Tableau", "الجدول")
POOL_ROW(chalk_dream1, "Я стану крутым бильярдистом!", "I'll be a pool legend!",
         "我要成为台球高手！", "¡Seré un crack del billar!", "Je serai un grand du billard !",
         "سأصبح لاعب بلياردو عظيمًا!")
POOL_ROW(chalk_dream2, "Мечтай. Бей. Забивай.", "Dream. Aim. Pot.", "做梦，瞄准，进球。",
         "Sueña. Apunta. Embolsa.", "Rêve. Vise. Empoche.", "احلم. صوّب. سجّل.")
POOL_ROW(chalk_dream3, "Каждый шар — шаг к мечте", "Every ball is a step to the dream",
         "每个进球都离梦想更近", "Cada bola, un paso al sueño", "Chaque bille, un pas vers le rêve",
         "كل كرة خطوة نحو الحلم")
POOL_ROW(chalk_dream4, "Завтра — чемпион!", "Champion tomorrow!", "明天就是冠军！",
         "¡Mañana, campeón!", "Champion demain !", "بطل الغد!")
POOL_ROW(friend_added_short, "Друг добавлен", "Friend added", "已添加好友", "Amigo añadido",
         "Ami ajouté", "تمت إضافة الصديق")
POOL_ROW(friend_ask_declined, "Заявка отклонена", "Request declined", "请求已被拒绝",
         "Solicitud rechazada", "Demande refusée", "رُفض الطلب")
POOL_ROW(friend_self, "Это ваш собственный ID", "That's your own ID", "这是你自己的 ID",
         "Ese es tu propio ID", "C'est votre propre ID", "هذا معرّفك أنت")
POOL_ROW(friendly_note, "Дружеская партия: ставка стола действует, рейтинг не меняется.",
         "Friends match: the table stake applies, your rating doesn't change.",
         "好友对局：照常按球桌下注，积分不变。",
         "Partida entre amigos: se aplica la apuesta de la mesa y tu ranking no cambia.",
         "Match entre amis : la mise de la table s'applique, votre cote ne change pas.",
         "مباراة أصدقاء: يُطبّق رهان الطاولة، ولا يتغير تصنيفك.")
POOL_ROW(friends_closed_hint, "Заявки в друзья отключены в настройках",
         "Friend requests are off in Settings", "好友请求已在设置中关闭",
         "Las solicitudes de amistad están desactivadas en Ajustes",
         "Les demandes d'ami sont désactivées dans les Réglages",
         "طلبات الصداقة معطّلة في الإعدادات")
POOL_ROW(friends_empty,
         "Друзей пока нет. Найдите игрока по ID на вкладке «Добавить» или нажмите + на фото "
         "соперника.",
         "No friends yet. Find a player by ID on the Add tab or tap + on a rival's photo.",
         "还没有好友。在“添加”页按 ID 查找玩家，或点按对手照片上的 +。",
         "Aún no tienes amigos. Busca a un jugador por su ID en la pestaña Añadir o toca + en la "
         "foto de un rival.",
         "Pas encore d'amis. Trouvez un joueur par son ID dans l'onglet Ajouter ou touchez + sur "
         "la photo d'un adversaire.",
         "لا أصدقاء بعد. ابحث عن لاعب بمعرّفه في تبويب «إضافة» أو انقر + على صورة منافس.")
POOL_ROW(friends_no_asks, "Новых заявок нет", "No new requests", "没有新的请求",
         "No hay solicitudes nuevas", "Aucune nouvelle demande", "لا طلبات جديدة")
POOL_ROW(friends_none_online, "Сейчас никого из друзей нет в сети", "No friends online right now",
         "目前没有好友在线", "Ahora no hay amigos en línea", "Aucun ami en ligne pour le moment",
         "لا أصدقاء متصلون الآن")
POOL_ROW(gone_win, "Соперник не вернулся — победа ваша",
         "Opponent didn't return — the win is yours", "对手没有回来，你获胜了",
         "El rival no volvió: la victoria es tuya",
         "L'adversaire n'est pas revenu — la victoire est à vous", "لم يعد الخصم — الفوز لك")
POOL_ROW(leave_loss, "Это засчитается как поражение", "It counts as a loss", "这将计为失败",
         "Contará como derrota", "Cela compte comme une défaite", "ستُحتسب خسارة")
POOL_ROW(party_leave_note, "Партия не попадёт в историю", "The game won't be counted",
         "本局不计入历史", "La partida no contará", "La partie ne sera pas comptée",
         "لن تُحتسب المباراة")
POOL_ROW(party_taken, "Это имя уже занято", "That name is already taken", "这个名字已被使用",
         "Ese nombre ya está en uso", "Ce nom est déjà pris", "هذا الاسم مستخدم بالفعل")
POOL_ROW(photo_removed, "Фото удалено", "Photo removed", "照片已删除", "Foto eliminada",
         "Photo supprimée", "حُذفت الصورة")
POOL_ROW(photo_saved, "Фото сохранено", "Photo saved", "照片已保存", "Foto guardada",
         "Photo enregistrée", "حُفظت الصورة")
POOL_ROW(rematch_declined, "Соперник отказался", "Your rival declined", "对手拒绝了",
         "Tu rival no aceptó", "Votre adversaire a refusé", "رفض منافسك")
POOL_ROW(run_back, "Взнос возвращён", "Fee refunded", "参赛费已退还", "Entrada devuelta",
         "Mise remboursée", "أعيدت الرسوم")
POOL_ROW(run_back_sub, "Финал проигран: взнос вернулся", "Final lost: the fee is back",
         "决赛失利：参赛费已退还", "Final perdida: recuperas la entrada",
         "Finale perdue : la mise vous est rendue", "خسرت النهائي: استعدت الرسوم")
POOL_ROW(run_burnt, "Взнос сгорел", "Fee lost", "参赛费作废", "Entrada perdida", "Mise perdue",
         "ضاعت الرسوم")
POOL_ROW(run_burnt_sub, "Турнир проигран до финала", "The tournament was lost before the final",
         "未能进入决赛", "Perdiste el torneo antes de la final", "Tournoi perdu avant la finale",
         "خسرت البطولة قبل النهائي")
POOL_ROW(run_cup, "Кубок!", "Cup won!", "夺得奖杯！", "¡Copa!", "La coupe !", "الكأس!")
POOL_ROW(run_cup_sub, "Все три боя выиграны", "All three bouts won", "三场全胜",
         "Ganaste los tres combates", "Les trois combats sont gagnés", "فزت في المواجهات الثلاث")
POOL_ROW(run_finish_first, "Сначала закончите начатый турнир",
         "Finish the tournament you started first", "请先完成已开始的锦标赛",
         "Termina antes el torneo que empezaste", "Terminez d'abord le tournoi commencé",
         "أكمل البطولة التي بدأتها أولا")
POOL_ROW(run_new, "Новый турнир", "New tournament", "新锦标赛", "Nuevo torneo", "Nouveau tournoi",
         "بطولة جديدة")
POOL_ROW(run_next, "Дальше", "Next bout", "继续", "Siguiente", "Suivant", "التالي")
POOL_ROW(saved, "Профиль сохранён", "Profile saved", "资料已保存", "Perfil guardado",
         "Profil enregistré", "حُفظ الملف الشخصي")
POOL_ROW(stats_off, "Статистика выключена", "Statistics turned off", "统计已关闭",
         "Estadísticas desactivadas", "Statistiques désactivées", "أُوقفت الإحصاءات")
POOL_ROW(t_friend_offline, "{} не в сети", "{} is offline", "{} 不在线", "{} no está en línea",
         "{} est hors ligne", "{} غير متصل")
POOL_ROW(timeout_mine, "Время вышло — фол", "Time's up — foul", "时间到，犯规",
         "Se acabó el tiempo: falta", "Temps écoulé — faute", "انتهى الوقت — خطأ")
POOL_ROW(timeout_theirs, "У соперника вышло время — фол", "Opponent ran out of time — foul",
         "对手超时，犯规", "Al rival se le acabó el tiempo: falta",
         "L'adversaire a dépassé le temps — faute", "نفد وقت الخصم — خطأ")
POOL_ROW(unrated_note,
         "Эта партия не изменит рейтинг: за последние 7 дней вы уже играли с этим соперником на "
         "рейтинг. Монеты засчитываются.",
         "This match won't change your rating: you played a rated match vs this opponent within 7 "
         "days. Coins still count.",
         "本局不影响积分：7 天内你已与该对手进行过积分对局。金币照常结算。",
         "Esta partida no cambiará tu ranking: ya jugaste una partida puntuable contra este rival "
         "en los últimos 7 días. Las monedas sí cuentan.",
         "Ce match ne changera pas votre cote : vous avez déjà joué un match classé contre cet "
         "adversaire ces 7 derniers jours. Les pièces comptent toujours.",
         "لن تغيّر هذه المباراة تصنيفك: لعبت مباراة مصنّفة ضد هذا الخصم خلال آخر 7 أيام. العملات "
         "تُحتسب كالمعتاد.")

#undef POOL_ROW

} // namespace pool_client::text
