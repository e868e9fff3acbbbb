/*
 * Builds the Lua folder paths on the first read of any of them and then serves references into
 * that one cached set. A later change of the application's folders is not seen, and ResetForTests
 * ends the life of references already handed out.
 */
#include "core/lua_const.h"

#include <optional>

#include "platform/base/format.h"
#include "platform/engine/application.h"

namespace {
struct Values {
    std::string luaDir, osDir, luaResDir, zbsDir, runtimeDir;
};
std::optional<Values>& Cache() {
    static std::optional<Values> v;
    return v;
}
const Values& Get() {
    auto& c = Cache();
    if (!c) {
        Values v;
        v.luaDir = engine::Application::dataPath() + "/Scripts/AppFramework/Lua";
        v.osDir = "Android";
        // Each path builds on the one before, so the order counts. With "/data" as the persistent
        // folder, luaResDir is "/data/Android/Lua" and zbsDir is "/data/Android/Lua/mobdebug/".
        v.luaResDir = base::Format("{0}/{1}/Lua", engine::Application::persistentDataPath(), v.osDir);
        v.zbsDir = v.luaResDir + "/mobdebug/";
        v.runtimeDir = engine::Application::dataPath() + "/Scripts/Runtime/Lua";
        c = std::move(v);
    }
    return *c;
}
}  // namespace

bool LuaConst::openLuaSocket = true;
bool LuaConst::openLuaDebugger = false;

const std::string& LuaConst::luaDir() { return Get().luaDir; }
const std::string& LuaConst::osDir() { return Get().osDir; }
const std::string& LuaConst::luaResDir() { return Get().luaResDir; }
const std::string& LuaConst::zbsDir() { return Get().zbsDir; }
const std::string& LuaConst::runtimeDir() { return Get().runtimeDir; }

void LuaConst::ResetForTests() {
    Cache().reset();
    // Keep these two values in step with the initial ones above.
    openLuaSocket = true;
    openLuaDebugger = false;
}
