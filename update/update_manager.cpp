#include "update/update_manager.h"

#include <set>

#include "bundles/util.h"
#include "bundles/settings.h"
#include "platform/base/text.h"

namespace BundleSolutionSDK {

namespace {

std::vector<std::string> SplitParts(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = line.find('/', start);
        parts.push_back(line.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// A 64-bit decimal integer with surrounding white space and a leading sign.
bool ParseSize(const std::string& text, int64_t& value) {
    const std::string t = base::text::Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return false;
    // Accumulate as a negative number: the range of int64 is one wider there.
    int64_t acc = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        const int digit = t[i] - '0';
        if (acc < (INT64_MIN + digit) / 10) return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        if (acc == INT64_MIN) return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool IsLowerHexDigest(const std::string& hash) {
    if (hash.size() != 32) return false;
    for (char c : hash)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

[[noreturn]] void Refuse(int lineNumber, const std::string& line, const std::string& why) {
    throw ListFormatException("Bad file list, line " + std::to_string(lineNumber) + " \"" + line + "\": " + why, line);
}

// Closes the stream on every way out.
struct CloseOnExit {
    base::Stream& s;
    ~CloseOnExit() {
        try {
            s.Close();
        } catch (...) {
            // Closing is best effort here; the first error is the one to report.
        }
    }
};

}  // namespace

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(base::TextReader& reader) {
    std::vector<FileItem> list;
    std::set<std::string> names;
    std::string line;
    int number = 0;
    while (reader.ReadLine(line)) {
        ++number;
        const std::vector<std::string> parts = SplitParts(line);
        if (parts.size() < 3) Refuse(number, line, "fewer than three parts");
        FileItem item;
        item.name = parts[0];
        if (!ParseSize(parts[1], item.size)) Refuse(number, line, "the size is not a number");
        item.hash = parts[2];
        if (!BundleSolution::Util::IsSafeName(item.name) || item.name.find('/') != std::string::npos)
            Refuse(number, line, "the name is not a safe file name");
        if (item.name == BundleSolution::Settings::listFileName || item.name == applyFileLocator_.filename)
            Refuse(number, line, "the name is reserved");
        if (item.size < 0 || item.size > kMaxListedSize) Refuse(number, line, "the size is out of range");
        if (!IsLowerHexDigest(item.hash)) Refuse(number, line, "the hash is not 32 lowercase hex digits");
        if (!names.insert(item.name).second) Refuse(number, line, "the name is listed twice");
        list.push_back(std::move(item));
    }
    return list;
}

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(base::Stream& stream) {
    std::vector<uint8_t> bytes;
    {
        CloseOnExit closing{stream};
        bytes = stream.ReadToEnd();
    }
    base::TextReader reader(base::DecodeText(bytes));
    return ParseList(reader);
}

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(const std::string& text) {
    base::TextReader reader(text);
    return ParseList(reader);
}

void UpdateManager::WriteList(base::Stream& stream, const std::vector<FileItem>& list) {
    CloseOnExit closing{stream};
    std::string text;
    for (const FileItem& item : list) text += item.name + "/" + std::to_string(item.size) + "/" + item.hash + "\r\n";
    stream.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
    stream.Flush();
    stream.Close();  // here, so a failing close is reported; the guard only covers the error path
}

}  // namespace BundleSolutionSDK
