// The text reader over outside bytes: decoding (byte-order marks, invalid
// sequences) gives well-formed UTF-8, and reading it line by line gives the
// lines SplitLines gives.
#include "fuzz/fuzz_support.h"
#include "platform/base/text_reader.h"

namespace {

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& s) {
    // i stands at the start of a character on each turn and the loop ends on a character border,
    // so an empty string passes.
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // A character takes n + 1 bytes, so that many must remain before the loop below reads s[i
        // + n].
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The lead ranges still let through some overlong and too large forms, caught here by
        // value: E0 80 80 gives cp 0, below 0x800, and F4 90 80 80 gives 0x110000. Two-byte forms
        // need no such test, since leads C0 and C1 are refused above.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = base::DecodeText(std::span<const uint8_t>(data, size));
    qorv_fuzz::Check(IsUtf8(text), "decoded text is not well-formed UTF-8");

    const std::vector<std::string> lines = base::SplitLines(text);
    base::TextReader reader(text);
    std::vector<std::string> read;
    std::string line;
    while (reader.ReadLine(line)) {
        qorv_fuzz::Check(line.find_first_of("\r\n") == std::string::npos, "a line holds a line end");
        read.push_back(line);
        // Each line but the last uses up at least its line end, so n bytes hold at most n + 1
        // lines; more means the loop would not stop.
        qorv_fuzz::Check(read.size() <= text.size() + 1, "the reader does not come to an end");
    }
    qorv_fuzz::Check(reader.AtEnd() && reader.ReadToEnd().empty(), "the reader ended before the text did");
    qorv_fuzz::Check(read == lines, "reading line by line differs from SplitLines");

    base::TextReader whole(text);
    qorv_fuzz::Check(whole.ReadToEnd() == text, "ReadToEnd differs from the text");
    return 0;
}
