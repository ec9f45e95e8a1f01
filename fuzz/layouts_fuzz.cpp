// "layouts.json": no file may crash the reader, and the layouts it keeps must
// write and read back unchanged.

#include "client/src/offline/layouts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = pool_client::practice::read_layouts(text);
    if (!r) return 0;
    if (r->kept.size() > pool_client::practice::MAX_LAYOUTS) std::abort();
    auto back = pool_client::practice::read_layouts(pool_client::practice::write_layouts(r->kept));
    if (!back || !(back->kept == r->kept)) std::abort();
    return 0;
}
