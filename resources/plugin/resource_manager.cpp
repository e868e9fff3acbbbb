/*
 * Carries a request from id to path to configuration to loader, and a result from the loader back
 * to the callback stored under its index. Each step may come up empty, in which case the request
 * ends quietly with null, -1 or no call at all; a host delegate that was never installed throws
 * instead. Results pass through the Default methods, which look the index up in two maps and
 * remove the entry once its callback has run. Tick drives the loader and keeps its standard
 * exceptions from reaching the host.
 */
#include "resources/plugin/resource_manager.h"

#include "platform/base/errors.h"
#include "platform/engine/log.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/bundle_resource_loader.h"
#include "resources/plugin/editor_resource_loader.h"
#include "resources/plugin/res_debuger.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_enumerator.h"
#include "resources/plugin/resource_utils.h"

namespace com::qorv::plugin::res {

std::shared_ptr<loader::bundle::IAssetBundlerLoader> ResourceManager::m_AssetBundleLoader;
std::unique_ptr<ResourceManager> ResourceManager::__Singleton;

// Made on first use. The constructor is private, so std::make_unique could not call it and new is
// used here.
ResourceManager& ResourceManager::Singleton() {
    if (!__Singleton) __Singleton.reset(new ResourceManager());
    return *__Singleton;
}

// Picks the loader for the rest of the run; a later call replaces it, while callbacks already
// registered stay in their maps.
void ResourceManager::Init(bool useBundle) {
    m_UseBundle = useBundle;
    if (useBundle)
        m_ResourceLoader = std::make_unique<loader::bundle::BundleResourceLoader>();
    else
        m_ResourceLoader = std::make_unique<loader::editor::EditorResourceLoader>();
    // The lambdas hold a plain pointer to this manager, which works because the manager owns the
    // loader that stores them.
    m_ResourceLoader->ResourceCallBack = [this](int index, ObjectRef obj) { DefaultResourceCallBack(index, obj); };
    m_ResourceLoader->ResourceArrayCallBack = [this](int index, ObjectArray arr) {
        DefaultResourceArrayCallBack(index, std::move(arr));
    };
    m_ResourceLoader->SceneLoadedCallBack = [this](const std::string& name, callback::LoadSceneState state,
                                                   float progress, int errorCode) {
        DefaultSceneLoadedCallBack(name, state, progress, errorCode);
    };
    // Comes last, so the loader starts with its three result functions in place.
    m_ResourceLoader->Init();
}

void ResourceManager::Tick(uint32_t uDeltaTimeMS) {
    int f = ResTime::RenderedFrameCount();
    // Further calls within one rendered frame are ignored: with frame counts 7, 7, 8 the loader
    // ticks twice. The time passed to an ignored call is not added to the next one.
    if (f == renderedFrame) return;
    renderedFrame = f;
    if (!m_ResourceLoader) return;
    // An exception from the loader, or from a callback it runs during its tick, is logged with its
    // type and ends only this tick. Types not derived from std::exception still pass through.
    try {
        m_ResourceLoader->Tick(uDeltaTimeMS);
    } catch (const std::exception& e) {
        ResLog::Error(std::string("ResourceManager:Tick,Error : ") + e.what() + "\n" + StackTraceOf(e));
    }
}

// Releases the loader's contents but keeps the loader object, so later requests still reach it.
void ResourceManager::Release() {
    if (m_ResourceLoader) m_ResourceLoader->Release();
}

// emplace keeps the first callback for an index: a second registration before the result arrives
// is dropped without a word.
void ResourceManager::RegisterCallBack(int index, DelegateResourceCallBack callBack) {
    m_vResourceCallBackDic.emplace(index, std::move(callBack));
}
void ResourceManager::RegisterDontDestroyCallBack(int index, DelegateResourceCallBack callBack) {
    m_vDontDestroyResourceCallBackDic.emplace(index, std::move(callBack));
}
void ResourceManager::RegisterArrayCallBack(int index, DelegateResourceArrayCallBack callBack) {
    m_vResourceArrayCallBackDic.emplace(index, std::move(callBack));
}
// Here a repeated index is reported: the message says that an index with a registered callback
// cannot be registered again. The first callback stays.
void ResourceManager::RegisterArrayDontDestroyCallBack(int index, DelegateResourceArrayCallBack callBack) {
    if (!m_vDontDestroyResourceArrayCallBackDic.emplace(index, std::move(callBack)).second)
        ResLog::Error("已经注册回调的索引不能再次注册！");
}
// One callback serves the reports of all scenes; a new one replaces it, and an empty one turns the
// reports into log warnings.
void ResourceManager::RegisterSceneLoadedCallBack(DelegateSceneLoadedCallback callBack) {
    m_vSceneLoadedCallback = std::move(callBack);
}

// A missing delegate is a setup error and throws, while a null configuration means that this path
// has none. Callers ask for the configuration before they check the loader, so the throw comes
// even when Init has not run.
IResConfigPtr ResourceManager::ConfigOf(const std::string& resPath) {
    if (!GetResConfig) throw base::NullReferenceException("ResourceManager.GetResConfig is not installed");
    return GetResConfig(resPath);
}

std::optional<std::vector<IResConfigPtr>> ResourceManager::ConfigsOf(const std::vector<std::string>& paths) {
    if (!GetResConfigArray) throw base::NullReferenceException("ResourceManager.GetResConfigArray is not installed");
    return GetResConfigArray(paths);
}

// nullopt means the id has no path; the id overloads then stop before any configuration is looked
// up.
std::optional<std::string> ResourceManager::PathOf(int resID) {
    if (!IdToPath) throw base::NullReferenceException("ResourceManager.IdToPath is not installed");
    return IdToPath(resID);
}

void ResourceManager::LoadSceneAsync(int resID, engine::LoadSceneMode mode) {
    // An unknown id starts nothing and sends no scene report, so a caller waiting for one hears
    // nothing.
    if (auto path = PathOf(resID)) LoadSceneAsync(*path, mode);
}
void ResourceManager::LoadSceneAsync(const std::string& resPath, engine::LoadSceneMode mode) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return;
    m_ResourceLoader->LoadSceneAsync(rc, mode);
}

