#pragma once
// Strict JSON records: one reader, writer and diagnostic printer for every record
// that travels as JSON. nlohmann/json tokenizes; everything else lives here.
//
// A record is declared once, outside its type, by specialising `json::form`:
//
//     struct Seat { std::uint8_t seat = 0; std::optional<std::string> nick; bool ready = false; };
//     template <> inline constexpr auto pool_core::json::form<Seat> = json::record<Seat>(
//         "Seat", json::req("seat", &Seat::seat), json::opt("nick", &Seat::nick),
//         json::def("ready", &Seat::ready));
//
//     std::string why;
//     std::optional<Seat> s = json::from_text<Seat>(R"({"seat":1,"nick":null})", &why);
//     std::string text = json::to_text(*s);   // {"seat":1,"nick":null,"ready":false}
//     std::string line = json::debug(*s);     // Seat { seat: 1, nick: None, ready: false }
//
// Field sorts: `req` must be present; `opt` (a std::optional) may be absent or null in
// an object but must be present in the array form; `def` may be absent, also at the end
// of the array form, and then keeps the value of a default-constructed record;
// `omit_none` (a std::optional) reads as `def` does and is left out when written empty.
// Null is accepted only where the member type is a std::optional.
//
// Other forms: `wrap` (a one-member struct as its member's bare value),
// `enumeration` (snake-case strings), `internally` / `adjacently` /
// `externally` tagged variants with `alt` (unit or struct variants) and `newtype`
// alternatives, and `flat` fields whose record is read from the enclosing object
// (such a record has no array form).
// Integers, f64, bool, std::string, std::optional, std::vector, std::array (exactly
// N; an array of optionals may come shorter and leaves the rest empty; two elements
// are a pair), std::pair and std::unique_ptr need no declaration.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pool_core::json {

// A JSON value. Objects keep every member in text order, repeated keys included,
// so that records can refuse duplicates.
//
// Values made by parse() hold their children in `items` and `keys`. While a text is
// read into records, containers are not built: `raw` holds their text and each()
// decodes one child at a time, so unknown members cost no memory.
struct Value {
    enum class Type : std::uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };
    Type type = Type::Null;
    // Well-formed but not representable: a number beyond the double range, or a
    // text with an unpaired surrogate escape. Skipped where unknown, refused when read.
    bool bad = false;
    union {
        std::uint64_t u = 0; // Uint: an integer without a minus sign
        std::int64_t i;      // Int: an integer written with one
        double f;            // Float: a number with a fraction or an exponent
        bool b;              // Bool
    };
    std::string s;
    std::vector<Value> items;      // array elements, or object member values
    std::vector<std::string> keys; // object member keys, parallel to items
    std::string_view raw;          // a container not built: its text, brackets included
};

// Nesting deeper than this is refused.
inline constexpr std::size_t MAX_DEPTH = 127;

// Exactly one JSON value with only white space around it, built whole.
std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

// Checks `text` whole and decodes its top value without building its containers;
// `root` refers into `text`, which must outlive it.
bool scan(std::string_view text, Value& root, std::string* error = nullptr);

// Visits the children of a container in order: fn(key, child), with an empty key for
// array elements; a false return stops the walk (and walk returns false). The child
// is valid only during the call.
using Visit = bool (*)(void* ctx, std::string_view key, const Value& child);
bool walk(const Value& v, Visit fn, void* ctx);
template <class Fn> bool each(const Value& v, Fn&& fn) {
    using F = std::remove_reference_t<Fn>;
    return walk(
        v,
        [](void* ctx, std::string_view key, const Value& child) {
            return static_cast<bool>((*static_cast<F*>(ctx))(key, child));
        },
        &fn);
}

// How many children a container has, without decoding them.
std::size_t count(const Value& v);

// The first `limit` children of a container (copied) and how many it has in all.
struct Head {
    std::vector<Value> items;
    std::vector<std::string> keys;
    std::size_t count = 0;
};
Head head(const Value& v, std::size_t limit);

// The first failure of a read; its text goes to the log only.
struct Ctx {
    std::string error;
};

// Failure helpers: each records the text and returns false.
bool fail(Ctx& c, std::string text);
bool invalid_type(Ctx& c, const Value& found, std::string_view expected);
bool invalid_length(Ctx& c, std::size_t n, std::string_view expected);
bool out_of_range(Ctx& c, const Value& found, std::string_view expected);
bool missing_field(Ctx& c, std::string_view key);
bool duplicate_field(Ctx& c, std::string_view key);
bool unknown_variant(Ctx& c, std::string_view got, const std::string_view* names, std::size_t n);

// Writing and diagnostic helpers.
void write_f64(std::string& out, double x);
void write_text(std::string& out, std::string_view s);
void debug_f64(std::string& out, double x);
void debug_text(std::string& out, std::string_view s);
// Appends s[i], or its escape \u{..} when it is a control character (C0, DEL, or C1
// as its two UTF-8 bytes, in which case `i` moves onto the second); keeps log lines single.
void escape_controls(std::string& out, std::string_view s, std::size_t& i);
// "no_hit" -> "NoHit": the variant name of a wire name.
void append_camel(std::string& out, std::string_view wire);

