// The loader's life cycle, admission into the three pipelines and the
// stepping of requests out of them, stop, queue replacement and destroys.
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

using detail::Now;
using detail::Opener;

// Set by Init, not by the constructor, so it stays null until a loader has been initialised.
BundleResourceLoader* BundleResourceLoader::Instance = nullptr;

BundleResourceLoader::BundleResourceLoader() : ResourceAsyncTime(ResTime::BudgetNow()) { m_AsyncResourceDataList.reserve(5); }

BundleResourceLoader::~BundleResourceLoader() {
    // Another loader may have been initialised since; its pointer must survive the end of this
    // one.
    if (Instance == this) Instance = nullptr;
}

void BundleResourceLoader::ResetForTests() {
    Instance = nullptr;
    ResourceData::ClearPool();
}

// Requests are refused until this has run: without the index entries made below, GenerateIndex
// returns 0 and admission answers -1. Later calls do nothing.
void BundleResourceLoader::Init() {
    if (m_bInited) return;
    m_SceneLoader = std::make_unique<SceneLoader>(this);
    Opener().Init();
    m_CleanupTask = std::make_unique<CleanupTask>();
    m_CleanupTask->SetResourceLoader(this);
    for (int p : kPipelines) {
        m_MultiPipeLoadResourceDic[p] = {};
        m_MultiPipeGenerateIndexDic[p] = 0;
    }
    m_bInited = true;
    Instance = this;
}

void BundleResourceLoader::Tick(uint32_t uDeltaTimeMS) {
    if (m_CleanupTask) m_CleanupTask->TickCleanup(uDeltaTimeMS);
    if (m_SceneLoader) m_SceneLoader->Tick();
    float now = Now();
    // A tick that comes InvTime or more after SampTime does no resource work and only moves
    // SampTime to now. The next tick works again if it follows closely enough. Cleanup and scene
    // steps above run on every tick.
    if (now - SampTime < InvTime) {
        TickRemoveResource();
        TickResource();
    } else {
        SampTime = now;
    }
}

// asyncDone is read once and used by both load steps. If the priority step starts requests in this
// tick, the normal step still passes its own test, but internal_TickLoadResourceAsync then finds
// m_AsyncResourceDataList filled and starts nothing more.
void BundleResourceLoader::TickResource() {
    bool asyncDone = internal_TickLoadResourceAsyncDone();
    TickPriorityLoadResource(asyncDone);
    TickPriorityInstantiateResource();
    TickPriorityLoadedResource();
    TickLoadResource(asyncDone);
    TickInstantiateResource();
    TickLoadedResource();
}

void BundleResourceLoader::TickPriorityLoadResource(bool asyncDone) {
    auto it = m_MultiPipeLoadResourceDic.find(1);
    if (it != m_MultiPipeLoadResourceDic.end() && !it->second.empty() && asyncDone)
        internal_TickLoadResourceAsync(1, 5);
}

// Pipeline -1 gets a turn only when nothing waits in pipeline 0, since a turn of a filled pipeline
// 0 always reports true. The count of 0 passed here means one request per turn.
void BundleResourceLoader::TickLoadResource(bool asyncDone) {
    bool served = false;
    auto p0 = m_MultiPipeLoadResourceDic.find(0);
    if (p0 != m_MultiPipeLoadResourceDic.end() && !p0->second.empty() && asyncDone)
        served = internal_TickLoadResourceAsync(0, 0);
    if (served) return;
    auto pm = m_MultiPipeLoadResourceDic.find(-1);
    if (pm != m_MultiPipeLoadResourceDic.end() && !pm->second.empty() && asyncDone)
        internal_TickLoadResourceAsync(-1, 0);
}

// Anything outside -1 to 1 falls to pipeline -1: 1 stays 1, while 5 becomes -1.
int BundleResourceLoader::GetResourcePriority(int priority) const {
    if (priority >= -1 && priority <= 1 && m_MultiPipeGenerateIndexDic.count(priority)) return priority;
    return -1;
}

// Keys start at 1, because 0 tells the caller that there is no such pipeline.
uint64_t BundleResourceLoader::GenerateIndex(int pipeline) {
    auto it = m_MultiPipeGenerateIndexDic.find(pipeline);
    if (it == m_MultiPipeGenerateIndexDic.end()) return 0;
    return ++it->second;
}

