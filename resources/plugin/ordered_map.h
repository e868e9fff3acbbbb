#pragma once
// A map that walks its entries in insertion order, with constant-time lookup.
// The plugin's caches log and clean in the order things were added.
//
// Each key is stored once, in its entry; the index holds the entries'
// positions and hashes through them. An empty map holds no storage at all,
// and a small one no index (its few entries are compared in turn): most maps
// of a bundle record stay empty or hold an entry or two, and a large game
// keeps thousands of records.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace com::qorv::plugin::res {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(OrderedMap&&) noexcept = default;  // positions stay valid: the entries do not move
    OrderedMap& operator=(OrderedMap&&) noexcept = default;
    OrderedMap(const OrderedMap&) = delete;
    OrderedMap& operator=(const OrderedMap&) = delete;

    // Above this many entries lookups go through the index.
    static constexpr size_t kLinearMax = 8;

    void reserve(size_t n) {
        if (n <= kLinearMax) return;
        Impl& s = Storage();
        Index(s);
        s.index.reserve(n);
    }
    size_t size() const { return impl_ ? impl_->entries.size() : 0; }
    bool empty() const { return size() == 0; }

    // Keys of a string map may be looked up by a view, without a copy.
    template <class Q = K>
    bool contains(const Q& key) const {
        return Locate(key) != nullptr;
    }
    template <class Q = K>
    V* find(const Q& key) {
        Entry* at = Locate(key);
        return at ? &at->second : nullptr;
    }
    template <class Q = K>
    const V* find(const Q& key) const {
        const Entry* at = Locate(key);
        return at ? &at->second : nullptr;
    }
    // False (and nothing changes) when the key is present.
    bool insert(const K& key, V value) {
        if (contains(key)) return false;
        Impl& s = Storage();
        s.entries.emplace_back(key, std::move(value));
        try {
            if (s.indexed)
                s.index.insert(std::prev(s.entries.end()));
            else if (s.entries.size() > kLinearMax)
                Index(s);
        } catch (...) {
            s.entries.pop_back();
            throw;
        }
        return true;
    }
    // Inserts or replaces in place.
    void set(const K& key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return;
        }
        insert(key, std::move(value));
    }
    bool erase(const K& key) {
        if (!impl_) return false;
        if (!impl_->indexed) {
            for (auto e = impl_->entries.begin(); e != impl_->entries.end(); ++e) {
                if (e->first == key) {
                    impl_->entries.erase(e);
                    return true;
                }
            }
            return false;
        }
        auto it = impl_->index.find(key);
        if (it == impl_->index.end()) return false;
        iterator entry = *it;
        impl_->index.erase(it);
        impl_->entries.erase(entry);
        return true;
    }
    void clear() { impl_.reset(); }
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(size());
        for (const auto& e : *this) out.push_back(e.first);
        return out;
    }

    iterator begin() { return impl_ ? impl_->entries.begin() : None().begin(); }
    iterator end() { return impl_ ? impl_->entries.end() : None().end(); }
    const_iterator begin() const { return impl_ ? impl_->entries.cbegin() : None().cbegin(); }
    const_iterator end() const { return impl_ ? impl_->entries.cend() : None().cend(); }

private:
    // Hashes and compares positions by their keys, and keys alike.
    struct KeyOf {
        using is_transparent = void;
        static const K& Of(const iterator& it) { return it->first; }
        template <class Q>
        static const Q& Of(const Q& q) {
            return q;
        }
        template <class Q>
        size_t operator()(const Q& q) const {
            if constexpr (std::is_same_v<K, std::string> && std::is_same_v<Hash, std::hash<std::string>>)
                return std::hash<std::string_view>()(std::string_view(Of(q)));  // equal for a string and its view
            else
                return Hash()(Of(q));
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Of(a) == Of(b);
        }
    };
    struct Impl {
        std::list<Entry> entries;
        // Built once the map outgrows kLinearMax, then kept.
        std::unordered_set<iterator, KeyOf, KeyOf> index;
        bool indexed = false;
    };

    Impl& Storage() {
        if (!impl_) impl_ = std::make_unique<Impl>();
        return *impl_;
    }
    // Built aside, so a failure leaves the map unindexed as it was.
    static void Index(Impl& s) {
        if (s.indexed) return;
        std::unordered_set<iterator, KeyOf, KeyOf> index;
        index.reserve(s.entries.size());
        for (auto e = s.entries.begin(); e != s.entries.end(); ++e) index.insert(e);
        s.index = std::move(index);
        s.indexed = true;
    }
    // The entry of `key`, or null.
    template <class Q>
    Entry* Locate(const Q& key) const {
        if (!impl_ || impl_->entries.empty()) return nullptr;  // no hash of the key for nothing
        if (!impl_->indexed) {
            for (Entry& e : impl_->entries)
                if (e.first == key) return &e;
            return nullptr;
        }
        auto it = impl_->index.find(key);
        return it == impl_->index.end() ? nullptr : &**it;
    }
    // The range an empty map walks.
    static std::list<Entry>& None() {
        static std::list<Entry> none;
        return none;
    }

    std::unique_ptr<Impl> impl_;
};

}  // namespace com::qorv::plugin::res
