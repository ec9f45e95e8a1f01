/*
 * Tests and normalises short texts: the yes-or-no checks judge a text as it stands, while the
 * cleaning functions return a rewritten copy or refuse. Nicknames and chat lines are measured in
 * decoded code points, so a Cyrillic letter counts as one although it takes two bytes. Chat
 * accepts more letters than nicknames do: accented Latin passes in a line but not in a name.
 */
#include "core/src/proto_text.h"

#include "core/src/countries.h"
#include "core/src/ucd.h"

#include <algorithm>

namespace pool_core::proto {

namespace {

bool ascii_letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
bool ascii_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool cyrillic_letter(char32_t c) {
    // U+0401 and U+0451 lie outside the unbroken run of the other Russian letters, so they need
    // their own tests.
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

} // namespace

bool nick_ok(std::string_view text) {
    const std::u32string s = utf8::decode(text);
    if (s.size() < 3 || s.size() > 16) return false;
    bool letter = false;
    for (char32_t c : s) {
        const bool is_letter = ascii_letter(c) || cyrillic_letter(c);
        letter = letter || is_letter;
        if (!is_letter && !ascii_digit(c) && c != U' ' && c != U'-' && c != U'.' && c != U'_')
            return false;
    }
    // Digits and punctuation alone are refused: "123" fails here, "a23" passes.
    if (!letter) return false;
    if (s.front() == U' ' || s.back() == U' ') return false;
    return s.find(U"  ") == std::u32string::npos;
}

bool chat_char(char32_t c) {
    if (ascii_letter(c) || ascii_digit(c) || cyrillic_letter(c)) return true;
    // The multiplication and division signs sit in the middle of this block of accented letters.
    if (c >= 0x00C0 && c <= 0x00FF) return c != 0x00D7 && c != 0x00F7;
    if (c >= 0x0100 && c <= 0x017F) return true;
    return std::u32string_view(U" !\"'(),-.:;?_\u00A1\u00BF").find(c) != std::u32string_view::npos;
}

std::optional<std::string> chat_clean(std::string_view text) {
    std::u32string joined;
    bool gap = false;
    for (char32_t c : utf8::decode(text)) {
        if (ucd::is_white_space(c)) {
            gap = true;
            continue;
        }
        // The space is written only once another character follows, so white space at either end
        // disappears.
        if (gap && !joined.empty()) joined.push_back(U' ');
        gap = false;
        joined.push_back(c);
    }
    if (joined.empty() || joined.size() > 80) return std::nullopt;
    if (!std::all_of(joined.begin(), joined.end(), chat_char)) return std::nullopt;
    std::u32string lower;
    // The lower-case copy serves only the link search; the result keeps its capitals. "WWW" is
    // caught, even inside a longer word.
    for (char32_t c : joined) ucd::append_lower(lower, c);
    if (lower.find(U"http") != std::u32string::npos || lower.find(U"www") != std::u32string::npos)
        return std::nullopt;
    return utf8::encode(joined);
}

std::optional<std::string> friend_code_clean(std::string_view text) {
    std::string code;
    for (char32_t c : utf8::decode(text)) {
        if (c >= U'a' && c <= U'z') c -= 32;
        if (c == U'-' || ucd::is_white_space(c)) continue;
        // Letters are already upper case here, so "il0-o12" becomes "110012".
        if (c == U'I' || c == U'L') c = U'1';
        if (c == U'O') c = U'0';
        // The range test must precede the cast: U+0141 would shrink to 0x41 and pass as "A".
        if (c >= 0x80 || FRIEND_CODE_ALPHABET.find(static_cast<char>(c)) == std::string_view::npos)
            return std::nullopt;
        if (code.size() == 6) return std::nullopt;
        code.push_back(static_cast<char>(c));
    }
    if (code.size() != 6) return std::nullopt;
    return code;
}

std::string friend_code_show(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    // Six bytes may be three two-byte letters, and a cut after the third byte would split one.
    if (text.size() != 6 || !ascii) return std::string(text);
    std::string out(text.substr(0, 3));
    out += '-';
    out += text.substr(3);
    return out;
}

std::optional<std::string_view> flag_of(std::string_view text) {
    if (text.empty()) return std::string_view();
    const auto& codes = countries::CODES;
    // The binary search relies on CODES being in ascending order.
    const auto it = std::lower_bound(codes.begin(), codes.end(), text);
    if (it == codes.end() || *it != text) return std::nullopt;
    return *it;
}

bool avatar_key_ok(std::string_view text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char b) {
               return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f');
           });
}

} // namespace pool_core::proto