size_t BundleResourceLoader::WaitingCount(int pipeline) const {
    auto it = m_MultiPipeLoadResourceDic.find(pipeline);
    return it == m_MultiPipeLoadResourceDic.end() ? 0 : it->second.size();
}

ObjectBundleDataPtr BundleResourceLoader::KeyBundleData(const std::string& path) const {
    auto it = m_vKeyBundleDataDic.find(path);
    return it == m_vKeyBundleDataDic.end() ? nullptr : it->second;
}

// ---- admission ----

int BundleResourceLoader::LoadResourceAsync(const IResConfigPtr& rc, int priority) {
    return Admit(rc, false, false, priority);
}
int BundleResourceLoader::InstantiateGameObjectAsync(const IResConfigPtr& rc, bool isActive, int priority) {
    return Admit(rc, true, isActive, priority);
}
int BundleResourceLoader::LoadResourceAsync(const std::vector<IResConfigPtr>& rcArray, int priority) {
    return AdmitArray(rcArray, false, false, priority);
}
int BundleResourceLoader::InstantiateGameObjectAsync(const std::vector<IResConfigPtr>& rcArray, bool isActive,
                                                     int priority) {
    return AdmitArray(rcArray, true, isActive, priority);
}

// A null configuration is logged and answered with -1, while one of another type throws. The key
// is already drawn by then, so a refused request leaves a gap in the numbering.
int BundleResourceLoader::Admit(const IResConfigPtr& rc, bool isInstantiate, bool isActive, int priority) {
    int p = GetResourcePriority(priority);
    uint64_t key = GenerateIndex(p);
    if (key == 0) return -1;
    auto config = std::dynamic_pointer_cast<BundleResConfig>(rc);
    if (rc && !config) throw base::InvalidCastException("Specified cast is not valid: not a BundleResConfig");
    // A configuration that cannot be stepped would stall the pipeline.
    if (!config || !config->BundleNameArray || config->BundleNameArray->empty()) {
        ResLog::Error("4Load Resource Failed!! resPath = {0}", config ? config->AssetPath() : std::string());
        return -1;
    }
    return Queue(p, key, std::move(config), nullptr, isInstantiate, isActive);
}

// All or nothing: every element is checked before anything is queued, so one bad configuration
// refuses the whole array. An empty array passes and is queued with an empty result list.
int BundleResourceLoader::AdmitArray(const std::vector<IResConfigPtr>& rcArray, bool isInstantiate, bool isActive,
                                     int priority) {
    int p = GetResourcePriority(priority);
    uint64_t key = GenerateIndex(p);
    if (key == 0) return -1;
    auto configs = std::make_shared<std::vector<BundleResConfigPtr>>();
    configs->reserve(rcArray.size());
    for (const auto& rc : rcArray) {
        auto config = std::dynamic_pointer_cast<BundleResConfig>(rc);
        if (rc && !config) throw base::InvalidCastException("Specified cast is not valid: not a BundleResConfig");
        configs->push_back(config);
    }
    for (const auto& config : *configs) {
        if (!config || !config->BundleNameArray || config->BundleNameArray->empty()) {
            ResLog::Error("3Load Resource Failed!! resPath = {0}", config ? config->AssetPath() : std::string());
            return -1;
        }
    }
    return Queue(p, key, nullptr, std::move(configs), isInstantiate, isActive);
}

int BundleResourceLoader::Queue(int p, uint64_t key, BundleResConfigPtr config,
                                std::shared_ptr<std::vector<BundleResConfigPtr>> configs, bool isInstantiate,
                                bool isActive) {
    // Two numbers identify a request: index is what the caller gets and later passes to
    // StopLoading, while key is its place within one pipeline.
    int index = ResourceUtils::GetCounter();
    auto record = ResourceData::InstantiateResourceData();
    m_ResouceDic[index] = record;
    record->config = std::move(config);
    // Sized here, before configs is moved away on the next line; it has one null slot for each
    // configuration.
    record->assetArray = configs ? std::make_shared<std::vector<ObjectRef>>(configs->size()) : nullptr;
    // Just one of config and configArray is set, and StepRecord chooses its path by that.
    record->configArray = std::move(configs);
    record->isInstantiate = isInstantiate;
    record->isActive = isInstantiate && isActive;
    record->index = index;
    // The drawn key can be taken already, because LoadingQueueReplace may have moved a request
    // there. With the counter at 4 and a request moved to 5, the next key drawn is 5, so the loop
    // goes on to 6.
    auto& pipe = m_MultiPipeLoadResourceDic[p];
    while (pipe.count(key)) key = GenerateIndex(p);
    pipe.emplace(key, record);
    return index;
}

