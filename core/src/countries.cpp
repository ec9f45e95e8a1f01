#include "core/src/countries.h"

namespace pool_core::countries {

#include "core/src/countries_data.inc"

} // namespace pool_core::countries
