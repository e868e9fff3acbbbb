/*
 * Runs asynchronous asset requests and one scene load at a time, all advanced by Tick. Each
 * request is a pooled record: admission gives it an index and puts it in a pipeline queue, and
 * later steps pass the same record from list to list until its callback returns and it is
 * recycled. A request can go from queue to delivery within one tick. StopLoading and
 * LoadSceneAsync only note what is wanted, and the next tick acts on it. Init must come before any
 * request, because it creates the pipelines that admission checks.
 */
#include "resources/plugin/editor_resource_loader.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/player.h"
#include "resources/plugin/res_define.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"

namespace com::qorv::plugin::res::loader::editor {

void ResourceData::Release() {
    resObject = nullptr;
    resObjectArray.reset();
    remove = false;
    config.reset();
    configArray.reset();
    isInstantiate = false;
    isActive = false;
    index = -1;
    // RecycleResourceData tests this flag, so a record recycled twice is logged and does not enter
    // the pool a second time.
    Valid = false;
}

namespace {

// Null for an empty reference as well as for an object of another type, so one test at the call
// site covers both.
engine::GameObject* AsGameObject(const ObjectRef& o) { return dynamic_cast<engine::GameObject*>(o.get()); }

ObjectRef InstanceOf(const ObjectRef& o) {
    if (!o) return nullptr;
    return ObjectRef(engine::Instantiate(o.get()));
}

// A scene object is destroyed; anything else is an asset, which our engine
// unloads by destroying it as well (the store forgets it then).
void DestroyOrUnload(const ObjectRef& o) {
    if (o) engine::Destroy(o.get());
}

void ActivateAll(const ResourceDataPtr& r) {
    if (r->resObject) {
        if (auto* go = AsGameObject(r->resObject)) go->SetActive(true);
    } else if (r->resObjectArray) {
        for (const auto& o : *r->resObjectArray)
            if (auto* go = AsGameObject(o)) go->SetActive(true);
    }
}

}  // namespace

EditorResourceLoader::EditorResourceLoader()
    : isEditor(engine::Application::isEditor()), dataPath(engine::Application::dataPath()) {}

// The sceneLoaded handler captures this, so it must be removed before the loader goes away.
EditorResourceLoader::~EditorResourceLoader() { Unsubscribe(); }

void EditorResourceLoader::Init() {
    // A second call must not replace queues that already hold requests.
    if (m_bInited) return;
    for (int p : kPipelines) {
        m_MultiPipeLoadResourceDic[p] = {};
        m_MultiPipeLoadingResourceDic[p] = {};
        m_MultiPipeInstantiateResourceDic[p] = {};
        // The keys of this map double as the list of accepted pipelines: AdmissionPipeline refuses
        // whatever is not in it.
        m_MultiPipeGenerateIndexDic[p] = 0;
    }
    m_bInited = true;
}

// Drops pending requests without a callback. The containers inside each pipeline are emptied but
// the pipeline entries stay, so requests can be queued again without another Init, with keys
// starting from 1.
void EditorResourceLoader::Release() {
    for (auto& [p, key] : m_MultiPipeGenerateIndexDic) key = 0;
    for (auto& [p, q] : m_MultiPipeLoadResourceDic) q.clear();
    for (auto& [p, l] : m_MultiPipeLoadingResourceDic) l.clear();
    for (auto& [p, l] : m_MultiPipeInstantiateResourceDic) l.clear();
    m_ResouceDic.clear();
    m_StopResourceSet.clear();
    m_LoadedResourceDataList.clear();
    m_RecycleResourceDataQueue.clear();
}

void EditorResourceLoader::Tick(uint32_t) {
    TickScene();
    // Withdrawals come before reading, so a request stopped while it waits in a queue is never
    // read.
    TickRemoveResource();
    CurFrameScenePvwInstantiateNum = 0;
    TickResource();
}

void EditorResourceLoader::TickResource() {
    TickDontDestroyOnLoad();
    // From here each step consumes what the one before it produced; another order would hold
    // requests over to a later tick.
    TickLoadResource();
    TickLoadingResource();
    TickInstantiateResource();
    TickLoadedResource();
}

ObjectRef EditorResourceLoader::LoadResource(const IResConfigPtr&) { return nullptr; }

engine::Ref<engine::GameObject> EditorResourceLoader::InstantiateGameObject(const IResConfigPtr& rc, bool isActive) {
    ObjectRef asset = LoadResource(rc);
    if (!AsGameObject(asset)) return nullptr;
    auto* go = dynamic_cast<engine::GameObject*>(engine::Instantiate(asset.get()));
    if (go) go->SetActive(isActive);
    return engine::Ref<engine::GameObject>(go);
}

// Counts requests not yet read. The pipeline number is taken as it is, without the mapping of
// priority -1 to pipeline 0, and an unknown one gives 0.
size_t EditorResourceLoader::WaitingCount(int pipeline) const {
    auto it = m_MultiPipeLoadResourceDic.find(pipeline);
    return it == m_MultiPipeLoadResourceDic.end() ? 0 : it->second.size();
}

// ---- admission ----

uint64_t EditorResourceLoader::GenerateIndex(int priority) {
    auto it = m_MultiPipeGenerateIndexDic.find(priority);
    if (it == m_MultiPipeGenerateIndexDic.end())
        throw base::ArgumentException(base::Format("{0}资源加载优先级错误！！！", priority));
    // Pre-increment makes the first key 1. Queues are maps ordered by key, so rising keys mean
    // first in, first out.
    return ++it->second;
}

int EditorResourceLoader::AdmissionPipeline(int priority) const {
    // Priority -1 is mapped to pipeline 0 here, so a return of -1 can only mean refusal.
    int p = GetResourcePriority(priority);
    // Checked before an index or a record is taken, so a refused request
    // leaves nothing behind.
    if (!m_MultiPipeGenerateIndexDic.count(p)) {
        ResLog::Error("{0}资源加载优先级错误！！！", priority);
        return -1;
    }
    return p;
}

static EditorResConfigPtr EditorConfigOf(const IResConfigPtr& rc) {
    auto config = std::dynamic_pointer_cast<EditorResConfig>(rc);
    if (rc && !config) throw base::InvalidCastException("Specified cast is not valid: not an EditorResConfig");
    return config;
}

int EditorResourceLoader::LoadResourceAsync(const IResConfigPtr& rc, int priority) {
    int p = AdmissionPipeline(priority);
    if (p == -1) return -1;
    return Queue(p, EditorConfigOf(rc), nullptr, false, false);
}

int EditorResourceLoader::InstantiateGameObjectAsync(const IResConfigPtr& rc, bool isActive, int priority) {
    int p = AdmissionPipeline(priority);
    if (p == -1) return -1;
    return Queue(p, EditorConfigOf(rc), nullptr, true, isActive);
}

// All entries are converted before Queue is called, so one of the wrong type refuses the whole
// batch. An empty array is accepted and ends in an array callback with zero objects.
int EditorResourceLoader::LoadResourceAsync(const std::vector<IResConfigPtr>& rcArray, int priority) {
    int p = AdmissionPipeline(priority);
    if (p == -1) return -1;
    auto configs = std::make_shared<std::vector<EditorResConfigPtr>>();
    for (const auto& rc : rcArray) configs->push_back(EditorConfigOf(rc));
    return Queue(p, nullptr, std::move(configs), false, false);
}

int EditorResourceLoader::InstantiateGameObjectAsync(const std::vector<IResConfigPtr>& rcArray, bool isActive,
                                                     int priority) {
    int p = AdmissionPipeline(priority);
    if (p == -1) return -1;
    auto configs = std::make_shared<std::vector<EditorResConfigPtr>>();
    for (const auto& rc : rcArray) configs->push_back(EditorConfigOf(rc));
    return Queue(p, nullptr, std::move(configs), true, isActive);
}

int EditorResourceLoader::Queue(int pipeline, EditorResConfigPtr config,
                                std::shared_ptr<std::vector<EditorResConfigPtr>> configs, bool isInstantiate,
                                bool isActive) {
    int index = ResourceUtils::GetCounter();
    ResourceDataPtr record = InstantiateResourceData();
    // From here on the index is live and StopLoading accepts it.
    m_ResouceDic[index] = record;
    // Must precede the move of configs below, which leaves that pointer null. The slots start
    // empty and are filled by position.
    if (configs) record->resObjectArray = std::make_shared<std::vector<ObjectRef>>(configs->size());
    record->config = std::move(config);
    record->configArray = std::move(configs);
    record->isInstantiate = isInstantiate;
    record->isActive = isActive;
    record->index = index;
    auto& queue = m_MultiPipeLoadResourceDic[pipeline];
    // LoadingQueueReplace can move a request to a key the counter has not reached, so taken keys
    // are stepped over. With the counter at 4 and key 5 occupied, the first try gives 5 and the
    // second gives 6.
    uint64_t key = GenerateIndex(pipeline);
    while (queue.count(key)) key = GenerateIndex(pipeline);
    queue.emplace(key, record);
    return index;
}

ResourceDataPtr EditorResourceLoader::InstantiateResourceData() {
    while (!m_RecycleResourceDataQueue.empty()) {
        // Moved out rather than copied, because a second handle left in the queue would raise
        // use_count to 2 and fail the test below.
        ResourceDataPtr r = std::move(m_RecycleResourceDataQueue.front());
        m_RecycleResourceDataQueue.pop_front();
        // A record a caller still holds is never handed out again.
        if (r && r.use_count() == 1) {
            r->Valided();
            return r;
        }
    }
    auto r = std::make_shared<ResourceData>();
    r->Valided();
    return r;
}

// Ends a request from whatever step it has reached. bDestroy tells whether its objects go with it:
// true for withdrawals and failed reads, false after delivery, for example.
void EditorResourceLoader::RecycleResourceData(const ResourceDataPtr& rData, bool bDestroy) {
    if (!rData) return;
    ResourceDataPtr keep = rData;  // the caller's handle may live in a list we edit
    auto live = m_ResouceDic.find(keep->index);
    // The identity check protects the entry of a different record that has the same index.
    if (live != m_ResouceDic.end() && live->second == keep) m_ResouceDic.erase(live);
    if (bDestroy) {
        DestroyOrUnload(keep->resObject);
        if (keep->resObjectArray)
            for (const auto& o : *keep->resObjectArray) DestroyOrUnload(o);
    }
    keep->config.reset();
    keep->configArray.reset();
    keep->resObject = nullptr;
    keep->resObjectArray.reset();
    if (!keep->isValid()) {
        ResLog::Error("ResourceData Error!!");
        return;
    }
    keep->Release();
    m_RecycleResourceDataQueue.push_back(keep);
}

// ---- reading ----

void EditorResourceLoader::TickLoadResource() {
    for (int p : kPipelines) {
        auto& queue = m_MultiPipeLoadResourceDic[p];
        // A long backlog in pipeline 0 is read in full in one tick, without the limit used below.
        if (p == 0 && static_cast<int>(queue.size()) > ResDefine::ForceDefaultLoadCount) {
            while (!queue.empty()) {
                ResourceDataPtr r = queue.begin()->second;
                queue.erase(queue.begin());
                ReadRequest(p, r);
            }
            continue;
        }
        auto& loading = m_MultiPipeLoadingResourceDic[p];
        // The size is tested before each read, so one more than the limit can get through: if
        // FrameSceneLoadCount were 2, reads would start at sizes 0, 1 and 2 and stop at 3. Failed
        // reads add nothing to the list and do not use up the allowance.
        while (static_cast<int>(loading.size()) <= ResDefine::FrameSceneLoadCount && !queue.empty()) {
            ResourceDataPtr r = queue.begin()->second;
            queue.erase(queue.begin());
            ReadRequest(p, r);
        }
    }
}

// The request has left its queue already.
void EditorResourceLoader::ReadRequest(int pipeline, const ResourceDataPtr& r) {
    if (r->remove) {
        RecycleResourceData(r, true);
        return;
    }
    // A record with neither a config nor an array counts as a single request, which is how a null
    // configuration arrives here.
    if (r->config || !r->configArray) {
        r->resObject = LoadResource(r->config);
        if (!r->resObject) {
            // Logged before recycling, which clears the config that supplies the path.
            ResLog::Error("Load Resource Failed!! resPath = {0}", r->config ? r->config->AssetPath() : std::string());
            RecycleResourceData(r, true);
            return;
        }
    } else {
        const auto& configs = *r->configArray;
        for (size_t i = 0; i < configs.size(); ++i) {
            ObjectRef o = LoadResource(configs[i]);
            if (!o) {
                // One missing asset fails the whole batch. If the second of three fails, the first
                // is destroyed by the recycling, the third is never read and no callback is made.
                ResLog::Error("Load Resource Failed!! resPath = {0}", configs[i] ? configs[i]->AssetPath() : std::string());
                RecycleResourceData(r, true);
                return;
            }
            (*r->resObjectArray)[i] = o;
        }
    }
    m_MultiPipeLoadingResourceDic[pipeline].push_back(r);
}

// ---- delivery ----

void EditorResourceLoader::TickLoadingResource() {
    // Pipeline 1 goes first and the loaded list is emptied from its end, so pipeline 0 is
    // delivered earlier. Plain loads A in pipeline 1 and B, C in pipeline 0 form A, B, C and
    // arrive as C, B, A. Pipeline -1 needs no turn because admission maps that priority to 0.
    for (int p : {1, 0}) {
        auto& loading = m_MultiPipeLoadingResourceDic[p];
        for (const auto& r : loading) {
            if (r->isInstantiate)
                m_MultiPipeInstantiateResourceDic[p].push_back(r);
            else
                m_LoadedResourceDataList.push_back(r);
        }
        loading.clear();
    }
}

void EditorResourceLoader::TickInstantiateResource() {
    for (int p : {1, 0}) {
        auto& list = m_MultiPipeInstantiateResourceDic[p];
        while (!list.empty()) {
            ResourceDataPtr r = list.front();
            // Taken out of the list before copying, so a record whose copy fails is in no list
            // when it is recycled.
            list.erase(list.begin());
            try {
                if (r->resObject) {
                    r->resObject = InstanceOf(r->resObject);
                } else if (r->resObjectArray) {
                    for (auto& o : *r->resObjectArray) o = InstanceOf(o);
                }
            } catch (const std::exception& e) {
                // A copy the engine refuses fails this request only.
                ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
                RecycleResourceData(r, false);
                continue;
            }
            if (p == 0) ++CurFrameScenePvwInstantiateNum;
            m_LoadedResourceDataList.push_back(r);
        }
    }
}

// A single object selects the first callback; without one the array callback is used. Standard
// exceptions from a callback end here, so the caller still recycles the record and goes on to the
// remaining results.
void EditorResourceLoader::Deliver(const ResourceDataPtr& r) {
    try {
        if (r->resObject) {
            if (ResourceCallBack) ResourceCallBack(r->index, r->resObject);
        } else {
            if (ResourceArrayCallBack) ResourceArrayCallBack(r->index, r->resObjectArray);
        }
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
    }
}

void EditorResourceLoader::TickLoadedResource() {
    // Last to first. A callback may Release the loader (the list empties);
    // new results only arrive at the next tick.
    while (!m_LoadedResourceDataList.empty()) {
        ResourceDataPtr r = m_LoadedResourceDataList.back();
        // Removed before the callback runs, since a Release inside it clears this list; r keeps
        // the record alive meanwhile.
        m_LoadedResourceDataList.pop_back();
        if (r->isActive) {
            try {
                ActivateAll(r);
            } catch (const std::exception& e) {
                ResLog::Error(e.what());
            }
        }
        Deliver(r);
        RecycleResourceData(r, false);
    }
}

// Requests that outlive scene loads: nothing fills this map in this host,
// the step is kept so a filled map is served one request at a time.
void EditorResourceLoader::TickDontDestroyOnLoad() {
    // Finishes the request read on the previous tick before reading another, so each request spans
    // two ticks. The member is emptied first to make room for the one read at the end.
    if (ResourceDataPtr r = m_LoadingDontDestroyResouce) {
        m_LoadingDontDestroyResouce.reset();
        auto keepAlive = [&](ObjectRef& o) {
            if (!o) return;
            if (!AsGameObject(o)) ResLog::Error("资源类型不能实例化!!!" + o->ToString());
            o = InstanceOf(o);
            if (auto* go = AsGameObject(o)) {
                go->SetActive(r->isActive);
                engine::DontDestroyOnLoad(go);
            }
        };
        try {
            if (r->isInstantiate) {
                if (r->resObject)
                    keepAlive(r->resObject);
                else if (r->resObjectArray)
                    for (auto& o : *r->resObjectArray) keepAlive(o);
            }
        } catch (const std::exception& e) {
            ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        }
        Deliver(r);
        RecycleResourceData(r, false);
    }
    if (m_DontDestroyResouceDic.empty()) return;
    ResourceDataPtr next = m_DontDestroyResouceDic.begin()->second;
    m_DontDestroyResouceDic.erase(m_DontDestroyResouceDic.begin());
    if (next->config || !next->configArray) {
        next->resObject = LoadResource(next->config);
        if (!next->resObject) {
            com::Log::plugin::log::LogSystem::DebugT(ResDefine::LOG_TAG,
                                                     "TickDontDestroyOnLoad Failed!! resPath = {0}  request == null",
                                                     next->config ? next->config->AssetPath() : std::string());
            RecycleResourceData(next, true);
            return;
        }
    } else {
        // The results are written by position, so a batch placed in this map must bring a
        // resObjectArray as long as its configArray.
        for (size_t i = 0; i < next->configArray->size(); ++i) {
            const auto& c = (*next->configArray)[i];
            ObjectRef o = LoadResource(c);
            if (!o) {
                com::Log::plugin::log::LogSystem::DebugT(
                    ResDefine::LOG_TAG, "TickDontDestroyOnLoad Failed!! resPath = {0}  resObjectArray == null",
                    c ? c->AssetPath() : std::string());
                RecycleResourceData(next, true);
                return;
            }
            (*next->resObjectArray)[i] = o;
        }
    }
    m_LoadingDontDestroyResouce = next;
}

// ---- stop and queue replacement ----

void EditorResourceLoader::StopLoading(int index) {
    // Unknown or finished indexes are ignored. A request stopped from its own callback is still
    // live, so it is noted too, and the next tick finds it in no list and logs that.
    if (m_ResouceDic.count(index) && !m_StopResourceSet.count(index)) m_StopResourceSet.insert(index);
}

bool EditorResourceLoader::RemoveLoadedResource(int index) {
    // Testing and then decrementing visits positions 2, 1, 0 for three entries and never enters
    // the body for an empty list, so the unsigned index cannot wrap in use.
    for (size_t k = m_LoadedResourceDataList.size(); k-- > 0;) {
        if (m_LoadedResourceDataList[k]->index != index) continue;
        ResourceDataPtr r = m_LoadedResourceDataList[k];
        m_LoadedResourceDataList.erase(m_LoadedResourceDataList.begin() + static_cast<std::ptrdiff_t>(k));
        RecycleResourceData(r, true);
        return true;
    }
    return false;
}

bool EditorResourceLoader::RemoveInstantiateResource(int index) {
    for (auto& [p, list] : m_MultiPipeInstantiateResourceDic) {
        auto it = std::find_if(list.begin(), list.end(), [&](const ResourceDataPtr& r) { return r->index == index; });
        if (it == list.end()) continue;
        ResourceDataPtr r = *it;
        list.erase(it);
        RecycleResourceData(r, true);
        return true;
    }
    return false;
}

bool EditorResourceLoader::RemoveLoadingResource(int index) {
    for (auto& [p, list] : m_MultiPipeLoadingResourceDic) {
        for (const auto& r : list) {
            if (r->index == index) {
                r->remove = true;
                return true;
            }
        }
    }
    return false;
}

bool EditorResourceLoader::RemoveLoadResource(int index) {
    for (auto& [p, queue] : m_MultiPipeLoadResourceDic) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->second->index != index) continue;
            ResourceDataPtr r = it->second;
            queue.erase(it);
            RecycleResourceData(r, true);
            return true;
        }
    }
    return false;
}

