#pragma once
// Multi-producer channels between threads: unbounded, or bounded with a send that
// never blocks and says when the channel is full. Receiving never blocks except in
// the waiting calls meant for worker threads and tests.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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

// A hand-over whose sender learns what became of it: the receiving side opens
// the parcel (taken), or it is destroyed unopened, with the queue of a dropped
// receiver for instance (refused). Until one of them happens the sender may
// withdraw it, so every parcel ends either taken or refused, never both.
enum class Fate : std::uint8_t { waiting, taken, refused };

struct Seal {
    std::mutex mu;
    std::condition_variable cv;
    Fate fate = Fate::waiting;

    // The first outcome stands; true when it is `f`.
    bool settle(Fate f) {
        std::lock_guard l(mu);
        if (fate == Fate::waiting) {
            fate = f;
            cv.notify_all();
        }
        return fate == f;
    }
};

template <class T> class Parcel {
public:
    Parcel(T item, std::shared_ptr<Seal> seal) : item_(std::move(item)), seal_(std::move(seal)) {}
    Parcel(Parcel&& o) noexcept = default;
    Parcel& operator=(Parcel&& o) noexcept {
        if (this != &o) {
            refuse();
            item_ = std::move(o.item_);
            seal_ = std::move(o.seal_);
        }
        return *this;
    }
    Parcel(const Parcel&) = delete;
    Parcel& operator=(const Parcel&) = delete;
    ~Parcel() { refuse(); }

    // The item, once; none when the sender withdrew it first.
    std::optional<T> open() {
        if (!seal_) return std::nullopt;
        const bool taken = std::exchange(seal_, nullptr)->settle(Fate::taken);
        if (!taken) return std::nullopt;
        return std::move(item_);
    }

private:
    void refuse() {
        if (seal_) std::exchange(seal_, nullptr)->settle(Fate::refused);
    }

    T item_;
    std::shared_ptr<Seal> seal_;
};

class Receipt {
public:
    explicit Receipt(std::shared_ptr<Seal> seal) : seal_(std::move(seal)) {}

    // Waits until the parcel is opened or refused. At `until` a parcel still
    // unopened is withdrawn: refused, and a later open gives nothing.
    template <class Clock, class Dur> Fate wait_until(std::chrono::time_point<Clock, Dur> until) {
        {
            std::unique_lock l(seal_->mu);
            seal_->cv.wait_until(l, until, [&] { return seal_->fate != Fate::waiting; });
        }
        seal_->settle(Fate::refused);
        std::lock_guard l(seal_->mu);
        return seal_->fate;
    }

private:
    std::shared_ptr<Seal> seal_;
};

template <class T> std::pair<Parcel<T>, Receipt> parcel(T item) {
    auto seal = std::make_shared<Seal>();
    return {Parcel<T>(std::move(item), seal), Receipt(seal)};
}

} // namespace pool_platform::chan
