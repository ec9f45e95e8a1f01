#include "platform/src/log.h"

#include <cstdio>
#include <mutex>

namespace pool_platform::log {

namespace {

std::mutex LINE_LOCK;

void hex(std::string& out, unsigned v) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[(v >> 4) & 0xF];
    out += DIGITS[v & 0xF];
}

} // namespace

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            hex(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 controls (U+0080..U+009F) steer terminals just as well.
            hex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void line(std::string_view text) {
    std::string out = escape(text);
    out += '\n';
    std::lock_guard lock(LINE_LOCK);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

} // namespace pool_platform::log
