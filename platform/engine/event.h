#pragma once
// Multicast event. Handlers added while the event is being raised run from the
// next raise on; handlers removed while it is being raised are not called.
//
// LockedEvent is the same for an event raised from any thread (the log): the
// list is guarded and handlers run outside the lock on a snapshot. A handler
// removed while another thread raises the event may still run once there, so
// it must own (share) what it touches rather than point into its remover.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct NoLock {
    void lock() {}
    void unlock() {}
};
}  // namespace detail

template <class Mutex, class... Args>
class BasicEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(handler);
        std::lock_guard<Mutex> lock(mutex_);
        e->id = ++lastId_;
        entries_.push_back(std::move(e));
        return lastId_;
    }
    bool Remove(int id) {
        std::lock_guard<Mutex> lock(mutex_);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->id == id) {
                entries_[i]->removed = true;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void Clear() {
        std::lock_guard<Mutex> lock(mutex_);
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool empty() const {
        std::lock_guard<Mutex> lock(mutex_);
        return entries_.empty();
    }
    size_t size() const {
        std::lock_guard<Mutex> lock(mutex_);
        return entries_.size();
    }

    // Exceptions from handlers propagate to the caller.
    void Invoke(Args... args) const {
        std::shared_ptr<Entry> single;
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard<Mutex> lock(mutex_);
            if (entries_.empty()) return;
            if (entries_.size() == 1)
                single = entries_[0];
            else
                snapshot = entries_;
        }
        if (single) {
            if (!single->removed.load(std::memory_order_acquire)) single->fn(args...);
            return;
        }
        for (auto& e : snapshot)
            if (!e->removed.load(std::memory_order_acquire)) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        int id = 0;
        std::atomic<bool> removed{false};
        Handler fn;
    };
    mutable Mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

template <class... Args>
using Event = BasicEvent<detail::NoLock, Args...>;
template <class... Args>
using LockedEvent = BasicEvent<std::mutex, Args...>;

}  // namespace engine
