#include "resources/plugin/bundle_resource_loader.h"

#include "platform/base/errors.h"
#include "platform/engine/instantiate.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"

namespace com::qorv::plugin::res::loader::bundle {

BundleResourceLoader* BundleResourceLoader::Instance = nullptr;

namespace {

float Now() { return ResTime::RealtimeSinceStartup(); }

IAssetBundlerLoader& Opener() {
    auto& opener = ResourceManager::m_AssetBundleLoader;
    if (!opener) throw base::NullReferenceException("ResourceManager.m_AssetBundleLoader is not set");
    return *opener;
}

bool Lists(const ObjectBundleDataPtr& d, const BundleDataPtr& rb) {
    if (!d) return false;
    if (d->MainBundle() == rb) return true;
    for (const auto& b : d->DependBundleList)
        if (b == rb) return true;
    return false;
}

}  // namespace

BundleResourceLoader::BundleResourceLoader() : ResourceAsyncTime(ResTime::BudgetNow()) { m_AsyncResourceDataList.reserve(5); }

BundleResourceLoader::~BundleResourceLoader() {
    if (Instance == this) Instance = nullptr;
}

void BundleResourceLoader::ResetForTests() {
    Instance = nullptr;
    ResourceData::ClearPool();
}

void BundleResourceLoader::Init() {
    if (m_bInited) return;
    m_SceneLoader = std::make_unique<SceneLoader>(this);
    Opener().Init();
    m_CleanupTask = std::make_unique<CleanupTask>();
    m_CleanupTask->SetResourceLoader(this);
    for (int p : {-1, 0, 1}) {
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
    if (now - SampTime < InvTime) {
        TickRemoveResource();
        TickResource();
    } else {
        SampTime = now;
    }
}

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

int BundleResourceLoader::GetResourcePriority(int priority) const {
    if (priority >= -1 && priority <= 1 && m_MultiPipeGenerateIndexDic.count(priority)) return priority;
    return -1;
}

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
    int index = ResourceUtils::GetCounter();
    auto record = ResourceData::InstantiateResourceData();
    m_ResouceDic[index] = record;
    record->config = config;
    record->configArray.reset();
    record->assetArray.reset();
    record->isInstantiate = isInstantiate;
    record->isActive = isInstantiate && isActive;
    record->index = index;
    auto& pipe = m_MultiPipeLoadResourceDic[p];
    while (pipe.count(key)) key = GenerateIndex(p);
    pipe.emplace(key, record);
    return index;
}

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
    int index = ResourceUtils::GetCounter();
    auto record = ResourceData::InstantiateResourceData();
    m_ResouceDic[index] = record;
    record->config.reset();
    record->configArray = configs;
    record->assetArray = std::make_shared<std::vector<ObjectRef>>(configs->size());
    record->isInstantiate = isInstantiate;
    record->isActive = isInstantiate && isActive;
    record->index = index;
    auto& pipe = m_MultiPipeLoadResourceDic[p];
    while (pipe.count(key)) key = GenerateIndex(p);
    pipe.emplace(key, record);
    return index;
}

// ---- stepping ----

bool BundleResourceLoader::StepRecord(const ResourceDataPtr& record, std::string& failedPath) {
    if (record->config) {
        ObjectBundleDataPtr rd;
        failedPath = record->config->AssetPath();
        if (!Internal_LoadResourceAsync(record->config, rd)) return false;
        record->obData = rd;
        return true;
    }
    const auto& configs = *record->configArray;
    record->obDataArray.assign(configs.size(), nullptr);
    for (size_t j = 0; j < configs.size(); ++j) {
        ObjectBundleDataPtr rd;
        failedPath = configs[j]->AssetPath();
        if (!Internal_LoadResourceAsync(configs[j], rd)) return false;
        record->obDataArray[j] = rd;
    }
    return true;
}

bool BundleResourceLoader::internal_TickLoadResourceAsync(int index, int count) {
    if (!m_AsyncResourceDataList.empty()) return true;
    auto& pipe = m_MultiPipeLoadResourceDic[index];
    if (pipe.empty()) return false;
    for (int i = 0; i <= count; ++i) {
        if (pipe.empty()) break;
        auto it = pipe.begin();
        uint64_t key = it->first;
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
        pipe.erase(key);
        if (ok) {
            record->IncrRef();
            m_AsyncResourceDataList.push_back(record);
        } else {
            ResLog::Error(record->config ? "4Load Resource Failed!! resPath = {0}" : "3Load Resource Failed!! resPath = {0}",
                          failedPath);
            Recycle(record);
            return true;
        }
    }
    return true;
}

