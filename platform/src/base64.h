#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding), strictly: no blanks, no
// missing or misplaced padding, no stray bits after the last byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/src/types.h"

namespace pool_platform::base64 {

std::variant<std::vector<std::uint8_t>, Error> decode(std::string_view text);
std::string encode(Bytes bytes);

} // namespace pool_platform::base64
