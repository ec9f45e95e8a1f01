#include "platform/src/utf8.h"

#include "core/src/ucd.h"

// One decoder for the whole program, so the text rules and the screen agree on
// what an ill-formed sequence becomes.
namespace pool_platform::utf8 {

std::u32string decode(std::string_view s) {
    return pool_core::ucd::decode(s);
}

std::string encode(std::u32string_view s) {
    return pool_core::ucd::encode(s);
}

void append(std::string& out, char32_t c) {
    pool_core::ucd::append_utf8(out, c);
}

} // namespace pool_platform::utf8
