#pragma once
// JPEG decoding for pictures from outside the program (player photos): the
// libjpeg-turbo reader, which is hardened against hostile files, into RGB.
#include <cstdint>
#include <span>

#include "core/src/result.h"
#include "platform/src/types.h"

namespace pool_platform::jpeg {

// Decodes into `rgb`, which must hold width * height * 3 bytes for the size
// the caller read from the file's frame header; a file whose size differs is
// refused. Grey pictures are widened to RGB.
pool_core::Status decode_rgb(Bytes file, std::uint32_t width, std::uint32_t height,
                             std::span<std::uint8_t> rgb);

} // namespace pool_platform::jpeg