bool BundleResourceLoader::Internal_LoadResourceAsync(const BundleResConfigPtr& rc, ObjectBundleDataPtr& rData) {
    const std::string& path = rc->AssetPath();
    auto it = m_vKeyBundleDataDic.find(path);
    if (it != m_vKeyBundleDataDic.end()) {
        rData = it->second;
        if (LoadBundlesForObjectAsync(rc, *rData)) return true;
        GiveBack(rData, path);
        return false;
    }
    rData = ResourceUtils::NewObjectBundleData();
    rData->SetKey(path);
    if (LoadBundlesForObjectAsync(rc, *rData)) {
        m_vKeyBundleDataDic[path] = rData;
        return true;
    }
    ResourceUtils::DeleteObjectBundleData(rData);
    return false;
}

BundleDataPtr BundleResourceLoader::LoadBundlesForObjectAsync(const BundleResConfigPtr& config, ObjectBundleData& rData) {
    if (!config->BundleNameArray) {
        rData.ClearDepBundleData();
        return nullptr;
    }
    const auto& names = *config->BundleNameArray;
    // Built aside and committed on success: a record in use keeps its lists
    // when a later set-up of the same path fails.
    std::vector<BundleDataPtr> deps;
    for (size_t i = 1; i < names.size(); ++i) {
        BundleDataPtr b = LoadBundleAsync(config, static_cast<int>(i));
        if (!b || (!b->Bundle() && !b->BundleRequest())) {
            ResLog::Error("资源加载失败1 ！！{0} ", names[i]);
            return nullptr;
        }
        deps.push_back(b);
    }
    if (names.empty()) return nullptr;
    BundleDataPtr own = LoadBundleAsync(config, 0);
    if (!own || (!own->Bundle() && !own->BundleRequest())) {
        ResLog::Error("资源加载失败2 ！！{0} ", names[0]);
        return nullptr;
    }
    rData.DependBundleList = std::move(deps);
    rData.SetMainBundle(own);
    return own;
}

namespace {
// The pool's record for `name`, or a new one entered into the pool. A fresh
// lookup: the pool may have changed since the caller's (the opener ran).
BundleDataPtr PooledOrNewBundleData(const std::string& name) {
    if (BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name); pooled && *pooled) return *pooled;
    BundleDataPtr rb = ResourceUtils::InstantiateBundleData();
    BundlePool::AddBundleData(name, rb);
    return rb;
}
}  // namespace

BundleDataPtr BundleResourceLoader::LoadBundleAsync(const BundleResConfigPtr& config, int index) {
    const std::string& name = (*config->BundleNameArray)[static_cast<size_t>(index)];
    if (BundleDataPtr* inflight = m_vBundleAsyncDataDic.find(name)) return *inflight;
    BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name);
    if (pooled && *pooled) {
        if ((*pooled)->Bundle()) {
            (*pooled)->SetBundleRequest(nullptr);
            return *pooled;
        }
        if ((*pooled)->BundleRequest()) {
            // An open the scene loader started: wait for it like our own.
            m_vBundleAsyncDataDic.insert(name, *pooled);
            return *pooled;
        }
    }
    Opener();  // a missing opener is the caller's error, not the bundle's
    auto request = BundleData::StartOpen(name);
    if (!request) {
        ResLog::Error("Failed to LoadBundleAsync: {0}", name);
        return nullptr;
    }
    BundleDataPtr rb = PooledOrNewBundleData(name);
    rb->SetBundleName(name);
    rb->SetBundleRequest(std::move(request));
    rb->ResetReloadTries();
    m_vBundleAsyncDataDic.insert(name, rb);
    return rb;
}

std::shared_ptr<engine::AssetBundleCreateRequest> BundleResourceLoader::LoadBundleAsync(const std::string& path) {
    return Opener().LoadBundleAsync(path);
}

bool BundleResourceLoader::Retry(const BundleDataPtr& rb) {
    if (rb->ReloadTries() >= MaxReloadTries) return false;
    rb->ReloadAsync();
    return true;
}

