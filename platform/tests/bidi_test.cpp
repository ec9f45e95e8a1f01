#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/src/bidi.h"
#include "platform/src/utf8.h"

using pool_platform::bidi::Base;
namespace bidi = pool_platform::bidi;

namespace {

struct Case {
    std::u32string text;
    Base base;
    int par_level;
    std::vector<int> levels; // -1 where the character is removed (x)
    std::vector<std::uint32_t> order;
};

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
    static const std::vector<Case> all = read_cases("/usr/share/unicode/BidiCharacterTest.txt");
    return all;
}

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
        bool ok = r.paragraph_level == c.par_level && r.levels.size() == c.text.size();
        for (std::size_t i = 0; ok && i < c.text.size(); ++i) {
            if (c.levels[i] >= 0 && r.levels[i] != c.levels[i]) ok = false;
        }
        std::vector<std::uint32_t> order;
        for (std::uint32_t i : r.order) {
            if (c.levels[i] >= 0) order.push_back(i);
        }
        ok = ok && order == c.order;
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
