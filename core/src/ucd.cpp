/*
 * Classifies and case-maps single characters, and checks and trims UTF-8 text. The alphanumeric
 * test and the non-ASCII case mappings use binary search, so the included tables must stay sorted.
 * Validation and trimming share one sequence reader, which reports malformed bytes as length 0.
 */
#include "core/src/ucd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace pool_core::ucd {

namespace {

// Both ends are inclusive; ranges must be in ascending order and must not overlap.
struct CodeRange {
    char32_t lo;
    char32_t hi;
};

// Up to three output characters; unused places hold 0 and are skipped.
struct CaseMap {
    char32_t from;
    char32_t to[3];
};

#include "core/src/ucd_data.inc"

} // namespace

bool is_white_space(char32_t c) {
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

bool is_alphanumeric(char32_t c) {
    // Finds the first range starting after c, so only the range before it can contain c. Landing
    // on the first range means c lies below the whole table.
    const auto it = std::upper_bound(std::begin(ALNUM), std::end(ALNUM), c,
                                     [](char32_t v, const CodeRange& r) { return v < r.lo; });
    return it != std::begin(ALNUM) && c <= std::prev(it)->hi;
}

namespace {

template <std::size_t N>
void append_mapped(std::u32string& out, const CaseMap (&table)[N], char32_t c) {
    const auto it = std::lower_bound(std::begin(table), std::end(table), c,
                                     [](const CaseMap& m, char32_t v) { return m.from < v; });
    // A character without an entry maps to itself.
    if (it == std::end(table) || it->from != c) {
        out.push_back(c);
        return;
    }
    for (char32_t to : it->to)
        if (to != 0) out.push_back(to);
}

} // namespace

void append_lower(std::u32string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
        return;
    }
    append_mapped(out, LOWER, c);
}

void append_upper(std::u32string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(c >= U'a' && c <= U'z' ? c - 32 : c);
        return;
    }
    append_mapped(out, UPPER, c);
}

namespace {

// The length of the well-formed sequence at text[i] and its value; length 0 when
// the bytes there are not one (RFC 3629 ranges).
std::size_t scalar_at(std::string_view text, std::size_t i, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0Fu;
        // Second bytes below A0 would be overlong here; after ED, those above 9F would encode
        // surrogates.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07u;
        // Below 90 is overlong; after F4, above 8F would pass U+10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The lead byte and its followers must all fit: E2 82 at the end of the text has 2 bytes left
    // and needs 3.
    if (text.size() - i <= need) return 0;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
        // E2 82 AC builds 2, then 0x82, then 0x20AC. After a failure c may hold a partial value,
        // so callers test the length first.
        c = (c << 6) | (b & 0x3Fu);
    }
    return need + 1;
}

} // namespace

bool valid(std::string_view text) {
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = scalar_at(text, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    char32_t c = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = scalar_at(text, begin, c);
        if (n == 0 || !is_white_space(c)) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last sequence (at most four bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u)
            --start;
        // The sequence must end exactly at end. For a space followed by a stray 80 byte, the
        // reader returns 1 instead of 2, and trimming stops there.
        if (scalar_at(text, start, c) != end - start || !is_white_space(c)) break;
        end = start;
    }
    // A view into the caller's bytes, valid only as long as they are.
    return text.substr(begin, end - begin);
}

} // namespace pool_core::ucd