// ---- stepping ----

bool BundleResourceLoader::StepRecord(const ResourceDataPtr& record, std::string& failedPath) {
    if (record->config) {
        ObjectBundleDataPtr rd;
        // Set before the attempt, so the log names the right asset even when the load throws.
        failedPath = record->config->AssetPath();
        if (!Internal_LoadResourceAsync(record->config, rd)) return false;
        record->obData = rd;
        return true;
    }
    const auto& configs = *record->configArray;
    // Slot j belongs to configuration j. The first failure ends the loop, and the configurations
    // after it are not tried.
    record->obDataArray.assign(configs.size(), nullptr);
    for (size_t j = 0; j < configs.size(); ++j) {
        ObjectBundleDataPtr rd;
        failedPath = configs[j]->AssetPath();
        if (!Internal_LoadResourceAsync(configs[j], rd)) return false;
        record->obDataArray[j] = rd;
    }
    return true;
}

// The result says whether the pipeline had something to serve, not whether a load succeeded; false
// means it was empty.
bool BundleResourceLoader::internal_TickLoadResourceAsync(int index, int count) {
    // Nothing new starts while an earlier batch is still in the list.
    if (!m_AsyncResourceDataList.empty()) return true;
    auto& pipe = m_MultiPipeLoadResourceDic[index];
    if (pipe.empty()) return false;
    // The bound is inclusive: a count of 5 allows up to six requests, a count of 0 allows one.
    for (int i = 0; i <= count; ++i) {
        if (pipe.empty()) break;
        auto it = pipe.begin();
        uint64_t key = it->first;
        // Its own handle, since the pipeline's handle is erased before the record is used again.
        ResourceDataPtr record = it->second;
        std::string failedPath;
        bool ok = false;
        try {
            ok = StepRecord(record, failedPath);
        } catch (const std::exception& e) {
            // An opener that throws for one request must not stall its pipeline.
            ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
            ok = false;
        }
        // Taken out whether or not the step worked, so a failing request is not tried again on
        // every tick.
        pipe.erase(key);
        if (ok) {
            record->IncrRef();
            m_AsyncResourceDataList.push_back(record);
        } else {
            ResLog::Error(record->config ? "4Load Resource Failed!! resPath = {0}" : "3Load Resource Failed!! resPath = {0}",
                          failedPath);
            // A failure ends this turn. If the third of six waiting requests fails, two have
            // started and three stay queued for a later tick.
            Recycle(record);
            return true;
        }
    }
    return true;
}


void BundleResourceLoader::MemClean() {
    if (m_CleanupTask) m_CleanupTask->Cleanup();
}

// Cleans the pool right now, where MemClean hands the work to the cleanup task.
void BundleResourceLoader::ForceMemClean() {
    ForceAsyncEnd();
    BundlePool::ClearUnuseAsset();
}

// The waiting queues and lists are emptied before ForceAsyncEnd, and the bundles are unloaded
// last. The loader stays initialised, so new requests can follow, with keys starting at 1 again.
void BundleResourceLoader::Release() {
    for (int p : kPipelines) m_MultiPipeGenerateIndexDic[p] = 0;
    for (auto& [p, pipe] : m_MultiPipeLoadResourceDic) pipe.clear();
    m_ResouceDic.clear();
    m_InstantiateResourceList.clear();
    m_InstantiatePriorityResourceList.clear();
    m_InstantiateSceneAsyncResourceList.clear();
    m_StopResourceSet.clear();
    m_LoadedResourceDataList.clear();
    m_LoadedPriorityResourceDataList.clear();
    ForceAsyncEnd();
    ResourceData::ClearPool();
    if (m_CleanupTask) m_CleanupTask->Release();
    BundlePool::Release();
}


// ---- stop, queue replacement, destroy ----

