#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding), strictly: no blanks, no
// missing or misplaced padding, no stray bits after the last byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/src/result.h"
#include "platform/src/types.h"

namespace pool_platform::base64 {

pool_core::Result<std::vector<std::uint8_t>> decode(std::string_view text);
std::string encode(Bytes bytes);

} // namespace pool_platform::base64
