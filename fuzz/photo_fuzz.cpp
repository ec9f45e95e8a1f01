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
    // The photo thread's whole job on an "avatar" answer.
    auto ready = photos::prepare(text);
    if (ready) {
        if (ready->width < 1 || ready->width > photos::MAX_SIDE || ready->height < 1 ||
            ready->height > photos::MAX_SIDE ||
            ready->pixels.size() != std::size_t(ready->width) * ready->height * 4) {
            std::abort();
        }
    }
    return 0;
}
