// Preloaded into the client by the stop runs: a line on standard error when
// the process's exit handlers run, which an end through _Exit skips.
#include <unistd.h>

namespace {

[[gnu::destructor]] void exit_handlers_ran() {
    constexpr char LINE[] = "exit handlers ran\n";
    (void)!write(2, LINE, sizeof LINE - 1);
}

} // namespace
