#include "core/lua_manager.h"

#include "core/app_const.h"
#include "core/lua_const.h"
#include "core/util.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources_api.h"

void RegisterCoreBindings();

namespace AppFramework {

namespace {
// The manager whose runtime the engine's script heap reads: only that one
// uninstalls it (a second manager's close leaves the first one's meter).
const LuaManager*& ScriptHeapOwner() {
    static const LuaManager* owner = nullptr;
    return owner;
}
}  // namespace

// No teardown callback: GameManager's teardown makes the scripts' last calls
// and closes the runtime. Freeing the component closes it when nothing did.
LuaManager::~LuaManager() { Close(); }

int LuaManager::LuaOpen_Socket_Core(lua_State* L) { return script::native::OpenSocketCore(L); }

void LuaManager::BindLuaInterface() {
    loader = std::make_unique<LuaLoader>();
    lua = std::make_unique<script::Runtime>();
    InstallScriptHeap();
    OpenLibs();
    lua->SetTop(0);
    RegisterCoreBindings();  // idempotent; other folders' bindings are registered by the host
    lua->BindClasses();
    // Script functions convert to callbacks wherever a bound member takes one:
    // the delegate factory needs no set-up.
    lua->RegisterWaits(this);
}

void LuaManager::OpenLibs() {
    lua->OpenLib(script::native::OpenLpeg);
    lua->OpenLib(script::native::OpenBit);
    lua->OpenLib(script::native::OpenSocketCore);
    OpenLuaSocket();
    OpenCJson();
}

void LuaManager::OpenLuaSocket() {
    LuaConst::openLuaSocket = true;
    lua->Preload("socket.core", &LuaManager::LuaOpen_Socket_Core);
}

void LuaManager::OpenCJson() {
    lua->OpenToLoaded("cjson", script::native::OpenCJson);
    lua->OpenToLoaded("cjson.safe", script::native::OpenCJsonSafe);
}

void LuaManager::InitStart() {
    InitLuaPath();
    InitLuaBundle();
    lua->Start();
    StartMain();
    StartLooper();
}

void LuaManager::InitLuaPath() {
    lua->AddSearchPath(Util::AppContentPath() + "lua");
    lua->AddSearchPath(Util::DataPath() + "LuaScripts/lua");
}

void LuaManager::InitLuaBundle() {
    if (!loader || !loader->bundleMode) return;
    loader->AddBundle("lua/lua" + AppConst::ExtName());
}

void LuaManager::StartMain() {
    lua->DoFile("Main.lua");
    script::ScriptFunction main = lua->GetFunction("Main");
    if (!main) return;
    main.Call();
    main.Release();
}

void LuaManager::StartLooper() {
    loop = gameObject()->AddComponent<script::Looper>();
    loop->SetRuntime(lua.get());
}

std::vector<script::Value> LuaManager::DoFile(const std::string& filename) {
    if (!lua) throw base::InvalidOperationException("The Lua runtime is not running.");
    return lua->DoFile(filename);
}

std::optional<std::vector<script::Value>> LuaManager::CallFunction(const std::string& funcName,
                                                                   const std::vector<script::Value>& args) {
    if (!lua) return std::nullopt;
    script::ScriptFunction f = lua->GetFunction(funcName, true);
    if (!f) return std::nullopt;
    // The handle is released after the call (also when it fails), so calls
    // by name leave no registry reference behind.
    struct ReleaseAfter {
        script::ScriptFunction& f;
        ~ReleaseAfter() { f.Release(); }
    } release{f};
    return f.Invoke(args);
}

void LuaManager::LuaGC() {
    if (lua) lua->FullGC();
}

void LuaManager::InstallScriptHeap() {
    engine::ScriptHeap::Install(
        [this]() -> int64_t { return lua ? int64_t{lua->MemoryKB()} * 1024 : 0; },
        [this](engine::GCCollectionMode) {
            if (!lua) return;
            // The memory policy runs inside the resource tick: a failing
            // finalizer is logged here and the policy goes on.
            try {
                lua->FullGC();
            } catch (const std::exception& e) {
                engine::Debug::LogException(e);
            }
        });
    ScriptHeapOwner() = this;
}

void LuaManager::UninstallScriptHeap() {
    if (ScriptHeapOwner() != this) return;
    engine::ScriptHeap::Install(nullptr, nullptr);
    ScriptHeapOwner() = nullptr;
}

void LuaManager::Close() {
    UninstallScriptHeap();
    if (script::Looper* l = loop.get()) l->Stop();
    loop = nullptr;
    lua.reset();
    loader.reset();
}

}  // namespace AppFramework
