// Script bindings of the services folder: the INI reader's script wrapper.
// The host calls RegisterServicesBindings() once at start-up (it is idempotent).
#include <memory>
#include <optional>
#include <string>

#include "core/util.h"
#include "platform/engine/bundle_file.h"
#include "platform/script/class.h"
#include "services/ini_enum_data.h"
#include "services/ini_enum_data_manager.h"

void RegisterServicesBindings() {
    if (!script::Registry::Global().FirstTime("services")) return;

    script::Class<IniEnumData>("IniEnumData")
        .Constructor<>()
        .Method("Load", &IniEnumData::Load)
        .Method("LoadFromLua", &IniEnumData::LoadFromLua)  // nil asset: ArgumentNullException
        .Method("Destroy", &IniEnumData::Destroy)
        // A nil or absent default gives nil back, as a missing value should.
        .Method("GetValue",
                [](IniEnumData& self, const std::string& sectionName, const std::string& key,
                   std::optional<std::string> defaultValue) -> std::optional<std::string> {
                    if (defaultValue) return self.GetValue(sectionName, key, *defaultValue);
                    return self.GetValue(sectionName, key);
                })
        .Method("GetValue", [](IniEnumData& self, const std::string& sectionName, const std::string& key) {
            return self.GetValue(sectionName, key);
        })
        .Field("m_cfgName", &IniEnumData::m_cfgName);

    // AppFramework.Util.getIniEnumData (bound by the core folder) hands out the
    // manager's wrapper through this link. The shared pointer keeps the
    // wrapper alive while a script still holds it.
    AppFramework::Util::iniEnumDataLink() = [] {
        return script::ValueOf<std::shared_ptr<IniEnumData>>::To(IniEnumDataManager::Instance().enumData);
    };
}
