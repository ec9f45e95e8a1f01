/*
 * Turns JSON text into values, writes values back as JSON and words the errors and log text that
 * go with both. scan() is the gate: the checker proves the whole text well formed, and the
 * decoding functions then follow bare pointers with no end to compare against, so they may run
 * only on text that passed. scan() leaves containers as views into the caller's text, which walk()
 * and count() step through, while materialize() copies them into owned trees for parse() and
 * Codec<Value>. An empty `raw` is what tells a built container from a viewed one. Failures return
 * false with a message in a string or a Ctx.
 */
#include "core/src/json.h"

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace pool_core::json {

namespace {

// ---- the grammar: one validating pass, then decoding on demand ----
//
// A text is checked whole first (RFC 8259: structure, escapes, UTF-8, depth),
// without building anything. Reading then walks containers straight from the text:
// a record visits its members once and never builds values for keys it does not
// know, so a huge unknown member costs a scan and nothing else.

bool blank(char c) {
    // Just the four blanks that JSON allows. isspace() would also accept vertical tab and form
    // feed, and depends on the locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Stops at `end` when nothing but blanks is left, so callers must compare the result with `end`
// before reading through it.
const char* skip_blank(const char* p, const char* end) {
    while (p < end && blank(*p)) ++p;
    return p;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The -1 lets one call both test and convert: the checker refuses negatives, and hex4() later
// relies on that having happened.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A cursor over the text. Each rule starts with `p` on its first byte and leaves it just past its
// last; on failure `p` stays where the problem was found, because fail() derives the reported
// offset from it.
struct Checker {
    const char* begin;
    const char* p;
    const char* end;
    std::string error;

    // The offset counts bytes from zero, not characters. Returning false lets a rule report and
    // leave in one statement.
    bool fail(const char* what) {
        error = what;
        error += " at byte ";
        error += std::to_string(p - begin);
        return false;
    }

    // One UTF-8 sequence of two or more bytes, strictly (no overlong forms, no
    // surrogates, nothing past U+10FFFF).
    bool utf8() {
        const auto b = static_cast<unsigned char>(*p);
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        // Lead bytes C0 and C1 are absent because they could only start overlong forms of ASCII. A
        // stray continuation byte (80 to BF) matches no branch and is refused too.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            // Some lead bytes narrow the range of the second byte. ED A0 80 would spell the
            // surrogate U+D800, so after ED the limit is 9F; F4 90 would begin U+110000, so after
            // F4 it is 8F.
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return fail("invalid UTF-8");
        }
        ++p;
        for (int k = 0; k < more; ++k, ++p) {
            if (p >= end) return fail("invalid UTF-8");
            const auto c = static_cast<unsigned char>(*p);
            // Only the first continuation byte has the narrowed range; later ones need just the
            // 10xxxxxx pattern.
            if (k == 0 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) return fail("invalid UTF-8");
        }
        return true;
    }

    bool string() {
        ++p; // the opening quote
        for (;;) {
            // Fast path over plain ASCII. It stops at whatever needs a decision: a quote, a
            // backslash, a control character or a byte of a longer UTF-8 sequence.
            while (p < end && static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\' &&
                   static_cast<unsigned char>(*p) < 0x80)
                ++p;
            if (p >= end) return fail("unterminated string");
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20) return fail("control character in a string");
            if (c >= 0x80) {
                if (!utf8()) return false;
                continue;
            }
            // A backslash.
            if (++p >= end) return fail("unterminated string");
            switch (*p) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': ++p; break;
            case 'u':
                // Checks the four hex digits only. Whether surrogates pair up is left to
                // decode_string(), so that an unpaired one spoils just its own value and not the
                // whole text.
                for (int k = 1; k <= 4; ++k)
                    if (p + k >= end || hex_digit(p[k]) < 0) return fail("invalid \\u escape");
                // Steps over the `u` and its four digits.
                p += 5;
                break;
            default: return fail("invalid escape");
            }
        }
    }

    bool number() {
        if (*p == '-') ++p;
        if (p >= end || !digit(*p)) return fail("invalid number");
        // A leading zero stands alone. For "01" this accepts "0", and check() then refuses the "1"
        // as trailing text, or as an unexpected character inside a container.
        if (*p == '0')
            ++p;
        else
            while (p < end && digit(*p)) ++p;
        if (p < end && *p == '.') {
            ++p;
            if (p >= end || !digit(*p)) return fail("invalid number");
            while (p < end && digit(*p)) ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p >= end || !digit(*p)) return fail("invalid number");
            while (p < end && digit(*p)) ++p;
        }
        return true;
    }

    bool literal(std::string_view word) {
        // The length is compared first, so that a text cut short, such as "tru", is never read
        // past its end.
        if (static_cast<std::size_t>(end - p) < word.size() ||
            std::string_view(p, word.size()) != word)
            return fail("invalid literal");
        p += word.size();
        return true;
    }

    bool scalar() {
        switch (*p) {
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default:
            if (*p == '-' || digit(*p)) return number();
            return fail("unexpected character");
        }
    }

    // Exactly one value with only blanks around it; no recursion, so no depth
    // can exhaust the stack.
    bool check() {
        // The closing brackets still owed, innermost last. This array does the work of a call
        // stack, and open[depth - 1] also tells whether the current container is an object.
        std::array<char, MAX_DEPTH> open{};
        std::size_t depth = 0;
        p = skip_blank(p, end);
        for (;;) {
            // A value.
            if (p >= end) return fail("unexpected end of text");
            if (*p == '{' || *p == '[') {
                // Tested before the push, which keeps the index inside `open`: 127 nested brackets
                // pass and the 128th is refused.
                if (depth == MAX_DEPTH) return fail("recursion limit exceeded");
                const char close = *p == '{' ? '}' : ']';
                open[depth++] = close;
                p = skip_blank(p + 1, end);
                // An empty container has to be closed here, since going round again would demand a
                // value. It then counts as a finished value and falls through to the separator
                // loop.
                if (p < end && *p == close) {
                    ++p;
                    --depth;
                } else if (close == '}') {
                    // Consumes the name and its colon, so the next round of the outer loop starts
                    // at the member's value.
                    if (!member_key()) return false;
                    continue;
                } else {
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: a separator, a closing bracket or the end.
            for (;;) {
                p = skip_blank(p, end);
                // Depth zero after a value means the top value is complete, and only blanks may
                // have followed it.
                if (depth == 0) {
                    if (p != end) return fail("trailing text");
                    return true;
                }
                if (p >= end) return fail("unexpected end of text");
                if (*p == ',') {
                    p = skip_blank(p + 1, end);
                    // A comma commits to another entry. `{"a":1,}` fails here for want of a name,
                    // and `[1,]` fails in the next round because `]` starts no value.
                    if (open[depth - 1] == '}' && !member_key()) return false;
                    break;
                }
                if (*p != open[depth - 1]) return fail("unexpected character");
                // The container just closed is itself a value of its parent, so the loop goes
                // round again for the parent's separator or bracket.
                ++p;
                --depth;
            }
        }
    }

    bool member_key() {
        if (p >= end || *p != '"') return fail("expected a member name");
        if (!string()) return false;
        p = skip_blank(p, end);
        if (p >= end || *p != ':') return fail("expected ':'");
        p = skip_blank(p + 1, end);
        return true;
    }
};

// ---- decoding checked text ----

const char* string_end(const char* p) {
    ++p;
    for (;;) {
        if (*p == '"') return p + 1;
        p += *p == '\\' ? 2 : 1;
    }
}

const char* value_end(const char* p) {
    if (*p == '"') return string_end(p);
    if (*p == '{' || *p == '[') {
        // One counter is enough for both bracket kinds because the checker has already matched
        // them. Strings are jumped whole, so the bracket inside `["]"]` is not counted.
        std::size_t depth = 0;
        for (;;) {
            const char c = *p;
            if (c == '"') {
                p = string_end(p);
                continue;
            }
            ++p;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return p;
        }
    }
    while (*p != ',' && *p != ']' && *p != '}' && !blank(*p) && *p != '\0') ++p;
    // A scalar has no closing mark of its own; it ends before a separator, a bracket, a blank or a
    // terminating NUL.
    return p;
}

// Expects a code point that is not a surrogate; decode_string() replaces those first. For example
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::uint32_t hex4(const char* p) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v * 16 + static_cast<std::uint32_t>(hex_digit(p[k]));
    return v;
}

// Decodes the checked string at `p` into `out`; false when it holds an unpaired
// surrogate escape (then U+FFFD stands in its place).
bool decode_string(const char*& p, std::string& out) {
    // The buffer is reused between calls, so earlier text must go. On return `p` is just past the
    // closing quote, even when the result is false.
    out.clear();
    bool whole = true;
    ++p;
    for (;;) {
        // Copies each stretch without escapes in one append.
        const char* run = p;
        while (*p != '"' && *p != '\\') ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (*p == '"') {
            ++p;
            return whole;
        }
        const char e = p[1];
        p += 2;
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::uint32_t cp = hex4(p);
            p += 4;
            // Looking ahead stays inside the string: p[0] is at worst the closing quote, and p[1]
            // is read only after a backslash.
            if (cp >= 0xD800 && cp <= 0xDBFF && p[0] == '\\' && p[1] == 'u') {
                const std::uint32_t lo = hex4(p + 2);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    p += 6;
                }
            }
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                whole = false;
                cp = 0xFFFD;
            }
            put_utf8(out, cp);
            break;
        }
        default: out += e; // " \ /
        }
    }
}

