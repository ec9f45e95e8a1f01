#pragma once
// Multi-producer channels between threads: unbounded, or bounded with a send that
// never blocks and says when the channel is full. Receiving never blocks except in
// the waiting calls meant for worker threads and tests.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace pool_platform::chan {

template <class T> struct State {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<T> items;
    std::size_t capacity = 0; // 0: unbounded
    int senders = 1;
    bool receiver = true;
    // Called under `mu` on every push; lets the consumer wake from a wait elsewhere.
    std::function<void()> on_push;
};

enum class Sent { sent, full, closed };
enum class Recv { item, empty, closed };

template <class T> class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<State<T>> st) : s_(std::move(st)) {}
    Sender(const Sender& o) : s_(o.s_) {
        if (s_) {
            std::lock_guard l(s_->mu);
            ++s_->senders;
        }
    }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Sender() { reset(); }

    // Drops this end; the receiver sees `closed` once every sender is gone.
    void reset() {
        if (!s_) return;
        {
            std::lock_guard l(s_->mu);
            --s_->senders;
            s_->cv.notify_all();
        }
        s_.reset();
    }
    explicit operator bool() const { return s_ != nullptr; }

    // Never blocks. The item is dropped when the channel is full or the receiver gone.
    Sent try_send(T item) const {
        if (!s_) return Sent::closed;
        std::lock_guard l(s_->mu);
        if (!s_->receiver) return Sent::closed;
        if (s_->capacity != 0 && s_->items.size() >= s_->capacity) return Sent::full;
        s_->items.push_back(std::move(item));
        if (s_->on_push) s_->on_push();
        s_->cv.notify_all();
        return Sent::sent;
    }
    // True when the item was queued.
    bool send(T item) const { return try_send(std::move(item)) == Sent::sent; }
    // False once the receiving side is gone: nothing sent would be taken.
    bool receiving() const {
        if (!s_) return false;
        std::lock_guard l(s_->mu);
        return s_->receiver;
    }

private:
    std::shared_ptr<State<T>> s_;
};

template <class T> class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<State<T>> st) : s_(std::move(st)) {}
    Receiver(Receiver&& o) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            reset();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    ~Receiver() { reset(); }

    // Drops this end and whatever is still queued; later sends fail.
    void reset() {
        if (!s_) return;
        std::deque<T> dropped; // destroyed outside the lock
        {
            std::lock_guard l(s_->mu);
            s_->receiver = false;
            s_->on_push = nullptr;
            dropped.swap(s_->items);
        }
        s_.reset();
    }
    explicit operator bool() const { return s_ != nullptr; }

    void set_on_push(std::function<void()> f) {
        if (!s_) return;
        std::lock_guard l(s_->mu);
        s_->on_push = std::move(f);
    }

    // Never blocks. `closed` once every sender is gone and nothing is left.
    Recv try_recv(std::optional<T>& out) {
        if (!s_) return Recv::closed;
        std::lock_guard l(s_->mu);
        return take(out);
    }
    std::optional<T> try_recv() {
        std::optional<T> out;
        try_recv(out);
        return out;
    }

    // Waits for an item; none once the channel is closed and empty. For worker threads.
    std::optional<T> recv() {
        std::optional<T> out;
        if (!s_) return out;
        std::unique_lock l(s_->mu);
        s_->cv.wait(l, [&] { return !s_->items.empty() || s_->senders == 0; });
        take(out);
        return out;
    }

    // Waits at most `d` for an item.
    template <class Rep, class Period>
    std::optional<T> recv_for(std::chrono::duration<Rep, Period> d) {
        std::optional<T> out;
        if (!s_) return out;
        std::unique_lock l(s_->mu);
        s_->cv.wait_for(l, d, [&] { return !s_->items.empty() || s_->senders == 0; });
        take(out);
        return out;
    }

private:
    Recv take(std::optional<T>& out) {
        if (!s_->items.empty()) {
            out.emplace(std::move(s_->items.front()));
            s_->items.pop_front();
            return Recv::item;
        }
        return s_->senders > 0 ? Recv::empty : Recv::closed;
    }

    std::shared_ptr<State<T>> s_;
};

template <class T> std::pair<Sender<T>, Receiver<T>> unbounded() {
    auto st = std::make_shared<State<T>>();
    return {Sender<T>(st), Receiver<T>(st)};
}

// At most `capacity` (at least 1) items wait; a send beyond that reports `full`.
template <class T> std::pair<Sender<T>, Receiver<T>> bounded(std::size_t capacity) {
    auto st = std::make_shared<State<T>>();
    st->capacity = capacity == 0 ? 1 : capacity;
    return {Sender<T>(st), Receiver<T>(st)};
}

} // namespace pool_platform::chan
