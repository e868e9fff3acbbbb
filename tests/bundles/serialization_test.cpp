/*
 * Pins the binary format that Serialization writes and the way it fails on bad input. Write and
 * Read run one value through a memory stream, so a test can compare exact bytes or check a round
 * trip. ExpectBadFile checks that a reader given short data stops with the one expected error.
 */
#include "bundles/serialization.h"

#include <gtest/gtest.h>

#include <limits>

using BundleSolution::Serialization;

namespace {

template <class T>
std::vector<uint8_t> Write(const T& v) {
    base::MemoryStream ms;
    Serialization::WriteToStream(ms, v);
    return ms.ToArray();
}

// Starts from a value-initialized object, and ReadFromStream fills it in place, choosing the
// format by the type of v.
template <class T>
T Read(std::vector<uint8_t> bytes) {
    base::MemoryStream ms(std::move(bytes), false);
    T v{};
    Serialization::ReadFromStream(ms, v);
    return v;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// FAIL returns from this function when nothing was thrown. An exception of another type is not
// caught here and fails the calling test.
void ExpectBadFile(std::vector<uint8_t> bytes, auto readOne) {
    base::MemoryStream ms(std::move(bytes), false);
    try {
        readOne(ms);
        FAIL() << "no error";
    } catch (const base::IOException& e) {
        EXPECT_STREQ(e.what(), "Bad file");
    }
}

}  // namespace

// Integers are big-endian. Strings and byte arrays carry a four-byte length counted in bytes, so
// "é" has length 2. Collections start with a four-byte element count. A PackTriple is its string
// and two eight-byte numbers with nothing between them: 4 + 1 + 8 + 8 = 21 bytes.
TEST(Serialization, ByteLayout) {
    using B = std::vector<uint8_t>;
    EXPECT_EQ(Write(int32_t{1}), (B{0, 0, 0, 1}));
    EXPECT_EQ(Write(uint32_t{0xA1B2C3D4u}), (B{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(Write(int64_t{-2}), (B{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(Write(std::string()), (B{0, 0, 0, 0}));
    EXPECT_EQ(Write(std::string("é")), (B{0, 0, 0, 2, 0xC3, 0xA9}));
    EXPECT_EQ(Write(B{9, 8}), (B{0, 0, 0, 2, 9, 8}));
    EXPECT_EQ(Write(Serialization::PackTriple("p", 12, 34)),
              (B{0, 0, 0, 1, 'p', 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 34}));
    EXPECT_EQ(Write(Serialization::StringListPair("a", {"b", "c"})),
              (B{0, 0, 0, 1, 'a', 0, 0, 0, 2, 0, 0, 0, 1, 'b', 0, 0, 0, 1, 'c'}));
    EXPECT_EQ(Write(std::map<std::string, int32_t>{{"k", 5}}), (B{0, 0, 0, 1, 0, 0, 0, 1, 'k', 0, 0, 0, 5}));
}

// ByteLayout fixes what is written; this shows that the reader agrees with the writer, nested
// types and an empty string inside a list included.
TEST(Serialization, RoundTripsEveryKind) {
    EXPECT_EQ(Read<int32_t>(Write(int32_t{-7})), -7);
    EXPECT_EQ(Read<int64_t>(Write(std::numeric_limits<int64_t>::min())), std::numeric_limits<int64_t>::min());
    std::vector<Serialization::PackTriple> packs{{"x", 1, 2}, {"y", 3, 4}};
    EXPECT_EQ(Read<decltype(packs)>(Write(packs)), packs);
    std::set<std::string> set{"a", "b"};
    EXPECT_EQ(Read<decltype(set)>(Write(set)), set);
    std::map<std::string, Serialization::StringListPair> map{{"m", {"n", {"o", ""}}}};
    EXPECT_EQ(Read<decltype(map)>(Write(map)), map);
    std::unordered_map<int64_t, std::vector<uint8_t>> um{{5, {1, 2, 3}}};
    EXPECT_EQ(Read<decltype(um)>(Write(um)), um);
}

TEST(Serialization, NonPositiveCountGivesEmptyCollection) {
    // The four bytes are -1 as a signed count, which reads as no elements and not as damage.
    auto v = Read<std::vector<std::string>>({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(v.empty());
}

TEST(Serialization, ShortDataIsBadFile) {
    // Three bytes of the four that an int32 needs; the next case has seven of eight.
    ExpectBadFile({0, 0, 1}, [](base::Stream& s) { int32_t v; Serialization::ReadFromStream(s, v); });
    ExpectBadFile({0, 0, 0, 0, 0, 0, 1}, [](base::Stream& s) { int64_t v; Serialization::ReadFromStream(s, v); });
    // A body shorter than its declared length.
    ExpectBadFile({0, 0, 0, 5, 'a', 'b'}, [](base::Stream& s) { std::string v; Serialization::ReadFromStream(s, v); });
    // A huge declared length fails before anything is allocated for it.
    ExpectBadFile({0x7F, 0xFF, 0xFF, 0xFF, 1}, [](base::Stream& s) {
        std::vector<uint8_t> v;
        Serialization::ReadFromStream(s, v);
    });
    // A huge element count fails at the end of the data.
    ExpectBadFile(Cat({{0x7F, 0xFF, 0xFF, 0xFF}, Write(std::string("a"))}), [](base::Stream& s) {
        std::vector<std::string> v;
        Serialization::ReadFromStream(s, v);
    });
}

// Byte arrays differ from the other collections here: a negative length, in this case -2147483648,
// throws instead of giving an empty result.
TEST(Serialization, NegativeByteArrayLengthOverflows) {
    base::MemoryStream ms(std::vector<uint8_t>{0x80, 0, 0, 0}, false);
    std::vector<uint8_t> v;
    EXPECT_THROW(Serialization::ReadFromStream(ms, v), base::OverflowException);
}
