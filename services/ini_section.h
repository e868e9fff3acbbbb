#pragma once
// One [section] of INI-style text: key/value pairs with the comment line that
// stood before each key. Keys compare exactly.
#include <memory>
#include <string>
#include <unordered_map>

class IniSection {
public:
    IniSection(std::string name, std::string commments);

    // A new key adds value and comment; an existing key replaces both.
    void AddKeyValue(const std::string& _key, const std::string& _value, const std::string& _comments);
    std::string GetValue(const std::string& key, const std::string& defaultValue) const;
    // The key's comment line, or empty.
    std::string GetComments(const std::string& key) const;

    const std::unordered_map<std::string, std::string>& KV() const { return m_dicKeyValue; }
    const std::string& SectionName() const { return sectionName; }
    void set_SectionName(std::string name);
    // The comment line before the section's first header, or empty.
    const std::string& SectionComments() const { return commments; }

private:
    friend class IniFile;

    std::string sectionName;
    std::string commments;
    std::unordered_map<std::string, std::string> m_dicKeyValue;
    std::unordered_map<std::string, std::string> m_dicKeyComments;
    // Shared with the IniFile that made this section: a rename marks the file's
    // index of section names out of date. Null for a section made on its own.
    std::shared_ptr<bool> renamed_;
};
