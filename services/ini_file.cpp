/*
 * Parses INI-style text line by line into sections and finds them through a hash index of
 * lower-cased names. The list owns the sections and keeps their order, while the index holds
 * positions in that list. A flag shared with the sections reports a rename, and the next lookup
 * then rebuilds the index. A repeated header goes on filling the first section of that name.
 */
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
        // Advances i by one or two units, so a surrogate pair is lowered as one code point.
        U16_NEXT(in.data(), i, n, c);
        const UChar32 lower = u_tolower(c);
        // Code points above U+FFFF need two units: U+10400 lowers to U+10428, stored as D801 DC28.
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
        // The stream is closed on failure too, before the exception goes on to the caller.
        buff.Close();
        throw;
    }
    buff.Close();
    Parse(base::DecodeText(bytes));
}

void IniFile::Parse(const std::string& text) {
    m_sectionList.clear();
    m_sectionIndex.clear();
    // Made before the first section, since each section receives a copy of this pointer to report
    // its renaming.
    m_sectionRenamed = std::make_shared<bool>(false);
    std::string pendingComment;
    IniSection* current = nullptr;
    int lineNumber = 0;
    for (const std::string& raw : base::SplitLines(text)) {
        ++lineNumber;
        const std::string line = base::text::Trim(raw);
        if (line.empty()) continue;
        if (line[0] == '#') {
            // A later comment line replaces this one, so a key or section keeps only the last
            // before it. Blank lines do not drop it.
            pendingComment = line;
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // The name is not trimmed inside the brackets, so "[ a ]" and "[a]" are different
            // sections.
            const std::string name = line.substr(1, line.size() - 2);
            std::u16string lowered = Lower(name);
            if (IniSection* existing = FindLowered(lowered)) {
                current = existing;  // the pending comment stays pending
            } else {
                auto section = std::make_unique<IniSection>(name, pendingComment);
                section->renamed_ = m_sectionRenamed;
                current = section.get();
                m_sectionList.push_back(std::move(section));
                try {
                    m_sectionIndex.emplace(std::move(lowered), m_sectionList.size() - 1);
                } catch (...) {
                    m_sectionList.pop_back();  // list and index stay in step
                    throw;
                }
                pendingComment.clear();
            }
            continue;
        }
        // Only the first '=' separates: "path=a=b" gives the key "path" and the value "a=b".
        const size_t eq = line.find('=');
        // Tested before the check for a current section, so a line starting with '=' is skipped
        // with a warning even above the first header.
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
        // A comment belongs to one key; without this the next key would get it as well.
        pendingComment.clear();
    }
}

void IniFile::LoadFromFile(const std::string&) {}

IniSection* IniFile::GetSection(const std::string& sectionName) const { return FindLowered(Lower(sectionName)); }

IniSection* IniFile::FindLowered(const std::u16string& lowered) const {
    // The flag is lowered only after the rebuild, so if an exception interrupts it the next lookup
    // starts over.
    if (m_sectionRenamed && *m_sectionRenamed) {
        m_sectionIndex.clear();
        for (size_t i = 0; i < m_sectionList.size(); ++i)
            m_sectionIndex.emplace(Lower(m_sectionList[i]->SectionName()), i);  // the first of a name stays
        *m_sectionRenamed = false;
    }
    const auto it = m_sectionIndex.find(lowered);
    // Sections are held by pointer, so a result stays valid while the list grows, until the next
    // parse clears it.
    return it == m_sectionIndex.end() ? nullptr : m_sectionList[it->second].get();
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
