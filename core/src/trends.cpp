/*
 * Shortens whole numbers to K and M text, and looks for the six-seven phrase in a chat line after
 * reducing it to lower-case letters and digits.
 */
#include "core/src/trends.h"

#include "core/src/ucd.h"

namespace pool_core::trends {

std::string short_(std::int64_t n) {
    // Unsigned magnitude: the most negative value has no positive i64.
    const std::uint64_t m =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string out;
    if (n < 0) out += '-';
    if (m <= 999) {
        out += std::to_string(m);
    } else if (m <= 999999) {
        // Digits are cut, not rounded: 1250 gives "1.2K", 1050 gives "1K" and 15900 gives "15K".
        const std::uint64_t hundreds = m / 100 % 10;
        out += std::to_string(m / 1000);
        if (m <= 9999 && hundreds != 0) {
            out += '.';
            out += std::to_string(hundreds);
        }
        out += "K";
    } else {
        // 2590000 gives "2.5M"; there is no larger unit, so a billion reads "1000M".
        const std::uint64_t tenths = m / 100000 % 10;
        out += std::to_string(m / 1000000);
        if (m < 10000000 && tenths != 0) {
            out += '.';
            out += std::to_string(tenths);
        }
        out += "M";
    }
    return out;
}

bool secret(std::string_view text) {
    std::u32string kept;
    // Dropping spaces and punctuation makes "6 - 7" read as "67".
    for (char32_t c : utf8::decode(text))
        if (ucd::is_alphanumeric(c)) ucd::append_lower(kept, c);
    if (kept.find(U"67") != std::u32string::npos) return true;
    constexpr std::u32string_view stem = U"sixseve";
    // Extra e's are allowed before the n, so "six seveeen" matches while "sixseve" alone does not.
    for (std::size_t at = kept.find(stem); at != std::u32string::npos;
         at = kept.find(stem, at + 1)) {
        std::size_t i = at + stem.size();
        while (i < kept.size() && kept[i] == U'e') ++i;
        if (i < kept.size() && kept[i] == U'n') return true;
    }
    return false;
}

} // namespace pool_core::trends
