#include "services/ini_file.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/base/text.h"
#include "platform/base/text_reader.h"
#include "platform/engine/log.h"

namespace {

// Lower case per code point (simple mapping), for section names.
std::u16string Lower(const std::string& s) {
    const std::u16string in = base::text::ToUtf16(s);
    std::u16string out;
    out.reserve(in.size());
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(in.size());
    while (i < n) {
        UChar32 c;
        U16_NEXT(in.data(), i, n, c);
        const UChar32 lower = u_tolower(c);
        if (U_IS_BMP(lower)) {
            out += static_cast<char16_t>(lower);
        } else {
            out += static_cast<char16_t>(U16_LEAD(lower));
            out += static_cast<char16_t>(U16_TRAIL(lower));
        }
    }
    return out;
}

std::string Quote(const std::string& line) { return "\"" + line + "\""; }

}  // namespace

void IniFile::LoadFromStream(base::Stream& buff) {
    std::vector<uint8_t> bytes;
    try {
        bytes = buff.ReadToEnd();
    } catch (...) {
        buff.Close();
        throw;
    }
    buff.Close();
    Parse(base::DecodeText(bytes));
}

void IniFile::Parse(const std::string& text) {
    m_sectionList.clear();
    std::string pendingComment;
    IniSection* current = nullptr;
    int lineNumber = 0;
    for (const std::string& raw : base::SplitLines(text)) {
        ++lineNumber;
        const std::string line = base::text::Trim(raw);
        if (line.empty()) continue;
        if (line[0] == '#') {
            pendingComment = line;
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            if (IniSection* existing = GetSection(name)) {
                current = existing;  // the pending comment stays pending
            } else {
                m_sectionList.push_back(std::make_unique<IniSection>(name, pendingComment));
                current = m_sectionList.back().get();
                pendingComment.clear();
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == 0) {
            engine::Debug::LogWarning("value为空");
            continue;
        }
        if (eq == std::string::npos)
            throw base::FormatException("IniFile: line " + std::to_string(lineNumber) + " " + Quote(line) +
                                        " is neither a comment, a [section] nor key=value");
        if (!current)
            throw base::FormatException("IniFile: line " + std::to_string(lineNumber) + " " + Quote(line) +
                                        " comes before the first [section]");
        current->AddKeyValue(base::text::Trim(std::string_view(line).substr(0, eq)),
                             base::text::Trim(std::string_view(line).substr(eq + 1)), pendingComment);
        pendingComment.clear();
    }
}

void IniFile::LoadFromFile(const std::string&) {}

IniSection* IniFile::GetSection(const std::string& sectionName) const {
    const std::u16string wanted = Lower(sectionName);
    for (const auto& section : m_sectionList)
        if (Lower(section->SectionName()) == wanted) return section.get();
    return nullptr;
}

std::string IniFile::GetValue(const std::string& sectionName, const std::string& key,
                              const std::string& defaultValue) const {
    const IniSection* section = GetSection(sectionName);
    return section ? section->GetValue(key, defaultValue) : defaultValue;
}

std::vector<std::string> IniFile::GetAllSectionName() const {
    std::vector<std::string> names;
    names.reserve(m_sectionList.size());
    for (const auto& section : m_sectionList) names.push_back(section->SectionName());
    return names;
}