void BundleResourceLoader::AbandonBundle(const std::string& name, const BundleDataPtr& rb) {
    ResLog::Error("Failed to open bundle {0} after {1} tries", name, rb->ReloadTries());
    m_vBundleAsyncDataDic.erase(name);
    // Left in the pool with nothing, so the next request opens it afresh.
    rb->SetBundleRequest(nullptr);
    rb->ResetReloadTries();
    std::vector<ResourceDataPtr> keep;
    std::vector<ResourceDataPtr> failed;
    for (auto& rec : m_AsyncResourceDataList) {
        bool needs = Lists(rec->obData, rb);
        for (const auto& d : rec->obDataArray) needs = needs || Lists(d, rb);
        (needs ? failed : keep).push_back(rec);
    }
    m_AsyncResourceDataList = std::move(keep);
    for (auto& rec : failed) {
        rec->DecrRef();
        if (rec->config) {
            ResLog::Error("4Load Resource Failed!! resPath = {0}", rec->config->AssetPath());
            ObjectBundleDataPtr d = std::move(rec->obData);
            GiveBack(d, rec->config->AssetPath());
        } else {
            for (size_t j = 0; j < rec->obDataArray.size(); ++j) {
                if (!Lists(rec->obDataArray[j], rb)) continue;
                const std::string& path = (*rec->configArray)[j]->AssetPath();
                ResLog::Error("3Load Resource Failed!! resPath = {0}", path);
                ObjectBundleDataPtr d = std::move(rec->obDataArray[j]);
                GiveBack(d, path);
            }
        }
        Recycle(rec);
    }
}

bool BundleResourceLoader::internal_TickLoadResourceAsyncDone() {
    if (!m_vBundleAsyncDataDic.empty()) {
        for (const std::string& name : m_vBundleAsyncDataDic.keys()) {
            BundleDataPtr rb = *m_vBundleAsyncDataDic.find(name);
            if (!rb->BundleRequest() && !rb->Bundle()) {
                if (Retry(rb)) return false;
                AbandonBundle(name, rb);
                continue;
            }
            if (rb->Bundle()) continue;
            if (!rb->BundleRequest()->isDone()) return false;
        }
        for (const std::string& name : m_vBundleAsyncDataDic.keys()) {
            BundleDataPtr rb = *m_vBundleAsyncDataDic.find(name);
            if (!rb->Bundle() && rb->BundleRequest()) rb->SetBundle(rb->BundleRequest()->assetBundle());
            if (!rb->Bundle()) {
                ResLog::Error("Error!!6!! key{0}", name);
                if (Retry(rb)) return false;
                AbandonBundle(name, rb);
                continue;
            }
            rb->ResetReloadTries();
            BundlePool::AddBundleData(name, rb);
            m_vBundleAsyncDataDic.erase(name);
        }
    }
    internalLoadResourceAsyncData();
    return true;
}

// ---- asset load and delivery ----

void BundleResourceLoader::GiveBack(ObjectBundleDataPtr& rData, const std::string& path) {
    if (!rData) return;
    auto it = m_vKeyBundleDataDic.find(path);
    if (it != m_vKeyBundleDataDic.end() && it->second == rData) m_vKeyBundleDataDic.erase(it);
    if (rData.use_count() == 1)
        ResourceUtils::DeleteObjectBundleData(rData);
    else
        rData.reset();  // another request or an asset still uses it
}

void BundleResourceLoader::Recycle(const ResourceDataPtr& record) {
    if (!record || !record->isValid()) return;
    m_ResouceDic.erase(record->index);
    ResourceData::RecycleResourceData(record);
}

void BundleResourceLoader::CountLoadedAsset(const ObjectRef& asset, const ObjectBundleDataPtr& rData) {
    if (ObjectBundleDataPtr owner = BundlePool::GetObjectBundleDataByAsset(asset)) {
        owner->IncrRef();
        return;
    }
    rData->IncrRef();
    BundlePool::AddObjectBundleDataByAsset(asset, rData);
}