// ---------------------------------------------------------------------------
// Declarations

struct NoForm {};
template <class T> inline constexpr NoForm form{};
template <class T>
inline constexpr bool has_form = !std::is_same_v<std::remove_cvref_t<decltype(form<T>)>, NoForm>;

enum class Sort : std::uint8_t { Req, Opt, Def, OmitNone };

// How a field's value may appear in diagnostics.
enum class Shown : std::uint8_t {
    plain,
    secret, // a credential: printed as its length, masked in any logged text
    size,   // a bulky payload (a photo): printed and logged as its length
};

template <class C, class M> struct Field {
    std::string_view key;
    M C::*ptr;
    Sort sort;
    Shown shown = Shown::plain;
};

template <class C, class M> struct Flat {
    std::string_view key; // the field name in the diagnostic form
    M C::*ptr;
};

template <class C, class M> constexpr Field<C, M> req(std::string_view key, M C::*ptr) {
    return {key, ptr, Sort::Req};
}
template <class C, class M> constexpr Field<C, M> opt(std::string_view key, M C::*ptr) {
    return {key, ptr, Sort::Opt};
}
template <class C, class M> constexpr Field<C, M> def(std::string_view key, M C::*ptr) {
    return {key, ptr, Sort::Def};
}
// Written only when it holds a value; every other optional is written as null.
template <class C, class M>
constexpr Field<C, std::optional<M>> omit_none(std::string_view key, std::optional<M> C::*ptr) {
    return {key, ptr, Sort::OmitNone};
}
template <class C, class M> constexpr Flat<C, M> flat(std::string_view key, M C::*ptr) {
    return {key, ptr};
}
// Marks a field as a credential: `secret(req("token", &Me::token))`.
template <class C, class M> constexpr Field<C, M> secret(Field<C, M> f) {
    f.shown = Shown::secret;
    return f;
}
// Marks a field whose size, not its content, is worth a log line.
template <class C, class M> constexpr Field<C, M> size_only(Field<C, M> f) {
    f.shown = Shown::size;
    return f;
}

// "<12 bytes>": how a secret or bulky text prints.
void debug_size(std::string& out, std::size_t n);

// A struct of one member that travels as that member's bare value, for the
// payload of a newtype alternative ({"k":"country","v":"ru"}).
template <class T, class M> struct Wrap {
    std::string_view name;
    M T::*ptr;
};
template <class T, class M> constexpr Wrap<T, M> wrap(std::string_view name, M T::*ptr) {
    return {name, ptr};
}

template <class T, class... F> struct Record {
    std::string_view name;
    std::tuple<F...> fields;
};

template <class T, class... F> constexpr Record<T, F...> record(std::string_view name, F... f) {
    return {name, std::tuple<F...>(f...)};
}

template <class E> struct Name {
    std::string_view wire;
    E value;
    std::string_view shown = {}; // diagnostic name; empty: the camel form of `wire`
};

template <class E, std::size_t N> struct Enumeration {
    std::string_view name;
    std::array<Name<E>, N> names;
};

template <class E, std::size_t N>
constexpr Enumeration<E, N> enumeration(std::string_view name, const Name<E> (&names)[N]) {
    Enumeration<E, N> e{name, {}};
    for (std::size_t i = 0; i < N; ++i) e.names[i] = names[i];
    return e;
}

enum class AltKind : std::uint8_t { Struct, Newtype };

template <class P> struct Alt {
    using payload = P;
    std::string_view wire;
    std::string_view shown;
    AltKind kind;
};

// A unit variant (an empty payload type without a form) or a struct variant.
template <class P> constexpr Alt<P> alt(std::string_view wire, std::string_view shown = {}) {
    return {wire, shown, AltKind::Struct};
}
// A variant that wraps one value; printed as Name(value).
template <class P> constexpr Alt<P> newtype(std::string_view wire, std::string_view shown = {}) {
    return {wire, shown, AltKind::Newtype};
}

enum class Tagging : std::uint8_t { Internal, Adjacent, External };

// Where the std::variant is: the record itself (or its base), or one member.
struct Self {};

template <class T, class Where, class... A> struct Tagged {
    std::string_view name;
    Tagging how;
    std::string_view tag;
    std::string_view content;
    Where where;
    std::tuple<A...> alts;
};

