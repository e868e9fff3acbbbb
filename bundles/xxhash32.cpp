/*
 * Computes 32-bit xxHash values from memory, from a seekable stream or piece by piece. Input of 16
 * bytes or more runs through four lanes in 16-byte stripes, which Merge folds into one value;
 * shorter input starts from the seed alone. The total length is then added, and Finish mixes in
 * the remaining bytes. Incremental use goes Init, Update as often as needed, then Digest, and
 * gives the same result as one call over the joined bytes.
 */
#include "bundles/xxhash32.h"

#include <algorithm>
#include <cstring>

#include "bundles/util.h"
#include "platform/base/errors.h"

namespace BundleSolution {

namespace {

// r must lie in 1..31; with 0 the right shift would be by 32, which is undefined.
inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline uint32_t Read32(const uint8_t* p) {
    // Little-endian load regardless of host order.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Sums and products wrap modulo 2^32, and the hash depends on that, so the types must stay
// unsigned.
inline uint32_t Round(uint32_t acc, uint32_t input) {
    acc += input * XXHash32::PRIME32_2;
    acc = Rotl(acc, 13);
    return acc * XXHash32::PRIME32_1;
}

// Consumes whole 16-byte stripes; returns the number of bytes used.
[[gnu::always_inline]] inline size_t Stripes(const uint8_t* p, size_t len, uint32_t& v1, uint32_t& v2, uint32_t& v3, uint32_t& v4) {
    const uint8_t* const start = p;
    // Rounds down to a multiple of 16: a len of 37 gives 32, and the last 5 bytes are left to the
    // caller.
    const uint8_t* const limit = p + (len & ~static_cast<size_t>(15));
    uint32_t a = v1, b = v2, c = v3, d = v4;
    while (p < limit) {
        a = Round(a, Read32(p));
        b = Round(b, Read32(p + 4));
        c = Round(c, Read32(p + 8));
        d = Round(d, Read32(p + 12));
        p += 16;
    }
    v1 = a; v2 = b; v3 = c; v4 = d;
    return static_cast<size_t>(p - start);
}

// Expects h to include the total length already. Whole words go before single bytes, so 7 bytes
// take one word step and three byte steps; changing that order changes the hash.
inline uint32_t Finish(uint32_t h, const uint8_t* p, size_t len) {
    while (len >= 4) {
        h += Read32(p) * XXHash32::PRIME32_3;
        h = Rotl(h, 17) * XXHash32::PRIME32_4;
        p += 4;
        len -= 4;
    }
    while (len > 0) {
        h += static_cast<uint32_t>(*p) * XXHash32::PRIME32_5;
        h = Rotl(h, 11) * XXHash32::PRIME32_1;
        ++p;
        --len;
    }
    h ^= h >> 15;
    h *= XXHash32::PRIME32_2;
    h ^= h >> 13;
    h *= XXHash32::PRIME32_3;
    h ^= h >> 16;
    return h;
}

inline uint32_t Merge(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) {
    return Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
}

}  // namespace

uint32_t XXHash32::CalculateHash(const uint8_t* data, size_t len, uint32_t seed) {
    uint32_t h;
    size_t used = 0;
    // With 20 bytes, the lanes take 16 and Finish gets one word. Below 16 the lanes are skipped,
    // and with len 0 data is never read.
    if (len >= 16) {
        uint32_t v1 = seed + PRIME32_1 + PRIME32_2, v2 = seed + PRIME32_2, v3 = seed, v4 = seed - PRIME32_1;
        used = Stripes(data, len, v1, v2, v3, v4);
        h = Merge(v1, v2, v3, v4);
    } else {
        h = seed + PRIME32_5;
    }
    h += static_cast<uint32_t>(len);
    return Finish(h, data + used, len - used);
}

uint32_t XXHash32::CalculateHash(const std::vector<uint8_t>& buf, int len, uint32_t seed) {
    // Lengths are int here, so -1 on a larger buffer covers its first INT32_MAX bytes. Other
    // negative values throw below.
    if (len == -1) len = static_cast<int>(std::min<size_t>(buf.size(), INT32_MAX));
    if (len < 0 || static_cast<size_t>(len) > buf.size()) throw base::ArgumentOutOfRangeException();
    return CalculateHash(buf.data(), static_cast<size_t>(len), seed);
}

uint32_t XXHash32::CalculateHash(base::Stream& stream, int64_t len, uint32_t seed) {
    if (!stream.CanRead() || !stream.CanSeek())
        throw base::InvalidOperationException("Stream has to be seekable and readable");
    int64_t length = stream.Length();
    if (len == -1) len = length;
    if (len < 0 || len > length) throw base::IOException("Bad file");

    int64_t saved = stream.Position();
    stream.Seek(0, base::SeekOrigin::Begin);
    XXHash32 h;
    h.Init(seed);
    // At most 64 KiB is held at a time: 150000 bytes are read as 65536, 65536 and 18928. For len 0
    // the chunk is empty and the loop doesn't run.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(len, 1 << 16)));
    int64_t left = len;
    while (left > 0) {
        int64_t want = std::min<int64_t>(left, static_cast<int64_t>(chunk.size()));
        int64_t got = Util::ReadFile(stream, chunk.data(), want);
        // ReadFile already retries partial reads, so a shortfall means the stream ended before its
        // reported length. The position is put back before throwing.
        if (got != want) {
            stream.Seek(saved, base::SeekOrigin::Begin);
            throw base::IOException("Bad file");
        }
        h.Update(chunk.data(), static_cast<size_t>(got));
        left -= got;
    }
    stream.Seek(saved, base::SeekOrigin::Begin);
    return h.Digest();
}

void XXHash32::Init(uint32_t seed) {
    // Clears buffered bytes and the length too, so one object can start a new hash. Call it before
    // the first Update, since a default-constructed state has zero lanes.
    state_ = XXH_State{};
    state_.seed = seed;
    state_.v1 = seed + PRIME32_1 + PRIME32_2;
    state_.v2 = seed + PRIME32_2;
    state_.v3 = seed;
    state_.v4 = seed - PRIME32_1;
}

bool XXHash32::Update(const std::vector<uint8_t>& input, int len) {
    if (len < 0 || static_cast<size_t>(len) > input.size()) throw base::ArgumentOutOfRangeException();
    return Update(input.data(), static_cast<size_t>(len));
}

// The four lanes sit side by side in the state; vectorising them with SSE2
// (which has no 32-bit multiply) halves the speed. Only GCC has the switch.
#if defined(__GNUC__) && !defined(__clang__)
#define QORV_NO_SLP_VECTORIZE __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define QORV_NO_SLP_VECTORIZE
#endif
// Between calls memory holds the 0 to 15 bytes that don't yet fill a stripe, and memsize counts
// them. With 10 held and 30 arriving, 6 complete the stripe, 16 go straight to the lanes and 8 are
// kept.
QORV_NO_SLP_VECTORIZE bool XXHash32::Update(const uint8_t* p, size_t len) {
    XXH_State& s = state_;
    s.total_len += len;
    if (s.memsize + len < 16) {
        // The length test avoids calling memcpy with a null p for empty input.
        if (len > 0) std::memcpy(s.memory + s.memsize, p, len);
        s.memsize += static_cast<int32_t>(len);
        return true;
    }
    if (s.memsize > 0) {
        size_t fill = 16 - static_cast<size_t>(s.memsize);
        std::memcpy(s.memory + s.memsize, p, fill);
        Stripes(s.memory, 16, s.v1, s.v2, s.v3, s.v4);
        p += fill;
        len -= fill;
        s.memsize = 0;
    }
    size_t used = Stripes(p, len, s.v1, s.v2, s.v3, s.v4);
    p += used;
    len -= used;
    if (len > 0) std::memcpy(s.memory, p, len);
    s.memsize = static_cast<int32_t>(len);
    return true;
}

uint32_t XXHash32::Digest() const {
    const XXH_State& s = state_;
    // The total decides, not memsize: after exactly 16 bytes the buffer is empty but the lanes
    // hold the data. State is only read, so more Updates may follow.
    uint32_t h = s.total_len >= 16 ? Merge(s.v1, s.v2, s.v3, s.v4) : s.seed + PRIME32_5;
    h += static_cast<uint32_t>(s.total_len);
    return Finish(h, s.memory, static_cast<size_t>(s.memsize));
}

}  // namespace BundleSolution
