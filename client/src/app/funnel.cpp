#include "client/src/app/funnel.h"

#include "client/src/kit/diag.h"
#include "core/src/funnel.h"

#include <cstdlib>

namespace pool_client::funnel {

void Path::mark(std::string_view step) {
    if (off || locked) return;
    std::size_t i = 0;
    while (i < pool_core::funnel::STEPS.size() && pool_core::funnel::STEPS[i] != step) ++i;
    if (i == pool_core::funnel::STEPS.size()) {
        // Every caller names a step of the list; anything else is a fault here.
        diag::line("шага пути «" + std::string(step) + "» нет в STEPS");
        std::abort();
    }
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (seen & bit) return;
    seen |= bit;
    fresh_steps.push_back(static_cast<std::uint8_t>(i));
}

} // namespace pool_client::funnel
