/*
 * Turns PNG or JPEG bytes into packed pixels and back through the stb libraries, which are
 * compiled into this unit as static functions without their stdio parts. Input passes an emptiness
 * and size check before it reaches stb, and pictures to encode pass a check of their shape against
 * their buffer. Both encoders gather their output in memory through one shared callback, and
 * writing a file builds on the PNG encoder. Failures come back as error results, with stb's own
 * reason when reading fails.
 */
#include "platform/src/image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace pool_platform::image {

namespace {

// stb takes the length as an int, so a larger size would not survive the casts in info() and
// decode().
bool fits(Bytes file) {
    return file.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// stb may hand over the encoded data in several pieces; each is appended, so `ctx` must be a
// vector that starts empty.
void collect(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// The encoders read width * height * channels bytes without knowing the buffer's length, so the
// size must match exactly: 2 x 3 RGBA needs 24 bytes. The side limit also keeps the row stride
// within an int, at most 65535 * 4 = 262140.
bool valid(const Image& img) {
    return img.width > 0 && img.height > 0 && img.channels >= 1 && img.channels <= 4 &&
           img.width <= 65535 && img.height <= 65535 &&
           img.pixels.size() ==
               std::size_t{img.width} * std::size_t{img.height} * std::size_t{img.channels};
}

} // namespace

pool_core::Result<Info> info(Bytes file) {
    if (file.empty()) return pool_core::err("empty input");
    if (!fits(file)) return pool_core::err("input too large");
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n)) {
        return pool_core::err(stbi_failure_reason());
    }
    return Info{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                static_cast<std::uint8_t>(n)};
}

pool_core::Result<Image> decode(Bytes file, int channels) {
    if (channels != 3 && channels != 4) return pool_core::err("unsupported channel count");
    if (file.empty()) return pool_core::err("empty input");
    if (!fits(file)) return pool_core::err("input too large");
    int w = 0, h = 0, n = 0;
    // `n` receives the file's own channel count, while the pixels come back with `channels` per
    // pixel, so the copy below is sized by the latter.
    stbi_uc* px =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, channels);
    if (!px) return pool_core::err(stbi_failure_reason());
    Image img;
    img.width = static_cast<std::uint32_t>(w);
    img.height = static_cast<std::uint32_t>(h);
    img.channels = static_cast<std::uint8_t>(channels);
    img.pixels.assign(px, px + std::size_t(w) * std::size_t(h) * std::size_t(channels));
    stbi_image_free(px);
    return img;
}

pool_core::Result<std::vector<std::uint8_t>> encode_jpeg(const Image& rgb, int quality) {
    if (rgb.channels != 3 || !valid(rgb)) return pool_core::err("not an RGB picture");
    if (quality < 1 || quality > 100) return pool_core::err("quality outside 1..100");
    std::vector<std::uint8_t> out;
    if (!stbi_write_jpg_to_func(collect, &out, static_cast<int>(rgb.width),
                                static_cast<int>(rgb.height), 3, rgb.pixels.data(), quality)) {
        return pool_core::err("JPEG encoding failed");
    }
    // The encoder writes JFIF 1.01; what we send is declared as JFIF 1.02.
    constexpr std::uint8_t JFIF[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    // The match covers bytes 0 to 10; the version's major and minor numbers follow at 11 and 12,
    // hence the length test.
    if (out.size() > 12 && std::equal(std::begin(JFIF), std::end(JFIF), out.begin())) {
        out[11] = 1;
        out[12] = 2;
    }
    return out;
}

pool_core::Result<std::vector<std::uint8_t>> encode_png(const Image& img) {
    if (!valid(img)) return pool_core::err("not a valid picture");
    std::vector<std::uint8_t> out;
    const int stride = static_cast<int>(img.width * img.channels);
    if (!stbi_write_png_to_func(collect, &out, static_cast<int>(img.width),
                                static_cast<int>(img.height), img.channels, img.pixels.data(),
                                stride)) {
        return pool_core::err("PNG encoding failed");
    }
    return out;
}

pool_core::Status write_png(const std::filesystem::path& path, const Image& img) {
    // Encoding comes before opening, so a picture that fails to encode leaves an existing file
    // untouched.
    auto png = encode_png(img);
    if (!png) return pool_core::err(png.error());
    const auto& bytes = *png;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return pool_core::err("cannot open " + path.string());
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed write of buffered bytes, which the stream's destructor
    // would swallow.
    if (!f.flush()) return pool_core::err("cannot write " + path.string());
    return {};
}

} // namespace pool_platform::image
