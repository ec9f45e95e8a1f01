#include "core/src/proto_diag.h"

#include "core/src/proto_forms.h"
#include "core/src/proto_out_forms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pool_core::proto {

namespace {

// ---- masking of raw JSON text ----

std::string decode_key(std::string_view raw) {
    std::string k;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\' || i + 1 >= raw.size()) {
            k += c;
            continue;
        }
        char e = raw[++i];
        if (e == 'u' && i + 4 < raw.size()) {
            unsigned cp = 0;
            auto r = std::from_chars(raw.data() + i + 1, raw.data() + i + 5, cp, 16);
            if (r.ec == std::errc{} && r.ptr == raw.data() + i + 5 && cp < 0x80) {
                k += static_cast<char>(cp);
                i += 4;
                continue;
            }
            k += '?';
        } else {
            k += e;
        }
    }
    return k;
}

// ---- what to mask, derived from the message declarations ----

struct Position {
    std::string_view kind; // the kind name, element 0 of the array form
    int index;             // element index of the field
    json::Shown shown;
};
struct Masks {
    std::vector<std::pair<std::string_view, json::Shown>> keys;
    std::vector<Position> positions;
};

void add_key(Masks& m, std::string_view key, json::Shown shown) {
    for (auto& k : m.keys) {
        if (k.first != key) continue;
        if (shown == json::Shown::secret) k.second = shown; // the stricter one wins
        return;
    }
    m.keys.emplace_back(key, shown);
}

// Positions only for the kinds that arrive: the array form is read, never written.
template <class C, class M>
void add_field(Masks& m, std::string_view kind, int index, const json::Field<C, M>& f,
               bool positions) {
    if (f.shown == json::Shown::plain) return;
    add_key(m, f.key, f.shown);
    if (positions) m.positions.push_back({kind, index, f.shown});
}
template <class C, class M>
void add_field(Masks&, std::string_view, int, const json::Flat<C, M>&, bool) {
    // Records with flattened fields have no array form; their own fields are
    // declared on their own form.
}

template <class P> void add_alt(Masks& m, const json::Alt<P>& a, bool positions) {
    if constexpr (json::detail::record_form<P>()) {
        int index = 1;
        std::apply([&](const auto&... f) { (add_field(m, a.wire, index++, f, positions), ...); },
                   json::form<P>.fields);
    }
}

const Masks& masks() {
    static const Masks m = [] {
        Masks out;
        std::apply([&](const auto&... a) { (add_alt(out, a, true), ...); },
                   json::form<ToClient>.alts);
        std::apply([&](const auto&... a) { (add_alt(out, a, false), ...); },
                   json::form<ToServer>.alts);
        return out;
    }();
    return m;
}

json::Shown key_shown(std::string_view key) {
    for (const auto& k : masks().keys)
        if (k.first == key) return k.second;
    return json::Shown::plain;
}

json::Shown position_shown(std::string_view kind, int index) {
    for (const auto& p : masks().positions)
        if (p.kind == kind && p.index == index) return p.shown;
    return json::Shown::plain;
}

struct Level {
    bool array = false;
    int index = 0;
    std::string kind;     // arrays: element 0 when it is a string
    std::string key;      // objects: the current member's key
    bool want_key = true; // objects: next string is a key
};

