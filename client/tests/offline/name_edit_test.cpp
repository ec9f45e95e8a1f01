/*
 * Drives the name editor one key at a time and checks its text, shift and layout after each step.
 * `type_char` answers whether a character was taken, while `press` answers whether the entry is
 * finished.
 */
#include "client/src/offline/name_edit.h"

#include <gtest/gtest.h>

namespace pool_client::practice {
namespace {

TEST(NameEdit, TypingRules) {
    NameEdit e{"", 20, true, false};
    EXPECT_FALSE(e.type_char(U' '));
    for (char32_t c : {U'é', U'!', U'@', U'\t', char32_t{0x1F600}}) EXPECT_FALSE(e.type_char(c));
    EXPECT_EQ(e.text, "");
    EXPECT_TRUE(e.type_char(U'a'));
    EXPECT_TRUE(e.type_char(U' '));
    EXPECT_FALSE(e.type_char(U' '));
    EXPECT_EQ(e.text, "a ");
    // The limit counts characters and not bytes, so these 40 bytes are exactly full. One BACK
    // removes a whole two-byte letter and makes room again.
    e.text = "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"; // 20 characters, 40 bytes
    EXPECT_FALSE(e.type_char(U'b'));
    EXPECT_FALSE(e.press(key::SPACE));
    EXPECT_EQ(chars(e.text), 20u);
    e.press(key::BACK);
    EXPECT_EQ(chars(e.text), 19u);
    EXPECT_TRUE(e.type_char(U'ё'));
}

TEST(NameEdit, KeysAndShift) {
    NameEdit e{"", 16, true, true};
    e.press(U'ё');
    EXPECT_EQ(e.text, "Ё");
    EXPECT_FALSE(e.shift);
    e.press(key::SHIFT);
    // A digit leaves shift on, so the next letter is still a capital. The letter then uses shift
    // up.
    e.press(U'7');
    EXPECT_EQ(e.text, "Ё7");
    EXPECT_TRUE(e.shift);
    e.press(U'q');
    EXPECT_EQ(e.text, "Ё7Q");
    EXPECT_FALSE(e.shift);

    e.text = "Ж";
    EXPECT_FALSE(e.press(key::BACK));
    EXPECT_EQ(e.text, "");
    EXPECT_TRUE(e.shift);
    // BACK turns shift on even when the text was already empty.
    e.shift = false;
    e.press(key::BACK);
    EXPECT_TRUE(e.shift);

    bool latin = e.latin;
    e.press(key::LANG);
    EXPECT_NE(e.latin, latin);
    e.press(key::LANG);
    EXPECT_EQ(e.latin, latin);

    for (char32_t k :
         {key::BACK, key::SHIFT, key::LANG, key::SPACE, char32_t{U'x'}, char32_t{U'!'}})
        EXPECT_FALSE(e.press(k));
    EXPECT_TRUE(e.press(key::DONE));
}

} // namespace
} // namespace pool_client::practice