// Out-of-range results of from_chars: underflow reads as the nearest double (as
// strtod gives it), overflow is a value no reader accepts.
bool slow_double(const char* b, const char* e, double& out) {
    // The fixed "C" locale keeps the decimal point a dot whatever locale the process has set. It
    // is created once, on first use, and kept.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtod_l() needs a terminated string, and the number sits in the middle of a larger text.
    const std::string copy(b, e);
    const double x = strtod_l(copy.c_str(), nullptr, c_locale);
    if (!std::isfinite(x)) return false;
    out = x;
    return true;
}

void decode_number(const char*& p, Value& v) {
    const char* b = p;
    bool fraction = false;
    // A loose scan is enough on checked text, because what follows a number is a separator, a
    // bracket, a blank or the NUL of the copy made in scan().
    while (digit(*p) || *p == '-' || *p == '+' || *p == '.' || *p == 'e' || *p == 'E') {
        fraction = fraction || *p == '.' || *p == 'e' || *p == 'E';
        ++p;
    }
    if (!fraction) {
        // The sign alone picks the type, so "-0" becomes Int with value 0, which Codec<double>
        // turns into -0.0.
        if (*b == '-') {
            std::int64_t i = 0;
            if (std::from_chars(b, p, i).ec == std::errc{}) {
                v.type = Value::Type::Int;
                v.i = i;
                return;
            }
        } else {
            std::uint64_t u = 0;
            if (std::from_chars(b, p, u).ec == std::errc{}) {
                v.type = Value::Type::Uint;
                v.u = u;
                return;
            }
        }
    }
    // Also reached by integers too large for 64 bits: 18446744073709551616 is one past the largest
    // Uint and is kept as a double.
    v.type = Value::Type::Float;
    double f = 0;
    const auto r = std::from_chars(b, p, f);
    if (r.ec == std::errc{}) {
        // An out-of-range result does not say which way it went, so slow_double() decides: 1e-400
        // is accepted as a value near zero, 1e400 is infinite and marks the value bad.
        v.f = f;
    } else if (!slow_double(b, p, v.f)) {
        v.f = 0;
        v.bad = true;
    }
}