// Deeper levels are only counted: the reader refuses them anyway.
constexpr std::size_t MAX_LEVELS = 160;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool structural(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// The end of the string starting at `i` (its closing quote included), or of the text.
std::size_t string_end(std::string_view t, std::size_t i) {
    std::size_t j = i + 1;
    while (j < t.size() && t[j] != '"') j += t[j] == '\\' ? 2 : 1;
    return j < t.size() ? j + 1 : t.size();
}

// The end of the value starting at `i`, tolerating malformed or cut-off text.
std::size_t value_end(std::string_view t, std::size_t i) {
    const char c = t[i];
    if (c == '"') return string_end(t, i);
    if (c == '{' || c == '[') {
        std::size_t depth = 0;
        for (std::size_t j = i; j < t.size();) {
            const char d = t[j];
            if (d == '"') {
                j = string_end(t, j);
                continue;
            }
            if (d == '{' || d == '[') ++depth;
            if ((d == '}' || d == ']') && --depth == 0) return j + 1;
            ++j;
        }
        return t.size();
    }
    std::size_t j = i;
    while (j < t.size() && !structural(t[j]) && !blank(t[j])) ++j;
    return j == i ? i + 1 : j;
}

// Masks `text` into at most about `limit` bytes of output. Without `credentials`
// the scan stops there; with it, the rest is scanned only to count the
// credential values (null ones aside).
std::string redact_impl(std::string_view text, std::size_t* credentials, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    std::vector<Level> stack;
    std::size_t deeper = 0; // levels past MAX_LEVELS
    auto emit = [&](std::string_view piece) {
        if (out.size() < limit) out.append(piece.substr(0, limit + 8 - out.size()));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (out.size() >= limit && !credentials) break;
        const char c = text[i];
        Level* top = stack.empty() || deeper ? nullptr : &stack.back();
        if (blank(c)) {
            emit(text.substr(i, 1));
            ++i;
            continue;
        }
        if (c == '}' || c == ']') {
            if (deeper)
                --deeper;
            else if (!stack.empty())
                stack.pop_back();
            emit(text.substr(i, 1));
            ++i;
            continue;
        }
        if (c == ',' || c == ':') {
            if (top && c == ',') {
                if (top->array) {
                    ++top->index;
                } else {
                    top->want_key = true;
                    top->key.clear();
                }
            }
            if (top && c == ':' && !top->array) top->want_key = false;
            emit(text.substr(i, 1));
            ++i;
            continue;
        }
        // A member key: remembered, printed as is.
        if (c == '"' && top && !top->array && top->want_key) {
            const std::size_t end = string_end(text, i);
            top->key = decode_key(text.substr(i + 1, end - i - 1 - (text[end - 1] == '"')));
            emit(text.substr(i, end - i));
            i = end;
            continue;
        }
        // A value: is it a credential or a photo?
        json::Shown shown = json::Shown::plain;
        if (top && !top->array)
            shown = key_shown(top->key);
        else if (top && top->index > 0)
            shown = position_shown(top->kind, top->index);
        const bool mask = shown == json::Shown::secret;
        const bool photo = shown == json::Shown::size && c == '"';
        if (mask || photo) {
            // The whole value, whatever its type: a credential inside a list is one too.
            const std::size_t end = value_end(text, i);
            std::string_view whole = text.substr(i, end - i);
            if (photo) {
                std::size_t n = whole.size() - 1 - (whole.size() > 1 && whole.back() == '"');
                std::string len;
                json::debug_size(len, n);
                emit(len);
            } else {
                if (credentials && whole != "null") ++*credentials;
                emit(SECRET_MARK);
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            if (deeper || stack.size() >= MAX_LEVELS) {
                ++deeper;
            } else {
                Level l;
                l.array = c == '[';
                stack.push_back(std::move(l));
            }
            emit(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::size_t end = value_end(text, i);
        if (c == '"' && top && top->array && top->index == 0)
            top->kind = decode_key(text.substr(i + 1, end - i - 1 - (text[end - 1] == '"')));
        emit(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// The reader's error quotes the value it refused ("invalid type: integer `5`",
// "string \"...\"", "unknown variant `x`"), in a form that need not match the
// frame's text (a number is printed anew). Each such quote is masked.
std::string hide_quoted_values(std::string_view error) {
    static constexpr std::string_view TICKED[] = {"integer `", "floating point `", "boolean `",
                                                  "unknown variant `"};
    static constexpr std::string_view TEXT = "string \"";
    std::string out;
    out.reserve(error.size());
    std::size_t i = 0;
    while (i < error.size()) {
        std::size_t end = std::string_view::npos;
        for (std::string_view t : TICKED) {
            if (error.substr(i, t.size()) != t) continue;
            out.append(t);
            const std::size_t from = i + t.size();
            // A variant name is the frame's text and may hold a backtick itself.
            const std::size_t tick =
                t.starts_with("unknown") ? error.find("`, expected", from) : error.find('`', from);
            end = tick == std::string_view::npos ? error.size() : tick;
            break;
        }
        if (end == std::string_view::npos && error.substr(i, TEXT.size()) == TEXT) {
            out.append(TEXT);
            std::size_t j = i + TEXT.size();
            while (j < error.size() && error[j] != '"') j += error[j] == '\\' ? 2 : 1;
            end = std::min(j, error.size());
        }
        if (end == std::string_view::npos) {
            out += error[i++];
            continue;
        }
        out.append("<hidden>");
        i = end;
    }
    return out;
}

} // namespace

std::string debug(const ToClient& msg) {
    return cap(json::debug(msg));
}

bool is_secret_key(std::string_view key) {
    return key_shown(key) == json::Shown::secret;
}

std::string cap(std::string_view s, std::size_t max) {
    if (s.size() <= max) return std::string(s);
    static constexpr std::string_view ELLIPSIS = "…";
    std::size_t n = max > ELLIPSIS.size() ? max - ELLIPSIS.size() : 0;
    // Step back off UTF-8 continuation bytes so no character is split.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::string out(s.substr(0, n));
    out += ELLIPSIS;
    return out;
}

std::string one_line(std::string_view s, std::size_t max) {
    std::string out;
    out.reserve(std::min(s.size(), max) + 8);
    std::size_t i = 0;
    for (; i < s.size() && out.size() <= max; ++i) json::escape_controls(out, s, i);
    if (i < s.size() || out.size() > max) return cap(out, max);
    return out;
}

std::string redact_json(std::string_view text) {
    return redact_impl(text, nullptr, text.size());
}

std::string unreadable_frame_line(std::string_view frame, std::string_view error) {
    constexpr std::size_t FRAME_CAP = 160;
    constexpr std::size_t ERROR_CAP = 190;
    // Only an error that quotes something can quote a credential.
    const bool quotes = error.find_first_of("\"'`") != std::string_view::npos;
    std::size_t credentials = 0;
    std::string shown =
        one_line(redact_impl(frame, quotes ? &credentials : nullptr, FRAME_CAP + 16), FRAME_CAP);
    // With any credential in the frame, whatever value the error quotes may be one,
    // of any type and printed in any form: every quoted value is masked.
    std::string why = cap(error, 2 * ERROR_CAP);
    if (credentials > 0) why = hide_quoted_values(why);
    why = one_line(why, ERROR_CAP);
    return "связь: непонятное сообщение сервера " + shown + ": " + why;
}

std::string debug(const ToServer& msg) {
    return cap(json::debug(msg));
}

std::string debug(const Scope& s) {
    return json::debug(s);
}

std::string debug(const rewards::Claim& c) {
    return json::debug(c);
}

std::string debug(RunPhase p) {
    static constexpr std::array<std::string_view, 5> N{"Play", "Ready", "Cup", "Back", "Burnt"};
    auto i = static_cast<std::size_t>(p);
    return std::string(i < N.size() ? N[i] : "?");
}

std::string debug(CupPhase p) {
    static constexpr std::array<std::string_view, 6> N{"Gather", "Play", "Wait",
                                                       "Go",     "Out",  "Won"};
    auto i = static_cast<std::size_t>(p);
    return std::string(i < N.size() ? N[i] : "?");
}

std::string debug(CupState s) {
    static constexpr std::array<std::string_view, 3> N{"Wait", "Live", "Done"};
    auto i = static_cast<std::size_t>(s);
    return std::string(i < N.size() ? N[i] : "?");
}

} // namespace pool_core::proto
