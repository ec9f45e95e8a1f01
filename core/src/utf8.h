#pragma once
// UTF-8 to Unicode scalar values and back, the one decoder of the whole program,
// so the text rules and the screen agree on what an ill-formed sequence becomes.
// Header-only: the platform layer uses it without linking the game core.

#include <cstddef>
#include <string>
#include <string_view>

namespace pool_core::utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

namespace detail {
// Continuation byte ranges allowed after each lead byte (RFC 3629 table).
inline bool second_ok(unsigned char lead, unsigned char b) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

} // namespace detail

// Every ill-formed sequence becomes one U+FFFD per maximal subpart, so malformed
// input is refused by the rules rather than read past.
inline std::u32string decode(std::string_view text) {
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
            const bool fits = k == 0 ? detail::second_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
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

inline void append(std::string& out, char32_t c) {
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

inline std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append(out, c);
    return out;
}

} // namespace pool_core::utf8
