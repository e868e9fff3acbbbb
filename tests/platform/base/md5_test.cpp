/*
 * Checks the MD5 functions against published digests, then against each other: the same bytes
 * given as text, span, file or stream must yield the same hex text. The stream cases use a reader
 * that returns short counts, so the hash has to depend on the bytes alone and not on how they
 * arrive.
 */
#include "platform/base/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/stream.h"
#include "temp_dir.h"

namespace base {
namespace {

TEST(Md5Test, KnownVectors) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(Md5Hex(std::string_view(text)), hex);
        MemoryStream s(std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(Md5Hex(s), hex);
    }
    // A default span has a null pointer and length 0, which still counts as a message of no bytes.
    EXPECT_EQ(ToHex(Md5(std::span<const uint8_t>())), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, FileIsStreamed) {
    base_test::TempDir dir;
    std::vector<uint8_t> big(1'000'003);
    // The size is 15'625 MD5 blocks of 64 bytes plus a tail of 3, and the period of 253 does not
    // divide 64 KiB, so blocks read twice or out of order would change the digest.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 253);
    file::WriteAllBytes(dir / "big", big);
    EXPECT_EQ(Md5File(dir / "big"), Md5Hex(big));
    file::WriteAllText(dir / "abc", "abc");
    EXPECT_EQ(Md5File(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_THROW(Md5File(dir / "none"), FileNotFoundException);
}

// Hands out at most `step` bytes per read, as a pipe or a socket may.
class TrickleStream : public Stream {
public:
    TrickleStream(std::vector<uint8_t> data, int64_t step) : data_(std::move(data)), step_(step) {}
    int64_t Read(uint8_t* buffer, int64_t count) override {
        // The smallest of the three limits wins, and at the end the last one is 0, which tells the
        // caller to stop. With 65'537 bytes and a step of 4096, a caller that keeps asking for
        // more gets 16 reads of 4096, one of 1 and then 0.
        const int64_t n = std::min({count, step_, static_cast<int64_t>(data_.size()) - pos_});
        std::copy_n(data_.begin() + pos_, n, buffer);
        pos_ += n;
        return n;
    }
    bool CanRead() const override { return true; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
    int64_t step_;
};

TEST(Md5Test, StreamIsHashedFromItsPositionInAnyBlocks) {
    // Sizes around the reader's block, read whole or in small pieces.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300'001}}) {
        std::vector<uint8_t> bytes(size);
        // The i / 251 term keeps 64 KiB blocks from being alike: byte 0 is 0, but byte 65'536 is
        // 5.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
        const std::string expected = Md5Hex(bytes);
        // The first step is larger than any size here, so only the caller's count limits a read;
        // 1000 does not divide 65'536, so its pieces straddle block borders.
        for (const int64_t step : {int64_t{1} << 40, int64_t{4096}, int64_t{1000}}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", step " << step);
            TrickleStream s(bytes, step);
            EXPECT_EQ(Md5Hex(s), expected);
        }
        if (size < 2) continue;
        SCOPED_TRACE(testing::Message() << "size " << size << ", from the middle");
        MemoryStream rest(bytes);
        // For 65'537 bytes this skips 32'768, and the digest must cover just the 32'769 that are
        // left.
        rest.SetPosition(static_cast<int64_t>(size / 2));
        EXPECT_EQ(Md5Hex(rest), Md5Hex(std::span(bytes).subspan(size / 2)));
    }
}

TEST(Md5Test, ToHexIsLowercase) {
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF, 0x10};
    EXPECT_EQ(ToHex(bytes), "00abff10");
}

}  // namespace
}  // namespace base
