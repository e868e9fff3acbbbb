#include "ui/byte_reader.h"

#include <limits>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/text.h"

namespace {

std::string Unescape(std::string_view s) { return base::text::Replace(s, "\\n", "\n"); }

// The field text: a doubled quote stands for one.
std::string Field(const std::string& line, size_t from, size_t count, bool quoted) {
    std::string f = line.substr(from, count);
    return quoted ? base::text::Replace(f, "\"\"", "\"") : f;
}

}  // namespace

ByteReader::ByteReader(const engine::TextAsset* asset) {
    if (asset) mBuffer = asset->bytes();
}

ByteReader ByteReader::Open(const std::string& path) {
    if (!base::file::Exists(path)) throw base::FileNotFoundException("Could not find file \"" + path + "\"");
    return ByteReader(base::file::ReadAllBytes(path));
}

BetterList<std::string>& ByteReader::mTemp() {
    static BetterList<std::string> list;
    return list;
}

std::string ByteReader::ReadLine(std::span<const uint8_t> buffer, int start, int count) {
    if (start < 0 || count < 0 || static_cast<size_t>(start) > buffer.size() ||
        static_cast<size_t>(count) > buffer.size() - static_cast<size_t>(start))
        throw base::ArgumentOutOfRangeException("The range lies outside the buffer");
    return base::text::ToValidUtf8(
        std::string_view(reinterpret_cast<const char*>(buffer.data()) + start, static_cast<size_t>(count)));
}

std::optional<std::string> ByteReader::ReadLine(bool skipEmptyLines) {
    if (!mBuffer) return std::nullopt;
    const std::vector<uint8_t>& buf = *mBuffer;
    // The offset is an int; a buffer past its range is read as far as it reaches.
    const int max = static_cast<int>(std::min<size_t>(buf.size(), std::numeric_limits<int>::max() - 1));
    if (skipEmptyLines)
        while (mOffset < max && buf[static_cast<size_t>(mOffset)] < 32) ++mOffset;
    if (mOffset >= max) {
        mOffset = max;
        return std::nullopt;
    }
    int end = mOffset;
    while (end < max && buf[static_cast<size_t>(end)] != '\n' && buf[static_cast<size_t>(end)] != '\r') ++end;
    std::string line = ReadLine(buf, mOffset, end - mOffset);
    mOffset = end + 1;  // past the line end, or one past the buffer
    return line;
}

std::map<std::string, std::string> ByteReader::ReadDictionary() {
    std::map<std::string, std::string> dict;
    while (canRead()) {
        std::optional<std::string> line = ReadLine();
        if (!line) break;
        if (base::text::StartsWith(*line, "//")) continue;
        const size_t eq = line->find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == line->size()) continue;
        dict[base::text::Trim(std::string_view(*line).substr(0, eq))] =
            Unescape(base::text::Trim(std::string_view(*line).substr(eq + 1)));
    }
    return dict;
}

BetterList<std::string>* ByteReader::ReadCSV() {
    BetterList<std::string>& temp = mTemp();
    temp.Clear();
    std::string line;
    bool insideQuotes = false;
    size_t wordStart = 0;
    while (canRead()) {
        // Where this line's scan starts: a record continued on the next line
        // goes on after what was scanned (the open field holds no field end, and
        // a doubled quote never straddles the join), so long quoted fields stay linear.
        size_t scanFrom = 0;
        if (insideQuotes) {
            std::optional<std::string> s = ReadLine(false);
            if (!s) break;
            scanFrom = line.size();
            line += "\n";
            line += Unescape(*s);
        } else {
            std::optional<std::string> s = ReadLine(true);
            if (!s) return nullptr;
            line = Unescape(*s);
            wordStart = 0;
        }
        for (size_t i = scanFrom, imax = line.size(); i < imax; ++i) {
            const char ch = line[i];
            if (ch == ',') {
                if (!insideQuotes) {
                    temp.Add(line.substr(wordStart, i - wordStart));
                    wordStart = i + 1;
                }
            } else if (ch == '"') {
                if (insideQuotes) {
                    if (i + 1 >= imax) {
                        temp.Add(Field(line, wordStart, i - wordStart, true));
                        return &temp;
                    }
                    if (line[i + 1] != '"') {
                        temp.Add(Field(line, wordStart, i - wordStart, true));
                        insideQuotes = false;
                        if (line[i + 1] == ',') {
                            ++i;
                            wordStart = i + 1;
                        }
                    } else {
                        ++i;
                    }
                } else {
                    wordStart = i + 1;
                    insideQuotes = true;
                }
            }
        }
        // An open quote continues on the next line, also when it opened last.
        if (insideQuotes) continue;
        if (wordStart < line.size()) temp.Add(line.substr(wordStart));
        return &temp;
    }
    // The buffer ended inside a quoted field: it runs to the end.
    if (insideQuotes) {
        temp.Add(Field(line, std::min(wordStart, line.size()), std::string::npos, true));
        return &temp;
    }
    return nullptr;
}
