#include "core/src/ucd.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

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
