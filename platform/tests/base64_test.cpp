/*
 * Runs Base64 decoding and encoding over short known pairs in both directions, then feeds decode()
 * malformed text and expects each piece to be refused.
 */
#include "platform/src/base64.h"

#include <gtest/gtest.h>

namespace pool_platform::base64 {
namespace {

std::string text_of(const pool_core::Result<std::vector<std::uint8_t>>& r) {
    return {r->begin(), r->end()};
}

TEST(Base64, StrictStandardAlphabet) {
    // The last pair uses the two digits that are neither letters nor numbers: +/+/ is 62, 63, 62,
    // 63, whose 24 bits split into fb ff bf.
    const std::pair<const char*, const char*> good[] = {
        {"", ""},        {"Zg==", "f"},          {"Zm8=", "fo"},
        {"Zm9v", "foo"}, {"Zm9vYmFy", "foobar"}, {"+/+/", "\xfb\xff\xbf"}};
    for (auto [in, out] : good) {
        SCOPED_TRACE(in);
        const auto r = decode(in);
        ASSERT_TRUE(r);
        EXPECT_EQ(text_of(r), out);
        // encode() takes a pointer and a length, so the string supplies the count.
        const std::string s = out;
        EXPECT_EQ(encode({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}), in);
    }
    // Wrong length, outside the alphabet (URL-safe, blanks), misplaced or
    // missing padding, stray bits after the last byte.
    for (const char* bad : {"Zg", "Zg=", "Zm9v!", "Zm9-", "Zm9_", "Zm 9", "Zm9v\n",
                            "Z===", "====", "Zg==Zg==", "Zm=v", "Zh==", "Zm9=", "=Zm9"}) {
        EXPECT_FALSE(decode(bad)) << bad;
    }
}

} // namespace
} // namespace pool_platform::base64
