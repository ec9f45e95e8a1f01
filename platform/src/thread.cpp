/*
 * Names the calling thread through the system's own call, and counts detached threads so that the
 * program's end can wait for them. The header's detach() raises the count before it starts a
 * thread; the thread lowers it once its body is gone, or the starter does when the start fails.
 * settle() sleeps until the count is zero or the limit passes.
 */
#include "platform/src/thread.h"

#include <condition_variable>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace pool_platform::thread {

void set_name(const std::string& name) {
#if defined(_WIN32)
    const std::wstring wide(name.begin(), name.end());
    SetThreadDescription(GetCurrentThread(), wide.c_str());
#elif defined(__APPLE__)
    pthread_setname_np(name.c_str());
#else
    // Linux refuses names of 16 bytes or more instead of cutting them.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
#endif
}

namespace {

struct Running {
    std::mutex lock;
    std::condition_variable done;
    std::size_t count = 0; // under lock
};

// Never destroyed: a thread that outlives the wait still ends after exit
// has run the destructors of statics.
Running& running() {
    static Running* r = new Running;
    return *r;
}

} // namespace

bool settle(std::chrono::milliseconds limit) {
    Running& r = running();
    std::unique_lock lock(r.lock);
    // The count is tested before sleeping and after each wake-up, so with no threads left this
    // returns true at once; false means the limit passed first.
    return r.done.wait_for(lock, limit, [&r] { return r.count == 0; });
}

namespace detail {

void detached_started() {
    Running& r = running();
    std::lock_guard lock(r.lock);
    ++r.count;
}

void detached_ended() {
    Running& r = running();
    std::lock_guard lock(r.lock);
    // With two threads left, the first to end takes 2 to 1 silently and the second takes 1 to 0
    // and wakes settle().
    if (--r.count == 0) r.done.notify_all();
}

#if defined(_WIN32)

// std::thread sets no stack size: the default is kept.
pool_core::Status start_detached(void* (*run)(void*), void* arg, std::size_t) {
    try {
        std::thread([run, arg] { run(arg); }).detach();
        return {};
    } catch (const std::system_error& e) {
        return pool_core::err(std::string(e.what()));
    }
}

#else

pool_core::Status start_detached(void* (*run)(void*), void* arg, std::size_t stack) {
    // pthread calls return their error code instead of setting errno, so it is passed in.
    auto failed = [](const char* what, int code) {
        return pool_core::err(std::string(what) + ": " +
                              std::error_code(code, std::generic_category()).message());
    };
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr)) return failed("pthread_attr_init", e);
    pool_core::Status out;
    pthread_t id;
    // The first failure skips the later steps, yet every path still reaches the destroy below.
    if (int e = pthread_attr_setstacksize(&attr, stack))
        out = failed("pthread_attr_setstacksize", e);
    else if (int e2 = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED))
        out = failed("pthread_attr_setdetachstate", e2);
    else if (int e3 = pthread_create(&id, &attr, run, arg))
        out = failed("pthread_create", e3);
    pthread_attr_destroy(&attr);
    return out;
}

#endif

} // namespace detail

} // namespace pool_platform::thread
