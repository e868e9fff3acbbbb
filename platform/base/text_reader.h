#pragma once
// Reading text files: BOM detection (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE; no BOM
// means UTF-8) and LF, CR or CRLF line ends.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Decodes to UTF-8 and drops the BOM. Invalid sequences become U+FFFD.
std::string DecodeText(std::span<const uint8_t> bytes);
// Splits at LF, CR and CRLF. A last line without an ending is kept; a final
// line ending does not add an empty line: "a\nb" and "a\nb\n" -> {"a", "b"}.
std::vector<std::string> SplitLines(std::string_view text);

class TextReader {
public:
    explicit TextReader(std::string text);
    // Next line without its ending; false at the end.
    bool ReadLine(std::string& line);
    // The rest of the text from the current position.
    std::string ReadToEnd();
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string text_;
    size_t pos_ = 0;
};

// Reads, decodes and splits a file. Throws FileNotFoundException.
std::vector<std::string> ReadAllLines(const std::string& path);

}  // namespace base