// The id forms only translate the id and then call the path form, so both share its checks.
ObjectRef ResourceManager::LoadResource(int resID) {
    auto path = PathOf(resID);
    return path ? LoadResource(*path) : nullptr;
}
ObjectRef ResourceManager::LoadResource(const std::string& resPath) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return nullptr;
    return m_ResourceLoader->LoadResource(rc);
}

engine::Ref<engine::GameObject> ResourceManager::InstantiateGameObject(int resID, bool isActive) {
    auto path = PathOf(resID);
    return path ? InstantiateGameObject(*path, isActive) : nullptr;
}
engine::Ref<engine::GameObject> ResourceManager::InstantiateGameObject(const std::string& resPath, bool isActive) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return nullptr;
    return m_ResourceLoader->InstantiateGameObject(rc, isActive);
}

int ResourceManager::LoadResourceAsync(const std::string& resPath, std::optional<engine::AssetType> loadType, int priority) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return -1;
    // Written into the very object the host's delegate returned, before the loader sees it.
    // nullopt is written too and clears a type the host had set; the overload without loadType
    // leaves that type alone.
    rc->LoadType = loadType;
    return m_ResourceLoader->LoadResourceAsync(rc, priority);
}
int ResourceManager::LoadResourceAsync(const std::string& resPath, int priority) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return -1;
    return m_ResourceLoader->LoadResourceAsync(rc, priority);
}
int ResourceManager::LoadResourceAsync(int resID, int priority) {
    auto path = PathOf(resID);
    return path ? LoadResourceAsync(*path, priority) : -1;
}
int ResourceManager::InstantiateGameObjectAsync(const std::string& resPath, bool isActive, int priority) {
    IResConfigPtr rc = ConfigOf(resPath);
    if (!rc || !m_ResourceLoader) return -1;
    return m_ResourceLoader->InstantiateGameObjectAsync(rc, isActive, priority);
}
int ResourceManager::InstantiateGameObjectAsync(int resID, bool isActive, int priority) {
    auto path = PathOf(resID);
    return path ? InstantiateGameObjectAsync(*path, isActive, priority) : -1;
}

int ResourceManager::LoadResourceAsync(const std::vector<std::string>& resPathArray,
                                       std::optional<engine::AssetType> loadType, int priority) {
    auto rcs = ConfigsOf(resPathArray);
    if (!rcs || !m_ResourceLoader) return -1;
    // Null entries are skipped here but stay in the array, so the loader receives as many entries
    // as the host returned and in the same order.
    for (auto& rc : *rcs)
        if (rc) rc->LoadType = loadType;
    return m_ResourceLoader->LoadResourceAsync(*rcs, priority);
}
int ResourceManager::LoadResourceAsync(const std::vector<std::string>& resPathArray, int priority) {
    auto rcs = ConfigsOf(resPathArray);
    if (!rcs || !m_ResourceLoader) return -1;
    return m_ResourceLoader->LoadResourceAsync(*rcs, priority);
}
int ResourceManager::LoadResourceAsync(const std::vector<int>& resIDArray, int priority) {
    if (!IdToPathArray) throw base::NullReferenceException("ResourceManager.IdToPathArray is not installed");
    auto paths = IdToPathArray(resIDArray);
    // An empty list of paths ends here with -1, whereas the path overload passes an empty list of
    // configurations on to the loader.
    if (!paths || paths->empty()) return -1;
    return LoadResourceAsync(*paths, priority);
}
int ResourceManager::InstantiateGameObjectAsync(const std::vector<std::string>& resPathArray, bool isActive,
                                                int priority) {
    auto rcs = ConfigsOf(resPathArray);
    if (!rcs || !m_ResourceLoader) return -1;
    return m_ResourceLoader->InstantiateGameObjectAsync(*rcs, isActive, priority);
}
int ResourceManager::InstantiateGameObjectAsync(const std::vector<int>& resIDArray, bool isActive, int priority) {
    if (!IdToPathArray) throw base::NullReferenceException("ResourceManager.IdToPathArray is not installed");
    auto paths = IdToPathArray(resIDArray);
    if (!paths || paths->empty()) return -1;
    return InstantiateGameObjectAsync(*paths, isActive, priority);
}

