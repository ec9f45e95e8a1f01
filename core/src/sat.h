#pragma once
// Integer arithmetic on numbers from outside (a server message, a file): a
// result beyond the type's range stops at its end instead of wrapping.

#include <limits>
#include <type_traits>

namespace pool_core::sat {

template <class T> constexpr T add(T a, T b) {
    static_assert(std::is_integral_v<T>);
    T r{};
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b < T{0} ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <class T> constexpr T sub(T a, T b) {
    static_assert(std::is_integral_v<T>);
    T r{};
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b > T{0} ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <class T> constexpr T mul(T a, T b) {
    static_assert(std::is_integral_v<T>);
    T r{};
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < T{0}) != (b < T{0}) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <class T> constexpr T neg(T a) {
    return sub(T{0}, a);
}

} // namespace pool_core::sat
