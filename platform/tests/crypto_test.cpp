/*
 * Checks hashing, Base64 and random bytes through the crypto interface: SHA-256 against known
 * digests, Base64 by round trip and by refusing malformed text, random bytes by drawing sixteen
 * blocks that must all differ.
 */
#include "platform/src/crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace crypto = pool_platform::crypto;

TEST(Crypto, Sha256KnownVectors) {
    const auto h = [](std::string_view s) {
        const auto d = crypto::sha256(s);
        return crypto::hex(d.data(), d.size());
    };
    EXPECT_EQ(h(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(h("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, Base64RoundTripAndRefusals) {
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. Prefixes of 0 to 11 bytes cover all three padding cases.
    const std::string bytes("\x00\xff\x10 binary\x80", 11);
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::string part = bytes.substr(0, n);
        const std::string text = crypto::base64(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(crypto::unbase64(text), part) << n;
    }
    EXPECT_EQ(crypto::base64("Man"), "TWFu");
    EXPECT_EQ(crypto::base64("M"), "TQ==");
    for (const char* bad : {"TQ=", "T=Q=", "TW Fu", "TWF*", "=TWF"})
        EXPECT_FALSE(crypto::unbase64(bad).has_value()) << bad;
}

TEST(Crypto, RandomBytesDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        std::uint8_t b[32];
        ASSERT_TRUE(crypto::random_bytes(b, sizeof b));
        seen.insert(crypto::hex(b, sizeof b));
    }
    EXPECT_EQ(seen.size(), 16u);
}
