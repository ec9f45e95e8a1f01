/*
 * Draws country flags from one atlas whose state is kept per thread. A successful init keeps the
 * encoded bytes, the first draw turns them into a texture, and forgetting the texture puts the
 * bytes back so that a later draw decodes again. A country's position in the code table is also
 * its cell in the atlas, which is what ties the lookup to the source rectangle. Until init has
 * succeeded, drawing does nothing.
 */
#include "client/src/kit/flags.h"

#include <variant>

#include "client/src/kit/diag.h"
#include "core/src/countries.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"

namespace pool_client::flags {

namespace {

namespace draw_ = pool_platform::draw;

// The atlas is decoded when a flag is first drawn: many sessions show none,
// and start-up need not wait for it.
struct Atlas {
    std::optional<pool_platform::Bytes> png; // checked, not decoded yet
    draw_::Texture tex;
    bool ready = false;
};
thread_local Atlas ATLAS;

const draw_::Texture* texture() {
    Atlas& a = ATLAS;
    // The bytes are taken out before decoding, so a failed decode is logged once and later calls
    // return null instead of trying again each frame.
    if (a.png) {
        const pool_platform::Bytes png = *a.png;
        a.png.reset();
        if (auto img = pool_platform::image::decode(png, 4)) {
            a.tex = draw_::texture_of(*img, draw_::Filter::Linear);
        } else {
            diag::line("флаги не загрузились: " + img.error());
        }
    }
    return a.tex ? &a.tex : nullptr;
}

} // namespace

pool_core::Status init() {
    auto bytes = pool_platform::assets::find("flags.png");
    if (!bytes) return pool_core::err("flags.png is not embedded");
    auto head = pool_platform::image::info(*bytes);
    if (!head) return pool_core::err(head.error());
    if (ATLAS.ready) return pool_core::err("атлас флагов загружен дважды");
    ATLAS.png = *bytes;
    ATLAS.ready = true;
    return {};
}

bool ready() {
    return ATLAS.ready;
}

void forget_texture() {
    Atlas& a = ATLAS;
    if (!a.tex) return;
    a.tex = {};
    if (auto bytes = pool_platform::assets::find("flags.png")) a.png = *bytes;
}

std::optional<std::uint8_t> index(std::string_view code) {
    const auto& codes = pool_core::countries::CODES;
    // Binary search over the half-open range [lo, hi), which needs CODES in ascending order; an
    // unknown code ends with lo == hi.
    std::size_t lo = 0, hi = codes.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const auto c = codes[mid].compare(code);
        if (c == 0) return static_cast<std::uint8_t>(mid);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return std::nullopt;
}

// Number 17 is column 1, row 1: x = 48 * 1 + 2 = 50 and y = 38 * 1 + 2 = 40.
pool_platform::Rect source(std::uint8_t number) {
    const float col = static_cast<float>(number % 16), row = static_cast<float>(number / 16);
    return {CELL_W * col + INSET, CELL_H * row + INSET, FLAG_W, FLAG_H};
}

void draw(std::string_view code, pool_platform::Rect r, float alpha) {
    const auto i = index(code);
    if (!i || !ATLAS.ready) return;
    const draw_::Texture* tex = texture();
    if (!tex) return;
    draw_::rect({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, {0, 0, 0, 0.55f * alpha});
    draw_::texture_rect(*tex, r, {1, 1, 1, alpha}, source(*i));
}

} // namespace pool_client::flags
