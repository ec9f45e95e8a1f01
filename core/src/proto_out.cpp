#include "core/src/proto_out.h"

#include "core/src/json.h"
#include "core/src/proto_forms.h"

#include <type_traits>

namespace pool_core::proto {

namespace {

template <class T> void write_value(std::string& out, const T& v) {
    json::write(out, v);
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
    return json::to_text(scope);
}

} // namespace pool_core::proto
