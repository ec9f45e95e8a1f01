#pragma once
// One way to say "a value or why not": every fallible call returns Result<T>
// (or Status when there is no value). The error side defaults to a text for
// diagnostics; modules with a typed error (PlaceError) name it.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pool_core {

template <class E> struct Err { E error; };
template <class E> Err<std::decay_t<E>> err(E&& e) {
    return {std::forward<E>(e)};
}
inline Err<std::string> err(const char* e) {
    return {std::string(e)};
}

template <class T, class E = std::string> class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class F> Result(Err<F> e) : v_(std::in_place_index<1>, E(std::move(e.error))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(v_); }
    E& error() { return std::get<1>(v_); }
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, E> v_;
};

// Success or an error, for operations without a value.
template <class E = std::string> class StatusOf {
public:
    StatusOf() = default;
    template <class F> StatusOf(Err<F> e) : failed_(true), error_(std::move(e.error)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return error_; }

private:
    bool failed_ = false;
    E error_{};
};
using Status = StatusOf<std::string>;

} // namespace pool_core
