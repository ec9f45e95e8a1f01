/*
 * Converts between bytes and Base64 text in groups of three bytes and four characters, each
 * passing through one 24-bit number. Decoding rejects anything encode() would not produce, so each
 * byte sequence has just one accepted text.
 */
#include "platform/src/base64.h"

#include <array>

namespace pool_platform::base64 {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of ALPHABET, built at compile time; -1 marks characters outside it, including '='.
constexpr std::array<std::int8_t, 256> VALUES = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return v;
}();

} // namespace

pool_core::Result<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) return pool_core::err("length is not a multiple of 4");
    std::size_t pad = 0;
    // Only one or two trailing '=' count as padding, so in "Q===" the first '=' reaches the table
    // lookup and fails.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (last && k >= 4 - pad) {
                n <<= 6;
                continue;
            }
            const int v = VALUES[static_cast<unsigned char>(c)];
            if (v < 0) {
                return pool_core::err(c == '=' ? "padding in the middle"
                                               : "character outside the alphabet");
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        // Bits below the last whole byte must be zero. "QQ==" gives 0x410000 and decodes to 0x41;
        // "QR==" gives 0x411000 and is refused.
        if (last && pad > 0 && (n & (pad == 2 ? 0xFFFFu : 0xFFu)) != 0) {
            return pool_core::err("stray bits after the last byte");
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (!last || pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (!last || pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

std::string encode(Bytes bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (left > 1) n |= std::uint32_t(bytes[i + 1]) << 8;
        if (left > 2) n |= bytes[i + 2];
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += left > 1 ? ALPHABET[(n >> 6) & 63] : '=';
        out += left > 2 ? ALPHABET[n & 63] : '=';
    }
    return out;
}

} // namespace pool_platform::base64
