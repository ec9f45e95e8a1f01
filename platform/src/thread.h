#pragma once
// Threads with a name the system shows (debuggers, top, crash reports).
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/src/result.h"
#include "platform/src/log.h"

namespace pool_platform::thread {

// Names the calling thread; the system keeps the first 15 bytes.
void set_name(const std::string& name);

// Starts `body` (moved in, may own move-only things) on a new thread called
// `name`; the joinable thread, or the system's reason it could not start. The
// thread writes its lines where its starter does (see log::Sink).
template <class F> pool_core::Result<std::thread> spawn(std::string name, F body) {
    try {
        return std::thread(
            [name = std::move(name), body = std::move(body), sink = log::detail::sink()]() mutable {
                set_name(name);
                const log::detail::Adopted adopted(std::move(sink));
                body();
            });
    } catch (const std::system_error& e) {
        return pool_core::err(std::string(e.what()));
    }
}

namespace detail {

// Detached threads still running: counted so that the program's end can wait
// for them to finish what their closed channels left them.
void detached_started();
void detached_ended();

template <class F> struct Job {
    std::string name;
    F body;
    std::shared_ptr<log::detail::Lines> sink;
};

template <class F> void* run_job(void* p) {
    {
        std::unique_ptr<Job<F>> job(static_cast<Job<F>*>(p));
        set_name(job->name);
        const log::detail::Adopted adopted(std::move(job->sink));
        job->body();
    } // what the body owned is gone before the thread counts as ended
    detached_ended();
    return nullptr;
}

// Starts run(arg) on a detached thread with `stack` bytes of stack. On failure
// the thread never ran and `arg` still belongs to the caller.
pool_core::Status start_detached(void* (*run)(void*), void* arg, std::size_t stack);

} // namespace detail

// The same for a thread nobody joins; it must own everything it touches.
// `stack` in bytes sets the thread's stack where the system allows it (POSIX);
// 0 keeps the system's default.
template <class F> pool_core::Status detach(std::string name, F body, std::size_t stack = 0) {
    detail::detached_started();
    if (stack == 0) {
        auto t = spawn(std::move(name), [body = std::move(body)]() mutable {
            {
                F own = std::move(body);
                own();
            }
            detail::detached_ended();
        });
        if (!t) {
            detail::detached_ended();
            return pool_core::err(t.error());
        }
        t->detach();
        return {};
    }
    auto job = std::make_unique<detail::Job<F>>(
        detail::Job<F>{std::move(name), std::move(body), log::detail::sink()});
    pool_core::Status started = detail::start_detached(&detail::run_job<F>, job.get(), stack);
    if (started)
        job.release(); // the thread owns it now
    else
        detail::detached_ended();
    return started;
}

// Waits until every detached thread has ended, at most `limit`; whether they
// all did. For the program's end, once their channels are closed.
bool settle(std::chrono::milliseconds limit);

} // namespace pool_platform::thread
