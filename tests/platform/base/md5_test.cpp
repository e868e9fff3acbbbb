#include "platform/base/md5.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(ToHex(Md5(std::span<const uint8_t>())), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, FileIsStreamed) {
    base_test::TempDir dir;
    std::vector<uint8_t> big(1'000'003);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 253);
    file::WriteAllBytes(dir / "big", big);
    EXPECT_EQ(Md5File(dir / "big"), Md5Hex(big));
    file::WriteAllText(dir / "abc", "abc");
    EXPECT_EQ(Md5File(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_THROW(Md5File(dir / "none"), FileNotFoundException);
}

TEST(Md5Test, ToHexIsLowercase) {
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF, 0x10};
    EXPECT_EQ(ToHex(bytes), "00abff10");
}

}  // namespace
}  // namespace base
