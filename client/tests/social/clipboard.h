#pragma once
// A clipboard for screen tests without a window: it keeps the last text copied,
// or refuses every copy with a reason. Put back the system's when it goes.
#include "client/src/kit/share.h"

#include <string>
#include <string_view>

namespace pool_test {

struct Clipboard {
    static inline std::string text;
    static inline std::string refusal;
    pool_client::share::Copy saved = pool_client::share::CLIPBOARD;

    explicit Clipboard(std::string refuse = {}) {
        text.clear();
        refusal = std::move(refuse);
        pool_client::share::CLIPBOARD = &copy;
    }
    ~Clipboard() { pool_client::share::CLIPBOARD = saved; }
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    static pool_core::Status copy(std::string_view t) {
        if (!refusal.empty()) return pool_core::err(refusal);
        text = t;
        return {};
    }
};

} // namespace pool_test
