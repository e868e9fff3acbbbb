#pragma once
// The loader that takes assets by path, without bundles (chosen by
// ResourceManager::Init(false)). Its direct read (LoadResource) yields
// nothing in this host, so every asset request is dropped with a log line at
// its first tick and never calls back; queues, stop, delivery and scene loads
// work all the same (subclasses may read assets, as the tests do).
//
// Tick order: the scene step, withdrawals (the stop set), then the requests:
// the keep-alive request, reads from the waiting queues (pipelines -1, 0, 1),
// loading lists (1, then 0) to the instantiate or loaded list, instances,
// and delivery of the loaded list from the last record to the first.
//
// Lifetime: the loader owns its records (shared, recycled through its own
// queue); delivered objects belong to the engine. Callbacks may stop
// requests, queue new ones or Release the loader; a record stays live (its
// index in the live map) until its delivery has returned.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/scene.h"
#include "resources/plugin/res_config.h"
#include "resources/plugin/resource_loader.h"

namespace com::qorv::plugin::res::loader::editor {

using EditorResConfigPtr = std::shared_ptr<EditorResConfig>;

// One asynchronous request, pooled by its loader.
class ResourceData {
public:
    ObjectRef resObject;
    ObjectArray resObjectArray;
    bool remove = false;
    EditorResConfigPtr config;
    std::shared_ptr<std::vector<EditorResConfigPtr>> configArray;
    bool isInstantiate = false;
    bool isActive = false;
    int index = -1;

    bool isValid() const { return Valid; }
    ResourceData* Valided() {
        Valid = true;
        return this;
    }
    // Clears every field: index -1, not valid.
    void Release();

private:
    bool Valid = true;
};

using ResourceDataPtr = std::shared_ptr<ResourceData>;

class EditorResourceLoader : public ResourceLoader {
public:
    enum class LoadState : int { Idle = 0, LoadScene = 1, TickLoadSceneProgress = 2 };
    static constexpr float LOADING_SCENE_PROGRESS_STEP = 0.05f;

    EditorResourceLoader();
    ~EditorResourceLoader() override;

    void Init() override;
    void Release() override;
    void Tick(uint32_t uDeltaTimeMS) override;
    // Null in this host: nothing reads assets by path.
    ObjectRef LoadResource(const IResConfigPtr& rc) override;
    engine::Ref<engine::GameObject> InstantiateGameObject(const IResConfigPtr& rc, bool isActive) override;
    void LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) override;
    void StopLoading(int index) override;
    // False when the pipeline has no key srcIndex or destIndex is another
    // request's key (nothing moves then).
    bool LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) override;
    // The four admissions return the request index, or -1 (logged) for a
    // priority outside -1..1; a configuration that is not an
    // EditorResConfig throws InvalidCastException. Neither takes an index.
    int InstantiateGameObjectAsync(const IResConfigPtr& rc, bool isActive, int priority) override;
    int LoadResourceAsync(const IResConfigPtr& rc, int priority) override;
    int InstantiateGameObjectAsync(const std::vector<IResConfigPtr>& rcArray, bool isActive, int priority) override;
    int LoadResourceAsync(const std::vector<IResConfigPtr>& rcArray, int priority) override;
    void DestroyResource(const ObjectRef& obj) override;
    void DestoryGameObject(const ObjectRef& obj) override;

    // Read access for the debugger and tests.
    LoadState State() const { return m_CurrLoadState; }
    size_t WaitingCount(int pipeline) const;
    size_t LiveRequestCount() const { return m_ResouceDic.size(); }
    int CurFrameScenePvwInstantiateNum = 0;

protected:
    // The engine's load of a scene by name; null when it cannot start.
    virtual std::shared_ptr<engine::AsyncOperation> StartSceneLoad(const std::string& name, engine::LoadSceneMode mode);

private:
    static constexpr int kPipelines[] = {-1, 0, 1};

    int GetResourcePriority(int priority) const { return priority == -1 ? 0 : priority; }
    uint64_t GenerateIndex(int priority);
    ResourceDataPtr InstantiateResourceData();
    void RecycleResourceData(const ResourceDataPtr& rData, bool bDestroy);
    // Pipeline for a priority, or -1 after logging a priority that has none.
    int AdmissionPipeline(int priority) const;
    int Queue(int pipeline, EditorResConfigPtr config, std::shared_ptr<std::vector<EditorResConfigPtr>> configs,
              bool isInstantiate, bool isActive);

    bool RemoveLoadedResource(int index);
    bool RemoveInstantiateResource(int index);
    bool RemoveLoadingResource(int index);
    bool RemoveLoadResource(int index);
    void TickRemoveResource();
    void TickDontDestroyOnLoad();
    void TickLoadResource();
    void ReadRequest(int pipeline, const ResourceDataPtr& rData);
    void TickLoadingResource();
    void TickInstantiateResource();
    void TickLoadedResource();
    void TickResource();
    void TickScene();
    void TickLoadSceneProgress();
    void SceneManager_sceneLoaded(engine::Scene* scene, engine::LoadSceneMode loadSceneMode);
    void Unsubscribe();
    void Report(const std::string& name, callback::LoadSceneState state, float progress, int errorCode);
    void Deliver(const ResourceDataPtr& rData);

    bool m_bInited = false;
    bool isEditor = false;
    std::string dataPath;
    std::string m_CurrSceneName;
    engine::LoadSceneMode m_CurrSceneLoadSceneMode{};
    std::shared_ptr<engine::AsyncOperation> m_CurrSceneAsyncOperation;
    float m_CurrLoadSceneProgress = 0;
    LoadState m_CurrLoadState = LoadState::Idle;
    int m_SceneLoadedHandler = 0;
    std::map<int, uint64_t> m_MultiPipeGenerateIndexDic;
    std::map<int, std::map<uint64_t, ResourceDataPtr>> m_MultiPipeLoadResourceDic;
    std::map<int, std::vector<ResourceDataPtr>> m_MultiPipeLoadingResourceDic;
    std::map<int, ResourceDataPtr> m_ResouceDic;
    std::map<int, ResourceDataPtr> m_DontDestroyResouceDic;
    ResourceDataPtr m_LoadingDontDestroyResouce;
    std::map<int, std::vector<ResourceDataPtr>> m_MultiPipeInstantiateResourceDic;
    std::set<int> m_StopResourceSet;
    std::vector<ResourceDataPtr> m_LoadedResourceDataList;
    std::deque<ResourceDataPtr> m_RecycleResourceDataQueue;
    std::set<ObjectKey> m_vResourceLoadedGameObjectset;
};

}  // namespace com::qorv::plugin::res::loader::editor