// {"k":"shot",...fields}; also ["shot", ...fields].
template <class T, class... A>
constexpr Tagged<T, Self, A...> internally(std::string_view name, std::string_view tag, A... alts) {
    return {name, Tagging::Internal, tag, {}, Self{}, std::tuple<A...>(alts...)};
}
template <class T, class V, class... A>
constexpr Tagged<T, V T::*, A...> internally(std::string_view name, std::string_view tag,
                                             V T::*where, A... alts) {
    return {name, Tagging::Internal, tag, {}, where, std::tuple<A...>(alts...)};
}
// {"t":"country","c":"ru"}; also ["country","ru"].
template <class T, class... A>
constexpr Tagged<T, Self, A...> adjacently(std::string_view name, std::string_view tag,
                                           std::string_view content, A... alts) {
    return {name, Tagging::Adjacent, tag, content, Self{}, std::tuple<A...>(alts...)};
}
template <class T, class V, class... A>
constexpr Tagged<T, V T::*, A...> adjacently(std::string_view name, std::string_view tag,
                                             std::string_view content, V T::*where, A... alts) {
    return {name, Tagging::Adjacent, tag, content, where, std::tuple<A...>(alts...)};
}
// "world" for a unit variant, {"country":"ru"} otherwise.
template <class T, class... A>
constexpr Tagged<T, Self, A...> externally(std::string_view name, A... alts) {
    return {name, Tagging::External, {}, {}, Self{}, std::tuple<A...>(alts...)};
}
template <class T, class V, class... A>
constexpr Tagged<T, V T::*, A...> externally(std::string_view name, V T::*where, A... alts) {
    return {name, Tagging::External, {}, {}, where, std::tuple<A...>(alts...)};
}

// ---------------------------------------------------------------------------
// Codecs: read, write and print one C++ type.

template <class T, class = void> struct Codec;

template <class T> bool read(const Value& v, T& out, Ctx& c) {
    return Codec<T>::read(v, out, c);
}
template <class T> void write(std::string& out, const T& x) {
    Codec<T>::write(out, x);
}
template <class T> void debug(std::string& out, const T& x) {
    Codec<T>::debug(out, x);
}

template <class T> std::optional<T> from_value(const Value& v, std::string* error = nullptr) {
    Ctx c;
    std::optional<T> out(std::in_place);
    if (Codec<T>::read(v, *out, c)) return out;
    if (error) *error = std::move(c.error);
    return std::nullopt;
}

template <class T> std::optional<T> from_text(std::string_view text, std::string* error = nullptr) {
    Value root;
    if (!scan(text, root, error)) return std::nullopt;
    return from_value<T>(root, error);
}

template <class T> std::string to_text(const T& x) {
    std::string out;
    Codec<T>::write(out, x);
    return out;
}

template <class T> std::string debug(const T& x) {
    std::string out;
    Codec<T>::debug(out, x);
    return out;
}

namespace detail {

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};

template <class T> constexpr std::string_view int_name() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
    }
}

} // namespace detail

template <> struct Codec<bool> {
    static bool read(const Value& v, bool& out, Ctx& c) {
        if (v.type != Value::Type::Bool) return invalid_type(c, v, "a boolean");
        out = v.b;
        return true;
    }
    static void write(std::string& o, bool x) { o += x ? "true" : "false"; }
    static void debug(std::string& o, bool x) { o += x ? "true" : "false"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Value& v, T& out, Ctx& c) {
        using L = std::numeric_limits<T>;
        if (v.type == Value::Type::Uint) {
            if (v.u > static_cast<std::uint64_t>(L::max()))
                return out_of_range(c, v, detail::int_name<T>());
            out = static_cast<T>(v.u);
            return true;
        }
        if (v.type == Value::Type::Int) {
            if constexpr (std::is_unsigned_v<T>) {
                if (v.i != 0) return out_of_range(c, v, detail::int_name<T>());
            } else {
                if (v.i < static_cast<std::int64_t>(L::min()) ||
                    v.i > static_cast<std::int64_t>(L::max()))
                    return out_of_range(c, v, detail::int_name<T>());
            }
            out = static_cast<T>(v.i);
            return true;
        }
        return invalid_type(c, v, detail::int_name<T>());
    }
    static void write(std::string& o, T x) { o += std::to_string(x); }
    static void debug(std::string& o, T x) { o += std::to_string(x); }
};

template <> struct Codec<double> {
    static bool read(const Value& v, double& out, Ctx& c) {
        if (v.bad) return fail(c, "number out of range");
        switch (v.type) {
        case Value::Type::Float: out = v.f; return true;
        case Value::Type::Uint: out = static_cast<double>(v.u); return true;
        // "-0" arrives as the integer 0 with a sign: the nearest double is -0.0.
        case Value::Type::Int: out = v.i == 0 ? -0.0 : static_cast<double>(v.i); return true;
        default: return invalid_type(c, v, "f64");
        }
    }
    static void write(std::string& o, double x) { write_f64(o, x); }
    static void debug(std::string& o, double x) { debug_f64(o, x); }
};

template <> struct Codec<std::string> {
    static bool read(const Value& v, std::string& out, Ctx& c) {
        if (v.type != Value::Type::String) return invalid_type(c, v, "a string");
        if (v.bad) return fail(c, "unpaired surrogate in a string");
        out = v.s;
        return true;
    }
    static void write(std::string& o, const std::string& x) { write_text(o, x); }
    static void debug(std::string& o, const std::string& x) { debug_text(o, x); }
};

template <> struct Codec<Value> {
    // Builds the value whole, so that it outlives the text.
    static bool read(const Value& v, Value& out, Ctx& c);
    static void write(std::string& o, const Value& x);
    static void debug(std::string& o, const Value& x) { write(o, x); }
};

