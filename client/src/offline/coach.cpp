/*
 * Finds the step showing at a moment by cutting the time since the start into equal slots of
 * STEP_S.
 */
#include "client/src/offline/coach.h"

#include <cmath>

namespace pool_client::coach {

const Step* Coach::current(double now) const {
    if (steps.empty() || now < start) return nullptr;
    const double i = std::floor((now - start) / STEP_S);
    if (!(i < static_cast<double>(steps.size()))) return nullptr;
    return &steps[static_cast<std::size_t>(i)];
}

} // namespace pool_client::coach
