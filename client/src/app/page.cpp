/*
 * Turns a percent-encoded query component into valid UTF-8: escapes become raw bytes first and the
 * finished string is repaired once, so a character spread over several escapes stays whole.
 */
#include "client/src/app/page.h"

#include "core/src/ucd.h"

namespace pool_client::page {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string lossy(std::string_view bytes) {
    return pool_core::utf8::encode(pool_core::utf8::decode(bytes));
}

std::string decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
                   hex_value(s[i + 2]) >= 0) {
            // Each digit is four bits: "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return lossy(out);
}

} // namespace pool_client::page
