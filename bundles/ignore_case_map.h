#pragma once
// Map keyed by names compared ignoring ASCII case; keeps insertion order so
// key listings come out in the order the names were added.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace BundleSolution {

// Not noexcept on purpose: that makes the standard hash table keep each
// node's hash instead of rehashing long names while it walks a bucket.
struct IgnoreCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) {
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
            h = (h ^ c) * 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

struct IgnoreCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (x == y) continue;
            if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
            if (x != y) return false;
        }
        return true;
    }
};

template <class V>
class IgnoreCaseMap {
public:
    // False (and nothing changed) when an equal key is already present.
    bool TryAdd(std::string key, V value) {
        if (index_.find(std::string_view(key)) != index_.end()) return false;
        Append(std::move(key), std::move(value));
        return true;
    }
    // Adds or replaces the value; the first spelling of the key is kept.
    void Set(std::string key, V value) {
        auto it = index_.find(std::string_view(key));
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        Append(std::move(key), std::move(value));
    }
    const V* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }
    size_t size() const { return entries_.size(); }
    const std::deque<std::pair<std::string, V>>& Entries() const { return entries_; }

    IgnoreCaseMap() = default;
    IgnoreCaseMap(IgnoreCaseMap&&) = default;  // deque nodes stay put: the views stay valid
    IgnoreCaseMap& operator=(IgnoreCaseMap&&) = default;
    IgnoreCaseMap(const IgnoreCaseMap&) = delete;
    IgnoreCaseMap& operator=(const IgnoreCaseMap&) = delete;

private:
    void Append(std::string key, V value) {
        entries_.emplace_back(std::move(key), std::move(value));
        index_.emplace(std::string_view(entries_.back().first), entries_.size() - 1);
    }

    // Keys are views of the strings in entries_, whose elements never move.
    std::unordered_map<std::string_view, size_t, IgnoreCaseHash, IgnoreCaseEqual> index_;
    std::deque<std::pair<std::string, V>> entries_;
};

}  // namespace BundleSolution

namespace BundleSolution {

// Index over names held elsewhere (views into text that outlives the index),
// compared ignoring ASCII case: an open-addressed table of entry numbers and
// the entries in insertion order. Each slot keeps the upper half of its
// key's hash, so a probe only reads a key whose hash agrees. Sized once from
// an estimate, it grows by doubling when the estimate was short; it frees in
// a few blocks.
template <class V>
class IgnoreCaseIndex {
public:
    struct Entry {
        std::string_view key;
        V value;
    };

    void Reserve(size_t n) {
        entries_.reserve(n);
        size_t slots = 16;
        while (slots < 2 * n) slots *= 2;
        if (slots > slots_.size()) Rehash(slots);
    }
    // The entry of `key`, or null.
    const V* Find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const uint64_t h = IgnoreCaseHash()(key);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            uint64_t s = slots_[i];
            if (s == 0) return nullptr;
            if (Tag(s) == (h >> 32) && IgnoreCaseEqual()(entries_[Number(s)].key, key)) return &entries_[Number(s)].value;
        }
    }
    // False (and nothing changed) when an equal key is already present.
    bool TryAdd(std::string_view key, V value) {
        const uint64_t h = IgnoreCaseHash()(key);
        uint64_t& slot = SlotOf(key, h);
        if (slot != 0) return false;
        Append(slot, h, key, std::move(value));
        return true;
    }
    // Adds or replaces the value; the first spelling of the key is kept.
    void Set(std::string_view key, V value) {
        const uint64_t h = IgnoreCaseHash()(key);
        uint64_t& slot = SlotOf(key, h);
        if (slot != 0) {
            entries_[Number(slot)].value = std::move(value);
            return;
        }
        Append(slot, h, key, std::move(value));
    }
    size_t size() const { return entries_.size(); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    // A slot: the hash's upper half above, entry number + 1 below; 0 is free.
    static uint64_t Tag(uint64_t slot) { return slot >> 32; }
    static size_t Number(uint64_t slot) { return static_cast<size_t>((slot & 0xFFFFFFFFu) - 1); }

    void Append(uint64_t& slot, uint64_t h, std::string_view key, V value) {
        entries_.push_back({key, std::move(value)});
        slot = (h >> 32 << 32) | static_cast<uint64_t>(entries_.size());
    }
    // The slot holding `key`, or the free slot where it would go (room made first).
    uint64_t& SlotOf(std::string_view key, uint64_t h) {
        if (2 * (entries_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        return Probe(key, h);
    }
    uint64_t& Probe(std::string_view key, uint64_t h) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            uint64_t& s = slots_[i];
            if (s == 0 || (Tag(s) == (h >> 32) && IgnoreCaseEqual()(entries_[Number(s)].key, key))) return s;
        }
    }
    void Rehash(size_t slots) {
        slots_.assign(slots, 0);
        const size_t mask = slots - 1;
        for (size_t e = 0; e < entries_.size(); ++e) {
            const uint64_t h = IgnoreCaseHash()(entries_[e].key);
            size_t i = h & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = (h >> 32 << 32) | static_cast<uint64_t>(e + 1);
        }
    }

    std::vector<uint64_t> slots_;
    std::vector<Entry> entries_;
};

}  // namespace BundleSolution
