#include "core/src/proto_out.h"

#include "core/src/json.h"
#include "core/src/wire.h"

#include <type_traits>

namespace pool_core::proto {

namespace {

void write_scope(std::string& out, const Scope& s);
void write_claim(std::string& out, const rewards::Claim& c);

// Scope and Claim are written here; every other field type by the record layer.
template <class T> void write_value(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, Scope>) {
        write_scope(out, v);
    } else if constexpr (std::is_same_v<T, rewards::Claim>) {
        write_claim(out, v);
    } else {
        json::write(out, v);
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
                json::write_text(out, v.code);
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
