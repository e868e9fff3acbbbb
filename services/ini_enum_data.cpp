/*
 * Puts an IniFile behind a small interface for scripts: Load makes it, LoadFromLua fills it from a
 * text asset, GetValue looks values up. Calling either of the latter two before Load throws.
 */
#include "services/ini_enum_data.h"

#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/engine/bundle_file.h"

bool IniEnumData::Load() {
    // The earlier file is destroyed with its sections, so section pointers taken from it are no
    // longer valid.
    ini = std::make_unique<IniFile>();
    return true;
}

bool IniEnumData::LoadFromLua(const engine::TextAsset* ta) {
    if (!ini) throw base::InvalidOperationException("IniEnumData.LoadFromLua: call Load first");
    if (!ta) throw base::ArgumentNullException("IniEnumData.LoadFromLua: the text asset is null");
    // The loaded flag is never set, so every call parses again.
    base::MemoryStream stream(ta->bytes(), false);
    ini->LoadFromStream(stream);
    return true;
}

std::string IniEnumData::GetValue(const std::string& sectionName, const std::string& key,
                                  const std::string& defaultValue) const {
    // Only an absent section or key gives the default; a key written with nothing after '=' gives
    // an empty string.
    return GetValue(sectionName, key).value_or(defaultValue);
}

std::optional<std::string> IniEnumData::GetValue(const std::string& sectionName, const std::string& key) const {
    if (!ini) throw base::InvalidOperationException("IniEnumData.GetValue: call Load first");
    const IniSection* section = ini->GetSection(sectionName);
    if (!section) return std::nullopt;
    const auto it = section->KV().find(key);
    if (it == section->KV().end()) return std::nullopt;
    return it->second;
}

void IniEnumData::Destroy() {}
