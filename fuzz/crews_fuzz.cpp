// "crews.json" holds what players made over months: no file may crash the reader,
// and the groups it keeps must write and read back unchanged.

#include "client/src/offline/crew.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = pool_client::party::read(text);
    if (!r) return 0;
    if (r->crews.size() > pool_client::party::MAX_CREWS) std::abort();
    auto back = pool_client::party::read(pool_client::party::write(r->crews));
    if (!back || back->dropped || !(back->crews == r->crews)) std::abort();
    for (const auto& c : r->crews) {
        (void)c.next_pair();
        (void)c.standings();
    }
    return 0;
}
