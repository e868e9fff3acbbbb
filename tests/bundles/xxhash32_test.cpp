#include "bundles/xxhash32.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <numeric>
#include <random>

#include "platform/base/errors.h"

using BundleSolution::XXHash32;

namespace {

std::vector<uint8_t> Seq(size_t n) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{0});
    return v;
}

uint32_t Incremental(const std::vector<uint8_t>& data, size_t piece, uint32_t seed) {
    XXHash32 h;
    h.Init(seed);
    for (size_t at = 0; at < data.size(); at += piece) {
        size_t n = std::min(piece, data.size() - at);
        std::vector<uint8_t> part(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        EXPECT_TRUE(h.Update(part, static_cast<int>(n)));
    }
    return h.Digest();
}

struct Vector {
    std::vector<uint8_t> data;
    uint32_t seed;
    uint32_t expected;
};

}  // namespace

TEST(XXHash32, PublishedVectorsInAllThreeForms) {
    const Vector vectors[] = {
        {{}, 0, 0x02CC5D05u},
        {{'a', 'b', 'c'}, 0, 0x32D153FFu},
        {Seq(100), 0x9E3779B1u, 0xFA996F24u},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(XXHash32::CalculateHash(v.data, -1, v.seed), v.expected);
        base::MemoryStream ms(v.data, false);
        ms.Seek(1 < v.data.size() ? 1 : 0, base::SeekOrigin::Begin);
        int64_t before = ms.Position();
        EXPECT_EQ(XXHash32::CalculateHash(ms, -1, v.seed), v.expected);
        EXPECT_EQ(ms.Position(), before);
        for (size_t piece = 1; piece <= std::max<size_t>(v.data.size(), 1); ++piece)
            ASSERT_EQ(Incremental(v.data, piece, v.seed), v.expected) << "piece " << piece;
    }
}

TEST(XXHash32, MatchesReferenceLibraryOnEveryLengthAndChunking) {
    std::mt19937 rng(7);
    std::vector<uint8_t> data(300);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    for (size_t len = 0; len <= data.size(); len += 13) {
        std::vector<uint8_t> part(data.begin(), data.begin() + static_cast<long>(len));
        uint32_t ref = XXH32(part.data(), part.size(), 12345u);
        ASSERT_EQ(XXHash32::CalculateHash(part, -1, 12345u), ref) << len;
        for (size_t piece : {1, 7, 15, 16, 17, 33})
            ASSERT_EQ(Incremental(part, piece, 12345u), ref) << len << "/" << piece;
    }
}

TEST(XXHash32, LengthPrefixOfArrayAndStream) {
    auto data = Seq(64);
    uint32_t ref = XXH32(data.data(), 20, 0);
    EXPECT_EQ(XXHash32::CalculateHash(data, 20, 0), ref);
    base::MemoryStream ms(data, false);
    EXPECT_EQ(XXHash32::CalculateHash(ms, 20, 0), ref);
    EXPECT_THROW(XXHash32::CalculateHash(data, 65, 0), base::ArgumentOutOfRangeException);
}

TEST(XXHash32, StreamShorterThanAskedIsBadFile) {
    base::MemoryStream ms(Seq(10), false);
    try {
        XXHash32::CalculateHash(ms, 11, 0);
        FAIL();
    } catch (const base::IOException& e) {
        EXPECT_STREQ(e.what(), "Bad file");
    }
}

TEST(XXHash32, ClosedStreamIsRefused) {
    base::MemoryStream ms(Seq(10), false);
    ms.Close();
    try {
        XXHash32::CalculateHash(ms, -1, 0);
        FAIL();
    } catch (const base::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Stream has to be seekable and readable");
    }
}
