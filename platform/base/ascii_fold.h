#pragma once
// Names compared ignoring ASCII case, eight bytes at a time: bundle entry
// tables and the catalogue hash every name they hold, and most are long
// paths. Only 'A'..'Z' fold; every other byte (UTF-8 included) is kept.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base::ascii {

// 'A'..'Z' of eight bytes made lower case.
inline uint64_t FoldWord(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t low7 = w & (0x7F * kOnes);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;  // top bit set where the byte is >= 'A'
    const uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // ... where it is > 'Z'
    const uint64_t upper = atLeastA & ~pastZ & ~w & (0x80 * kOnes);
    return w | (upper >> 2);  // 0x80 >> 2 is the case bit
}

namespace detail {
inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
// The `n` (< 8) bytes at `p`, without reading past them; `p` may be null
// when `n` is 0 (an empty view), which memcpy must not be given.
inline uint64_t LoadShort(const char* p, size_t n) {
    uint64_t w = 0;
    if (n != 0) std::memcpy(&w, p, n);
    return w;
}
}  // namespace detail

// A name of eight bytes or more ends with its last eight, overlapping the
// word before.
inline uint64_t FoldedHash(std::string_view s) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* p = s.data();
    const size_t n = s.size();
    uint64_t h = 0x2545F4914F6CDD1Dull ^ (n * kMul);
    auto mix = [&h](uint64_t w) {
        h = (h ^ FoldWord(w)) * kMul;
        h ^= h >> 29;
    };
    if (n < 8) {
        mix(detail::LoadShort(p, n));
    } else {
        for (size_t i = 0; i + 8 < n; i += 8) mix(detail::Load8(p + i));
        mix(detail::Load8(p + n - 8));
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// The `n` bytes at `a` and `b` equal ignoring ASCII case.
inline bool FoldedEqual(const char* a, const char* b, size_t n) {
    using detail::Load8;
    if (n < 8) return FoldWord(detail::LoadShort(a, n)) == FoldWord(detail::LoadShort(b, n));
    for (size_t i = 0; i + 8 < n; i += 8)
        if (FoldWord(Load8(a + i)) != FoldWord(Load8(b + i))) return false;
    return FoldWord(Load8(a + n - 8)) == FoldWord(Load8(b + n - 8));
}

}  // namespace base::ascii
