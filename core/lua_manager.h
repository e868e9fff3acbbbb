#pragma once
// Host of the Lua runtime: creates the state, opens the native libraries,
// binds the system's classes, sets the script folders, runs "Main.lua" and
// its Main(), runs the per-frame looper, calls script functions by dotted
// name, collects garbage and closes the runtime.
//
// Start-up (GameManager's routine) calls BindLuaInterface() then InitStart(),
// then DoFile("Logic/Game") and Util::CallMethod("Game", "OnInitOK").
// GameManager's teardown calls the scripts' NetClientLua.Destroy and then
// Close(); this manager has no teardown callback of its own, so the runtime is
// still open for those last calls when the "Application" object goes. Close()
// is safe before start, more than once, and from inside a script call (the
// state itself closes when that call returns); freeing the manager closes a
// runtime nobody closed.
//
// While its runtime is open, this manager is the engine's script heap
// (engine::ScriptHeap, read by the memory policy): the meter reads the Lua
// heap in bytes without collecting, and a collection of either strength is a
// full Lua collection. Close() uninstalls both before the state goes, so the
// policy never reaches a closed state; the heap then reads 0 again.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lua_loader.h"
#include "core/manager.h"
#include "platform/engine/object.h"
#include "platform/script/looper.h"
#include "platform/script/runtime.h"
#include "platform/script/value.h"

struct lua_State;

namespace AppFramework {

class LuaManager : public Manager {
public:
    ~LuaManager() override;

    std::unique_ptr<script::Runtime> lua;  // null before BindLuaInterface and after Close
    std::unique_ptr<LuaLoader> loader;
    engine::Ref<script::Looper> loop;

    void BindLuaInterface();
    void OpenLibs();
    void OpenLuaSocket();
    void OpenCJson();
    void InitStart();
    void InitLuaPath();
    void InitLuaBundle();
    void StartMain();
    void StartLooper();
    std::vector<script::Value> DoFile(const std::string& filename);
    // Null when the runtime is not running or the function is missing; a
    // script error throws script::ScriptException.
    std::optional<std::vector<script::Value>> CallFunction(const std::string& funcName,
                                                           const std::vector<script::Value>& args = {});
    void LuaGC();
    void Close();

    static int LuaOpen_Socket_Core(lua_State* L);

private:
    void InstallScriptHeap();
    void UninstallScriptHeap();
};

}  // namespace AppFramework
