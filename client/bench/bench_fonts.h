#pragma once
// The typesetter's faces as the game's start-up loads them, set up once per
// benchmark process.
#include <variant>

#include "client/src/kit/typeset.h"
#include "platform/src/assets.h"
#include "platform/src/text.h"

namespace pool_client::bench {

inline pool_platform::text::Font load_font(pool_platform::Bytes b, const char* name) {
    return std::get<pool_platform::text::Font>(pool_platform::text::load(b, name));
}

// The main face, with the typesetter ready for every language.
inline const pool_platform::text::Font& fonts() {
    namespace assets = pool_platform::assets;
    static const pool_platform::text::Font main = [] {
        typeset::init(assets::font_main(), assets::font_heading(),
                      load_font(assets::font_heading(), "heading"),
                      load_font(assets::font_fallback(), "fallback"),
                      load_font(assets::font_cjk(), "cjk"));
        return load_font(assets::font_main(), "main");
    }();
    return main;
}

} // namespace pool_client::bench
