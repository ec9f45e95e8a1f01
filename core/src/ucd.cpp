#include "core/src/ucd.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace pool_core::ucd {

namespace {

struct CodeRange {
    char32_t lo;
    char32_t hi;
};

struct LowerMap {
    char32_t from;
    char32_t to[3];
};

#include "core/src/ucd_data.inc"

// Continuation byte ranges allowed after each lead byte (RFC 3629 table).
bool second_ok(unsigned char lead, unsigned char b) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

// One scalar value at text[i]: the value and its length, or (REPLACEMENT, 0)
// when the sequence there is malformed.
std::pair<char32_t, std::size_t> scalar_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {lead, 1};
    std::size_t need = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07u;
    } else {
        return {REPLACEMENT, 0};
    }
    if (text.size() - i <= need) return {REPLACEMENT, 0};
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        const bool fits = k == 1 ? second_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
        if (!fits) return {REPLACEMENT, 0};
        c = (c << 6) | (b & 0x3Fu);
    }
    return {c, need + 1};
}

} // namespace

bool valid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, n] = scalar_at(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, n] = scalar_at(text, begin);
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
        const auto [c, n] = scalar_at(text, start);
        if (n != end - start || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t need = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            c = lead & 0x07u;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (std::size_t k = 0; k < need; ++k, ++j) {
            if (j >= text.size()) {
                ok = false;
                break;
            }
            const auto b = static_cast<unsigned char>(text[j]);
            const bool fits = k == 0 ? second_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
            if (!fits) {
                ok = false;
                break;
            }
            c = (c << 6) | (b & 0x3Fu);
        }
        out.push_back(ok ? c : REPLACEMENT);
        i = j;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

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
    const auto it = std::upper_bound(std::begin(ALNUM), std::end(ALNUM), c,
                                     [](char32_t v, const CodeRange& r) { return v < r.lo; });
    return it != std::begin(ALNUM) && c <= std::prev(it)->hi;
}

void append_lower(std::u32string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
        return;
    }
    const auto it = std::lower_bound(std::begin(LOWER), std::end(LOWER), c,
                                     [](const LowerMap& m, char32_t v) { return m.from < v; });
    if (it == std::end(LOWER) || it->from != c) {
        out.push_back(c);
        return;
    }
    for (char32_t to : it->to)
        if (to != 0) out.push_back(to);
}

} // namespace pool_core::ucd
