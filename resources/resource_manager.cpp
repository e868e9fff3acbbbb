/*
 * Connects scripts and framework code to the process-wide resource plugin. The first Update runs
 * SetUp, which builds the bundle bridge and installs the path callbacks, and each Update then
 * ticks the plugin with the elapsed milliseconds. An asset request passes Ready, gets an index
 * from the plugin and registers a callback under it, which turns the result into a call of func or
 * of the script function. A refused asset request is answered at once, before LoadAsset returns.
 * Callbacks that need this manager hold it through engine::Ref and check it before use.
 */
#include "resources/resource_manager.h"

#include <chrono>
#include <cmath>

#include "logging/log_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "resources/load_type.h"
#include "resources/plugin/res_log.h"

namespace AppFramework {

namespace res = com::qorv::plugin::res;
using com::Log::plugin::log::LogSystem;

// A static inside the function is created on first use, whatever the order in which other statics
// start. While the function is empty, NowMs reads steady_clock.
std::function<double()>& ResourceManager::TickClock() {
    static std::function<double()> clock;
    return clock;
}

void ResourceManager::ResetForTests() { TickClock() = nullptr; }

namespace {
double NowMs() {
    if (auto& c = ResourceManager::TickClock()) return c();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void LogNotFound(const std::string& path) {
    LogSystem::Error("mAssetBundlerLoader   GetResCmAssetBundlerLoaderonfig,not find : path {0}   ", path);
}

// Milliseconds as the plugin's unsigned count: truncated, capped at the top.
uint32_t ToTickMs(double delta) {
    if (!(delta >= 0)) return 0;  // a monotonic clock never goes back; NaN too
    // The cap has to come before the cast, because converting a double beyond the range of
    // uint32_t is undefined. Within range the fraction is cut off: 16.9 becomes 16.
    if (delta >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(delta);
}
}  // namespace

void ResourceManager::Awake() {
    // Keeps the object through scene changes, so that Update goes on ticking the plugin while a
    // replacing scene is loading.
    if (engine::GameObject* go = gameObject()) engine::DontDestroyOnLoad(go);
}

void ResourceManager::SetUp() {
    // Set before the work, so a failed set-up is not tried again on the next frame, and an
    // Initialize call made by the waiting action runs its function at once.
    isInitialed = true;
    try {
        auto bridge = std::make_shared<qorv::vkt::sdk::AssetBundlerLoader>();
        // The bridge's Init creates a FileManager of its own only when this one is empty.
        bridge->mFileManager = std::make_shared<qorv::vkt::sdk::FileManager>();
        mAssetBundleLoader = bridge;
        res::ResourceManager::m_AssetBundleLoader = bridge;
        auto& plugin = res::ResourceManager::Singleton();
        // The plugin outlives this component: once it is gone every path is
        // refused, as an unlisted one is.
        engine::Ref<ResourceManager> self(this);
        plugin.IdToPath = [self](int id) -> std::optional<std::string> {
            if (ResourceManager* m = self.get()) return m->IdToPath(id);
            return std::nullopt;
        };
        plugin.IdToPathArray = [self](const std::vector<int>& ids) -> std::optional<std::vector<std::string>> {
            if (ResourceManager* m = self.get()) return m->IdToPathArray(ids);
            return std::nullopt;
        };
        plugin.GetResConfig = [self](const std::string& p) -> res::IResConfigPtr {
            if (ResourceManager* m = self.get()) return m->GetResConfig(p);
            LogNotFound(p);
            return nullptr;
        };
        plugin.GetResConfigArray =
            [self](const std::vector<std::string>& ps) -> std::optional<std::vector<res::IResConfigPtr>> {
            if (ResourceManager* m = self.get()) return m->GetResConfigArray(ps);
            LogNotFound(ps.empty() ? std::string() : ps.front());
            return std::nullopt;
        };
        // Comes after the bridge and the path callbacks are in place, so they can already be used
        // during Init.
        plugin.Init(true);
    } catch (const std::exception& e) {
        // Without a bridge every load is refused; start-up still goes on.
        LogSystem::Error(std::string("ResourceManager: bundle access failed: ") + e.what());
        // Both handles are cleared: Ready tests the member, and the plugin reads its own static
        // one.
        mAssetBundleLoader.reset();
        res::ResourceManager::m_AssetBundleLoader.reset();
    }
    // Run once: a repeated set-up does not start the waiting code again.
    if (auto action = std::move(ResourceInitialedFinbished)) {
        ResourceInitialedFinbished = nullptr;
        action();
    }
}

void ResourceManager::Update() {
    if (!isInitialed) SetUp();
    double now = NowMs();
    // The first frame has no earlier time to subtract, so it passes the largest uint32_t value
    // instead of a difference.
    uint32_t delta = firstTick_ ? 4294967295u : ToTickMs(now - lastTime);
    firstTick_ = false;
    // Stored before the plugin runs, so an exception from Tick does not make the next delta cover
    // this frame twice.
    lastTime = now;
    lastTickMS_ = delta;
    res::ResourceManager::Singleton().Tick(delta);
}

// There is a single waiting slot: a second call before set-up replaces the function of the first.
// After set-up the function runs inside this call.
void ResourceManager::Initialize(std::function<void()> initOK) {
    if (isInitialed) {
        if (initOK) initOK();
        return;
    }
    ResourceInitialedFinbished = std::move(initOK);
}

// The number of arguments tells the script what it got: (code), (code, idIndex), or (code,
// idIndex, value). Without a script function set, the call does nothing.
void ResourceManager::CallScript(int code) {
    if (LoadResourceAsyncCallBack) LoadResourceAsyncCallBack.Call(code);
}
void ResourceManager::CallScript(int code, int idIndex) {
    if (LoadResourceAsyncCallBack) LoadResourceAsyncCallBack.Call(code, idIndex);
}
template <class V>
void ResourceManager::CallScript(int code, int idIndex, const V& value) {
    if (LoadResourceAsyncCallBack) LoadResourceAsyncCallBack.Call(code, idIndex, value);
}

bool ResourceManager::Ready(const std::string& path) {
    if (mAssetBundleLoader && res::ResourceManager::Singleton().Loader()) return true;
    // Before the first frame's set-up, or after it failed: refused like an unlisted path.
    LogNotFound(path);
    return false;
}

// The return value is 0 on either path, so the outcome shows only in func. A refusal calls func
// inside this call with a vector holding one empty reference, so func can read element 0 in both
// cases.
int ResourceManager::LoadAsset(const std::string& abName, ArrayCallback func,
                               std::optional<engine::AssetType> loadType, int priority) {
    auto& plugin = res::ResourceManager::Singleton();
    int index = !Ready(abName) ? -1
                : loadType     ? plugin.LoadResourceAsync(abName, loadType, priority)
                               : plugin.LoadResourceAsync(abName, priority);
    if (index < 0) {
        if (func) func(std::vector<ObjectRef>{ObjectRef()});
        return 0;
    }
    // Captures func but not this, so the answer does not depend on the manager still being alive.
    plugin.RegisterCallBack(index, [func](int, ObjectRef obj) {
        if (func) func(std::vector<ObjectRef>{obj});
    });
    return 0;
}

// idIndex is the script's own number and is passed back unchanged, so the script can match answers
// to requests; index is the plugin's. A refused single asset still sends a third argument, an
// empty reference.
void ResourceManager::LoadAsset(int idIndex, const std::string& abName, std::optional<engine::AssetType> loadType) {
    auto& plugin = res::ResourceManager::Singleton();
    int index = !Ready(abName) ? -1
                : loadType     ? plugin.LoadResourceAsync(abName, loadType, 0)
                               : plugin.LoadResourceAsync(abName, 0);
    if (index < 0) {
        CallScript(LoadType::LoadResourceAsync, idIndex, ObjectRef());
        return;
    }
    engine::Ref<ResourceManager> self(this);
    plugin.RegisterCallBack(index, [self, idIndex](int, ObjectRef obj) {
        if (ResourceManager* m = self.get()) m->CallScript(LoadType::LoadResourceAsync, idIndex, obj);
    });
}

// The array is accepted or refused as one request. Ready needs one path for its log line, so it
// gets the first, or an empty string for an empty array.
void ResourceManager::LoadAsset(int idIndex, const std::vector<std::string>& abName,
                                std::optional<engine::AssetType> loadType) {
    auto& plugin = res::ResourceManager::Singleton();
    int index = !Ready(abName.empty() ? std::string() : abName.front()) ? -1
                : loadType ? plugin.LoadResourceAsync(abName, loadType, 0)
                           : plugin.LoadResourceAsync(abName, 0);
    if (index < 0) {
        CallScript(LoadType::LoadResourceAsync, idIndex);
        return;
    }
    engine::Ref<ResourceManager> self(this);
    plugin.RegisterArrayCallBack(index, [self, idIndex](int, ObjectArray objs) {
        ResourceManager* m = self.get();
        if (!m) return;
        // A null result calls the script without a third argument, in the same form as a refusal.
        if (objs)
            m->CallScript(LoadType::LoadResourceAsync, idIndex, *objs);
        else
            m->CallScript(LoadType::LoadResourceAsync, idIndex);
    });
}

void ResourceManager::LoadSceneAsync(const std::string& resPath, int idIndex, engine::LoadSceneMode mode) {
    auto& plugin = res::ResourceManager::Singleton();
    if (Ready(resPath)) plugin.LoadSceneAsync(resPath, mode);
    engine::Ref<ResourceManager> self(this);
    // SceneLoader reports from its ticks and the scene event, not from its LoadSceneAsync, so
    // registering after the request is early enough. Progress and Error are filtered out here;
    // only Finished reaches the script.
    plugin.RegisterSceneLoadedCallBack(
        [self, idIndex](const std::string&, res::callback::LoadSceneState state, float, int) {
            if (state != res::callback::LoadSceneState::Finished) return;
            if (ResourceManager* m = self.get()) m->CallScript(LoadType::LoadResourceSceneAsync, idIndex);
        });
}

// Asks the catalogue only: no bundle is opened, and an unlisted path is not logged as GetResConfig
// would do. Before set-up the answer is false.
bool ResourceManager::Exists(const std::string& path) {
    return mAssetBundleLoader && mAssetBundleLoader->GetBundleName(path).has_value();
}

// These three only notify the script function. MemCleanUp is the one that calls into the plugin.
void ResourceManager::MemClean() { CallScript(LoadType::MemClean); }
void ResourceManager::ForceMemClean() { CallScript(LoadType::ForceMemClean); }
void ResourceManager::ForceAsyncEnd() { CallScript(LoadType::ForceAsyncEnd); }
void ResourceManager::MemCleanUp() { res::ResourceManager::Singleton().ForceMemClean(); }

std::optional<std::string> ResourceManager::IdToPath(int) { return std::string(); }
std::optional<std::vector<std::string>> ResourceManager::IdToPathArray(const std::vector<int>&) {
    return std::nullopt;
}

// Serves the plugin through the callback installed in SetUp. Null means that no bundle is listed
// for the path, or that there is no bridge.
res::IResConfigPtr ResourceManager::GetResConfig(const std::string& path) {
    std::optional<std::string> bundle = mAssetBundleLoader ? mAssetBundleLoader->GetBundleName(path) : std::nullopt;
    if (!bundle) {
        LogNotFound(path);
        return nullptr;
    }
    // Own bundle, then every dependency: shared with the catalogue, not copied per request.
    return std::make_shared<res::BundleResConfig>(path, mAssetBundleLoader->GetBundleNameArray(*bundle));
}

// An array with a path the catalogue does not list is refused as a whole:
// the scripts hear (2, idIndex) at once.
std::optional<std::vector<res::IResConfigPtr>> ResourceManager::GetResConfigArray(
    const std::vector<std::string>& resPathArray) {
    std::vector<res::IResConfigPtr> out;
    out.reserve(resPathArray.size());
    for (const auto& p : resPathArray) {
        res::IResConfigPtr rc = GetResConfig(p);
        if (!rc) return std::nullopt;
        out.push_back(std::move(rc));
    }
    return out;
}

void ResourceManager::ResourceCallBack(int index, const ObjectRef& obj) {
    engine::Debug::LogError("index " + std::to_string(index) + "object + " + (obj ? obj->ToString() : std::string()));
}

void ResourceManager::DefaultSceneLoadedCallBack(engine::Scene* scene, engine::LoadSceneMode loadSceneMode) {
    if (sceneLoadedHandler_) {
        if (engine::Player* player = engine::Player::TryCurrent())
            player->scenes().sceneLoaded.Remove(sceneLoadedHandler_);
        sceneLoadedHandler_ = 0;
    }
    if (!_vSceneLoadedCallback) return;
    // Taken out and cleared before it runs, so the callback can install a new one that is not
    // wiped afterwards.
    SceneLoadedCallback callback = std::move(_vSceneLoadedCallback);
    _vSceneLoadedCallback = nullptr;
    callback(scene, loadSceneMode);
}

void ResourceManager::ListenSceneLoadedForTests(SceneLoadedCallback callback) {
    _vSceneLoadedCallback = std::move(callback);
    engine::Player* player = engine::Player::TryCurrent();
    // An existing subscription is kept, so a second call only swaps the callback and the event
    // does not reach this manager twice.
    if (!player || sceneLoadedHandler_) return;
    // Held weakly: the event may outlive this component.
    engine::Ref<ResourceManager> self(this);
    sceneLoadedHandler_ = player->scenes().sceneLoaded.Add([self](engine::Scene* scene, engine::LoadSceneMode mode) {
        if (ResourceManager* m = self.get()) m->DefaultSceneLoadedCallBack(scene, mode);
    });
}

}  // namespace AppFramework