// The checked value at `p` into `v`: scalars decoded, containers kept as text.
void decode(const char*& p, Value& v) {
    // walk() decodes siblings into the same Value, so marks left by the previous one have to be
    // cleared.
    v.bad = false;
    v.raw = {};
    switch (*p) {
    case '"':
        v.type = Value::Type::String;
        v.bad = !decode_string(p, v.s);
        return;
    case '{':
    case '[': {
        v.type = *p == '{' ? Value::Type::Object : Value::Type::Array;
        const char* e = value_end(p);
        // Only a view. The value is usable as long as the text it was scanned from.
        v.raw = std::string_view(p, static_cast<std::size_t>(e - p));
        p = e;
        return;
    }
    case 't':
        v.type = Value::Type::Bool;
        v.b = true;
        p += 4;
        return;
    case 'f':
        v.type = Value::Type::Bool;
        v.b = false;
        p += 5;
        return;
    case 'n':
        v.type = Value::Type::Null;
        p += 4;
        return;
    default: decode_number(p, v);
    }
}

// The text handed to parse() or scan() ends at its last non-blank byte plus a
// NUL-free boundary the checker established; decoding stops at structure, so
// reading one byte past a container's closing bracket never happens.

bool materialize(const Value& v, Value& out, std::string* error) {
    // A bad value is refused here and not while decoding, so one in a member that no record knows
    // does no harm.
    if (v.bad) {
        if (error)
            *error = v.type == Value::Type::String ? "unpaired surrogate in a string"
                                                   : "number out of range";
        return false;
    }
    if (v.type != Value::Type::Object && v.type != Value::Type::Array) {
        out.type = v.type;
        out.u = v.u;
        out.s = v.s;
        return true;
    }
    // Clearing `raw` marks `out` as built: walk() and count() then use `items`. The source may
    // itself be viewed or built, since each() handles both.
    out.type = v.type;
    out.items.clear();
    out.keys.clear();
    out.raw = {};
    bool ok = true;
    each(v, [&](std::string_view key, const Value& child) {
        // The child is built in place. Recursion adds only to the child's own lists, so the
        // reference from back() stays valid. For scanned text its depth is bounded by MAX_DEPTH.
        out.items.emplace_back();
        if (v.type == Value::Type::Object) out.keys.emplace_back(key);
        ok = materialize(child, out.items.back(), error);
        return ok;
    });
    return ok;
}

