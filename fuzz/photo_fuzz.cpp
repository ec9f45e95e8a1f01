// Photos come from the server as Base64 of a JPEG file: no input may crash the
// path to a texture, and whatever decodes stays within the size limits.
// The first byte picks the form: 0 the rest is a JPEG file (encoded here, so
// mutations reach the JPEG reader), else the rest is the Base64 text itself.

#include "client/src/kit/photos.h"
#include "platform/src/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    namespace photos = pool_client::photos;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    std::string text;
    if (data[0] == 0) {
        auto pic = photos::decode(rest);
        if (pic) {
            if (pic->width < 1 || pic->width > photos::MAX_SIDE || pic->height < 1 ||
                pic->height > photos::MAX_SIDE ||
                pic->pixels.size() != std::size_t(pic->width) * pic->height * 3) {
                std::abort();
            }
        }
        text = pool_platform::base64::encode(rest);
    } else {
        text.assign(reinterpret_cast<const char*>(rest.data()), rest.size());
    }
    photos::Reg reg;
    const std::string key = "0123456789abcdef";
    reg.on_avatar(key, text, 1.0);
    const auto& slot = reg.map.at(key);
    if (const auto* h = std::get_if<photos::Have>(&slot.state)) {
        if (h->texture.width() < 1 || h->texture.width() > int(photos::MAX_SIDE) ||
            h->texture.height() < 1 || h->texture.height() > int(photos::MAX_SIDE)) {
            std::abort();
        }
    }
    return 0;
}
