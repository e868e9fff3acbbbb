/*
 * The order of use matters: the host installs the delegates, calls Init to choose a loader, then
 * calls Tick every frame. An asynchronous request returns an index, under which the caller
 * registers a callback; the result arrives later through the loader and uses that registration up.
 * Synchronous calls return their object directly and touch no callback map.
 */
#pragma once
// Front of the resource plugin: turns asset paths into request
// configurations through the host's delegates, hands them to the loader and
// routes the loader's results to the callbacks registered per request index.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/plugin/i_asset_bundler_loader.h"
#include "resources/plugin/resource_loader.h"

namespace com::qorv::plugin::res {

class ResourceManager {
public:
    using DelegateIdToPath = std::function<std::optional<std::string>(int resID)>;
    using DelegateIdToPathArray = std::function<std::optional<std::vector<std::string>>(const std::vector<int>&)>;
    using DelegateGetResConfig = std::function<IResConfigPtr(const std::string& resPath)>;
    using DelegateGetResConfigArray =
        std::function<std::optional<std::vector<IResConfigPtr>>(const std::vector<std::string>&)>;
    using DelegateResourceCallBack = callback::ResourceCallback::DelegateResourceCallBack;
    using DelegateResourceArrayCallBack = callback::ResourceCallback::DelegateResourceArrayCallBack;
    using DelegateSceneLoadedCallback = callback::ResourceCallback::DelegateSceneLoadedCallback;

    // Virtual, as Tick and Release may be overridden; public, so that the singleton's unique_ptr
    // can delete it.
    virtual ~ResourceManager() = default;

    // Static, so it outlives any one manager; ResetForTests clears it on its own.
    static std::shared_ptr<loader::bundle::IAssetBundlerLoader> m_AssetBundleLoader;
    static ResourceManager& Singleton();

    // The id delegates are needed only by the overloads that take ids, which throw when theirs is
    // empty.
    DelegateIdToPath IdToPath;
    DelegateIdToPathArray IdToPathArray;
    // Path requests, and id requests once translated, go through one of these two; calling without
    // it throws.
    DelegateGetResConfig GetResConfig;
    DelegateGetResConfigArray GetResConfigArray;
    // Optional, unlike the four above: when empty, OnMemClean does nothing.
    std::function<void()> MemCleanCallBack;

    // Until this has run there is no loader: requests return null or -1, and the other forwarding
    // calls do nothing.
    void Init(bool useBundle);
    virtual void Tick(uint32_t uDeltaTimeMS);
    virtual void Release();

    // Register after the request has returned its index and before its result is delivered; a
    // result with no entry is dropped. Each registration serves one result.
    void RegisterCallBack(int index, DelegateResourceCallBack callBack);
    // Kept in a map of its own, so it can stand beside a plain callback for the same index and
    // runs after it.
    void RegisterDontDestroyCallBack(int index, DelegateResourceCallBack callBack);
    void RegisterArrayCallBack(int index, DelegateResourceArrayCallBack callBack);
    void RegisterArrayDontDestroyCallBack(int index, DelegateResourceArrayCallBack callBack);
    // Not tied to an index and not used up: it stays until replaced.
    void RegisterSceneLoadedCallBack(DelegateSceneLoadedCallback callBack);

    void LoadSceneAsync(int resID, engine::LoadSceneMode mode);
    void LoadSceneAsync(const std::string& resPath, engine::LoadSceneMode mode);
    ObjectRef LoadResource(int resID);
    ObjectRef LoadResource(const std::string& resPath);
    engine::Ref<engine::GameObject> InstantiateGameObject(int resID, bool isActive);
    engine::Ref<engine::GameObject> InstantiateGameObject(const std::string& resPath, bool isActive);
    // loadType overrides the type in the configuration, even with nullopt.
    int LoadResourceAsync(const std::string& resPath, std::optional<engine::AssetType> loadType, int priority);
    int LoadResourceAsync(const std::string& resPath, int priority);
    int LoadResourceAsync(int resID, int priority);
    int InstantiateGameObjectAsync(const std::string& resPath, bool isActive, int priority);
    int InstantiateGameObjectAsync(int resID, bool isActive, int priority);
    // The whole array is one request with a single index, and its callback belongs in the array
    // maps.
    int LoadResourceAsync(const std::vector<std::string>& resPathArray, std::optional<engine::AssetType> loadType,
                          int priority);
    int LoadResourceAsync(const std::vector<std::string>& resPathArray, int priority);
    int LoadResourceAsync(const std::vector<int>& resIDArray, int priority);
    int InstantiateGameObjectAsync(const std::vector<std::string>& resPathArray, bool isActive, int priority);
    int InstantiateGameObjectAsync(const std::vector<int>& resIDArray, bool isActive, int priority);
    void StopLoading(int index);
    bool LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex);
    void DestroyResource(const ObjectRef& asset);
    void DestroyResourceArray(const ObjectArray& objArray);
    void DestoryGameObject(const ObjectRef& obj);
    void DestoryGameObjectArray(const ObjectArray& objArray);
    void OnMemClean();
    void ForceMemClean();
    void ForceAsyncEnd();
    // False before Init as well, so it does not tell whether a loader exists.
    bool IsUseBundle() const { return m_UseBundle; }
    // Shows (or hides) the debugger overlay on its one instance, made on first use.
    void ShowDebuger(bool visible);

    // Still owned by the manager: null before Init, and the pointer dies when Init runs again.
    loader::ResourceLoader* Loader() const { return m_ResourceLoader.get(); }
    // Frame number of the last Tick that was let through; an equal number makes Tick return at
    // once.
    int renderedFrame = 0;

    // Drops the singleton and every static pool of the plugin.
    static void ResetForTests();

protected:
    // Entry points for the loader's results, reached through the lambdas that Init installs.
    void DefaultResourceCallBack(int index, ObjectRef obj);
    void DefaultResourceArrayCallBack(int index, ObjectArray objArray);
    void DefaultSceneLoadedCallBack(const std::string& sceneName, callback::LoadSceneState state, float progress,
                                    int errorCode);

private:
    ResourceManager() = default;
    // These three wrap the host's delegates and throw NullReferenceException when one is not
    // installed.
    IResConfigPtr ConfigOf(const std::string& resPath);
    std::optional<std::vector<IResConfigPtr>> ConfigsOf(const std::vector<std::string>& resPathArray);
    std::optional<std::string> PathOf(int resID);

    std::unique_ptr<loader::ResourceLoader> m_ResourceLoader;
    bool m_UseBundle = false;
    // Four maps, split by single or array result and by plain or DontDestroy registration. An
    // index has at most one entry in each, removed after its callback returns.
    std::map<int, DelegateResourceCallBack> m_vResourceCallBackDic;
    std::map<int, DelegateResourceCallBack> m_vDontDestroyResourceCallBackDic;
    std::map<int, DelegateResourceArrayCallBack> m_vResourceArrayCallBackDic;
    std::map<int, DelegateResourceArrayCallBack> m_vDontDestroyResourceArrayCallBackDic;
    DelegateSceneLoadedCallback m_vSceneLoadedCallback;

    static std::unique_ptr<ResourceManager> __Singleton;
};

}  // namespace com::qorv::plugin::res