bool check_text(std::string_view text, std::string* error) {
    // A byte-order mark is not white space.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        if (error) *error = "byte-order mark before the value";
        return false;
    }
    // Decoding relies on structure, never on the end of the buffer; a NUL is never
    // valid, and its absence lets the scalar scan stop on it safely.
    if (text.find('\0') != std::string_view::npos) {
        if (error) *error = "NUL byte in the text";
        return false;
    }
    Checker k{text.data(), text.data(), text.data() + text.size(), {}};
    if (!k.check()) {
        if (error) *error = std::move(k.error);
        return false;
    }
    return true;
}

// Describes a received value for an error message. Strings go through debug_text(), which escapes
// control characters and so keeps the message on one line; containers are named by kind only.
std::string found_text(const Value& v) {
    switch (v.type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return v.b ? "boolean `true`" : "boolean `false`";
    case Value::Type::Int: return "integer `" + std::to_string(v.i) + "`";
    case Value::Type::Uint: return "integer `" + std::to_string(v.u) + "`";
    case Value::Type::Float: {
        std::string s = "floating point `";
        debug_f64(s, v.f);
        return s + "`";
    }
    case Value::Type::String: {
        std::string s = "string ";
        debug_text(s, v.s);
        return s;
    }
    case Value::Type::Array: return "sequence";
    case Value::Type::Object: return "map";
    }
    return "value";
}

// Shortest text that reads back as the same double; whole numbers keep ".0".
void shortest(std::string& out, double x) {
    // The shortest form of a double takes at most 24 characters, so to_chars() cannot run out of
    // room. Callers must deal with infinities and NaN first, or ".0" would be added to their
    // names.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    out += s;
    // Without this 3.0 would print as "3" and read back as a Uint. Text with an exponent, such as
    // "1e+300", already reads as Float.
    if (s.find_first_of(".e") == std::string_view::npos) out += ".0";
}

constexpr char HEX[] = "0123456789abcdef";

// Quotes `s` with the escapes both forms share; any other byte goes to `other`.
template <class Other> void quote(std::string& out, std::string_view s, Other other) {
    out += '"';
    for (char ch : s) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: other(static_cast<unsigned char>(ch));
        }
    }
    out += '"';
}

// Accepts built and viewed containers alike through each(), and keeps member order and repeated
// keys as they were.
void write_value(std::string& o, const Value& v) {
    switch (v.type) {
    case Value::Type::Null: o += "null"; return;
    case Value::Type::Bool: o += v.b ? "true" : "false"; return;
    case Value::Type::Int: o += std::to_string(v.i); return;
    case Value::Type::Uint: o += std::to_string(v.u); return;
    case Value::Type::Float: write_f64(o, v.f); return;
    case Value::Type::String: write_text(o, v.s); return;
    case Value::Type::Array:
    case Value::Type::Object: {
        const bool object = v.type == Value::Type::Object;
        o += object ? '{' : '[';
        bool first = true;
        each(v, [&](std::string_view key, const Value& child) {
            if (!first) o += ',';
            first = false;
            if (object) {
                write_text(o, key);
                o += ':';
            }
            write_value(o, child);
            return true;
        });
        o += object ? '}' : ']';
        return;
    }
    }
}

} // namespace

