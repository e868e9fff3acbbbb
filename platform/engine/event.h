#pragma once
// Multicast event. Handlers added while the event is being raised run from the
// next raise on; handlers removed while it is being raised are not called.
#include <functional>
#include <memory>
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

}  // namespace engine
