// Script-facing members of the resource folder, and its start-up links.
#include "resources/bind.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/lua_helper.h"
#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/log.h"
#include "platform/script/class.h"
#include "platform/script/registry.h"
#include "resources/resource_manager.h"

namespace {

using AppFramework::ResourceManager;
using ObjectRef = ResourceManager::ObjectRef;

// Scripts name the asset type by its word ("prefab", "text", "sprite", ...); nil asks for any.
std::optional<engine::AssetType> TypeOf(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    auto t = engine::AssetTypeFromName(*name);
    // A misspelt word is an error here and does not fall back to asking for any type.
    if (!t) throw base::ArgumentException("Unknown asset type: " + *name);
    return t;
}

using ScriptArrayCallback = std::function<void(std::vector<ObjectRef>)>;

// Adapts a script callback, which takes its list by value, to the manager's callback, which gets a
// const reference; the script side therefore receives its own copy of the list. An empty function
// must become a null callback: wrapped in the lambda it would look callable and throw
// std::bad_function_call when run.
ResourceManager::ArrayCallback Wrap(ScriptArrayCallback f) {
    if (!f) return nullptr;
    return [f](const std::vector<ObjectRef>& objs) { f(objs); };
}

}  // namespace

void RegisterResourcesBindings() {
    // Makes repeated calls harmless: only the first one registers the class.
    if (!script::Registry::Global().FirstTime("resources")) return;

    // The LoadAsset entries share one name and differ in the number or types of their arguments,
    // so a new one must stay distinct from the others. Those that take a path and a callback
    // return the manager's result to the script; those that start with idIndex return nothing.
    // Where the script gives no priority, the callback forms pass 0.
    script::Class<ResourceManager, ::Manager>("AppFramework.ResourceManager")
        .Method("Initialize", [](ResourceManager& self, std::function<void()> initOK) { self.Initialize(initOK); })
        .Method("LoadAsset", [](ResourceManager& self, const std::string& path, ScriptArrayCallback func) {
            return self.LoadAsset(path, Wrap(func), std::nullopt, 0);
        })
        .Method("LoadAsset",
                [](ResourceManager& self, const std::string& path, ScriptArrayCallback func,
                   std::optional<std::string> type) { return self.LoadAsset(path, Wrap(func), TypeOf(type), 0); })
        .Method("LoadAsset",
                [](ResourceManager& self, int idIndex, const std::string& path, std::optional<std::string> type) {
                    self.LoadAsset(idIndex, path, TypeOf(type));
                })
        .Method("LoadAsset",
                [](ResourceManager& self, int idIndex, const std::vector<std::string>& paths,
                   std::optional<std::string> type) { self.LoadAsset(idIndex, paths, TypeOf(type)); })
        .Method("LoadAsset",
                [](ResourceManager& self, const std::string& path, ScriptArrayCallback func,
                   std::optional<std::string> type,
                   int priority) { return self.LoadAsset(path, Wrap(func), TypeOf(type), priority); })
        .Method("LoadSceneAsync",
                [](ResourceManager& self, const std::string& path, int idIndex) {
                    // Without a mode argument the scene is loaded as Single, the same as mode 0 in
                    // the form below.
                    self.LoadSceneAsync(path, idIndex, engine::LoadSceneMode::Single);
                })
        .Method("LoadSceneAsync",
                [](ResourceManager& self, const std::string& path, int idIndex, int mode) {
                    // A script can pass any integer, so the value is checked before the cast: 2
                    // raises an error here and never becomes a LoadSceneMode outside the two
                    // accepted values.
                    if (mode != 0 && mode != 1)
                        throw base::ArgumentOutOfRangeException(
                            "LoadSceneAsync: mode must be 0 (single) or 1 (additive), not " + std::to_string(mode));
                    self.LoadSceneAsync(path, idIndex, static_cast<engine::LoadSceneMode>(mode));
                })
        .Method("Exists", &ResourceManager::Exists)
        .Method("MemClean", &ResourceManager::MemClean)
        .Method("ForceMemClean", &ResourceManager::ForceMemClean)
        .Method("ForceAsyncEnd", &ResourceManager::ForceAsyncEnd)
        .Method("MemCleanUp", &ResourceManager::MemCleanUp)
        .Field("LoadResourceAsyncCallBack", &ResourceManager::LoadResourceAsyncCallBack)
        .Field("isInitialed", &ResourceManager::isInitialed)
        .StaticProperty("useBundle", [] { return ResourceManager::useBundle(); },
                        [](bool v) { ResourceManager::set_useBundle(v); })
        // Scripts also reach it through the instance.
        .Property("useBundle", [](const ResourceManager&) { return ResourceManager::useBundle(); },
                  [](ResourceManager&, bool v) { ResourceManager::set_useBundle(v); });
}

// Fills two hooks that other code calls later. Installing them needs no resource manager yet: the
// first looks it up on each load, and the second is handed the component when it is called.
// Calling this again simply replaces both hooks.
void InstallResourceLinks() {
    // The build configuration is loaded through the registered resource manager.
    AppFramework::Util::loadAssetLink() = [](const std::string& path, std::function<void(engine::Object*)> onLoaded) {
        // The cast gives null both when there is no manager and when it is of another type. Either
        // way the path is logged and onLoaded is not called.
        auto* rm = dynamic_cast<ResourceManager*>(AppFramework::LuaHelper::GetResManager());
        if (!rm) {
            engine::Debug::LogError("LoadBuildConfig: no resource manager for " + path);
            return;
        }
        rm->LoadAsset(
            path,
            [onLoaded](const std::vector<ObjectRef>& objs) {
                // Only the first loaded object is handed on. An empty result becomes a null
                // pointer, so onLoaded has to cope with null.
                if (onLoaded) onLoaded(objs.empty() ? nullptr : objs.front().get());
            },
            std::nullopt, 0);
    };

    // Start-up waits on this link until resources are ready.
    AppFramework::GameManager::links().initializeResources = [](engine::Component* c, std::function<void()> ready) {
        // For a component that is not a ResourceManager nothing happens and ready is not called
        // from here.
        if (auto* rm = dynamic_cast<ResourceManager*>(c)) rm->Initialize(std::move(ready));
    };
}