void BundleResourceLoader::LoadBatchRecord(const ResourceDataPtr& record) {
    record->DecrRef();
    if (!record->config) {
        const auto& configs = *record->configArray;
        record->assetArray = std::make_shared<std::vector<ObjectRef>>(record->obDataArray.size());
        for (size_t j = 0; j < record->obDataArray.size(); ++j) {
            const BundleResConfigPtr& cfg = configs[j];
            ObjectRef asset = record->obDataArray[j] ? record->obDataArray[j]->Load(cfg->AssetPath(), cfg->LoadType)
                                                     : ObjectRef();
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
        for (size_t j = 0; j < record->assetArray->size(); ++j)
            (*record->gameObjectArray)[j] = makeOne((*record->assetArray)[j]);
    }
}

void BundleResourceLoader::InstantiateInto(const ResourceDataPtr& record, std::vector<ResourceDataPtr>& delivery) {
    try {
        InstantiateRecord(record);
        delivery.push_back(record);
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        Recycle(record);
    }
}

void BundleResourceLoader::TickInstantiateResource() {
    while (!m_InstantiateSceneAsyncResourceList.empty()) {
        ResourceDataPtr record = m_InstantiateSceneAsyncResourceList.front();
        m_InstantiateSceneAsyncResourceList.erase(m_InstantiateSceneAsyncResourceList.begin());
        InstantiateInto(record, m_LoadedResourceDataList);
    }
    RunBudgetedInstantiate();
}

void BundleResourceLoader::RunBudgetedInstantiate() {
    if (m_InstantiateResourceList.size() >= 30) ResLog::Info("实例化队列长度:{0}", m_InstantiateResourceList.size());
    ResourceAsyncTime = ResTime::BudgetNow();
    while (!m_InstantiateResourceList.empty()) {
        double spent = ResTime::BudgetNow() - ResourceAsyncTime;
        if (spent >= BudgetSeconds) {
            ResLog::Info("资源实例化耗时:{0}", spent);
            break;
        }
        ResourceDataPtr record = m_InstantiateResourceList.front();
        m_InstantiateResourceList.erase(m_InstantiateResourceList.begin());
        InstantiateInto(record, m_LoadedResourceDataList);
    }
}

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
    Recycle(record);
}

void BundleResourceLoader::TickLoadedResource() {
    if (m_LoadedResourceDataList.size() >= 30) ResLog::Info("回调队列长度:{0}", m_LoadedResourceDataList.size());
    ResourceAsyncTime = ResTime::BudgetNow();
    // Newest first. Callbacks may append (new results go to the end) or empty
    // the list (Release); entries before the current one keep their places.
    size_t n = m_LoadedResourceDataList.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = n - 1 - k;
        if (ResTime::BudgetNow() - ResourceAsyncTime >= BudgetSeconds) break;
        if (i >= m_LoadedResourceDataList.size()) break;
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
    while (!m_LoadedPriorityResourceDataList.empty()) {
        ResourceDataPtr record = m_LoadedPriorityResourceDataList.back();
        m_LoadedPriorityResourceDataList.pop_back();
        DeliverRecord(record);
    }
}

// ---- forced completion, memory, release ----

void BundleResourceLoader::ForceAsyncEnd() {
    ResLog::Warn("ForceAsyncEnd,m_vBundleAsyncDataDic.Count = {0}", m_vBundleAsyncDataDic.size());
    if (m_vBundleAsyncDataDic.empty()) return;
    while (!m_vBundleAsyncDataDic.empty()) {
        auto first = m_vBundleAsyncDataDic.begin();
        std::string name = first->first;
        BundleDataPtr rb = first->second;
        if (rb->BundleRequest() && !rb->Bundle()) {
            rb->SetBundle(rb->BundleRequest()->assetBundle());
            if (!rb->Bundle()) {
                ResLog::Error("ForceAsyncEnd, but rBData.Bundle = null ,BundleName:{0}", name);
                // Cleared so that the next load opens the bundle again.
                rb->SetBundleRequest(nullptr);
            }
        }
        BundlePool::AddBundleData(name, rb);
        m_vBundleAsyncDataDic.erase(name);
    }
    internalLoadResourceAsyncData();
}

void BundleResourceLoader::MemClean() {
    if (m_CleanupTask) m_CleanupTask->Cleanup();
}

void BundleResourceLoader::ForceMemClean() {
    ForceAsyncEnd();
    BundlePool::ClearUnuseAsset();
}

void BundleResourceLoader::Release() {
    for (int p : {-1, 0, 1}) m_MultiPipeGenerateIndexDic[p] = 0;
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

// ---- synchronous operations ----

BundleDataPtr BundleResourceLoader::LoadBundle(const BundleResConfigPtr& config, int index) {
    const std::string& name = (*config->BundleNameArray)[static_cast<size_t>(index)];
    if (m_vBundleAsyncDataDic.contains(name)) ForceAsyncEnd();
    BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name);
    if (pooled && *pooled) {
        if ((*pooled)->Bundle()) return *pooled;
        // An open still pending elsewhere is finished rather than doubled.
        if (const auto& req = (*pooled)->BundleRequest()) {
            (*pooled)->SetBundle(req->assetBundle());
            (*pooled)->SetBundleRequest(nullptr);
            if ((*pooled)->Bundle()) return *pooled;
        }
    }
    engine::AssetBundle* bundle = Opener().LoadBundle(name);
    if (!bundle) ResLog::Error("Failed to AssetBundleLoader.LoadBundle: {0}", name);
    BundleDataPtr rb = PooledOrNewBundleData(name);
    rb->SetBundle(bundle);
    rb->SetBundleName(name);
    return rb;
}

