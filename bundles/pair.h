#pragma once
// Generic value pair and triple of the bundle library. Hashes combine the
// element hashes in wrapping 32-bit arithmetic so they match stored data.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace BundleSolution {

namespace detail {
// 32-bit hash of one element; strings use FNV-1a so the value is stable.
inline int32_t HashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) { h ^= c; h *= 16777619u; }
    return static_cast<int32_t>(h);
}
inline int32_t HashOf(int32_t v) { return v; }
inline int32_t HashOf(uint32_t v) { return static_cast<int32_t>(v); }
inline int32_t HashOf(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(u) ^ static_cast<uint32_t>(u >> 32));
}
template <class T>
auto HashOf(const T& v) -> decltype(v.GetHashCode()) { return v.GetHashCode(); }
template <class T>
int32_t HashOf(const std::vector<T>& v) {
    // Reference-like identity is meaningless here; fold the elements.
    uint32_t h = 17;
    for (const auto& e : v) h = h * 31u + static_cast<uint32_t>(HashOf(e));
    return static_cast<int32_t>(h);
}
}  // namespace detail

template <class T1, class T2>
struct Pair {
    T1 first{};
    T2 second{};

    Pair() = default;
    Pair(T1 a, T2 b) : first(std::move(a)), second(std::move(b)) {}

    bool operator==(const Pair& o) const { return first == o.first && second == o.second; }

    int32_t GetHashCode() const {
        uint32_t h1 = static_cast<uint32_t>(detail::HashOf(first));
        uint32_t h2 = static_cast<uint32_t>(detail::HashOf(second));
        uint32_t s = h1 + h2;
        // (s * (s + 1)) / 2 on signed 32-bit values, truncating toward zero.
        int32_t prod = static_cast<int32_t>(s * (s + 1u));
        return static_cast<int32_t>(h2 + static_cast<uint32_t>(prod / 2));
    }
};

template <class T1, class T2, class T3>
struct Triple {
    T1 first{};
    T2 second{};
    T3 third{};

    Triple() = default;
    Triple(T1 a, T2 b, T3 c) : first(std::move(a)), second(std::move(b)), third(std::move(c)) {}

    bool operator==(const Triple& o) const {
        return first == o.first && second == o.second && third == o.third;
    }

    int32_t GetHashCode() const {
        uint32_t h1 = static_cast<uint32_t>(detail::HashOf(first));
        uint32_t h2 = static_cast<uint32_t>(detail::HashOf(second));
        uint32_t h3 = static_cast<uint32_t>(detail::HashOf(third));
        uint32_t s = h1 + h2 + h3;
        int32_t prod = static_cast<int32_t>(s * (s + 1u));
        return static_cast<int32_t>(h3 + static_cast<uint32_t>(prod / 3));
    }
};

}  // namespace BundleSolution

template <class T1, class T2>
struct std::hash<BundleSolution::Pair<T1, T2>> {
    size_t operator()(const BundleSolution::Pair<T1, T2>& p) const {
        return static_cast<uint32_t>(p.GetHashCode());
    }
};
template <class T1, class T2, class T3>
struct std::hash<BundleSolution::Triple<T1, T2, T3>> {
    size_t operator()(const BundleSolution::Triple<T1, T2, T3>& t) const {
        return static_cast<uint32_t>(t.GetHashCode());
    }
};
