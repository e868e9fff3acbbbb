#pragma once
// The scripts' handle on INI-style configuration: Load, then LoadFromLua with
// a text asset, then GetValue.
#include <memory>
#include <optional>
#include <string>

#include "services/ini_file.h"

namespace engine {
class TextAsset;
}

class IniEnumData {
public:
    IniEnumData() = default;
    virtual ~IniEnumData() = default;

    // Starts a new, empty IniFile (dropping any earlier one); true.
    virtual bool Load();
    // Parses the asset's bytes; true. Before Load it throws
    // base::InvalidOperationException, for a null asset base::ArgumentNullException.
    bool LoadFromLua(const engine::TextAsset* ta);
    // The value, or `defaultValue`; before Load base::InvalidOperationException.
    std::string GetValue(const std::string& sectionName, const std::string& key,
                         const std::string& defaultValue) const;
    // Without a default: the value, or nothing when the section (ignoring
    // case) or the key is absent. The scripts' nil default lands here.
    std::optional<std::string> GetValue(const std::string& sectionName, const std::string& key) const;
    // Does nothing.
    virtual void Destroy();

    // Nothing reads it.
    std::string m_cfgName = "config.txt";
    // Made by Load.
    std::unique_ptr<IniFile> ini;
};