bool scan(std::string_view text, Value& root, std::string* error) {
    if (!check_text(text, error)) return false;
    const char* p = skip_blank(text.data(), text.data() + text.size());
    // These three kinds end at their own closing mark, so decoding never needs to look beyond the
    // text.
    if (*p == '"' || *p == '{' || *p == '[') {
        decode(p, root);
        return true;
    }
    // A bare scalar may end at the text's end: decode a terminated copy.
    const std::string_view rest = text.substr(static_cast<std::size_t>(p - text.data()));
    // The check has shown that only blanks follow the scalar, so cutting at the first blank leaves
    // exactly the value: "42 \n" becomes "42". Scalars keep no view, so the copy may go away on
    // return.
    const std::string copy(rest.substr(0, rest.find_first_of(" \t\r\n")));
    const char* q = copy.c_str();
    decode(q, root);
    return true;
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    Value root;
    if (!scan(text, root, error)) return std::nullopt;
    Value out;
    // `root` still points into `text`; the copy made here is what lets the result outlive it.
    if (!materialize(root, out, error)) return std::nullopt;
    return out;
}

bool walk(const Value& v, Visit fn, void* ctx) {
    const bool object = v.type == Value::Type::Object;
    // A scalar has no children, which counts as a completed walk. Callers that need a container
    // must check the type themselves.
    if (!object && v.type != Value::Type::Array) return true;
    // A viewed container holds at least its two brackets, so an empty `raw` can only mean a built
    // one.
    if (v.raw.empty()) {
        static const std::string none;
        for (std::size_t i = 0; i < v.items.size(); ++i)
            if (!fn(ctx, object ? std::string_view(v.keys[i]) : std::string_view(none), v.items[i]))
                return false;
        return true;
    }
    const char* p = v.raw.data() + 1;
    const char* end = v.raw.data() + v.raw.size() - 1; // the closing bracket
    p = skip_blank(p, end);
    if (p == end) return true;
    // Both are reused for each child, so a visitor that wants to keep a key or a child has to copy
    // it.
    Value child;
    std::string key;
    for (;;) {
        if (object) {
            decode_string(p, key);
            // After the key come optional blanks and the colon, which the checker has guaranteed;
            // the + 1 steps over it.
            p = skip_blank(p, end) + 1; // ':'
            p = skip_blank(p, end);
        }
        decode(p, child);
        if (!fn(ctx, key, child)) return false;
        p = skip_blank(p, end);
        if (p == end) return true;
        p = skip_blank(p + 1, end); // ','
    }
}

std::size_t count(const Value& v) {
    if (v.type != Value::Type::Object && v.type != Value::Type::Array) return 0;
    if (v.raw.empty()) return v.items.size();
    const bool object = v.type == Value::Type::Object;
    // Same stepping as walk(), but with string_end() and value_end(), so nothing is decoded or
    // allocated. The codecs use it to refuse a wrong length before reading elements.
    const char* p = v.raw.data() + 1;
    const char* end = v.raw.data() + v.raw.size() - 1;
    p = skip_blank(p, end);
    std::size_t n = 0;
    while (p != end) {
        ++n;
        if (object) {
            p = skip_blank(string_end(p), end) + 1;
            p = skip_blank(p, end);
        }
        p = skip_blank(value_end(p), end);
        if (p != end) p = skip_blank(p + 1, end);
    }
    return n;
}

Head head(const Value& v, std::size_t limit) {
    Head h;
    each(v, [&](std::string_view key, const Value& child) {
        // Counting goes on past the limit, so callers can tell that there was more: with a limit
        // of 2, five children give two items and a count of 5. Copied containers still view the
        // source text.
        if (h.count++ < limit) {
            h.items.push_back(child);
            if (v.type == Value::Type::Object) h.keys.emplace_back(key);
        }
        return true;
    });
    return h;
}