template <class T> struct Codec<std::optional<T>> {
    static bool read(const Value& v, std::optional<T>& out, Ctx& c) {
        if (v.type == Value::Type::Null) {
            out.reset();
            return true;
        }
        out.emplace();
        return Codec<T>::read(v, *out, c);
    }
    static void write(std::string& o, const std::optional<T>& x) {
        if (x)
            Codec<T>::write(o, *x);
        else
            o += "null";
    }
    static void debug(std::string& o, const std::optional<T>& x) {
        if (!x) {
            o += "None";
            return;
        }
        o += "Some(";
        Codec<T>::debug(o, *x);
        o += ')';
    }
};

template <class T> struct Codec<std::unique_ptr<T>> {
    static bool read(const Value& v, std::unique_ptr<T>& out, Ctx& c) {
        out = std::make_unique<T>();
        return Codec<T>::read(v, *out, c);
    }
    static void write(std::string& o, const std::unique_ptr<T>& x) {
        if (x)
            Codec<T>::write(o, *x);
        else
            o += "null";
    }
    static void debug(std::string& o, const std::unique_ptr<T>& x) {
        if (x)
            Codec<T>::debug(o, *x);
        else
            o += "None";
    }
};

namespace detail {

template <class T> void write_list(std::string& o, const T* xs, std::size_t n) {
    o += '[';
    for (std::size_t i = 0; i < n; ++i) {
        if (i) o += ',';
        Codec<T>::write(o, xs[i]);
    }
    o += ']';
}

template <class T>
void debug_list(std::string& o, const T* xs, std::size_t n, char open = '[', char close = ']') {
    o += open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) o += ", ";
        Codec<T>::debug(o, xs[i]);
    }
    o += close;
}

} // namespace detail

template <class T> struct Codec<std::vector<T>> {
    static bool read(const Value& v, std::vector<T>& out, Ctx& c) {
        if (v.type != Value::Type::Array) return invalid_type(c, v, "a sequence");
        out.clear();
        return each(v, [&](std::string_view, const Value& item) {
            out.emplace_back();
            return Codec<T>::read(item, out.back(), c);
        });
    }
    static void write(std::string& o, const std::vector<T>& x) {
        detail::write_list(o, x.data(), x.size());
    }
    static void debug(std::string& o, const std::vector<T>& x) {
        detail::debug_list(o, x.data(), x.size());
    }
};

template <class T, std::size_t N> struct Codec<std::array<T, N>> {
    // Slot lists (many optionals) may come short; a pair never does.
    static constexpr bool may_be_short = detail::is_optional<T>::value && N > 2;

    static bool read(const Value& v, std::array<T, N>& out, Ctx& c) {
        if (v.type != Value::Type::Array)
            return invalid_type(c, v, N == 2 ? "an array of length 2" : "a sequence");
        const std::size_t n = count(v);
        if (n > N || (n < N && !may_be_short)) {
            std::string exp = "an array of length " + std::to_string(N);
            return invalid_length(c, n, exp);
        }
        std::size_t i = 0;
        if (!each(v, [&](std::string_view, const Value& item) {
                return Codec<T>::read(item, out[i++], c);
            }))
            return false;
        for (; i < N; ++i) out[i] = T{};
        return true;
    }
    static void write(std::string& o, const std::array<T, N>& x) {
        detail::write_list(o, x.data(), N);
    }
    static void debug(std::string& o, const std::array<T, N>& x) {
        if constexpr (N == 2)
            detail::debug_list(o, x.data(), N, '(', ')');
        else
            detail::debug_list(o, x.data(), N);
    }
};

template <class A, class B> struct Codec<std::pair<A, B>> {
    static bool read(const Value& v, std::pair<A, B>& out, Ctx& c) {
        if (v.type != Value::Type::Array) return invalid_type(c, v, "an array of length 2");
        const std::size_t n = count(v);
        if (n != 2) return invalid_length(c, n, "an array of length 2");
        std::size_t i = 0;
        return each(v, [&](std::string_view, const Value& item) {
            return i++ == 0 ? Codec<A>::read(item, out.first, c)
                            : Codec<B>::read(item, out.second, c);
        });
    }
    static void write(std::string& o, const std::pair<A, B>& x) {
        o += '[';
        Codec<A>::write(o, x.first);
        o += ',';
        Codec<B>::write(o, x.second);
        o += ']';
    }
    static void debug(std::string& o, const std::pair<A, B>& x) {
        o += '(';
        Codec<A>::debug(o, x.first);
        o += ", ";
        Codec<B>::debug(o, x.second);
        o += ')';
    }
};

// ---------------------------------------------------------------------------
// Records

