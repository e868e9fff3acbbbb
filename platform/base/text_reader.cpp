/*
 * Turns the raw bytes of a file into UTF-8 text and cuts text into lines. ReadAllLines chains the
 * steps: the bytes are read, DecodeText picks a decoder from the leading bytes, and SplitLines
 * cuts the result. TextReader hands out lines one at a time from text it owns and does no decoding
 * itself. Both ways of splitting rely on FindLineEnd, so they agree on what ends a line.
 */
#include "platform/base/text_reader.h"

#include "platform/base/file.h"
#include "platform/base/text.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string DecodeUtf16(std::span<const uint8_t> b, bool bigEndian) {
    std::string out;
    out.reserve(b.size());
    const size_t n = b.size() / 2;
    auto unit = [&](size_t i) -> char16_t {
        return bigEndian ? static_cast<char16_t>(b[2 * i] << 8 | b[2 * i + 1])
                         : static_cast<char16_t>(b[2 * i + 1] << 8 | b[2 * i]);
    };
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char16_t lo = unit(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half carries 10 bits above the 0x10000 base: D83D DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600.
                text::AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        text::AppendUtf8(out, u);  // lone surrogates become U+FFFD
    }
    // An odd last byte is half a unit, so it shows up as one replacement character instead of
    // vanishing.
    if (b.size() % 2) text::AppendUtf8(out, kReplacement);
    return out;
}

std::string DecodeUtf32(std::span<const uint8_t> b, bool bigEndian) {
    std::string out;
    out.reserve(b.size());
    const size_t n = b.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = b.data() + 4 * i;
        // Widening before the shift matters: a byte of 0x80 or more shifted left by 24 as an int
        // would reach the sign bit.
        const char32_t cp = bigEndian ? char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | p[3]
                                      : char32_t(p[3]) << 24 | char32_t(p[2]) << 16 | char32_t(p[1]) << 8 | p[0];
        text::AppendUtf8(out, cp);  // out-of-range values become U+FFFD
    }
    if (b.size() % 4) text::AppendUtf8(out, kReplacement);
    return out;
}

// Length of the line starting at `pos` and of its line ending (0, 1 or 2).
size_t FindLineEnd(std::string_view text, size_t pos, size_t& endingLength) {
    const size_t at = text.find_first_of("\r\n", pos);
    if (at == std::string_view::npos) {
        endingLength = 0;
        return text.size();
    }
    // In "a\r\nb" the ending is at 1 with length 2, so the next line starts at 3. A '\r' that is
    // the last character counts as 1.
    endingLength = (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    return at;
}

}  // namespace

std::string DecodeText(std::span<const uint8_t> b) {
    auto starts = [&](std::initializer_list<uint8_t> bom) {
        if (b.size() < bom.size()) return false;
        size_t i = 0;
        for (uint8_t x : bom)
            if (b[i++] != x) return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return text::ToValidUtf8(std::string_view(reinterpret_cast<const char*>(b.data()) + 3, b.size() - 3));
    // The UTF-32 little-endian mark begins with FF FE, which is also the whole UTF-16 mark, so the
    // longer one has to be tested first.
    if (starts({0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(b.subspan(4), false);
    if (starts({0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(b.subspan(4), true);
    if (starts({0xFF, 0xFE})) return DecodeUtf16(b.subspan(2), false);
    if (starts({0xFE, 0xFF})) return DecodeUtf16(b.subspan(2), true);
    return text::ToValidUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    // After a final line ending pos equals the size and the loop stops, which is why no empty line
    // is added. Empty text gives no lines, while "\n\n" gives two empty ones.
    while (pos < text.size()) {
        size_t endingLength = 0;
        const size_t end = FindLineEnd(text, pos, endingLength);
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + endingLength;
    }
    return lines;
}

TextReader::TextReader(std::string text) : text_(std::move(text)) {}

bool TextReader::ReadLine(std::string& line) {
    // At the end `line` keeps its previous content.
    if (pos_ >= text_.size()) return false;
    size_t endingLength = 0;
    const size_t end = FindLineEnd(text_, pos_, endingLength);
    line.assign(text_, pos_, end - pos_);
    pos_ = end + endingLength;
    return true;
}

std::string TextReader::ReadToEnd() {
    std::string rest = pos_ < text_.size() ? text_.substr(pos_) : std::string();
    pos_ = text_.size();
    return rest;
}

std::vector<std::string> ReadAllLines(const std::string& path) {
    return SplitLines(DecodeText(file::ReadAllBytes(path)));
}

}  // namespace base
