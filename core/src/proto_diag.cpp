#include "core/src/proto_diag.h"

#include "core/src/proto_forms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pool_core::proto {

namespace {

// ---- debug form building blocks ----

void put_len(std::string& out, std::size_t n) {
    out += '<';
    out += std::to_string(n);
    out += " bytes>";
}

void put_claim(std::string& out, const rewards::Claim& c) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, rewards::Claim::Bonus>) {
                out += "Bonus";
            } else if constexpr (std::is_same_v<V, rewards::Claim::Sky>) {
                out += "Sky";
            } else if constexpr (std::is_same_v<V, rewards::Claim::Quest>) {
                out += "Quest(" + std::to_string(v.index) + ")";
            } else {
                out += "Ach(" + std::to_string(v.index) + ")";
            }
        },
        c.what);
}

// Claim is printed here; every other field type by the record layer.
template <class T> void put(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, rewards::Claim>) {
        put_claim(out, v);
    } else {
        json::debug(out, v);
    }
}

template <class S, class T> const T& member_of(const S& s, Field<S, T> f) {
    return s.*f.ptr;
}
template <class S, class T> const std::optional<T>& member_of(const S& s, OmitNone<S, T> f) {
    return s.*f.ptr;
}

template <class S, class F> void put_field(std::string& out, const S& s, F f, bool& first) {
    out += first ? " " : ", ";
    first = false;
    out += f.key;
    out += ": ";
    const auto& v = member_of(s, f);
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, std::string>) {
        std::string_view key = f.key;
        if (is_secret_key(key)) {
            out += SECRET_MARK;
            return;
        }
        if (key == "data") {
            put_len(out, v.size());
            return;
        }
    }
    put(out, v);
}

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

// Array forms of the kinds that carry a credential or a photo: element index
// (the kind name is element 0) of each sensitive field.
struct Sensitive {
    std::string_view kind;
    int index;
    bool photo;
};
constexpr std::array<Sensitive, 4> ARRAY_SECRETS{{
    {"start", 5, false},
    {"rps", 8, false},
    {"me", 5, false},
    {"avatar", 2, true},
}};

struct Scope_ {
    bool array = false;
    int index = 0;
    std::string kind;     // arrays: element 0 when it is a string
    std::string key;      // objects: the current member's key
    bool want_key = true; // objects: next string is a key
};

std::string redact_impl(std::string_view text, std::vector<std::string>* secrets) {
    std::string out;
    out.reserve(text.size() < 4096 ? text.size() : 4096);
    std::vector<Scope_> stack;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '[') {
            Scope_ s;
            s.array = c == '[';
            stack.push_back(std::move(s));
            out += c;
            ++i;
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
            out += c;
            ++i;
        } else if (c == ',') {
            if (!stack.empty()) {
                auto& s = stack.back();
                if (s.array) {
                    ++s.index;
                } else {
                    s.want_key = true;
                    s.key.clear();
                }
            }
            out += c;
            ++i;
        } else if (c == ':') {
            if (!stack.empty() && !stack.back().array) stack.back().want_key = false;
            out += c;
            ++i;
        } else if (c == '"') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            std::size_t end = j < text.size() ? j + 1 : text.size();
            std::string_view raw = text.substr(i + 1, (j < text.size() ? j : text.size()) - i - 1);
            std::string_view whole = text.substr(i, end - i);
            bool mask = false, photo = false;
            if (!stack.empty()) {
                auto& s = stack.back();
                if (!s.array && s.want_key) {
                    s.key = decode_key(raw);
                } else if (!s.array) {
                    mask = is_secret_key(s.key);
                    photo = s.key == "data";
                } else if (s.index == 0) {
                    s.kind = decode_key(raw);
                } else {
                    for (const auto& a : ARRAY_SECRETS) {
                        if (a.kind == s.kind && a.index == s.index) {
                            mask = !a.photo;
                            photo = a.photo;
                        }
                    }
                }
            }
            if (mask || photo) {
                if (secrets && mask && !raw.empty()) secrets->emplace_back(raw);
                if (mask) {
                    out += SECRET_MARK;
                } else {
                    put_len(out, raw.size());
                }
            } else {
                out += whole;
            }
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Replaces every appearance of a credential in an error text, or of a long
// enough start of one (a reader quoting a cut-off string).
std::string scrub(std::string text, const std::vector<std::string>& secrets) {
    constexpr std::size_t MIN_PART = 6;
    for (const auto& s : secrets) {
        const std::size_t least = std::min(MIN_PART, s.size());
        for (std::size_t k = std::min(s.size(), text.size()); k >= least && k > 0; --k) {
            const std::string_view part(s.data(), k);
            std::size_t at = text.find(part);
            if (at == std::string::npos) continue;
            for (; at != std::string::npos; at = text.find(part, at + 8))
                text.replace(at, k, "<hidden>");
            break;
        }
    }
    return text;
}

// Masks the values of credential fields and photo data in a debug form. Inside a
// quoted debug text every '"' is escaped, so an unescaped quote after
// "token: " (or "token: Some(") always starts the field's own value.
std::string redact_debug(std::string_view s) {
    std::string out;
    out.reserve(s.size() < 4096 ? s.size() : 4096);
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '"') {
            out += s[i++];
            continue;
        }
        std::size_t j = i + 1;
        std::size_t chars = 0;
        while (j < s.size() && s[j] != '"') {
            j += s[j] == '\\' ? 2 : 1;
            ++chars;
        }
        std::size_t end = j < s.size() ? j + 1 : s.size();
        std::string_view head = out;
        if (head.ends_with("Some(")) head.remove_suffix(5);
        std::string_view key;
        if (head.ends_with(": ")) {
            head.remove_suffix(2);
            std::size_t k = head.find_last_of(" {(");
            key = head.substr(k == std::string_view::npos ? 0 : k + 1);
        }
        if (is_secret_key(key)) {
            out += SECRET_MARK;
        } else if (key == "data") {
            put_len(out, chars);
        } else {
            out.append(s.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

} // namespace

std::string debug(const ToClient& msg) {
    return cap(redact_debug(json::debug(msg)));
}

bool is_secret_key(std::string_view key) {
    return key == "token" || key == "ticket" || key == "verifier" || key == "session";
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

std::string redact_json(std::string_view text) {
    return redact_impl(text, nullptr);
}

std::string unreadable_frame_line(std::string_view frame, std::string_view error) {
    constexpr std::size_t FRAME_CAP = 160;
    constexpr std::size_t ERROR_CAP = 190;
    std::vector<std::string> secrets;
    std::string shown = cap(redact_impl(frame, &secrets), FRAME_CAP);
    std::string why = cap(scrub(cap(error, 2 * ERROR_CAP), secrets), ERROR_CAP);
    return "связь: непонятное сообщение сервера " + shown + ": " + why;
}

std::string debug(const ToServer& msg) {
    std::string out;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            out += K::type_name;
            constexpr auto n = std::tuple_size_v<decltype(K::fields())>;
            if constexpr (n > 0) {
                out += " {";
                bool first = true;
                std::apply([&](auto... f) { (put_field(out, k, f, first), ...); }, K::fields());
                out += " }";
            }
        },
        msg.kind);
    return cap(out);
}

std::string debug(const Scope& s) {
    return json::debug(s);
}

std::string debug(const rewards::Claim& c) {
    std::string out;
    put_claim(out, c);
    return out;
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
