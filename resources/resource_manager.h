#pragma once
// The door through which scripts and the framework load assets and scenes:
// builds the bundle bridge on its first frame, ticks the resource plugin every
// frame, and turns plugin results into calls of LoadResourceAsyncCallBack.
// The process-wide plugin keeps the path callbacks installed here; they hold
// this manager weakly, so once it is destroyed the plugin refuses every path
// until another manager sets up.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/manager.h"
#include "platform/engine/scene.h"
#include "platform/script/script_function.h"
#include "resources/plugin/resource_manager.h"
#include "resources/sdk/asset_bundler_loader.h"

namespace AppFramework {

class ResourceManager : public ::Manager {
public:
    using ObjectRef = com::qorv::plugin::res::ObjectRef;
    using ObjectArray = com::qorv::plugin::res::ObjectArray;
    using ArrayCallback = std::function<void(const std::vector<ObjectRef>&)>;
    using SceneLoadedCallback = std::function<void(engine::Scene* scene, engine::LoadSceneMode mode)>;

    static constexpr bool preLoadAssets = true;
    static bool useBundle() { return true; }
    static void set_useBundle(bool) {}

    script::ScriptFunction LoadResourceAsyncCallBack;
    bool isInitialed = false;

    void Awake() override;
    void Update() override;

    void Initialize(std::function<void()> initOK);
    int LoadAsset(const std::string& abName, ArrayCallback func, std::optional<engine::AssetType> loadType,
                  int priority);
    void LoadAsset(int idIndex, const std::string& abName, std::optional<engine::AssetType> loadType);
    void LoadAsset(int idIndex, const std::vector<std::string>& abName, std::optional<engine::AssetType> loadType);
    void LoadSceneAsync(const std::string& resPath, int idIndex, engine::LoadSceneMode mode);
    bool Exists(const std::string& path);
    void MemClean();
    void ForceMemClean();
    void ForceAsyncEnd();
    void MemCleanUp();

    std::optional<std::string> IdToPath(int resID);
    std::optional<std::vector<std::string>> IdToPathArray(const std::vector<int>& resIDArray);
    com::qorv::plugin::res::IResConfigPtr GetResConfig(const std::string& path);
    std::optional<std::vector<com::qorv::plugin::res::IResConfigPtr>> GetResConfigArray(
        const std::vector<std::string>& resPathArray);
    void ResourceCallBack(int index, const ObjectRef& obj);
    // Engine scene-loaded handler: withdraws itself from the event, then
    // clears and runs the one-shot callback. Nothing in the system subscribes it.
    void DefaultSceneLoadedCallBack(engine::Scene* scene, engine::LoadSceneMode loadSceneMode);
    // Sets the one-shot callback and subscribes DefaultSceneLoadedCallBack to
    // the current player's scene-loaded event.
    void ListenSceneLoadedForTests(SceneLoadedCallback callback);

    const std::shared_ptr<qorv::vkt::sdk::AssetBundlerLoader>& Bridge() const { return mAssetBundleLoader; }
    // The milliseconds the plugin was last ticked with.
    uint32_t lastTickMS() const { return lastTickMS_; }

    // Milliseconds of a monotonic clock; tests replace it.
    static std::function<double()>& TickClock();
    static void ResetForTests();

private:
    void SetUp();
    // False (logged) while there is no bridge or no plugin loader.
    bool Ready(const std::string& path);
    void CallScript(int code);
    void CallScript(int code, int idIndex);
    template <class V>
    void CallScript(int code, int idIndex, const V& value);

    std::function<void()> ResourceInitialedFinbished;
    SceneLoadedCallback _vSceneLoadedCallback;
    int sceneLoadedHandler_ = 0;
    std::shared_ptr<qorv::vkt::sdk::AssetBundlerLoader> mAssetBundleLoader;
    double lastTime = 0;
    bool firstTick_ = true;
    uint32_t lastTickMS_ = 0;
};

}  // namespace AppFramework
