// Asset loads once the batch's opens are done, instantiation and delivery
// of results newest first within the per-tick budget; the synchronous load
// and instantiation.
#include "resources/plugin/bundle_resource_loader.h"

#include "platform/base/errors.h"
#include "platform/engine/instantiate.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"
#include "resources/plugin/bundle_resource_loader_internal.h"

namespace com::qorv::plugin::res::loader::bundle {


// ---- asset load and delivery ----

void BundleResourceLoader::GiveBack(ObjectBundleDataPtr& rData, const std::string& path) {
    // Callers pass a pointer they have moved out of their request, or a local one, so that request
    // does not count as another holder below.
    if (!rData) return;
    auto it = m_vKeyBundleDataDic.find(path);
    // A different record entered later under the same path stays in the map. The erase has to come
    // before the count: a record held by the map and the caller has a use count of 2, which drops
    // to 1 here and lets the next line delete it.
    if (it != m_vKeyBundleDataDic.end() && it->second == rData) m_vKeyBundleDataDic.erase(it);
    if (rData.use_count() == 1)
        ResourceUtils::DeleteObjectBundleData(rData);
    else
        rData.reset();  // another request or an asset still uses it
}

// Ends a request: its index leaves the live table first, while the record still carries it, and
// then the record is handed back. Null or invalid records are ignored, so error paths can call
// this without checking.
void BundleResourceLoader::Recycle(const ResourceDataPtr& record) {
    if (!record || !record->isValid()) return;
    m_ResouceDic.erase(record->index);
    ResourceData::RecycleResourceData(record);
}

// The count goes to whichever per-asset record the pool already has for this asset, which need not
// be rData. Only the first load of an asset makes rData its owner; a second load raises that
// owner's count and leaves rData alone.
void BundleResourceLoader::CountLoadedAsset(const ObjectRef& asset, const ObjectBundleDataPtr& rData) {
    if (ObjectBundleDataPtr owner = BundlePool::GetObjectBundleDataByAsset(asset)) {
        owner->IncrRef();
        return;
    }
    rData->IncrRef();
    BundlePool::AddObjectBundleDataByAsset(asset, rData);
}

void BundleResourceLoader::LoadBatchRecord(const ResourceDataPtr& record) {
    // The record has just left the batch, so the reference that went with it is dropped, as
    // AbandonBundle does for the records it takes out.
    record->DecrRef();
    // A null config marks an array request. Its configArray, obDataArray and assetArray run in
    // parallel, so slot j means the same resource in all three.
    if (!record->config) {
        const auto& configs = *record->configArray;
        record->assetArray = std::make_shared<std::vector<ObjectRef>>(record->obDataArray.size());
        for (size_t j = 0; j < record->obDataArray.size(); ++j) {
            const BundleResConfigPtr& cfg = configs[j];
            ObjectRef asset = record->obDataArray[j] ? record->obDataArray[j]->Load(cfg->AssetPath(), cfg->LoadType)
                                                     : ObjectRef();
            // One missing asset ends the whole array request: later slots are not loaded and no
            // callback is made.
            if (!asset) {
                ObjectBundleDataPtr d = std::move(record->obDataArray[j]);
                GiveBack(d, cfg->AssetPath());
                Recycle(record);
                return;
            }
            CountLoadedAsset(asset, record->obDataArray[j]);
            (*record->assetArray)[j] = asset;
        }
    } else {
        const std::string& path = record->config->AssetPath();
        ObjectRef asset = record->obData ? record->obData->Load(path, record->config->LoadType) : ObjectRef();
        if (!asset) {
            ObjectBundleDataPtr d = std::move(record->obData);
            GiveBack(d, path);
            Recycle(record);
            return;
        }
        CountLoadedAsset(asset, record->obData);
        record->asset = asset;
    }
    if (record->isInstantiate) {
        if (!record->config) record->gameObjectArray = std::make_shared<std::vector<ObjectRef>>(record->assetArray->size());
        m_InstantiateSceneAsyncResourceList.push_back(record);
    } else {
        // DeliverRecord reads only the gameObject fields, so a plain load passes its assets
        // through them and skips instantiation.
        record->gameObject = record->asset;
        record->gameObjectArray = record->assetArray;
        m_LoadedResourceDataList.push_back(record);
    }
}

void BundleResourceLoader::internalLoadResourceAsyncData() {
    // Every record leaves the batch before it is worked on, so a failure can
    // neither stop the others nor have a record counted twice.
    std::vector<ResourceDataPtr> batch;
    batch.swap(m_AsyncResourceDataList);
    for (const auto& record : batch) {
        if (!record || !record->isValid()) continue;
        try {
            LoadBatchRecord(record);
        } catch (const std::exception& e) {
            ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
            Recycle(record);
        }
    }
}

// Fills the gameObject fields from the loaded assets. Each copy is counted on the main bundle of
// the asset's owner and registered in the pool under that owner.
void BundleResourceLoader::InstantiateRecord(const ResourceDataPtr& record) {
    auto makeOne = [&](const ObjectRef& asset) -> ObjectRef {
        if (!asset) return nullptr;
        ObjectBundleDataPtr owner = BundlePool::GetObjectBundleDataByAsset(asset);
        ObjectRef instance = engine::Instantiate(asset.get());
        if (!instance) return nullptr;
        // Only scene objects have an active state; other copies go out as they are.
        if (auto* go = dynamic_cast<engine::GameObject*>(instance.get())) go->SetActive(record->isActive);
        if (owner) {
            if (owner->MainBundle()) owner->MainBundle()->IncrRefGameObject(instance, asset);
            BundlePool::AddObjectBundleDataGameObj(instance, owner);
        }
        return instance;
    };
    if (record->asset) {
        record->gameObject = makeOne(record->asset);
    } else if (record->assetArray) {
        if (!record->gameObjectArray)
            record->gameObjectArray = std::make_shared<std::vector<ObjectRef>>(record->assetArray->size());
        // Slot j of the result matches asset j; a copy that could not be made leaves a null in its
        // slot rather than shifting the others.
        for (size_t j = 0; j < record->assetArray->size(); ++j)
            (*record->gameObjectArray)[j] = makeOne((*record->assetArray)[j]);
    }
}

void BundleResourceLoader::InstantiateInto(const ResourceDataPtr& record, std::vector<ResourceDataPtr>& delivery) {
    try {
        InstantiateRecord(record);
        // Reached only if nothing was thrown. A null copy is no exception, so such a record is
        // still delivered.
        delivery.push_back(record);
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        Recycle(record);
    }
}

void BundleResourceLoader::TickInstantiateResource() {
    // This list is emptied whatever it costs; the time budget applies only to the call after the
    // loop.
    while (!m_InstantiateSceneAsyncResourceList.empty()) {
        ResourceDataPtr record = m_InstantiateSceneAsyncResourceList.front();
        m_InstantiateSceneAsyncResourceList.erase(m_InstantiateSceneAsyncResourceList.begin());
        InstantiateInto(record, m_LoadedResourceDataList);
    }
    RunBudgetedInstantiate();
}

void BundleResourceLoader::RunBudgetedInstantiate() {
    if (m_InstantiateResourceList.size() >= 30) ResLog::Info("实例化队列长度:{0}", m_InstantiateResourceList.size());
    // The start time is a shared member, but TickLoadedResource sets it again, so instantiation
    // and delivery each get a full budget.
    ResourceAsyncTime = ResTime::BudgetNow();
    while (!m_InstantiateResourceList.empty()) {
        double spent = ResTime::BudgetNow() - ResourceAsyncTime;
        // Checked between records, so one slow copy can overrun. With copies of 2 ms against 5 ms,
        // the checks see 0, 2 and 4 and go on, then 6 and stop: three are made and the rest wait
        // in order.
        if (spent >= BudgetSeconds) {
            ResLog::Info("资源实例化耗时:{0}", spent);
            break;
        }
        ResourceDataPtr record = m_InstantiateResourceList.front();
        m_InstantiateResourceList.erase(m_InstantiateResourceList.begin());
        InstantiateInto(record, m_LoadedResourceDataList);
    }
}

// A set gameObject selects the single callback, otherwise the array one is used. Exceptions
// derived from std::exception are logged here, so a throwing callback does not keep later results
// from being delivered.
void BundleResourceLoader::DeliverRecord(const ResourceDataPtr& record) {
    try {
        if (!record) throw base::NullReferenceException();
        if (record->gameObject) {
            if (ResourceCallBack) ResourceCallBack(record->index, record->gameObject);
        } else {
            if (ResourceArrayCallBack) ResourceArrayCallBack(record->index, record->gameObjectArray);
        }
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
    }
    // Comes after the callback, so the request is still in the live table while its callback runs.
    Recycle(record);
}

void BundleResourceLoader::TickLoadedResource() {
    if (m_LoadedResourceDataList.size() >= 30) ResLog::Info("回调队列长度:{0}", m_LoadedResourceDataList.size());
    ResourceAsyncTime = ResTime::BudgetNow();
    // Newest first. Callbacks may append (new results go to the end) or empty
    // the list (Release); entries before the current one keep their places.
    size_t n = m_LoadedResourceDataList.size();
    // The count is fixed at the start. With A, B, C queued, C goes first; if its callback appends
    // D, the list is A, B, D, and the loop goes on with B and A while D waits for the next call.
    for (size_t k = 0; k < n; ++k) {
        size_t i = n - 1 - k;
        if (ResTime::BudgetNow() - ResourceAsyncTime >= BudgetSeconds) break;
        if (i >= m_LoadedResourceDataList.size()) break;
        // A copy of the pointer, since the erase destroys the slot and the callback may empty the
        // list.
        ResourceDataPtr record = m_LoadedResourceDataList[i];
        m_LoadedResourceDataList.erase(m_LoadedResourceDataList.begin() + static_cast<std::ptrdiff_t>(i));
        DeliverRecord(record);
    }
}

void BundleResourceLoader::TickPriorityInstantiateResource() {
    while (!m_InstantiatePriorityResourceList.empty()) {
        ResourceDataPtr record = m_InstantiatePriorityResourceList.front();
        m_InstantiatePriorityResourceList.erase(m_InstantiatePriorityResourceList.begin());
        InstantiateInto(record, m_LoadedPriorityResourceDataList);
    }
}

void BundleResourceLoader::TickPriorityLoadedResource() {
    // No budget and no fixed count: results that a callback adds to this list are delivered in the
    // same call, before older ones.
    while (!m_LoadedPriorityResourceDataList.empty()) {
        ResourceDataPtr record = m_LoadedPriorityResourceDataList.back();
        m_LoadedPriorityResourceDataList.pop_back();
        DeliverRecord(record);
    }
}


ObjectRef BundleResourceLoader::Internal_LoadResource(const IResConfigPtr& rc) {
    auto config = std::dynamic_pointer_cast<BundleResConfig>(rc);
    // A null request ends here too, since casting a null pointer gives null.
    if (!config) throw base::InvalidCastException("Specified cast is not valid: not a BundleResConfig");
    const std::string path = config->AssetPath();
    ObjectBundleDataPtr rData;
    // If a needed bundle is still opening for the batch, LoadBundle calls ForceAsyncEnd, which
    // finishes all the batch's opens and loads its assets. An immediate load can thus move queued
    // requests on to the instantiate and delivery lists, though their callbacks are not run here.
    if (!KeyRecordWithBundles(config, rData, Opens::Sync)) return nullptr;
    ObjectRef asset = rData->Load(path, config->LoadType);
    if (!asset) {
        GiveBack(rData, path);
        return nullptr;
    }
    CountLoadedAsset(asset, rData);
    return asset;
}

ObjectRef BundleResourceLoader::LoadResource(const IResConfigPtr& rc) { return Internal_LoadResource(rc); }

engine::Ref<engine::GameObject> BundleResourceLoader::InstantiateGameObject(const IResConfigPtr& rc, bool isActive) {
    ObjectRef asset = Internal_LoadResource(rc);
    if (!asset) return nullptr;
    ObjectBundleDataPtr owner = BundlePool::GetObjectBundleDataByAsset(asset);
    ObjectRef instance = engine::Instantiate(asset.get());
    auto* go = dynamic_cast<engine::GameObject*>(instance.get());
    // Covers both a failed copy and an asset that is not a scene object. Queued requests keep the
    // latter kind of copy; this call must return a GameObject, so it destroys the copy and passes
    // the asset, already counted by the load, to DestroyResource.
    if (!go) {
        if (instance) engine::DestroyImmediate(instance.get());
        DestroyResource(asset);
        return nullptr;
    }
    go->SetActive(isActive);
    if (owner) {
        if (owner->MainBundle()) owner->MainBundle()->IncrRefGameObject(instance, asset);
        BundlePool::AddObjectBundleDataGameObj(instance, owner);
        // The asset's owner may be another record than the one the load found or made for this
        // path; from here on the path leads to the owner.
        m_vKeyBundleDataDic[rc->AssetPath()] = owner;
    }
    return go;
}

void BundleResourceLoader::LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) {
    // Without a scene loader the request is dropped silently.
    if (m_SceneLoader) m_SceneLoader->LoadSceneAsync(res, mode);
}


}  // namespace com::qorv::plugin::res::loader::bundle