void EditorResourceLoader::TickRemoveResource() {
    if (m_StopResourceSet.empty()) return;
    std::set<int> stops;
    // Works on a private copy, which leaves the member set empty for stops that arrive later.
    stops.swap(m_StopResourceSet);
    for (int index : stops) {
        // Searches from the list nearest delivery back to the waiting queues; the short circuit
        // ends at the first one that holds the request.
        if (RemoveLoadedResource(index) || RemoveInstantiateResource(index) || RemoveLoadingResource(index) ||
            RemoveLoadResource(index))
            continue;
        ResLog::Error("RemoveResource {0} Not Find!!", index);
    }
}

// Changes the reading order by giving a waiting request another key. With keys 1, 2 and 3, moving
// 3 to 0 puts that request first. Priority -1 addresses pipeline 0, as at admission.
bool EditorResourceLoader::LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) {
    auto found = m_MultiPipeLoadResourceDic.find(GetResourcePriority(priority));
    if (found == m_MultiPipeLoadResourceDic.end()) return false;
    auto& queue = found->second;
    auto it = queue.find(srcIndex);
    if (it == queue.end()) return false;
    if (srcIndex == destIndex) return true;
    // Another request's key: moving there would drop that request.
    if (queue.count(destIndex)) return false;
    ResourceDataPtr r = it->second;
    queue.erase(it);
    queue.emplace(destIndex, r);
    return true;
}

