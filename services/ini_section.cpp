/*
 * Holds a section's values and comments in two maps that AddKeyValue fills under the same keys, so
 * a key without a comment has an empty entry.
 */
#include "services/ini_section.h"

IniSection::IniSection(std::string name, std::string commments)
    : sectionName(std::move(name)), commments(std::move(commments)) {}

void IniSection::set_SectionName(std::string name) {
    sectionName = std::move(name);
    // Without this mark the file would go on finding the section under its old name.
    if (renamed_) *renamed_ = true;
}

void IniSection::AddKeyValue(const std::string& _key, const std::string& _value, const std::string& _comments) {
    m_dicKeyValue[_key] = _value;
    m_dicKeyComments[_key] = _comments;
}

std::string IniSection::GetValue(const std::string& key, const std::string& defaultValue) const {
    auto it = m_dicKeyValue.find(key);
    return it == m_dicKeyValue.end() ? defaultValue : it->second;
}

std::string IniSection::GetComments(const std::string& key) const {
    auto it = m_dicKeyComments.find(key);
    return it == m_dicKeyComments.end() ? std::string() : it->second;
}
