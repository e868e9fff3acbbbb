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