// Leaves the callback maps alone: an entry registered for this index stays until a result with
// that index arrives.
void ResourceManager::StopLoading(int index) {
    if (m_ResourceLoader) m_ResourceLoader->StopLoading(index);
}
// Answers false when there is no loader, the same as when the loader itself refuses.
bool ResourceManager::LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) {
    return m_ResourceLoader && m_ResourceLoader->LoadingQueueReplace(priority, srcIndex, destIndex);
}
void ResourceManager::DestroyResource(const ObjectRef& asset) {
    if (m_ResourceLoader) m_ResourceLoader->DestroyResource(asset);
}
// Entries go to the loader one by one, null handles included; a null array is simply ignored.
void ResourceManager::DestroyResourceArray(const ObjectArray& objArray) {
    if (!objArray) return;
    for (const auto& o : *objArray) DestroyResource(o);
}
void ResourceManager::DestoryGameObject(const ObjectRef& obj) {
    if (m_ResourceLoader) m_ResourceLoader->DestoryGameObject(obj);
}
void ResourceManager::DestoryGameObjectArray(const ObjectArray& objArray) {
    if (!objArray) return;
    for (const auto& o : *objArray) DestoryGameObject(o);
}
// Only tells the host; the loader is not asked to free anything here.
void ResourceManager::OnMemClean() {
    if (MemCleanCallBack) MemCleanCallBack();
}
void ResourceManager::ForceMemClean() {
    if (m_ResourceLoader) m_ResourceLoader->MemClean();
}
void ResourceManager::ForceAsyncEnd() {
    if (m_ResourceLoader) m_ResourceLoader->ForceAsyncEnd();
}
void ResourceManager::ShowDebuger(bool visible) { debuger::ResDebuger::GetInstance()->Show(visible); }

// Serves both maps, the plain one first, so an index registered in both gets two calls. An index
// found in neither is ignored.
void ResourceManager::DefaultResourceCallBack(int index, ObjectRef obj) {
    // Each entry is removed only after its callback returned.
    if (auto it = m_vResourceCallBackDic.find(index); it != m_vResourceCallBackDic.end()) {
        // A null object is logged and still delivered, so the callback learns that its load
        // failed. The second map delivers null without this log line.
        if (!obj) engine::Debug::LogError("obj == null");
        // Runs a copy, so the function stays alive even if the callback causes its own entry to be
        // removed.
        DelegateResourceCallBack cb = it->second;
        if (cb) cb(index, obj);
        // Removed by index, since the callback may have changed the map and left the iterator
        // stale. A registration for the same index made inside the callback finds the old entry
        // still there and is lost. If the callback throws, this line is not reached and the entry
        // stays.
        m_vResourceCallBackDic.erase(index);
    }
    if (auto it = m_vDontDestroyResourceCallBackDic.find(index); it != m_vDontDestroyResourceCallBackDic.end()) {
        DelegateResourceCallBack cb = it->second;
        if (cb) cb(index, obj);
        m_vDontDestroyResourceCallBackDic.erase(index);
    }
}

// Works like the single-object form, but a null array is passed on without a log line. Both
// callbacks receive the same shared array, so changes made by the first are seen by the second.
void ResourceManager::DefaultResourceArrayCallBack(int index, ObjectArray objArray) {
    if (auto it = m_vResourceArrayCallBackDic.find(index); it != m_vResourceArrayCallBackDic.end()) {
        DelegateResourceArrayCallBack cb = it->second;
        if (cb) cb(index, objArray);
        m_vResourceArrayCallBackDic.erase(index);
    }
    if (auto it = m_vDontDestroyResourceArrayCallBackDic.find(index);
        it != m_vDontDestroyResourceArrayCallBackDic.end()) {
        DelegateResourceArrayCallBack cb = it->second;
        if (cb) cb(index, objArray);
        m_vDontDestroyResourceArrayCallBackDic.erase(index);
    }
}

void ResourceManager::DefaultSceneLoadedCallBack(const std::string& sceneName, callback::LoadSceneState state,
                                                 float progress, int errorCode) {
    if (m_vSceneLoadedCallback) {
        // The copy lets the callback register a successor while it runs. Nothing is removed
        // afterwards, because one load may report several times, with progress first and then its
        // end.
        DelegateSceneLoadedCallback cb = m_vSceneLoadedCallback;
        cb(sceneName, state, progress, errorCode);
    } else {
        ResLog::Warn("no scene loaded callback");
    }
}

// The singleton goes first, and its loader with it, before the static pools are emptied.
// References taken from Singleton() earlier are dead afterwards; the next call makes a new manager
// without delegates or loader.
void ResourceManager::ResetForTests() {
    __Singleton.reset();
    m_AssetBundleLoader.reset();
    loader::bundle::BundleResourceLoader::ResetForTests();
    loader::bundle::BundlePool::ResetForTests();
    ResourceUtils::ResetForTests();
    ResTime::ResetForTests();
    ResourceEnumerator::ResetForTests();
}

}  // namespace com::qorv::plugin::res
