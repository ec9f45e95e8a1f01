/*
 * Turns embedded bytes into pictures the client can draw. A PNG passes through signature, header,
 * pixels and texture in that order and stops at the first step that fails, so the costly work
 * starts only on input that passed the cheap checks. Window icons are raw RGBA instead and are
 * accepted by byte count alone.
 */
#include "client/src/kit/assets.h"
#include "platform/src/log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>

#include "platform/src/assets.h"

namespace pool_client::assets {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void report(std::string_view name, const std::string& why) {
    pool_platform::log::line(std::string(name) + ": " + why);
}

} // namespace

std::optional<pool_platform::draw::Texture> png_texture(std::span<const std::uint8_t> png,
                                                        std::string_view name) {
    namespace image = pool_platform::image;
    // The length is tested first, so the comparison cannot read past a short or empty span.
    if (png.size() < sizeof PNG_SIGNATURE ||
        !std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), png.begin())) {
        report(name, "not a PNG file");
        return std::nullopt;
    }
    // Sizes are 16-bit: refused on the header, before any pixel memory.
    auto head = image::info(png);
    if (!head) {
        report(name, head.error());
        return std::nullopt;
    }
    const image::Info& i = *head;
    // Each side may be 1 to 65535; a picture 65536 wide and 10 high is reported as "size 65536x10"
    // and goes no further.
    if (i.width == 0 || i.height == 0 || i.width > 65535 || i.height > 65535) {
        report(name, "size " + std::to_string(i.width) + "x" + std::to_string(i.height));
        return std::nullopt;
    }
    auto img = image::decode(png, 4);
    if (!img) {
        report(name, img.error());
        return std::nullopt;
    }
    auto tex = pool_platform::draw::texture_of(*img, pool_platform::draw::Filter::Linear);
    if (!tex) return std::nullopt;
    return tex;
}

std::vector<pool_platform::image::Image> window_icons() {
    std::vector<pool_platform::image::Image> out;
    for (std::uint32_t size : {16u, 32u, 64u}) {
        const auto bytes =
            pool_platform::assets::find("icons/icon" + std::to_string(size) + ".rgba");
        // Raw pixels carry no dimensions, so the length must match exactly: size 16 needs 16 * 16
        // * 4 = 1024 bytes. A missing or odd-sized icon is skipped and the others are still
        // returned.
        if (!bytes || bytes->size() != std::size_t(size) * size * 4) continue;
        pool_platform::image::Image img;
        img.width = size;
        img.height = size;
        img.channels = 4;
        img.pixels.assign(bytes->begin(), bytes->end());
        out.push_back(std::move(img));
    }
    return out;
}

} // namespace pool_client::assets
