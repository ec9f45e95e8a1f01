#include "client/src/offline/name_edit.h"

#include "core/src/ucd.h"
#include "core/src/utf8.h"

#include <cstdint>
#include <string>

namespace pool_client::practice {

bool allowed(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U' ' || c == U'-' || c == U'.' || c == U'_' || (c >= 0x410 && c <= 0x44F) ||
           c == 0x401 || c == 0x451;
}

std::size_t chars(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char b : text) n += (b & 0xC0) != 0x80;
    return n;
}

namespace {

// The first character of the full upper-case form: a key gives one character.
char32_t upper(char32_t c) {
    std::u32string up;
    pool_core::ucd::append_upper(up, c);
    return up.empty() ? c : up.front();
}

bool letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x400 && c <= 0x45F);
}

void drop_last(std::string& s) {
    while (!s.empty()) {
        unsigned char b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80) break;
    }
}

} // namespace

bool NameEdit::type_char(char32_t c) {
    if (!allowed(c)) return false;
    if (chars(text) >= max) return false;
    if (c == U' ' && (text.empty() || text.back() == ' ')) return false;
    pool_core::utf8::append(text, c);
    return true;
}

bool NameEdit::press(char32_t k) {
    switch (k) {
    case key::BACK:
        if (!text.empty()) drop_last(text);
        if (text.empty()) shift = true;
        return false;
    case key::SHIFT: shift = !shift; return false;
    case key::LANG: latin = !latin; return false;
    case key::SPACE: type_char(U' '); return false;
    case key::DONE: return true;
    default: break;
    }
    // Only the allowed characters reach the text, so the upper-case forms needed are
    // those of the Latin and Cyrillic letters.
    char32_t c = shift ? upper(k) : k;
    if (type_char(c) && letter(c)) shift = false;
    return false;
}

} // namespace pool_client::practice
