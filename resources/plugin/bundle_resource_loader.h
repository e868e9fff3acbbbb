#pragma once
// The loader the plugin runs: three priority pipelines, one batch of bundle
// opens in flight at a time, asset loads once the batch's opens are done, and
// delivery of results newest first within a per-tick budget.
//
// Three units: bundle_resource_loader.cpp (life cycle, admission and the
// pipelines, stop and destroys), bundle_resource_loader_opens.cpp (the batch
// of opens; queued and immediate loads share one path that differs only in
// how a bundle is opened) and bundle_resource_loader_delivery.cpp (asset
// loads, instantiation, delivery).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "resources/plugin/cleanup_task.h"
#include "resources/plugin/ordered_map.h"
#include "resources/plugin/res_define.h"
#include "resources/plugin/resource_data.h"
#include "resources/plugin/resource_loader.h"
#include "resources/plugin/scene_loader.h"

namespace com::qorv::plugin::res::loader::bundle {

class BundleResourceLoader : public ResourceLoader {
public:
    // A bundle whose open keeps failing is reopened this many times, then
    // the requests that list it fail.
    static constexpr int MaxReloadTries = 3;
    // Per-tick budget of the delivery and budgeted instantiate steps, on
    // ResTime::BudgetNow.
    static constexpr double BudgetSeconds = 0.005;

    BundleResourceLoader();
    ~BundleResourceLoader() override;

    static BundleResourceLoader* Instance;

    void Init() override;
    void Release() override;
    void Tick(uint32_t uDeltaTimeMS) override;
    ObjectRef LoadResource(const IResConfigPtr& rc) override;
    engine::Ref<engine::GameObject> InstantiateGameObject(const IResConfigPtr& rc, bool isActive) override;
    void LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) override;
    void StopLoading(int index) override;
    bool LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) override;
    int InstantiateGameObjectAsync(const IResConfigPtr& rc, bool isActive, int priority) override;
    int LoadResourceAsync(const IResConfigPtr& rc, int priority) override;
    int InstantiateGameObjectAsync(const std::vector<IResConfigPtr>& rcArray, bool isActive, int priority) override;
    int LoadResourceAsync(const std::vector<IResConfigPtr>& rcArray, int priority) override;
    void DestroyResource(const ObjectRef& obj) override;
    void DestoryGameObject(const ObjectRef& obj) override;
    void MemClean() override;
    void ForceMemClean() override;
    void ForceAsyncEnd() override;

    std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundleAsync(const std::string& path);

    // Read access for the debugger and tests.
    size_t WaitingCount(int pipeline) const;
    size_t BatchCount() const { return m_AsyncResourceDataList.size(); }
    size_t InFlightCount() const { return m_vBundleAsyncDataDic.size(); }
    size_t DeliveryCount() const { return m_LoadedResourceDataList.size(); }
    size_t LiveRequestCount() const { return m_ResouceDic.size(); }
    ObjectBundleDataPtr KeyBundleData(const std::string& path) const;
    SceneLoader* GetSceneLoader() const { return m_SceneLoader.get(); }
    ICleanupTask* GetCleanupTask() const { return m_CleanupTask.get(); }
    float SampTime = -1;

    static void ResetForTests();

protected:
    float InvTime = 10;

    void TickResource();
    bool internal_TickLoadResourceAsyncDone();
    void TickPriorityLoadResource(bool asyncDone);
    void TickLoadResource(bool asyncDone);
    bool internal_TickLoadResourceAsync(int index, int count);
    // The queued and immediate forms of KeyRecordWithBundles and
    // BundlesForObject, under their own names.
    bool Internal_LoadResourceAsync(const BundleResConfigPtr& rc, ObjectBundleDataPtr& rData);
    BundleDataPtr LoadBundlesForObjectAsync(const BundleResConfigPtr& config, ObjectBundleData& rData);
    BundleDataPtr LoadBundleAsync(const BundleResConfigPtr& config, int index);

    void internalLoadResourceAsyncData();
    void TickInstantiateResource();
    void TickLoadedResource();
    void TickPriorityInstantiateResource();
    void TickPriorityLoadedResource();
    void TickRemoveResource();
    bool RemoveLoadedResource(int index);
    bool RemoveInstantiateResource(int index);
    bool RemoveLoadResource(int index);

    BundleDataPtr LoadBundle(const BundleResConfigPtr& config, int index);
    BundleDataPtr LoadBundlesForObject(const BundleResConfigPtr& config, ObjectBundleData& rData);
    ObjectRef Internal_LoadResource(const IResConfigPtr& rc);

