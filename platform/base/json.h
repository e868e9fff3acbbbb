#pragma once
#include <nlohmann/json.hpp>

#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace base {

// The members of an OrderedJson object: a vector in insertion order, as the
// library's own ordered map keeps them, plus a hash index by key once the
// object has kIndexFrom members. Lookups, inserts and duplicate keys behave
// as the linear search they replace (a key's first member wins; parsing a
// repeated key keeps its first place and takes the last value), but building
// an object of n members costs O(n) instead of O(n^2). Erasing is O(n) and
// rebuilds the index. Keys must be viewable as std::string_view.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap {
    template <class K>
    using IfKeyLike = std::enable_if_t<
        nlohmann::detail::is_usable_as_key_type<std::equal_to<>, Key, K>::value, int>;

public:
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using value_type = typename Container::value_type;
    using allocator_type = Allocator;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using key_compare = std::equal_to<>;

    // Smaller objects (most of a scene) are searched linearly and carry no index.
    static constexpr size_type kIndexFrom = 16;

    IndexedOrderedMap() = default;
    explicit IndexedOrderedMap(const Allocator& alloc) : items_(alloc) {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : items_(first, last, alloc) {
        Reindex();
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : items_(init, alloc) {
        Reindex();
    }
    IndexedOrderedMap(const IndexedOrderedMap&) = default;
    IndexedOrderedMap& operator=(const IndexedOrderedMap&) = default;
    IndexedOrderedMap(IndexedOrderedMap&& other) noexcept
        : items_(std::move(other.items_)), index_(std::move(other.index_)), indexed_(other.indexed_) {
        other.clear();
    }
    IndexedOrderedMap& operator=(IndexedOrderedMap&& other) noexcept {
        if (this != &other) {
            items_ = std::move(other.items_);
            index_ = std::move(other.index_);
            indexed_ = other.indexed_;
            other.clear();
        }
        return *this;
    }

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    const_iterator cend() const noexcept { return items_.cend(); }
    size_type size() const noexcept { return items_.size(); }
    size_type max_size() const noexcept { return items_.max_size(); }
    size_type capacity() const noexcept { return items_.capacity(); }
    bool empty() const noexcept { return items_.empty(); }
    void clear() noexcept {
        items_.clear();
        index_.clear();
        indexed_ = false;
    }

    std::pair<iterator, bool> emplace(const key_type& key, T&& t) { return EmplaceNew(key, std::move(t)); }
    template <class K, IfKeyLike<K> = 0>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        return EmplaceNew(std::forward<K>(key), std::move(t));
    }

    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class K, IfKeyLike<K> = 0>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    const T& operator[](const key_type& key) const { return at(key); }
    template <class K, IfKeyLike<K> = 0>
    const T& operator[](K&& key) const {
        return at(key);
    }

    T& at(const key_type& key) { return AtPosition(Position(key)); }
    template <class K, IfKeyLike<K> = 0>
    T& at(K&& key) {
        return AtPosition(Position(key));
    }
    const T& at(const key_type& key) const { return const_cast<IndexedOrderedMap*>(this)->at(key); }
    template <class K, IfKeyLike<K> = 0>
    const T& at(K&& key) const {
        return const_cast<IndexedOrderedMap*>(this)->AtPosition(Position(key));
    }

    size_type count(const key_type& key) const { return Position(key) == kNone ? 0 : 1; }
    template <class K, IfKeyLike<K> = 0>
    size_type count(K&& key) const {
        return Position(key) == kNone ? 0 : 1;
    }

    iterator find(const key_type& key) { return At(Position(key)); }
    template <class K, IfKeyLike<K> = 0>
    iterator find(K&& key) {
        return At(Position(key));
    }
    const_iterator find(const key_type& key) const { return const_cast<IndexedOrderedMap*>(this)->find(key); }
    template <class K, IfKeyLike<K> = 0>
    const_iterator find(K&& key) const {
        return const_cast<IndexedOrderedMap*>(this)->At(Position(key));
    }

    size_type erase(const key_type& key) { return EraseKey(key); }
    template <class K, IfKeyLike<K> = 0>
    size_type erase(K&& key) {
        return EraseKey(key);
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto gone = std::distance(first, last);
        const auto offset = std::distance(items_.begin(), first);
        // Keys are const, so the members after the gap are rebuilt in place.
        for (auto it = first; std::next(it, gone) != items_.end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, gone))};
        }
        for (auto i = gone; i > 0; --i) items_.pop_back();
        Reindex();
        return items_.begin() + offset;
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) {
        if (const size_type at = Position(value.first); at != kNone) return {At(at), false};
        return Append([&] { items_.push_back(value); });
    }
    template <class InputIt,
              class = std::enable_if_t<std::is_convertible_v<
                  typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }

    friend bool operator==(const IndexedOrderedMap& a, const IndexedOrderedMap& b) { return a.items_ == b.items_; }
    friend auto operator<=>(const IndexedOrderedMap& a, const IndexedOrderedMap& b) { return a.items_ <=> b.items_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_type kNone = static_cast<size_type>(-1);

    // The position of the first member with `key`, or kNone.
    template <class K>
    size_type Position(const K& key) const {
        if (indexed_) {
            const auto it = index_.find(std::string_view(key));
            return it == index_.end() ? kNone : it->second;
        }
        for (size_type i = 0; i < items_.size(); ++i)
            if (items_[i].first == key) return i;
        return kNone;
    }
    iterator At(size_type at) { return at == kNone ? items_.end() : items_.begin() + static_cast<difference_type>(at); }
    T& AtPosition(size_type at) {
        if (at == kNone) throw std::out_of_range("key not found");
        return items_[at].second;
    }

    template <class K>
    std::pair<iterator, bool> EmplaceNew(K&& key, T&& t) {
        if (const size_type at = Position(key); at != kNone) return {At(at), false};
        return Append([&] { items_.emplace_back(std::forward<K>(key), std::move(t)); });
    }
    // Appends one member with `push`, then indexes it.
    template <class Push>
    std::pair<iterator, bool> Append(Push push) {
        push();
        IndexLast();
        return {std::prev(items_.end()), true};
    }

    template <class K>
    size_type EraseKey(const K& key) {
        const size_type at = Position(key);
        if (at == kNone) return 0;
        erase(At(at));
        return 1;
    }

    // An index that cannot be built (out of memory) leaves the members searched
    // linearly, which is slower but still right; so neither step throws.
    void Reindex() noexcept {
        index_.clear();
        indexed_ = false;
        if (items_.size() < kIndexFrom) return;
        try {
            index_.reserve(items_.size());
            for (size_type i = 0; i < items_.size(); ++i)
                index_.emplace(std::string_view(items_[i].first), i);  // the first of a key wins
            indexed_ = true;
        } catch (...) {
            index_.clear();
        }
    }
    void IndexLast() noexcept {
        if (!indexed_) {
            if (items_.size() >= kIndexFrom) Reindex();
            return;
        }
        try {
            index_.emplace(std::string_view(items_.back().first), items_.size() - 1);
        } catch (...) {
            index_.clear();
            indexed_ = false;
        }
    }

    Container items_;
    std::unordered_map<Key, size_type, Hash, std::equal_to<>> index_;
    bool indexed_ = false;  // the index holds every member; Position trusts it only then
};

using Json = nlohmann::json;
// Keeps object members in the order of the text (Json sorts them by key).
using OrderedJson = nlohmann::basic_json<IndexedOrderedMap>;

// Both throw FormatException for every fault of the text, a number out of
// range ("1e400") included; a syntax error names its byte position. Parsing
// itself does not recurse, so any nesting depth parses (and frees) safely;
// code walking the result recursively must bound the depth it accepts.
Json ParseJson(std::string_view text);
OrderedJson ParseOrderedJson(std::string_view text);

// Nesting that readers which build or walk a value recursively accept by default.
inline constexpr int kMaxJsonDepth = 256;

// An ordered value as a Json value; a value nested deeper than `maxDepth`
// throws FormatException.
Json ToJson(const OrderedJson& value, int maxDepth = kMaxJsonDepth);

}  // namespace base
