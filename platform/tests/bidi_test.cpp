/*
 * Checks the bidi code against three references: Unicode's BidiCharacterTest.txt, rows written by
 * hand, and FriBidi called directly. The data file is parsed once into a shared list of cases; one
 * test compares levels and order from resolve() with it, another the final text from display().
 * The wrapping test resolves stretches of a paragraph as lines of their own and compares them with
 * what FriBidi gives for the same stretch after seeing the whole paragraph.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/src/bidi.h"
#include "platform/src/utf8.h"

#include <fribidi.h>

using pool_platform::bidi::Base;
namespace bidi = pool_platform::bidi;

namespace {

// One data line. levels runs parallel to text, and order lists indices into text from left to
// right on screen, without the removed characters.
struct Case {
    std::u32string text;
    Base base;
    int par_level;
    std::vector<int> levels; // -1 where the character is removed (x)
    std::vector<std::uint32_t> order;
};

// Splits each line at semicolons into hex code points, requested direction, paragraph level,
// levels and visual order. A file that can't be opened gives an empty list, which the size
// assertion in the first test reports.
std::vector<Case> read_cases(const char* path) {
    std::vector<Case> cases;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ';')) fields.push_back(field);
        // getline yields no field after a closing semicolon, so a line whose order is empty splits
        // into four fields and is passed over like a malformed one.
        if (fields.size() < 5) continue;
        Case c;
        std::stringstream cps(fields[0]);
        std::string hex;
        while (cps >> hex) c.text.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        const int dir = std::stoi(fields[1]);
        c.base = dir == 0 ? Base::Ltr : dir == 1 ? Base::Rtl : Base::Auto;
        c.par_level = std::stoi(fields[2]);
        std::stringstream lv(fields[3]);
        std::string l;
        while (lv >> l) c.levels.push_back(l == "x" ? -1 : std::stoi(l));
        std::stringstream ord(fields[4]);
        std::uint32_t o;
        while (ord >> o) c.order.push_back(o);
        cases.push_back(std::move(c));
    }
    return cases;
}

const std::vector<Case>& cases() {
    // Parsed on the first call and kept, since both data-driven tests walk the whole list.
    static const std::vector<Case> all = read_cases("/usr/share/unicode/BidiCharacterTest.txt");
    return all;
}

// A hand-written table of the pairs the expected texts need; a character outside it comes back
// unchanged.
char32_t mirrored(char32_t c) {
    switch (c) {
    case U'(': return U')';
    case U')': return U'(';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    case U'<': return U'>';
    case U'>': return U'<';
    case U'\u00AB': return U'\u00BB';
    case U'\u00BB': return U'\u00AB';
    default: return c;
    }
}

// Characters that display() changes beyond reordering: Arabic letters and
// marks are shaped or dropped, other boundary-neutral characters stay in the
// text although the test file's order leaves them out.
bool display_covers(const Case& c) {
    for (std::size_t i = 0; i < c.text.size(); ++i) {
        const char32_t ch = c.text[i];
        if (ch >= 0x0600 && ch <= 0x08FF) return false;
        if (ch >= 0xFB50 && ch <= 0xFEFF) return false;
        // A removed character is acceptable only when it is a direction control, which display()
        // drops and the expected text skips as well.
        if (c.levels[i] < 0 && !bidi::is_direction_control(ch)) return false;
    }
    return true;
}

std::string hex(const std::u32string& s) {
    std::ostringstream o;
    for (char32_t c : s) o << std::hex << static_cast<std::uint32_t>(c) << ' ';
    return o.str();
}

} // namespace

TEST(Bidi, ResolvedLevelsAndOrderMatchUnicodeTestData) {
    ASSERT_GT(cases().size(), 90000u) << "unicode-data's BidiCharacterTest.txt is missing";
    int failures = 0;
    for (const Case& c : cases()) {
        const bidi::Resolved r = bidi::resolve(c.text, c.base);
        // The sizes are compared first: when they differ, ok is false and the loop below never
        // indexes r.levels.
        bool ok = r.paragraph_level == c.par_level && r.levels.size() == c.text.size();
        for (std::size_t i = 0; ok && i < c.text.size(); ++i) {
            if (c.levels[i] >= 0 && r.levels[i] != c.levels[i]) ok = false;
        }
        std::vector<std::uint32_t> order;
        for (std::uint32_t i : r.order) {
            // The file's order leaves removed characters out, so they are filtered from r.order
            // before the two are compared.
            if (c.levels[i] >= 0) order.push_back(i);
        }
        ok = ok && order == c.order;
        // failures counts every mismatch, but just the first five are printed, so a broad
        // regression doesn't flood the output.
        if (!ok && ++failures <= 5) ADD_FAILURE() << "line with code points " << hex(c.text);
    }
    EXPECT_EQ(failures, 0);
}

TEST(Bidi, DisplayOrderMatchesUnicodeTestDataWhereNoShapingApplies) {
    int checked = 0, failures = 0;
    for (const Case& c : cases()) {
        if (!display_covers(c)) continue;
        std::u32string want;
        for (std::uint32_t i : c.order) {
            const char32_t ch = c.text[i];
            if (bidi::is_direction_control(ch)) continue;
            // An odd level means right-to-left, where a bracket is shown as its partner: ( at
            // level 1 becomes ).
            want.push_back((c.levels[i] & 1) ? mirrored(ch) : ch);
        }
        ++checked;
        if (bidi::display(c.text, c.base) != want && ++failures <= 5) {
            ADD_FAILURE() << "line with code points " << hex(c.text);
        }
    }
    EXPECT_GT(checked, 30000);
    EXPECT_EQ(failures, 0);
}

TEST(Bidi, ArabicIsShapedIntoPresentationForms) {
    struct Row {
        const char* name;
        std::u32string in;
        std::u32string out; // logical order, before reordering
    };
    const Row rows[] = {
        // beh alone, then beh-beh-beh: initial, medial, final
        {"isolated", U"\u0628", U"\uFE8F"},
        {"joined", U"\u0628\u0628\u0628", U"\uFE91\uFE92\uFE90"},
        // lam + alef becomes one ligature; with a joining letter before it,
        // the final form
        {"lam-alef", U"\u0644\u0627", U"\uFEFB"},
        {"lam-alef final", U"\u0628\u0644\u0627", U"\uFE91\uFEFC"},
        {"lam-alef with hamza below", U"\u0644\u0625", U"\uFEF9"},
        // harakat are dropped and do not break joining
        {"harakat", U"\u0628\u064E\u0628", U"\uFE91\uFE90"},
        {"latin untouched", U"abc (1)", U"abc (1)"},
        {"empty", U"", U""},
    };
    for (const Row& r : rows) EXPECT_EQ(bidi::shape_arabic(r.in), r.out) << r.name;
}

TEST(Bidi, DisplayReordersMirrorsAndDropsControls) {
    struct Row {
        const char* name;
        std::string in;
        Base base;
        std::string out;
    };
    // In the row with mirrored brackets the four characters are alef ( bet ), all at level 1.
    // Reversing gives ) bet ( alef, and mirroring turns that into ( bet ) alef. Digits sit at
    // level 2, so 123 is reversed twice and reads forwards.
    const Row rows[] = {
        {"plain latin", "Hello, world", Base::Auto, "Hello, world"},
        {"isolates dropped in ltr", "a\u2068bc\u2069d", Base::Auto, "abcd"},
        // forced right-to-left: the latin run keeps its inner order
        {"isolates in rtl", "\u2068ab\u2069", Base::Rtl, "ab"},
        {"latin word first stays ltr", "Hi \u05D0\u05D1", Base::Auto, "Hi \u05D1\u05D0"},
        {"hebrew first becomes rtl", "\u05D0\u05D1 Hi", Base::Auto, "Hi \u05D1\u05D0"},
        // brackets and guillemets swap inside reversed runs; other quotes do not
        {"brackets mirrored", "\u05D0(\u05D1)", Base::Auto, "(\u05D1)\u05D0"},
        {"guillemets mirrored", "\u05D0\u00AB\u05D1\u00BB", Base::Auto, "\u00AB\u05D1\u00BB\u05D0"},
        {"quotes kept", "\u05D0\u201C\u05D1\u201D", Base::Auto, "\u201D\u05D1\u201C\u05D0"},
        {"digits in rtl keep order", "\u05D0 123", Base::Auto, "123 \u05D0"},
        // every paragraph takes its own direction; separators stay at line ends
        {"paragraphs", "\u05D0\u05D1\nab", Base::Auto, "\u05D1\u05D0\nab"},
        {"crlf", "\u05D0\u05D1\r\n\u05D2\u05D3", Base::Auto, "\u05D1\u05D0\r\n\u05D3\u05D2"},
        {"arabic word shaped and reversed", "\u0628\u0628 ok", Base::Rtl, "ok \uFE90\uFE91"},
    };
    for (const Row& r : rows) EXPECT_EQ(bidi::display(r.in, r.base), r.out) << r.name;
}

namespace {

// The display of one line of a paragraph as UAX #9 orders it: levels resolved
// over the whole paragraph (bracket pairs included), the line then reordered.
std::u32string line_of_paragraph(const std::u32string& par, std::size_t begin, std::size_t end) {
    const auto n = static_cast<FriBidiStrIndex>(par.size());
    std::vector<FriBidiCharType> types(par.size());
    std::vector<FriBidiBracketType> brackets(par.size());
    std::vector<FriBidiLevel> levels(par.size());
    std::vector<FriBidiStrIndex> map(par.size());
    // The map has to start as the identity: fribidi_reorder_line permutes its entries, so
    // afterwards map[i] is the logical index shown at position i.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
    const std::vector<FriBidiChar> str(par.begin(), par.end());
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_RTL;
    EXPECT_TRUE(
        fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()));
    // Reordering also resets the levels of blanks at the line's end to the paragraph's, in place,
    // so levels is read for mirroring only after this call.
    EXPECT_TRUE(fribidi_reorder_line(0, types.data(), static_cast<FriBidiStrIndex>(end - begin),
                                     static_cast<FriBidiStrIndex>(begin), dir, levels.data(),
                                     nullptr, map.data()));
    std::u32string out;
    for (std::size_t i = begin; i < end; ++i) {
        const auto at = static_cast<std::size_t>(map[i]);
        if (bidi::is_direction_control(par[at])) continue;
        out.push_back((levels[at] & 1) ? mirrored(par[at]) : par[at]);
    }
    return out;
}

} // namespace

// The consent banner of the Arabic interface: its bracketed "(Google LLC، ...)"
// shows as UAX #9 orders it, on one line and wherever the banner wraps.
TEST(Bidi, WrappedLinesKeepTheParagraphsBracketOrder) {
    const std::u32string par = pool_platform::utf8::decode(
        "\u0639\u0628\u0631 \u2068Google Analytics\u2069 (\u2068Google LLC\u2069\u060C "
        "\u0627\u0644\u0648\u0644\u0627\u064A\u0627\u062A "
        "\u0627\u0644\u0645\u062A\u062D\u062F\u0629) "
        "\u064A\u0628\u064A\u0651\u0646 \u0644\u0646\u0627 (x) \u0623\u064A\u0646");
    // Holds the possible line boundaries: the start, each space and the paragraph's end. Ten
    // spaces make twelve entries and 66 pairs, hence the bound of 50 below.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < par.size(); ++i)
        if (par[i] == U' ') ends.push_back(i);
    ends.push_back(par.size());
    int checked = 0;
    for (std::size_t a = 0; a < ends.size(); ++a) {
        for (std::size_t b = a + 1; b < ends.size(); ++b) {
            // A line starting after a break skips the space itself: the first space is at index 3,
            // so the line from there begins at 4. The space at the far end is left out too, as
            // ends[b] is exclusive.
            const std::size_t begin = a == 0 ? 0 : ends[a] + 1;
            const std::u32string line = par.substr(begin, ends[b] - begin);
            // Display without shaping: the letters keep their classes either way.
            const bidi::Resolved r = bidi::resolve(line, Base::Rtl);
            std::u32string shown;
            for (const std::uint32_t i : r.order) {
                if (bidi::is_direction_control(line[i])) continue;
                shown.push_back((r.levels[i] & 1) ? mirrored(line[i]) : line[i]);
            }
            // shown comes from the line alone, the expectation from levels resolved over the whole
            // paragraph, so a bracket parted from its partner by a wrap still has to match.
            EXPECT_EQ(hex(shown), hex(line_of_paragraph(par, begin, ends[b]))) << hex(line);
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    // The whole line: the pair opens towards "Google LLC" and closes after the country.
    const std::string whole = bidi::display("\u0639\u0628\u0631 (\u2068Google LLC\u2069\u060C "
                                            "\u0627\u0644\u0645\u062A\u062D\u062F\u0629)",
                                            Base::Rtl);
    const std::size_t open = whole.find("Google LLC)");
    ASSERT_NE(open, std::string::npos);
    // Right to left, the closing bracket ends up leftmost and is drawn as (, while the opening one
    // stands right of Google LLC and is drawn as ).
    EXPECT_EQ(whole.front(), '(');
}
