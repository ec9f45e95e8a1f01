#pragma once
// Threads with a name the system shows (debuggers, top, crash reports).
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/src/result.h"

namespace pool_platform::thread {

// Names the calling thread; the system keeps the first 15 bytes.
void set_name(const std::string& name);

// Starts `body` (moved in, may own move-only things) on a new thread called
// `name`; the joinable thread, or the system's reason it could not start.
template <class F> pool_core::Result<std::thread> spawn(std::string name, F body) {
    try {
        return std::thread([name = std::move(name), body = std::move(body)]() mutable {
            set_name(name);
            body();
        });
    } catch (const std::system_error& e) {
        return pool_core::err(std::string(e.what()));
    }
}

// The same for a thread nobody joins; it must own everything it touches.
template <class F> pool_core::Status detach(std::string name, F body) {
    auto t = spawn(std::move(name), std::move(body));
    if (!t) return pool_core::err(t.error());
    t->detach();
    return {};
}

} // namespace pool_platform::thread
