#include "platform/src/assets.h"

#include <array>

#define POOL_BLOB(sym)                                                                             \
    extern "C" const std::uint8_t sym##_begin[];                                                   \
    extern "C" const std::uint8_t sym##_end[];

POOL_BLOB(pool_asset_font_main)
POOL_BLOB(pool_asset_font_heading)
POOL_BLOB(pool_asset_font_fallback)
POOL_BLOB(pool_asset_font_cjk)
POOL_BLOB(pool_asset_flags)

namespace pool_platform::assets {

namespace {

Bytes span_of(const std::uint8_t* begin, const std::uint8_t* end) {
    return Bytes(begin, static_cast<std::size_t>(end - begin));
}

#define POOL_SPAN(sym) span_of(sym##_begin, sym##_end)

const std::array<Asset, 5>& table() {
    static const std::array<Asset, 5> t{{
        {"fonts/inter-regular.otf", POOL_SPAN(pool_asset_font_main)},
        {"fonts/exo2-regular.ttf", POOL_SPAN(pool_asset_font_heading)},
        {"fonts/dejavu-sans-bold.ttf", POOL_SPAN(pool_asset_font_fallback)},
        {"fonts/noto-sans-sc-thin.otf", POOL_SPAN(pool_asset_font_cjk)},
        {"flags.png", POOL_SPAN(pool_asset_flags)},
    }};
    return t;
}

} // namespace

Bytes font_main() {
    return table()[0].bytes;
}
Bytes font_heading() {
    return table()[1].bytes;
}
Bytes font_fallback() {
    return table()[2].bytes;
}
Bytes font_cjk() {
    return table()[3].bytes;
}

std::span<const Asset> all() {
    return table();
}

std::optional<Bytes> find(std::string_view name) {
    for (const Asset& a : table()) {
        if (a.name == name) return a.bytes;
    }
    return std::nullopt;
}

} // namespace pool_platform::assets