namespace detail {

template <class F> struct is_flat : std::false_type {};
template <class C, class M> struct is_flat<Flat<C, M>> : std::true_type {};

template <class R> struct is_record : std::false_type {};
template <class T, class... F> struct is_record<Record<T, F...>> : std::true_type {};

template <class T> constexpr bool record_form() {
    if constexpr (has_form<T>)
        return is_record<std::remove_cvref_t<decltype(form<T>)>>::value;
    else
        return false;
}

// Does the record (or a record flattened into it) own this key?
template <class T, class... F> bool knows(const Record<T, F...>& r, std::string_view key);

template <class C, class M> bool field_knows(const Flat<C, M>&, std::string_view key) {
    return knows(form<M>, key);
}
template <class C, class M> bool field_knows(const Field<C, M>& f, std::string_view key) {
    return f.key == key;
}

template <class T, class... F> bool knows(const Record<T, F...>& r, std::string_view key) {
    return std::apply([&](const auto&... f) { return (field_knows(f, key) || ...); }, r.fields);
}

template <class T, class... F> constexpr bool has_flat() {
    return (is_flat<F>::value || ...);
}

// Members of an object into the record. `skip` is a key owned by an enclosing tag.
// Keys the record does not know are skipped, repeated or not; a field given twice
// refuses the record.
template <class T, class... F>
bool read_members(const Record<T, F...>& r, const Value& obj, T& out, Ctx& c,
                  std::string_view skip) {
    static_assert(sizeof...(F) <= 64, "too many fields for one record");
    std::uint64_t seen = 0;
    const bool all = each(obj, [&](std::string_view key, const Value& item) {
        if (!skip.empty() && key == skip) return true;
        bool matched = false;
        bool ok = true;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (
                [&] {
                    if (matched) return;
                    const auto& f = std::get<I>(r.fields);
                    using FT = std::remove_cvref_t<decltype(f)>;
                    if constexpr (is_flat<FT>::value) {
                        if (field_knows(f, key)) matched = true;
                    } else {
                        if (f.key != key) return;
                        matched = true;
                        if (seen & (std::uint64_t{1} << I)) {
                            ok = duplicate_field(c, key);
                            return;
                        }
                        seen |= std::uint64_t{1} << I;
                        ok = read(item, out.*(f.ptr), c);
                    }
                }(),
                ...);
        }
        (std::index_sequence_for<F...>{});
        return ok;
    });
    if (!all) return false;
    bool ok = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                if (!ok) return;
                const auto& f = std::get<I>(r.fields);
                using FT = std::remove_cvref_t<decltype(f)>;
                if constexpr (!is_flat<FT>::value) {
                    if (f.sort == Sort::Req && !(seen & (std::uint64_t{1} << I)))
                        ok = missing_field(c, f.key);
                }
            }(),
            ...);
    }
    (std::index_sequence_for<F...>{});
    if (!ok) return false;
    if constexpr (has_flat<T, F...>()) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (
                [&] {
                    if (!ok) return;
                    const auto& f = std::get<I>(r.fields);
                    using FT = std::remove_cvref_t<decltype(f)>;
                    if constexpr (is_flat<FT>::value) {
                        auto& inner = out.*(f.ptr);
                        inner = {};
                        ok = read_members(form<std::remove_cvref_t<decltype(inner)>>, obj, inner, c,
                                          skip);
                    }
                }(),
                ...);
        }
        (std::index_sequence_for<F...>{});
        if (!ok) return false;
    }
    return true;
}

// Elements of an array into the record, in declared order.
template <class T, class... F>
bool read_elements(const Record<T, F...>& r, const Value* items, std::size_t n, T& out, Ctx& c,
                   std::string_view desc) {
    constexpr std::size_t N = sizeof...(F);
    bool short_ok = n <= N;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((short_ok = short_ok && (I < n || std::get<I>(r.fields).sort == Sort::Def ||
                                  std::get<I>(r.fields).sort == Sort::OmitNone)),
         ...);
    }
    (std::index_sequence_for<F...>{});
    if (!short_ok) {
        std::string exp(desc);
        exp += " with " + std::to_string(N) + (N == 1 ? " element" : " elements");
        return invalid_length(c, n, exp);
    }
    bool ok = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                if (!ok || I >= n) return;
                const auto& f = std::get<I>(r.fields);
                ok = read(items[I], out.*(f.ptr), c);
            }(),
            ...);
    }
    (std::index_sequence_for<F...>{});
    return ok;
}

inline std::string struct_desc(std::string_view name) {
    std::string d = "struct ";
    d += name;
    return d;
}

template <class T, class... F>
bool read_record(const Record<T, F...>& r, const Value& v, T& out, Ctx& c, std::string_view desc) {
    out = T{};
    if (v.type == Value::Type::Object) return read_members(r, v, out, c, {});
    if constexpr (!has_flat<T, F...>()) {
        if (v.type == Value::Type::Array) {
            const Head h = head(v, sizeof...(F) + 1);
            return read_elements(r, h.items.data(), h.count, out, c, desc);
        }
    }
    return invalid_type(c, v, desc);
}

template <class T, class... F>
void write_fields(const Record<T, F...>& r, std::string& o, const T& x, bool& first) {
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using FT = std::remove_cvref_t<decltype(f)>;
                    if constexpr (is_flat<FT>::value) {
                        const auto& inner = x.*(f.ptr);
                        write_fields(form<std::remove_cvref_t<decltype(inner)>>, o, inner, first);
                    } else {
                        if constexpr (is_optional<std::remove_cvref_t<decltype(x.*(f.ptr))>>::value)
                            if (f.sort == Sort::OmitNone && !(x.*(f.ptr))) return;
                        if (!first) o += ',';
                        first = false;
                        write_text(o, f.key);
                        o += ':';
                        write(o, x.*(f.ptr));
                    }
                }(),
                ...);
        },
        r.fields);
}

