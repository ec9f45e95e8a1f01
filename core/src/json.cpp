#include "core/src/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace pool_core::json {

namespace {

using Json = nlohmann::json;

// Builds a Value tree from nlohmann's events. A DOM of our own keeps repeated
// keys (nlohmann's would keep only one) and bounds the depth. Children gather in
// reusable per-depth buffers and move into their container once it closes, so
// each container allocates once.
struct Scratch {
    std::vector<Value*> open;                   // containers being filled
    std::vector<std::vector<Value>> items;      // children per open container
    std::vector<std::vector<std::string>> keys; // member keys per open container

    void reset() {
        open.clear();
        for (auto& level : items) {
            level.clear();
            if (level.capacity() > 1024) level.shrink_to_fit();
        }
        for (auto& level : keys) {
            level.clear();
            if (level.capacity() > 1024) level.shrink_to_fit();
        }
    }
};

struct Builder {
    // parse() leaves the scratch reset.
    explicit Builder(Scratch& s) : open(s.open), items(s.items), keys(s.keys) {}

    Value root;
    std::vector<Value*>& open;
    std::vector<std::vector<Value>>& items;
    std::vector<std::vector<std::string>>& keys;
    bool have_root = false;
    std::string error;

    Value& slot() {
        if (open.empty()) {
            have_root = true;
            return root;
        }
        std::vector<Value>& level = items[open.size() - 1];
        level.emplace_back();
        return level.back();
    }

    bool null() {
        slot();
        return true;
    }
    bool boolean(bool b) {
        Value& v = slot();
        v.type = Value::Type::Bool;
        v.b = b;
        return true;
    }
    bool number_integer(Json::number_integer_t x) {
        Value& v = slot();
        v.type = Value::Type::Int;
        v.i = x;
        return true;
    }
    bool number_unsigned(Json::number_unsigned_t x) {
        Value& v = slot();
        v.type = Value::Type::Uint;
        v.u = x;
        return true;
    }
    bool number_float(Json::number_float_t x, const Json::string_t&) {
        Value& v = slot();
        v.type = Value::Type::Float;
        v.f = x;
        return true;
    }
    bool string(Json::string_t& s) {
        Value& v = slot();
        v.type = Value::Type::String;
        v.s = std::move(s);
        return true;
    }
    bool binary(Json::binary_t&) {
        error = "binary values are not JSON";
        return false;
    }
    bool begin(Value::Type type) {
        if (open.size() >= MAX_DEPTH) {
            error = "recursion limit exceeded";
            return false;
        }
        Value& v = slot();
        v.type = type;
        open.push_back(&v);
        if (items.size() < open.size()) {
            items.emplace_back();
            keys.emplace_back();
        }
        return true;
    }
    bool finish() {
        std::size_t d = open.size() - 1;
        Value& v = *open.back();
        v.items.assign(std::make_move_iterator(items[d].begin()),
                       std::make_move_iterator(items[d].end()));
        items[d].clear();
        if (v.type == Value::Type::Object) {
            v.keys.assign(std::make_move_iterator(keys[d].begin()),
                          std::make_move_iterator(keys[d].end()));
            keys[d].clear();
        }
        open.pop_back();
        return true;
    }
    bool start_object(std::size_t) { return begin(Value::Type::Object); }
    bool start_array(std::size_t) { return begin(Value::Type::Array); }
    bool key(Json::string_t& k) {
        keys[open.size() - 1].push_back(std::move(k));
        return true;
    }
    bool end_object() { return finish(); }
    bool end_array() { return finish(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) error = e.what();
        return false;
    }
};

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
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    out += s;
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

void write_value(std::string& o, const Value& v) {
    switch (v.type) {
    case Value::Type::Null: o += "null"; return;
    case Value::Type::Bool: o += v.b ? "true" : "false"; return;
    case Value::Type::Int: o += std::to_string(v.i); return;
    case Value::Type::Uint: o += std::to_string(v.u); return;
    case Value::Type::Float: write_f64(o, v.f); return;
    case Value::Type::String: write_text(o, v.s); return;
    case Value::Type::Array:
        o += '[';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i) o += ',';
            write_value(o, v.items[i]);
        }
        o += ']';
        return;
    case Value::Type::Object:
        o += '{';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i) o += ',';
            write_text(o, v.keys[i]);
            o += ':';
            write_value(o, v.items[i]);
        }
        o += '}';
        return;
    }
}

} // namespace

std::optional<Value> parse(std::string_view text, std::string* error) {
    // A byte-order mark is not white space.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        if (error) *error = "byte-order mark before the value";
        return std::nullopt;
    }
    // Buffers kept per thread: a message costs no allocations beyond its own tree.
    thread_local Scratch scratch;
    // nlohmann's lexer takes a NUL byte for the end of the input, which would let
    // anything after it through; no valid text holds one.
    if (text.find('\0') != std::string_view::npos) {
        if (error) *error = "NUL byte in the text";
        return std::nullopt;
    }
    Builder b(scratch);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &b, Json::input_format_t::json,
                             true, false);
    } catch (const std::exception& e) {
        b.error = e.what();
        ok = false;
    }
    scratch.reset();
    if (!ok || !b.have_root) {
        if (error) *error = b.error.empty() ? "invalid JSON" : b.error;
        return std::nullopt;
    }
    return std::move(b.root);
}

bool fail(Ctx& c, std::string text) {
    c.error = std::move(text);
    return false;
}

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
    for (std::size_t i = 0; i < got.size(); ++i) escape_controls(s, got, i);
    s += "`, expected ";
    if (n == 0) s += "nothing";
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

void append_camel(std::string& out, std::string_view wire) {
    bool up = true;
    for (char ch : wire) {
        if (ch == '_') {
            up = true;
            continue;
        }
        out += up && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        up = false;
    }
}

void Codec<Value>::write(std::string& o, const Value& x) {
    write_value(o, x);
}

} // namespace pool_core::json
