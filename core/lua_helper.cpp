/*
 * Gives scripts static access to bound classes and to three managers, and passes data to script
 * functions with a logged warning. The manager getters return null when the name is not registered
 * or its object is gone.
 */
#include "core/lua_helper.h"

#include "core/app_facade.h"
#include "core/manager_name.h"
#include "platform/base/text.h"
#include "platform/engine/log.h"

namespace AppFramework {

const script::ClassInfo* LuaHelper::GetType(const std::string& classname) {
    return script::Registry::Global().Find(classname);
}
engine::Component* LuaHelper::GetResManager() {
    return AppFacade::Instance()->GetManager<engine::Component>(ManagerName::Resource);
}
engine::Component* LuaHelper::GetSoundManager() {
    return AppFacade::Instance()->GetManager<engine::Component>(ManagerName::Sound);
}
engine::Component* LuaHelper::GetGameManager() {
    return AppFacade::Instance()->GetManager<engine::Component>(ManagerName::Game);
}

void LuaHelper::OnCallLuaFunc(const std::vector<uint8_t>& data, const script::ScriptFunction& func) {
    if (!func.IsNull()) func.Call(data);
    // Runs after the call, so an exception from the script skips this line.
    engine::Debug::LogWarning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const script::ScriptFunction& func) {
    // The length counts UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as one.
    engine::Debug::LogWarning("OnJsonCallback data:>>" + data + " lenght:>>" +
                              std::to_string(base::text::Utf16Length(data)));
    if (!func.IsNull()) func.Call(data);
}

}  // namespace AppFramework
