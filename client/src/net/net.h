#pragma once
// The server link: one "ws" thread per connection, talking to the UI thread only
// through two unbounded channels.

#include "core/src/proto.h"
#include "core/src/proto_out.h"
#include "core/src/result.h"
#include "platform/src/ws.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace pool_client::net {

// ---- channels: unbounded, multi-producer, non-blocking receive ----

template <class T> struct ChanState {
    std::mutex mu;
    std::condition_variable cv; // only tests wait on it
    std::deque<T> items;
    int senders = 1;
    bool receiver = true;
    // Called under `mu` on every push; lets the consumer wake from a wait elsewhere.
    std::function<void()> on_push;
};

template <class T> struct Sender {
    std::shared_ptr<ChanState<T>> s;

    Sender() = default;
    explicit Sender(std::shared_ptr<ChanState<T>> st) : s(std::move(st)) {}
    Sender(const Sender& o) : s(o.s) {
        if (s) {
            std::lock_guard l(s->mu);
            ++s->senders;
        }
    }
    Sender(Sender&& o) noexcept : s(std::move(o.s)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(s, o.s);
        return *this;
    }
    ~Sender() { reset(); }

    void reset() {
        if (!s) return;
        {
            std::lock_guard l(s->mu);
            --s->senders;
            s->cv.notify_all();
        }
        s.reset();
    }

    // False when the receiver is gone (the item is dropped).
    bool send(T item) const {
        if (!s) return false;
        std::lock_guard l(s->mu);
        if (!s->receiver) return false;
        s->items.push_back(std::move(item));
        if (s->on_push) s->on_push();
        s->cv.notify_all();
        return true;
    }
};

enum class Recv { item, empty, closed };

template <class T> struct Receiver {
    std::shared_ptr<ChanState<T>> s;

    Receiver() = default;
    explicit Receiver(std::shared_ptr<ChanState<T>> st) : s(std::move(st)) {}
    Receiver(Receiver&& o) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            reset();
            s = std::move(o.s);
        }
        return *this;
    }
    ~Receiver() { reset(); }

    void reset() {
        if (!s) return;
        {
            std::lock_guard l(s->mu);
            s->receiver = false;
            s->items.clear();
        }
        s.reset();
    }

    void set_on_push(std::function<void()> f) {
        if (!s) return;
        std::lock_guard l(s->mu);
        s->on_push = std::move(f);
    }

    // Never blocks. `closed` once every sender is gone and nothing is left.
    Recv try_recv(std::optional<T>& out) {
        if (!s) return Recv::closed;
        std::lock_guard l(s->mu);
        if (!s->items.empty()) {
            out.emplace(std::move(s->items.front()));
            s->items.pop_front();
            return Recv::item;
        }
        return s->senders > 0 ? Recv::empty : Recv::closed;
    }

    std::optional<T> try_recv() {
        std::optional<T> out;
        try_recv(out);
        return out;
    }

    // Waits until an item comes or the channel closes, for tests and tools.
    template <class Dur> std::optional<T> recv_for(Dur d) {
        if (!s) return std::nullopt;
        std::unique_lock l(s->mu);
        s->cv.wait_for(l, d, [&] { return !s->items.empty() || s->senders == 0; });
        if (s->items.empty()) return std::nullopt;
        T out = std::move(s->items.front());
        s->items.pop_front();
        return out;
    }
};

template <class T> std::pair<Sender<T>, Receiver<T>> channel() {
    auto st = std::make_shared<ChanState<T>>();
    return {Sender<T>(st), Receiver<T>(st)};
}

// ---- events ----

struct Msg {
    std::unique_ptr<pool_core::proto::ToClient> msg;
};
struct Down {
    std::string reason;
};
// Server messages in arrival order, then exactly one Down.
using NetEvent = std::variant<Msg, Down>;

// ---- the link ----

struct Link {
    Sender<pool_core::proto::ToServer> out;
    Receiver<NetEvent> events;

    // Starts the "ws" thread and returns at once; queues nothing. The options are
    // the transport's defaults except in tests.
    static Link connect(std::string address, pool_platform::ws::Options options = {});

    // Queues the message; never blocks.
    void send(pool_core::proto::ToServer msg);

    // The next event, if any; never blocks.
    std::optional<NetEvent> poll() { return events.try_recv(); }
};

// How an address reads, or the reason it cannot be used.
pool_core::Result<pool_platform::ws::Target> parse_address(std::string_view address);

// The thread body: one run from opening to the single Down.
void run(std::string address, Receiver<pool_core::proto::ToServer> rx, Sender<NetEvent> tx,
         pool_platform::ws::Options options = {});

} // namespace pool_client::net
