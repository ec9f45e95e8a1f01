/*
 * Turns text from logical order, as typed, into the order in which it is drawn from left to right,
 * using FriBidi. display() first joins Arabic letters over the whole text, then splits it at
 * paragraph separators and has resolve() compute levels and order for each piece. It finally drops
 * direction controls and mirrors brackets in right-to-left runs. If FriBidi fails, the affected
 * step falls back to its input unchanged.
 */
#include "platform/src/bidi.h"

#include <algorithm>
#include <numeric>

#include <fribidi.h>

#include "platform/src/utf8.h"

namespace pool_platform::bidi {

namespace {

FriBidiParType par_type(Base base) {
    switch (base) {
    case Base::Ltr: return FRIBIDI_PAR_LTR;
    case Base::Rtl: return FRIBIDI_PAR_RTL;
    case Base::Auto: break;
    }
    return FRIBIDI_PAR_ON;
}

std::vector<FriBidiChar> chars_of(std::u32string_view s) {
    return std::vector<FriBidiChar>(s.begin(), s.end());
}

bool is_harakah(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) ||
           (c >= 0x06E7 && c <= 0x06E8) || (c >= 0x06EA && c <= 0x06ED);
}

bool is_paragraph_separator(char32_t c) {
    return c == 0x0A || c == 0x0D || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

// Covers only these pairs; other characters come out as they are. FriBidi is asked for Arabic
// shaping alone, so it does no mirroring itself.
char32_t mirror(char32_t c) {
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

} // namespace

bool is_direction_control(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Each order entry gives the logical index of the character drawn at that position, while levels
// stay indexed logically. Order starts as the identity, so a failed call leaves text in logical
// order with empty levels.
Resolved resolve(std::u32string_view paragraph, Base base) {
    Resolved r;
    const auto n = static_cast<FriBidiStrIndex>(paragraph.size());
    r.order.resize(paragraph.size());
    std::iota(r.order.begin(), r.order.end(), 0u);
    if (n == 0) {
        r.paragraph_level = base == Base::Rtl ? 1 : 0;
        return r;
    }
    const auto str = chars_of(paragraph);
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> levels(paragraph.size());
    std::vector<FriBidiStrIndex> map(paragraph.size());
    // FriBidi permutes the values already in this map, so it must begin as 0, 1, 2 and so on.
    std::iota(map.begin(), map.end(), 0);
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType dir = par_type(base);
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir,
                                             levels.data())) {
        return r; // allocation failure: leave the text as it is
    }
    // The whole paragraph is one line; no NSM reordering (not part of UAX #9).
    if (!fribidi_reorder_line(0, types.data(), n, 0, dir, levels.data(), nullptr, map.data())) {
        return r;
    }
    r.paragraph_level = FRIBIDI_DIR_TO_LEVEL(dir);
    r.levels.assign(levels.begin(), levels.end());
    for (std::size_t i = 0; i < map.size(); ++i) r.order[i] = static_cast<std::uint32_t>(map[i]);
    return r;
}

// The result stays in logical order but can be shorter than the input, so indexes into one do not
// fit the other.
std::u32string shape_arabic(std::u32string_view text) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    if (n == 0) return {};
    auto str = chars_of(text);
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> props(text.size());
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir,
                                             levels.data())) {
        return std::u32string(text);
    }
    // Joining types come from the original letters and must be read before fribidi_shape
    // overwrites them with presentation forms.
    fribidi_get_joining_types(str.data(), n, props.data());
    fribidi_join_arabic(types.data(), n, levels.data(), props.data());
    fribidi_shape(FRIBIDI_FLAGS_ARABIC, levels.data(), n, props.data(), str.data());
    std::u32string out;
    out.reserve(text.size());
    // Lam and alef, U+0644 U+0627, become one ligature plus a U+FEFF filler, which is dropped; a
    // U+FEFF already in the input is kept.
    for (std::size_t i = 0; i < str.size(); ++i) {
        const char32_t c = str[i];
        // A ligature leaves a filler where its second letter was.
        if (c == 0xFEFF && text[i] != 0xFEFF) continue;
        if (is_harakah(c)) continue;
        out.push_back(c);
    }
    return out;
}

std::u32string display(std::u32string_view logical, Base base) {
    // Shaping comes before reordering because a letter's form depends on its logical neighbours.
    const std::u32string shaped = shape_arabic(logical);
    std::u32string out;
    out.reserve(shaped.size());
    std::size_t start = 0;
    while (start < shaped.size()) {
        std::size_t end = start;
        while (end < shaped.size() && !is_paragraph_separator(shaped[end])) ++end;
        const std::u32string_view par(shaped.data() + start, end - start);
        const Resolved r = resolve(par, base);
        for (std::uint32_t i : r.order) {
            const char32_t c = par[i];
            // Controls are removed only now, since resolve() needs them to work out the levels.
            if (is_direction_control(c)) continue;
            // Odd levels run right to left. A bracketed Hebrew letter is drawn in the order 2, 1,
            // 0, and swapping the brackets keeps them facing the letter.
            const bool odd = !r.levels.empty() && (r.levels[i] & 1) != 0;
            out.push_back(odd ? mirror(c) : c);
        }
        // The separator stays at the end of its line; CR LF counts as one.
        if (end < shaped.size()) {
            out.push_back(shaped[end]);
            if (shaped[end] == 0x0D && end + 1 < shaped.size() && shaped[end + 1] == 0x0A) {
                out.push_back(shaped[++end]);
            }
            ++end;
        }
        // The separator has been passed, so even an empty line moves the loop forward.
        start = end;
    }
    return out;
}

std::string display(std::string_view logical_utf8, Base base) {
    return utf8::encode(display(utf8::decode(logical_utf8), base));
}

} // namespace pool_platform::bidi
