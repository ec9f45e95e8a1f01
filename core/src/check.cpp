/*
 * Reports a broken promise on stderr, flushes the line so it is not lost, then aborts.
 */
#include "core/src/check.h"

#include <cstdio>
#include <cstdlib>

namespace pool_core {

void assert_failed(const char* cond, const char* file, int line) {
    std::fprintf(stderr, "check failed: %s (%s:%d)\n", cond, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace pool_core