// A secret or bulky value: its length (or None) and never its text.
template <class M> void debug_hidden(std::string& o, const M& v) {
    if constexpr (is_optional<M>::value) {
        if (!v) {
            o += "None";
            return;
        }
        o += "Some(";
        debug_hidden(o, *v);
        o += ')';
    } else if constexpr (std::is_same_v<M, std::string>) {
        debug_size(o, v.size());
    } else {
        o += "<hidden>";
    }
}

template <class T, class... F>
void debug_fields(const Record<T, F...>& r, std::string& o, const T& x) {
    if constexpr (sizeof...(F) > 0) {
        o += " { ";
        bool first = true;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        if (!first) o += ", ";
                        first = false;
                        o += f.key;
                        o += ": ";
                        if constexpr (requires { f.shown; }) {
                            if (f.shown != Shown::plain) {
                                debug_hidden(o, x.*(f.ptr));
                                return;
                            }
                        }
                        debug(o, x.*(f.ptr));
                    }(),
                    ...);
            },
            r.fields);
        o += " }";
    }
}

// ---------------------------------------------------------------------------
// Tagged variants

template <class V> struct variant_size;
template <class... X> struct variant_size<std::variant<X...>> {
    static constexpr std::size_t value = sizeof...(X);
};

template <class... X> std::variant<X...>& base_variant(std::variant<X...>& v) {
    return v;
}
template <class... X> const std::variant<X...>& base_variant(const std::variant<X...>& v) {
    return v;
}

template <class T, class Where> auto& access(T& x, const Where& w) {
    if constexpr (std::is_same_v<Where, Self>)
        return base_variant(x);
    else
        return x.*w;
}
template <class T, class Where> const auto& access(const T& x, const Where& w) {
    if constexpr (std::is_same_v<Where, Self>)
        return base_variant(x);
    else
        return x.*w;
}

template <class P> constexpr bool unit_payload() {
    return std::is_empty_v<P> && !has_form<P>;
}

// An alternative or an enumeration name as printed.
template <class N> void shown_name(std::string& o, const N& n) {
    if (!n.shown.empty())
        o += n.shown;
    else
        append_camel(o, n.wire);
}

template <class P> std::string variant_desc(std::string_view enum_name, const Alt<P>& a) {
    if constexpr (record_form<P>()) {
        if (a.kind == AltKind::Newtype) return struct_desc(form<P>.name);
    }
    std::string d = "struct variant ";
    d += enum_name;
    d += "::";
    shown_name(d, a);
    return d;
}

template <class T, class Where, class... A>
std::string tagged_desc(const Tagged<T, Where, A...>& t) {
    std::string d = t.how == Tagging::Internal   ? "internally tagged enum "
                    : t.how == Tagging::Adjacent ? "adjacently tagged enum "
                                                 : "enum ";
    d += t.name;
    return d;
}

template <class T, class Where, class... A>
bool unknown_alt(const Tagged<T, Where, A...>& t, std::string_view got, Ctx& c) {
    std::array<std::string_view, sizeof...(A)> names{};
    std::size_t k = 0;
    std::apply([&](const auto&... a) { ((names[k++] = a.wire), ...); }, t.alts);
    return unknown_variant(c, got, names.data(), names.size());
}

// Calls fn(alt) for the alternative named `wire`; false when none is.
template <class T, class Where, class... A, class Fn>
bool find_alt(const Tagged<T, Where, A...>& t, std::string_view wire, Fn&& fn) {
    bool found = false;
    std::apply(
        [&](const auto&... a) { ((!found && a.wire == wire ? (found = true, fn(a), 0) : 0), ...); },
        t.alts);
    return found;
}

// Payload of an internally tagged alternative from the members beside the tag.
template <class P>
bool read_inner(std::string_view enum_name, const Value& v, P& out, Ctx& c, std::string_view tag) {
    if constexpr (unit_payload<P>()) {
        (void)enum_name, (void)v, (void)c, (void)tag, (void)out;
        return true;
    } else if constexpr (record_form<P>()) {
        (void)enum_name;
        return read_members(form<P>, v, out, c, tag);
    } else {
        // Only records and units can share the tag's object.
        (void)v, (void)out, (void)tag;
        return fail(c, "internally tagged newtype variant of " + std::string(enum_name));
    }
}

template <class P>
bool read_inner_elements(const Alt<P>& a, std::string_view enum_name, const Value* items,
                         std::size_t n, P& out, Ctx& c) {
    if constexpr (unit_payload<P>()) {
        (void)out, (void)items;
        if (n != 0) {
            std::string d;
            shown_name(d, a);
            return invalid_length(c, n, "unit variant " + std::string(enum_name) + "::" + d);
        }
        return true;
    } else if constexpr (record_form<P>()) {
        return read_elements(form<P>, items, n, out, c, variant_desc(enum_name, a));
    } else {
        (void)items, (void)n, (void)out;
        return fail(c, "internally tagged newtype variant of " + std::string(enum_name));
    }
}