private:
    // The three pipelines, urgent first.
    static constexpr int kPipelines[] = {-1, 0, 1};
    // How the bundles of a request are opened.
    enum class Opens { Async, Sync };
    bool KeyRecordWithBundles(const BundleResConfigPtr& rc, ObjectBundleDataPtr& rData, Opens opens);
    BundleDataPtr BundlesForObject(const BundleResConfigPtr& config, ObjectBundleData& rData, Opens opens);
    // Enters a validated request into pipeline `p` under `key`.
    int Queue(int p, uint64_t key, BundleResConfigPtr config,
              std::shared_ptr<std::vector<BundleResConfigPtr>> configs, bool isInstantiate, bool isActive);
    int GetResourcePriority(int priority) const;
    uint64_t GenerateIndex(int pipeline);
    int Admit(const IResConfigPtr& rc, bool isInstantiate, bool isActive, int priority);
    int AdmitArray(const std::vector<IResConfigPtr>& rcArray, bool isInstantiate, bool isActive, int priority);
    bool StepRecord(const ResourceDataPtr& record, std::string& failedPath);
    void LoadBatchRecord(const ResourceDataPtr& record);
    void CountLoadedAsset(const ObjectRef& asset, const ObjectBundleDataPtr& rData);
    void InstantiateRecord(const ResourceDataPtr& record);
    // Instantiates and queues for delivery; a failure is logged and the record recycled.
    void InstantiateInto(const ResourceDataPtr& record, std::vector<ResourceDataPtr>& delivery);
    void DeliverRecord(const ResourceDataPtr& record);
    void Recycle(const ResourceDataPtr& record);
    bool RemoveFromList(std::vector<ResourceDataPtr>& list, int index, bool newestFirst);
    // Gives a per-asset record back unless something else still holds it.
    void GiveBack(ObjectBundleDataPtr& rData, const std::string& path);
    // Drops a bundle that keeps failing and the batch records that list it.
    void AbandonBundle(const std::string& name, const BundleDataPtr& rb);
    bool Retry(const BundleDataPtr& rb);
    void RunBudgetedInstantiate();

    bool m_bInited = false;
    std::unique_ptr<SceneLoader> m_SceneLoader;
    double ResourceAsyncTime = 0;
    std::unordered_map<std::string, ObjectBundleDataPtr> m_vKeyBundleDataDic;
    OrderedMap<std::string, BundleDataPtr> m_vBundleAsyncDataDic;
    std::vector<ResourceDataPtr> m_AsyncResourceDataList;
    std::map<int, ResourceDataPtr> m_ResouceDic;
    std::map<int, uint64_t> m_MultiPipeGenerateIndexDic;
    std::map<int, std::map<uint64_t, ResourceDataPtr>> m_MultiPipeLoadResourceDic;
    std::vector<ResourceDataPtr> m_InstantiateResourceList;
    std::vector<ResourceDataPtr> m_InstantiatePriorityResourceList;
    std::vector<ResourceDataPtr> m_InstantiateSceneAsyncResourceList;
    std::vector<ResourceDataPtr> m_LoadedResourceDataList;
    std::vector<ResourceDataPtr> m_LoadedPriorityResourceDataList;
    std::set<int> m_StopResourceSet;
    std::unique_ptr<ICleanupTask> m_CleanupTask;
};

}  // namespace com::qorv::plugin::res::loader::bundle