void EditorResourceLoader::DestroyResource(const ObjectRef& obj) {
    if (!AsGameObject(obj) || m_vResourceLoadedGameObjectset.count(KeyOf(obj))) return;
    engine::Destroy(obj.get());
}

void EditorResourceLoader::DestoryGameObject(const ObjectRef& obj) { DestroyResource(obj); }

// ---- scenes ----

void EditorResourceLoader::LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) {
    if (m_CurrLoadState != LoadState::Idle) {
        ResLog::Error("One scene is loading,scene name {0}", res ? res->AssetPath() : std::string());
        return;
    }
    if (!res || res->AssetPath().empty()) {
        ResLog::Error("Failed to load sence ,scene name is null ");
        return;
    }
    m_CurrSceneName = res->AssetPath();
    m_CurrSceneLoadSceneMode = mode;
    m_CurrLoadState = LoadState::LoadScene;
}

std::shared_ptr<engine::AsyncOperation> EditorResourceLoader::StartSceneLoad(const std::string& name,
                                                                             engine::LoadSceneMode mode) {
    engine::Player* player = engine::Player::TryCurrent();
    if (!player || !player->scenes().FindSceneSource(name)) return nullptr;
    return player->scenes().LoadSceneAsync(name, mode);
}

void EditorResourceLoader::Unsubscribe() {
    // 0 stands for no subscription, so a repeated call does nothing.
    if (!m_SceneLoadedHandler) return;
    if (auto* player = engine::Player::TryCurrent()) player->scenes().sceneLoaded.Remove(m_SceneLoadedHandler);
    m_SceneLoadedHandler = 0;
}

