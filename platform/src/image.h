#pragma once
// PNG and JPEG decoding, JPEG encoding into memory, PNG writing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/src/result.h"
#include "platform/src/types.h"

namespace pool_platform::image {

// Packed pixels, rows top to bottom, `channels` bytes per pixel (3 RGB, 4 RGBA).
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t channels = 4;
    std::vector<std::uint8_t> pixels;
};

struct Info {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t channels = 0; // as stored in the file
};

// Reads the header only, so callers can refuse huge pictures before decoding.
pool_core::Result<Info> info(Bytes file);
// Decodes PNG or JPEG into `channels` (3 or 4) bytes per pixel.
pool_core::Result<Image> decode(Bytes file, int channels);
// `rgb` must have 3 channels; quality 1..100.
pool_core::Result<std::vector<std::uint8_t>> encode_jpeg(const Image& rgb, int quality);
pool_core::Result<std::vector<std::uint8_t>> encode_png(const Image& img);
// Writes the PNG file whole.
pool_core::Status write_png(const std::filesystem::path& path, const Image& img);

} // namespace pool_platform::image
