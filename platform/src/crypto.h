#pragma once
// Hashing, Base64 and the system's cryptographic random source (OpenSSL).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool_platform::crypto {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::string_view bytes);

// Standard alphabet with padding.
std::string base64(std::string_view bytes);
// Absent on a character outside the alphabet or a wrong length; white space is not allowed.
std::optional<std::string> unbase64(std::string_view text);

// Fills `out` from the cryptographic random source; false when the source fails.
bool random_bytes(std::uint8_t* out, std::size_t n);

// Lower-case hexadecimal text of the bytes.
std::string hex(const std::uint8_t* bytes, std::size_t n);

} // namespace pool_platform::crypto
