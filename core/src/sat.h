#pragma once
// Integer arithmetic on numbers from outside (a server message, a file): a
// result beyond the type's range stops at its end instead of wrapping.

#include <cmath>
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

// A shown amount (eased, counted in a double) back to a whole number: rounded
// half away from zero, stopping at the type's ends, NaN as 0. A plain cast
// is undefined past the ends, and the top of a 64-bit range is one past them
// once it is a double.
template <class T> T round(double x) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= sizeof(long long));
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    if (std::isnan(x)) return T{0};
    if (x >= static_cast<double>(hi)) return hi;
    if (x <= static_cast<double>(lo)) return lo;
    return static_cast<T>(std::llround(x));
}

} // namespace pool_core::sat
