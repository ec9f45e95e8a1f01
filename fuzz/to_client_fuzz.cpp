// Server messages come from the network: no text may crash the reader, and a
// message that reads must print and read back the same.

#include "core/src/json.h"
#include "core/src/proto.h"
#include "core/src/proto_diag.h"
#include "core/src/proto_forms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pool_core::proto::ReadResult r = pool_core::proto::read_to_client(text);
    if (!r.msg) {
        // The log line of a refused frame: single, capped, never a crash.
        const std::string line = pool_core::proto::unreadable_frame_line(text, r.error);
        if (line.size() > 420 || line.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    (void)pool_core::proto::debug(*r.msg);
    // Written and read again, a message is the same.
    std::string again = pool_core::json::to_text(*r.msg);
    pool_core::proto::ReadResult back = pool_core::proto::read_to_client(again);
    if (!back.msg || !(*back.msg == *r.msg)) std::abort();
    return 0;
}