// Payload given as a value of its own (adjacent content, external value).
template <class P>
bool read_payload(const Alt<P>& a, std::string_view enum_name, const Value& v, P& out, Ctx& c) {
    if constexpr (unit_payload<P>()) {
        (void)a, (void)enum_name, (void)out;
        if (v.type != Value::Type::Null) return invalid_type(c, v, "unit variant");
        return true;
    } else if constexpr (record_form<P>()) {
        return read_record(form<P>, v, out, c, variant_desc(enum_name, a));
    } else {
        (void)a, (void)enum_name;
        return read(v, out, c);
    }
}

// The only member with this key, if any; false when it stands twice.
inline bool member(const Value& obj, std::string_view key, std::optional<Value>& found, Ctx& c) {
    found.reset();
    return each(obj, [&](std::string_view k, const Value& item) {
        if (k != key) return true;
        if (found) return duplicate_field(c, key);
        found.emplace(item);
        return true;
    });
}

template <class T, class Where, class... A>
bool read_tagged(const Tagged<T, Where, A...>& t, const Value& v, T& out, Ctx& c) {
    auto& var = access(out, t.where);
    using V = std::remove_cvref_t<decltype(var)>;
    static_assert(variant_size<V>::value == sizeof...(A), "one alternative per variant type");
    auto dispatch = [&](const Value& name, auto&& body) -> bool {
        if (name.type != Value::Type::String) return invalid_type(c, name, "variant identifier");
        bool ok = false;
        bool found = find_alt(t, name.s, [&](const auto& a) {
            using P = typename std::remove_cvref_t<decltype(a)>::payload;
            ok = body(a, var.template emplace<P>());
        });
        if (!found) return unknown_alt(t, name.s, c);
        return ok;
    };
    if (t.how == Tagging::Internal) {
        if (v.type == Value::Type::Object) {
            std::optional<Value> name;
            if (!member(v, t.tag, name, c)) return false;
            if (!name) return missing_field(c, t.tag);
            return dispatch(
                *name, [&](const auto&, auto& p) { return read_inner(t.name, v, p, c, t.tag); });
        }
        if (v.type == Value::Type::Array) {
            // The tag and at most one record's fields, plus one to see that there are more.
            const Head h = head(v, 66);
            if (h.count == 0) return invalid_length(c, 0, tagged_desc(t));
            return dispatch(h.items[0], [&](const auto& a, auto& p) {
                return read_inner_elements(a, t.name, h.items.data() + 1, h.count - 1, p, c);
            });
        }
        return invalid_type(c, v, tagged_desc(t));
    } else if (t.how == Tagging::Adjacent) {
        if (v.type == Value::Type::Object) {
            std::optional<Value> name;
            std::optional<Value> content;
            if (!member(v, t.tag, name, c) || !member(v, t.content, content, c)) return false;
            if (!name) return missing_field(c, t.tag);
            return dispatch(*name, [&](const auto& a, auto& p) {
                using P = std::remove_cvref_t<decltype(p)>;
                if constexpr (unit_payload<P>()) {
                    if (!content) return true;
                } else {
                    if (!content) return missing_field(c, t.content);
                }
                return read_payload(a, t.name, *content, p, c);
            });
        }
        if (v.type == Value::Type::Array) {
            const Head h = head(v, 3);
            if (h.count == 0 || h.count > 2) return invalid_length(c, h.count, tagged_desc(t));
            return dispatch(h.items[0], [&](const auto& a, auto& p) {
                using P = std::remove_cvref_t<decltype(p)>;
                if (h.count == 1) {
                    if constexpr (unit_payload<P>())
                        return true;
                    else
                        return invalid_length(c, 1, tagged_desc(t));
                }
                return read_payload(a, t.name, h.items[1], p, c);
            });
        }
        return invalid_type(c, v, tagged_desc(t));
    } else {
        if (v.type == Value::Type::String) {
            return dispatch(v, [&](const auto&, auto& p) {
                using P = std::remove_cvref_t<decltype(p)>;
                if constexpr (unit_payload<P>())
                    return true;
                else
                    return invalid_type(c, v, "a variant with data");
            });
        }
        if (v.type == Value::Type::Object) {
            const Head h = head(v, 2);
            if (h.count == 1) {
                Value name;
                name.type = Value::Type::String;
                name.s = h.keys[0];
                return dispatch(name, [&](const auto& a, auto& p) {
                    return read_payload(a, t.name, h.items[0], p, c);
                });
            }
        }
        return invalid_type(c, v, tagged_desc(t));
    }
}

// Calls fn(alt, payload) for the active alternative.
template <class T, class Where, class... A, class Fn>
void with_active(const Tagged<T, Where, A...>& t, const T& x, Fn&& fn) {
    const auto& var = access(x, t.where);
    std::apply(
        [&](const auto&... a) {
            (
                [&] {
                    using P = typename std::remove_cvref_t<decltype(a)>::payload;
                    if (const P* p = std::get_if<P>(&var)) fn(a, *p);
                }(),
                ...);
        },
        t.alts);
}