void BundleResourceLoader::StopLoading(int index) {
    // Only notes the wish; TickRemoveResource carries it out at the start of the next resource
    // step. An index that is not in m_ResouceDic is ignored.
    if (m_ResouceDic.count(index) && !m_StopResourceSet.count(index)) m_StopResourceSet.insert(index);
}

// Takes the record of request `index` out of `list` and recycles it; the
// loaded list is searched newest first, as it is delivered.
bool BundleResourceLoader::RemoveFromList(std::vector<ResourceDataPtr>& list, int index, bool newestFirst) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // With four records, newest first visits 3, 2, 1, 0.
        const size_t k = newestFirst ? n - 1 - i : i;
        if (list[k]->index == index) {
            // Keeps the record alive across the erase, for Recycle.
            ResourceDataPtr rec = list[k];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
            Recycle(rec);
            return true;
        }
    }
    return false;
}

bool BundleResourceLoader::RemoveLoadedResource(int index) {
    return RemoveFromList(m_LoadedResourceDataList, index, true);
}

bool BundleResourceLoader::RemoveInstantiateResource(int index) {
    return RemoveFromList(m_InstantiateResourceList, index, false);
}

// Searches every pipeline from end to end, because index gives neither the pipeline nor the key.
bool BundleResourceLoader::RemoveLoadResource(int index) {
    for (auto& [p, pipe] : m_MultiPipeLoadResourceDic) {
        for (auto it = pipe.begin(); it != pipe.end(); ++it) {
            if (it->second->index == index) {
                ResourceDataPtr rec = it->second;
                pipe.erase(it);
                Recycle(rec);
                return true;
            }
        }
    }
    return false;
}

void BundleResourceLoader::TickRemoveResource() {
    if (m_StopResourceSet.empty()) return;
    std::set<int> stops;
    // Takes the whole set at once, so a stop noted during the loop waits for the next call.
    stops.swap(m_StopResourceSet);
    for (int index : stops) {
        // The first list that holds the request ends the search.
        if (RemoveLoadedResource(index)) continue;
        if (RemoveInstantiateResource(index)) continue;
        if (RemoveLoadResource(index)) continue;
        ResLog::Warn("RemoveResource {0} Not Find!!", index);
    }
}

bool BundleResourceLoader::LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) {
    int p = GetResourcePriority(priority);
    auto found = m_MultiPipeLoadResourceDic.find(p);
    if (found == m_MultiPipeLoadResourceDic.end()) return false;
    auto& pipe = found->second;
    auto it = pipe.find(srcIndex);
    if (it == pipe.end()) return false;
    // Checked before the erase below, so a throw leaves the pipeline unchanged. Equal indices pass
    // and put the request back under its own key.
    if (srcIndex != destIndex && pipe.count(destIndex))
        throw base::DuplicateKeyException("An item with the same key has already been added: " + std::to_string(destIndex));
    ResourceDataPtr rec = it->second;
    pipe.erase(it);
    pipe.emplace(destIndex, rec);
    return true;
}

void BundleResourceLoader::DestroyResource(const ObjectRef& obj) {
    if (!obj) return;
    ObjectBundleDataPtr owner = BundlePool::GetObjectBundleDataByAsset(obj);
    if (!owner) return;
    // The map entry goes with the last reference. With RefCount() at 2 it stays, so the next
    // destroy of the same asset still finds its owner.
    if (owner->RefCount() == 1) BundlePool::RemoveObjectBundleDataByAsset(obj);
    if (owner->MainBundle()) owner->MainBundle()->DestroyResource(obj);
    owner->DecrRef();
}

void BundleResourceLoader::DestoryGameObject(const ObjectRef& obj) {
    if (!obj) return;
    ObjectBundleDataPtr record = BundlePool::GetObjectBundleDataByGameObj(obj);
    if (!record) return;
    // Removed without looking at the count, since the entry belongs to this instance alone. A
    // second destroy of the same object finds nothing and returns, so the reference is released
    // once.
    BundlePool::RemoveObjectBundleDataByGameObj(obj);
    // The engine object itself is destroyed in there, after the instance maps are updated.
    if (record->MainBundle()) record->MainBundle()->DestroyGameObject(obj);
    record->DecrRef();
}


}  // namespace com::qorv::plugin::res::loader::bundle
