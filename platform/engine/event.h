#pragma once
// Multicast event. Handlers added while the event is being raised run from the
// next raise on; handlers removed while it is being raised are not called.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        auto e = std::make_shared<Entry>();
        e->id = ++lastId_;
        e->fn = std::move(handler);
        entries_.push_back(std::move(e));
        return lastId_;
    }
    bool Remove(int id) {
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
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // Exceptions from handlers propagate to the caller.
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        if (entries_.size() == 1) {
            std::shared_ptr<Entry> e = entries_[0];
            if (!e->removed) e->fn(args...);
            return;
        }
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Handler fn;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

// The same for an event raised from any thread (the log): the list is
// guarded, handlers run outside the lock on a snapshot. A handler removed
// while another thread raises the event may still run once there, so it
// must own (share) what it touches rather than point into its remover.
template <class... Args>
class LockedEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(handler);
        std::lock_guard<std::mutex> lock(mutex_);
        e->id = ++lastId_;
        entries_.push_back(std::move(e));
        return lastId_;
    }
    bool Remove(int id) {
        std::lock_guard<std::mutex> lock(mutex_);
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
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.empty();
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.size();
    }

    // Exceptions from handlers propagate to the caller.
    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entries_.empty()) return;
            snapshot = entries_;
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
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

}  // namespace engine
