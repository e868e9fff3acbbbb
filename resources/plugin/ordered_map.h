#pragma once
// A map that walks its entries in insertion order, with constant-time lookup.
// The plugin's caches log and clean in the order things were added.
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace com::qorv::plugin::res {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    void reserve(size_t n) { index_.reserve(n); }
    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool contains(const K& key) const { return index_.count(key) != 0; }

    V* find(const K& key) {
        if (index_.empty()) return nullptr;  // no hash of the key for nothing
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* find(const K& key) const {
        if (index_.empty()) return nullptr;
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    // False (and nothing changes) when the key is present.
    bool insert(const K& key, V value) {
        if (index_.count(key)) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(entries_.end()));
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
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::list<Entry> entries_;
    std::unordered_map<K, iterator, Hash> index_;
};

}  // namespace com::qorv::plugin::res
