#pragma once
// PNG and JPEG decoding, JPEG encoding into memory, PNG writing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
std::variant<Info, Error> info(Bytes file);
// Decodes PNG or JPEG into `channels` (3 or 4) bytes per pixel.
std::variant<Image, Error> decode(Bytes file, int channels);
// `rgb` must have 3 channels; quality 1..100.
std::variant<std::vector<std::uint8_t>, Error> encode_jpeg(const Image& rgb, int quality);
std::variant<std::vector<std::uint8_t>, Error> encode_png(const Image& img);
// Writes the PNG file whole; the error text on failure.
std::optional<std::string> write_png(const std::filesystem::path& path, const Image& img);

} // namespace pool_platform::image