BundleDataPtr BundleResourceLoader::LoadBundlesForObject(const BundleResConfigPtr& config, ObjectBundleData& rData) {
    if (!config->BundleNameArray || config->BundleNameArray->empty()) {
        if (!config->BundleNameArray) rData.ClearDepBundleData();
        return nullptr;
    }
    const auto& names = *config->BundleNameArray;
    std::vector<BundleDataPtr> deps;
    for (size_t i = 1; i < names.size(); ++i) {
        BundleDataPtr b = LoadBundle(config, static_cast<int>(i));
        if (!b || !b->Bundle()) {
            ResLog::Error("资源加载失败1 ！！{0} ", names[i]);
            return nullptr;
        }
        deps.push_back(b);
    }
    BundleDataPtr own = LoadBundle(config, 0);
    if (!own || !own->Bundle()) {
        ResLog::Error("资源加载失败2 ！！{0} ", names[0]);
        return nullptr;
    }
    rData.DependBundleList = std::move(deps);
    rData.SetMainBundle(own);
    return own;
}

ObjectRef BundleResourceLoader::Internal_LoadResource(const IResConfigPtr& rc) {
    auto config = std::dynamic_pointer_cast<BundleResConfig>(rc);
    if (!config) throw base::InvalidCastException("Specified cast is not valid: not a BundleResConfig");
    const std::string path = config->AssetPath();
    ObjectBundleDataPtr rData;
    auto it = m_vKeyBundleDataDic.find(path);
    if (it != m_vKeyBundleDataDic.end()) {
        rData = it->second;
        if (!LoadBundlesForObject(config, *rData)) {
            GiveBack(rData, path);
            return nullptr;
        }
    } else {
        rData = ResourceUtils::NewObjectBundleData();
        rData->SetKey(path);
        if (!LoadBundlesForObject(config, *rData)) {
            ResourceUtils::DeleteObjectBundleData(rData);
            return nullptr;
        }
        m_vKeyBundleDataDic[path] = rData;
    }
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
    if (!go) {
        if (instance) engine::DestroyImmediate(instance.get());
        DestroyResource(asset);
        return nullptr;
    }
    go->SetActive(isActive);
    if (owner) {
        if (owner->MainBundle()) owner->MainBundle()->IncrRefGameObject(instance, asset);
        BundlePool::AddObjectBundleDataGameObj(instance, owner);
        m_vKeyBundleDataDic[rc->AssetPath()] = owner;
    }
    return go;
}

void BundleResourceLoader::LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) {
    if (m_SceneLoader) m_SceneLoader->LoadSceneAsync(res, mode);
}

// ---- stop, queue replacement, destroy ----

void BundleResourceLoader::StopLoading(int index) {
    if (m_ResouceDic.count(index) && !m_StopResourceSet.count(index)) m_StopResourceSet.insert(index);
}

// Takes the record of request `index` out of `list` and recycles it; the
// loaded list is searched newest first, as it is delivered.
bool BundleResourceLoader::RemoveFromList(std::vector<ResourceDataPtr>& list, int index, bool newestFirst) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t k = newestFirst ? n - 1 - i : i;
        if (list[k]->index == index) {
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
    stops.swap(m_StopResourceSet);
    for (int index : stops) {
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
    if (owner->RefCount() == 1) BundlePool::RemoveObjectBundleDataByAsset(obj);
    if (owner->MainBundle()) owner->MainBundle()->DestroyResource(obj);
    owner->DecrRef();
}

void BundleResourceLoader::DestoryGameObject(const ObjectRef& obj) {
    if (!obj) return;
    ObjectBundleDataPtr record = BundlePool::GetObjectBundleDataByGameObj(obj);
    if (!record) return;
    BundlePool::RemoveObjectBundleDataByGameObj(obj);
    if (record->MainBundle()) record->MainBundle()->DestroyGameObject(obj);
    record->DecrRef();
}

}  // namespace com::qorv::plugin::res::loader::bundle