void EditorResourceLoader::Report(const std::string& name, callback::LoadSceneState state, float progress,
                                  int errorCode) {
    if (SceneLoadedCallBack) SceneLoadedCallBack(name, state, progress, errorCode);
}

void EditorResourceLoader::TickScene() {
    if (m_CurrLoadState == LoadState::LoadScene) {
        Unsubscribe();
        if (auto* player = engine::Player::TryCurrent())
            m_SceneLoadedHandler = player->scenes().sceneLoaded.Add(
                [this](engine::Scene* scene, engine::LoadSceneMode mode) { SceneManager_sceneLoaded(scene, mode); });
        // Declared outside the try block so that an exception leaves it null and takes the same
        // failure path as a refused load.
        std::shared_ptr<engine::AsyncOperation> op;
        try {
            op = StartSceneLoad(m_CurrSceneName, m_CurrSceneLoadSceneMode);
        } catch (const std::exception& e) {
            ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        }
        m_CurrSceneAsyncOperation = op;
        if (!op) {
            // Nothing will report this scene: do not wait for someone else's.
            Unsubscribe();
            ResLog::Error("Failed to load sence ,m_CurrSceneAsyncOperation is null ");
            // Idle is set before reporting, so the callback may ask for another scene.
            m_CurrLoadState = LoadState::Idle;
            Report(m_CurrSceneName, callback::LoadSceneState::Error, 0, 0);
            return;
        }
        m_CurrLoadSceneProgress = 0;
        m_CurrLoadState = LoadState::TickLoadSceneProgress;
    } else if (m_CurrLoadState == LoadState::TickLoadSceneProgress) {
        TickLoadSceneProgress();
    }
}

