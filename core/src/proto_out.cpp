#include "core/src/proto_out.h"

#include "core/src/json.h"

#include <charconv>
#include <type_traits>

namespace pool_core::proto {

namespace {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

// Texts and doubles exactly as the record layer writes them.
using json::write_f64;
using json::write_text;

void write_scope(std::string& out, const Scope& s);
void write_claim(std::string& out, const rewards::Claim& c);

template <class T> void write_value(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    } else if constexpr (std::is_same_v<T, double>) {
        write_f64(out, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        write_text(out, v);
    } else if constexpr (std::is_same_v<T, geom::V2>) {
        out += "{\"x\":";
        write_f64(out, v.x);
        out += ",\"y\":";
        write_f64(out, v.y);
        out += '}';
    } else if constexpr (std::is_same_v<T, Scope>) {
        write_scope(out, v);
    } else if constexpr (std::is_same_v<T, rewards::Claim>) {
        write_claim(out, v);
    } else if constexpr (IsOptional<T>::value) {
        if (v) {
            write_value(out, *v);
        } else {
            out += "null";
        }
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            write_value(out, v[i]);
        }
        out += ']';
    } else {
        static_assert(!sizeof(T), "no JSON form for this field type");
    }
}

void write_key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

template <class S, class T> void write_member(std::string& out, const S& s, Field<S, T> f) {
    write_key(out, f.key);
    write_value(out, s.*f.ptr);
}
template <class S, class T> void write_member(std::string& out, const S& s, OmitNone<S, T> f) {
    const auto& v = s.*f.ptr;
    if (!v) return;
    write_key(out, f.key);
    write_value(out, *v);
}

void write_scope(std::string& out, const Scope& s) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Scope::World>) {
                out += "{\"k\":\"world\"}";
            } else if constexpr (std::is_same_v<V, Scope::Country>) {
                out += "{\"k\":\"country\",\"v\":";
                write_text(out, v.code);
                out += '}';
            } else {
                out += "{\"k\":\"league\",\"v\":";
                write_value(out, v.index);
                out += '}';
            }
        },
        s.v);
}

void write_claim(std::string& out, const rewards::Claim& c) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, rewards::Claim::Bonus>) {
                out += "\"bonus\"";
            } else if constexpr (std::is_same_v<V, rewards::Claim::Sky>) {
                out += "\"sky\"";
            } else if constexpr (std::is_same_v<V, rewards::Claim::Quest>) {
                out += "{\"quest\":";
                write_value(out, v.index);
                out += '}';
            } else {
                out += "{\"ach\":";
                write_value(out, v.index);
                out += '}';
            }
        },
        c.what);
}

} // namespace

std::string write(const ToServer& msg) {
    std::string out;
    out.reserve(64);
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            out += "{\"t\":\"";
            out += K::wire_kind;
            out += '"';
            std::apply([&](auto... f) { (write_member(out, k, f), ...); }, K::fields());
            out += '}';
        },
        msg.kind);
    return out;
}

std::string write(const Scope& scope) {
    std::string out;
    write_scope(out, scope);
    return out;
}

} // namespace pool_core::proto
