/*
 * Tests turning raw bytes into text and text into lines. DecodeText picks the encoding from the
 * byte order mark, SplitLines and TextReader must cut the same text alike, and ReadAllLines is
 * checked on a UTF-16 file, where both steps have to work together.
 */
#include "platform/base/text_reader.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "temp_dir.h"

namespace base {
namespace {

using Lines = std::vector<std::string>;

TEST(TextReaderTest, SplitLines) {
    // CR, LF and CRLF each end one line, and an end at the very end of the text starts no further
    // line. In "a\r\r\nb" the first CR ends "a" and the CRLF ends an empty line.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(SplitLines(text), lines);
        TextReader reader(text);
        Lines read;
        std::string line;
        while (reader.ReadLine(line)) read.push_back(line);
        EXPECT_EQ(read, lines);
    }
}

std::vector<uint8_t> Bytes(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

TEST(TextReaderTest, DecodeByBom) {
    // FF FE also begins the UTF-32 mark FF FE 00 00, so the longer mark has to win. Without a mark
    // the bytes are read as UTF-8. The units D83D DE00 combine to U+1F600.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {Bytes({}), ""},
        {Bytes({'h', 'i'}), "hi"},
        {Bytes({0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}), "hé"},
        {Bytes({0xFF, 0xFE, 'h', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}), "hé😀"},
        {Bytes({0xFE, 0xFF, 0, 'h', 0x4E, 0x2D}), "h中"},
        {Bytes({0xFF, 0xFE, 0, 0, 'h', 0, 0, 0, 0x00, 0xF6, 0x01, 0}), "h😀"},
        {Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'h', 0, 0, 0, 0x0A}), "h\n"},
        {Bytes({0xFF, 0xFE, 0x00, 0xD8, 'x', 0}), "\uFFFDx"},  // lone surrogate
        {Bytes({0xFF, 0xFE, 'x', 0, 'y'}), "x\uFFFD"},         // odd length
        {Bytes({'a', 0xFF}), "a\uFFFD"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(DecodeText(bytes), text);
    }
}

TEST(TextReaderTest, ReadAllLinesFromFile) {
    base_test::TempDir dir;
    // "a", CRLF, "b" and a lone CR in little-endian UTF-16; splitting before decoding would leave
    // zero bytes in the lines.
    const std::vector<uint8_t> utf16 = {0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0};
    file::WriteAllBytes(dir / "t.txt", utf16);
    EXPECT_EQ(ReadAllLines(dir / "t.txt"), (Lines{"a", "b"}));
    EXPECT_THROW(ReadAllLines(dir / "missing.txt"), FileNotFoundException);
}

TEST(TextReaderTest, ReadToEnd) {
    TextReader reader("one\ntwo\nthree");
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    // Continues after the line already read and returns the rest with its line ends, after which
    // no line remains.
    EXPECT_EQ(reader.ReadToEnd(), "two\nthree");
    EXPECT_FALSE(reader.ReadLine(line));
}

}  // namespace
}  // namespace base