void EditorResourceLoader::TickLoadSceneProgress() {
    // A finished operation is not the end of the load; the sceneLoaded handler closes it.
    if (!m_CurrSceneAsyncOperation || m_CurrSceneAsyncOperation->isDone()) return;
    float p = m_CurrSceneAsyncOperation->progress();
    if (p <= m_CurrLoadSceneProgress) return;
    // Limits each report to a step of 0.05: with 0.10 reported and the engine at 0.90, the next
    // value is 0.15, while with the engine at 0.12 it is 0.12.
    m_CurrLoadSceneProgress = std::min(p, m_CurrLoadSceneProgress + LOADING_SCENE_PROGRESS_STEP);
    Report(m_CurrSceneName, callback::LoadSceneState::Progress, m_CurrLoadSceneProgress, 0);
}

void EditorResourceLoader::SceneManager_sceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
    // Only the scene this loader asked for ends its load.
    if (m_CurrLoadState != LoadState::TickLoadSceneProgress || !scene) return;
    // The request may have named the scene by path or by name, so either match counts, ignoring
    // ASCII case.
    bool ours = base::text::EqualsIgnoreAsciiCase(scene->path(), m_CurrSceneName) ||
                base::text::EqualsIgnoreAsciiCase(scene->name(), m_CurrSceneName);
    if (!ours) return;
    Unsubscribe();
    // The load is closed before the report below, so the callback can start the next scene.
    m_CurrLoadState = LoadState::Idle;
    m_CurrSceneAsyncOperation.reset();
    // Passes the scene's own name, whereas progress and error reports carry the path that was
    // requested.
    Report(scene->name(), callback::LoadSceneState::Finished, 1.0f, 0);
}

}  // namespace com::qorv::plugin::res::loader::editor
