#pragma once
// Sections of INI-style text, in order of first appearance. Section names
// compare ignoring letter case, keys exactly; "#" starts a comment line.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/ini_section.h"

namespace base {
class Stream;
}

class IniFile {
public:
    IniFile() = default;

    // Replaces all sections with those of the text in `buff` (UTF-8 unless a
    // byte-order mark says otherwise), then closes the stream. A line that is
    // neither empty, a comment, a header nor key=value, or a key line before
    // the first header, stops the load with base::FormatException; what was
    // read before it stays.
    void LoadFromStream(base::Stream& buff);
    // Does nothing: configuration text comes from text assets.
    void LoadFromFile(const std::string& fileName);

    // The first section whose name equals `sectionName` ignoring case, or null.
    IniSection* GetSection(const std::string& sectionName) const;
    std::string GetValue(const std::string& sectionName, const std::string& key,
                         const std::string& defaultValue) const;
    std::vector<std::string> GetAllSectionName() const;
    // Nothing sets the flag: always false.
    bool checkLoaded() const { return m_loaded; }

private:
    void Parse(const std::string& text);
    // The first section whose lower-cased name is `lowered`, or null.
    IniSection* FindLowered(const std::u16string& lowered) const;

    std::vector<std::unique_ptr<IniSection>> m_sectionList;
    // Lower-cased name -> position of the first section of that name, so that
    // neither a header nor a lookup compares against every section.
    mutable std::unordered_map<std::u16string, size_t> m_sectionIndex;
    // Set by a section renamed through set_SectionName: the index is rebuilt
    // at the next lookup.
    std::shared_ptr<bool> m_sectionRenamed;
    bool m_loaded = false;
};
