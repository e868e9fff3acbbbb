#pragma once
// Static lookups for scripts and the update flow.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/script/registry.h"
#include "platform/script/script_function.h"

namespace AppFramework {

class LuaHelper {
public:
    // The bound class of that full name, or null.
    static const script::ClassInfo* GetType(const std::string& classname);
    static engine::Component* GetResManager();
    static engine::Component* GetSoundManager();
    static engine::Component* GetGameManager();
    // Calls func(data) (a byte string in the script), then warns with the length.
    static void OnCallLuaFunc(const std::vector<uint8_t>& data, const script::ScriptFunction& func);
    // Warns with the text and its length, then calls func(data).
    static void OnJsonCallFunc(const std::string& data, const script::ScriptFunction& func);
};

}  // namespace AppFramework
