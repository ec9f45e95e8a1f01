#pragma once
// Debug checks of what callers promise, and tables kept in step with an
// enumeration.
//
// POOL_ASSERT(cond) stops the program with the condition, file and line when
// `cond` is false. It is on in Debug and sanitizer builds and wherever POOL_CHECKS
// is defined (a test build may ask for it); optimised builds compile it out, so it
// guards indices the callers already bound, never outside input.

#include <array>
#include <cstddef>

namespace pool_core {

[[noreturn]] void assert_failed(const char* cond, const char* file, int line);

// A row of a table indexed by an enumeration, naming its own key.
template <class E, class T> struct Keyed {
    E key;
    T value;
};

// Row i is keyed by the enumerator numbered i, for every row: checked at compile
// time, so inserting an enumerator or a row in one place only cannot build.
template <class E, class T, std::size_t N> constexpr bool in_step(const Keyed<E, T> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].key) != i) return false;
    return true;
}

// The values of such a table, by index.
template <class E, class T, std::size_t N>
constexpr std::array<T, N> values_of(const Keyed<E, T> (&rows)[N]) {
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].value;
    return out;
}

} // namespace pool_core

#if !defined(NDEBUG) || defined(POOL_CHECKS)
#define POOL_CHECKS_ON 1
#define POOL_ASSERT(cond)                                                                          \
    ((cond) ? static_cast<void>(0) : ::pool_core::assert_failed(#cond, __FILE__, __LINE__))
#else
#define POOL_CHECKS_ON 0
#define POOL_ASSERT(cond) static_cast<void>(0)
#endif