bool fail(Ctx& c, std::string text) {
    // Replaces whatever was there. The first failure survives because readers stop as soon as a
    // call returns false.
    c.error = std::move(text);
    return false;
}

// For example, the number 5 where text is wanted gives "invalid type: integer `5`, expected a
// string".
bool invalid_type(Ctx& c, const Value& found, std::string_view expected) {
    std::string s = "invalid type: " + found_text(found) + ", expected ";
    s += expected;
    return fail(c, std::move(s));
}

bool invalid_length(Ctx& c, std::size_t n, std::string_view expected) {
    std::string s = "invalid length " + std::to_string(n) + ", expected ";
    s += expected;
    return fail(c, std::move(s));
}

// For a value of the right kind that does not fit, such as 300 for a one-byte field: "invalid
// value: integer `300`, expected u8".
bool out_of_range(Ctx& c, const Value& found, std::string_view expected) {
    std::string s = "invalid value: " + found_text(found) + ", expected ";
    s += expected;
    return fail(c, std::move(s));
}

bool missing_field(Ctx& c, std::string_view key) {
    std::string s = "missing field `";
    s += key;
    s += '`';
    return fail(c, std::move(s));
}

bool duplicate_field(Ctx& c, std::string_view key) {
    std::string s = "duplicate field `";
    s += key;
    s += '`';
    return fail(c, std::move(s));
}

bool unknown_variant(Ctx& c, std::string_view got, const std::string_view* names, std::size_t n) {
    std::string s = "unknown variant `";
    // `got` comes from the text being read, so its control characters are escaped.
    // escape_controls() may advance `i` by one more when it takes a two-byte character.
    for (std::size_t i = 0; i < got.size(); ++i) escape_controls(s, got, i);
    s += "`, expected ";
    if (n == 0) s += "nothing";
    // One name reads "expected `a`", several read "expected one of `a`, `b`".
    if (n > 1) s += "one of ";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += '`';
        s += names[i];
        s += '`';
    }
    return fail(c, std::move(s));
}

void write_f64(std::string& out, double x) {
    // JSON has no spelling for infinities or NaN. The null written instead is refused when read
    // into a plain double and reads as empty into an optional one.
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    shortest(out, x);
}

void write_text(std::string& out, std::string_view s) {
    quote(out, s, [&](unsigned char u) {
        if (u == '\b') {
            out += "\\b";
        } else if (u == '\f') {
            out += "\\f";
        } else if (u < 0x20) {
            out += "\\u00";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += static_cast<char>(u);
        }
    });
}

void debug_f64(std::string& out, double x) {
    if (std::isnan(x))
        out += "NaN";
    else if (std::isinf(x))
        out += x < 0 ? "-inf" : "inf";
    else
        shortest(out, x);
}

void escape_controls(std::string& out, std::string_view s, std::size_t& i) {
    unsigned u = static_cast<unsigned char>(s[i]);
    if (u == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
        u = static_cast<unsigned char>(s[++i]);
    } else if (u >= 0x20 && u != 0x7F) {
        out += static_cast<char>(u);
        return;
    }
    out += "\\u{";
    if (u >= 16) out += HEX[u >> 4];
    out += HEX[u & 15];
    out += '}';
}

void debug_text(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: escape_controls(out, s, i);
        }
    }
    out += '"';
}

void debug_size(std::string& out, std::size_t n) {
    out += '<';
    out += std::to_string(n);
    out += " bytes>";
}

void append_camel(std::string& out, std::string_view wire) {
    bool up = true;
    for (char ch : wire) {
        if (ch == '_') {
            up = true;
            continue;
        }
        // Only a to z is raised, by plain arithmetic and without the locale. Any other character
        // after an underscore uses up the capital, so "x_2d" gives "X2d".
        out += up && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        up = false;
    }
}

void Codec<Value>::write(std::string& o, const Value& x) {
    write_value(o, x);
}

bool Codec<Value>::read(const Value& v, Value& out, Ctx& c) {
    // materialize() reports through a string, so its message is collected here and then handed to
    // the Ctx like any other read failure.
    std::string why;
    if (materialize(v, out, &why)) return true;
    return fail(c, std::move(why));
}

} // namespace pool_core::json