template <class T, class Where, class... A>
void write_tagged(const Tagged<T, Where, A...>& t, std::string& o, const T& x) {
    bool done = false;
    with_active(t, x, [&](const auto& a, const auto& p) {
        using P = std::remove_cvref_t<decltype(p)>;
        done = true;
        if (t.how == Tagging::Internal) {
            o += '{';
            write_text(o, t.tag);
            o += ':';
            write_text(o, a.wire);
            if constexpr (record_form<P>()) {
                bool first = false;
                write_fields(form<P>, o, p, first);
            }
            o += '}';
        } else if (t.how == Tagging::Adjacent) {
            o += '{';
            write_text(o, t.tag);
            o += ':';
            write_text(o, a.wire);
            if constexpr (!unit_payload<P>()) {
                o += ',';
                write_text(o, t.content);
                o += ':';
                write(o, p);
            }
            o += '}';
        } else {
            if constexpr (unit_payload<P>()) {
                write_text(o, a.wire);
            } else {
                o += '{';
                write_text(o, a.wire);
                o += ':';
                write(o, p);
                o += '}';
            }
        }
    });
    if (!done) o += "null"; // valueless variant
}

template <class T, class Where, class... A>
void debug_tagged(const Tagged<T, Where, A...>& t, std::string& o, const T& x) {
    with_active(t, x, [&](const auto& a, const auto& p) {
        using P = std::remove_cvref_t<decltype(p)>;
        shown_name(o, a);
        if constexpr (unit_payload<P>()) {
            return;
        } else if constexpr (record_form<P>()) {
            if (a.kind == AltKind::Struct) {
                debug_fields(form<P>, o, p);
                return;
            }
        }
        if constexpr (!unit_payload<P>()) {
            o += '(';
            debug(o, p);
            o += ')';
        }
    });
}

// ---------------------------------------------------------------------------
// Dispatch on the declared form

template <class T, class... F>
bool form_read(const Record<T, F...>& r, const Value& v, T& out, Ctx& c) {
    return read_record(r, v, out, c, struct_desc(r.name));
}
template <class T, class... F>
void form_write(const Record<T, F...>& r, std::string& o, const T& x) {
    o += '{';
    bool first = true;
    write_fields(r, o, x, first);
    o += '}';
}
template <class T, class... F>
void form_debug(const Record<T, F...>& r, std::string& o, const T& x) {
    o += r.name;
    debug_fields(r, o, x);
}

template <class T, class M> bool form_read(const Wrap<T, M>& w, const Value& v, T& out, Ctx& c) {
    return read(v, out.*(w.ptr), c);
}
template <class T, class M> void form_write(const Wrap<T, M>& w, std::string& o, const T& x) {
    write(o, x.*(w.ptr));
}
template <class T, class M> void form_debug(const Wrap<T, M>& w, std::string& o, const T& x) {
    debug(o, x.*(w.ptr));
}

template <class E, std::size_t N>
bool form_read(const Enumeration<E, N>& e, const Value& v, E& out, Ctx& c) {
    if (v.type != Value::Type::String) return invalid_type(c, v, "variant identifier");
    for (const Name<E>& n : e.names) {
        if (n.wire == v.s) {
            out = n.value;
            return true;
        }
    }
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = e.names[i].wire;
    return unknown_variant(c, v.s, names.data(), N);
}
template <class E, std::size_t N>
void form_write(const Enumeration<E, N>& e, std::string& o, const E& x) {
    for (const Name<E>& n : e.names) {
        if (n.value == x) {
            write_text(o, n.wire);
            return;
        }
    }
    o += "null";
}
template <class E, std::size_t N>
void form_debug(const Enumeration<E, N>& e, std::string& o, const E& x) {
    for (const Name<E>& n : e.names) {
        if (n.value == x) {
            shown_name(o, n);
            return;
        }
    }
    o += e.name;
    o += '(';
    o += std::to_string(static_cast<long long>(x));
    o += ')';
}

template <class T, class Where, class... A>
bool form_read(const Tagged<T, Where, A...>& t, const Value& v, T& out, Ctx& c) {
    return read_tagged(t, v, out, c);
}
template <class T, class Where, class... A>
void form_write(const Tagged<T, Where, A...>& t, std::string& o, const T& x) {
    write_tagged(t, o, x);
}
template <class T, class Where, class... A>
void form_debug(const Tagged<T, Where, A...>& t, std::string& o, const T& x) {
    debug_tagged(t, o, x);
}

} // namespace detail

// Every type with a declared form.
template <class T, class> struct Codec {
    static_assert(has_form<T>, "no JSON form is declared for this type");
    static bool read(const Value& v, T& out, Ctx& c) {
        return detail::form_read(form<T>, v, out, c);
    }
    static void write(std::string& o, const T& x) { detail::form_write(form<T>, o, x); }
    static void debug(std::string& o, const T& x) { detail::form_debug(form<T>, o, x); }
};

// The wire name of a tagged variant's active alternative.
template <class T> std::string_view alt_wire(const T& x) {
    std::string_view name;
    detail::with_active(form<T>, x, [&](const auto& a, const auto&) { name = a.wire; });
    return name;
}

} // namespace pool_core::json
