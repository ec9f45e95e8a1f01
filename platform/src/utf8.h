#pragma once
// UTF-8 to code points and back; invalid input becomes U+FFFD.
#include <string>
#include <string_view>

namespace pool_platform::utf8 {

std::u32string decode(std::string_view s);
std::string encode(std::u32string_view s);
void append(std::string& out, char32_t c);

} // namespace pool_platform::utf8
