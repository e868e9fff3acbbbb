/*
 * Drives one scene load as a state machine that Tick moves forward: start opening the bundles,
 * poll them until they are ready, start the engine's load, then poll that load. LoadSceneAsync
 * only checks and stores the request, so the work begins on a later Tick. Success arrives through
 * the engine's scene-loaded event, whose handler sets the state back to Idle. A load that fails
 * after being accepted ends in LoadSceneErrorChangeStateToIdle, with code 1 for bundles, 2 for a
 * missing record and 3 for the engine's part.
 */
#include "resources/plugin/scene_loader.h"

#include "platform/base/text.h"
#include "platform/engine/bundle_scenes.h"
#include "platform/engine/player.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/bundle_resource_loader.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/resource_utils.h"

namespace com::qorv::plugin::res::loader::bundle {

using callback::LoadSceneState;

SceneLoader::SceneLoader(BundleResourceLoader* bundleResourceLoader) : m_BundleResourceLoader(bundleResourceLoader) {}

// The event handler captures a raw this, so it has to be gone from the event before the object is.
SceneLoader::~SceneLoader() { Unsubscribe(); }

// A refused request is only logged: nothing goes to SceneLoadedCallBack and the stored request
// stays as it was. The cast on the first line accepts a null res and yields a null config, which
// the later checks sort out.
void SceneLoader::LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) {
    auto config = std::dynamic_pointer_cast<BundleResConfig>(res);
    if (m_CurrLoadState != LoadState::Idle) {
        ResLog::Error("One scene is loading,scene name {0}", res ? res->AssetPath() : std::string());
        return;
    }
    if (!res || res->AssetPath().empty()) {
        ResLog::Error("Failed to load sence ,scene name is null ");
        return;
    }
    if (!config || !config->BundleNameArray || config->BundleNameArray->empty()) {
        ResLog::Error("Failed to load sence : {0} ", res->AssetPath());
        return;
    }
    m_CurrSceneBundleConfig = config;
    m_CurrLoadState = LoadState::LoadBundles;
    m_CurrSceneLoadSceneMode = mode;
    m_CurrSceneName = res->AssetPath();
}

void SceneLoader::Tick() {
    switch (m_CurrLoadState) {
        case LoadState::LoadBundles: LoadSceneBundle(); break;
        case LoadState::TickLoadBundlesProgress: TickSceneBundlesProgress(); break;
        case LoadState::LoadScene: LoadScene(); break;
        case LoadState::TickLoadSceneProgress: TickLoadSceneProgress(); break;
        case LoadState::Idle: break;
    }
}

void SceneLoader::Report(int state, float progress, int errorCode) {
    // The callback is looked up on the owner at each report, so one that is set after
    // LoadSceneAsync still hears about this load.
    if (m_BundleResourceLoader && m_BundleResourceLoader->SceneLoadedCallBack)
        m_BundleResourceLoader->SceneLoadedCallBack(m_CurrSceneName, static_cast<LoadSceneState>(state), progress,
                                                    errorCode);
}

// Returns the pooled bundle as it is when it is open or opening. Otherwise the open is started
// first, so a failed start leaves the pool untouched. A pooled entry with neither bundle nor
// request is refilled in place, and records that already hold it see the new request.
BundleDataPtr SceneLoader::LoadBundleAsync(const std::string& bundleName) {
    BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(bundleName);
    if (pooled && *pooled && ((*pooled)->Bundle() || (*pooled)->BundleRequest())) return *pooled;
    auto request = BundleData::StartOpen(bundleName);
    if (!request) {
        ResLog::Error("Failed to LoadBundleAsync: {0}", bundleName);
        return nullptr;
    }
    BundleDataPtr b;
    if (pooled && *pooled) {
        b = *pooled;
    } else {
        b = ResourceUtils::InstantiateBundleData();
        b->SetBundleName(bundleName);
        BundlePool::AddBundleData(bundleName, b);
    }
    b->SetBundleName(bundleName);
    b->SetBundleRequest(std::move(request));
    // A fresh open gets the full number of reload tries again.
    b->ResetReloadTries();
    return b;
}

void SceneLoader::LoadSceneBundle() {
    // The previous record keeps its reference until a replacing scene has loaded, so it is only
    // queued here. It may already be in the list: when a start fails below, m_CurrSceneBundleData
    // still points to it, and the next attempt passes here again. Queuing it twice would drop its
    // single reference twice.
    if (m_CurrSceneBundleData) {
        bool queued = false;
        for (const auto& d : m_NeedDestorySceneBundleDatas) queued = queued || d == m_CurrSceneBundleData;
        if (!queued) m_NeedDestorySceneBundleDatas.push_back(m_CurrSceneBundleData);
    }
    ObjectBundleDataPtr record = ResourceUtils::NewObjectBundleData();
    const auto& names = *m_CurrSceneBundleConfig->BundleNameArray;
    // Entry 0 is the scene's own bundle and the rest are its dependencies, which are started
    // first: {s, a, b} starts a, b, then s.
    for (size_t i = 1; i < names.size(); ++i) {
        const std::string name(names[i]);
        BundleDataPtr b = LoadBundleAsync(name);
        if (!b || (!b->BundleRequest() && !b->Bundle())) {
            ResLog::Error("场景资源加载失败1 ！！{0} ", name);
            // The record has not been published in m_CurrSceneBundleData yet, so it can go
            // straight back to the pool.
            ResourceUtils::DeleteObjectBundleData(record);
            LoadSceneErrorChangeStateToIdle(1);
            return;
        }
        record->AddDepBundleData(name, b);
    }
    BundleDataPtr own = LoadBundleAsync(std::string(names[0]));
    if (!own || (!own->BundleRequest() && !own->Bundle())) {
        ResLog::Error("场景资源加载失败2 ！！{0} ", names[0]);
        ResourceUtils::DeleteObjectBundleData(record);
        LoadSceneErrorChangeStateToIdle(1);
        return;
    }
    record->SetMainBundle(own);
    record->SetKey(m_CurrSceneName);
    m_CurrSceneBundleData = record;
    // Paired with the DecrRef in failBundle or, once a later scene has replaced this one, in
    // UnloadLastSceneBundle.
    m_CurrSceneBundleData->IncrRef();
    m_CurrLoadState = LoadState::TickLoadBundlesProgress;
}

void SceneLoader::CalLoadBundleProgress(int readyBundleCnt, int allBundleCnt, float progress) {
    // Bundles fill the first 0.9 of the scale in equal shares. With three bundles, one ready and
    // the next half open, the value is (1 + 0.5) * 0.9 / 3 = 0.45.
    float value = (static_cast<float>(readyBundleCnt) + progress) * LOADING_PROGRESS_BUNDLE /
                  static_cast<float>(allBundleCnt);
    Report(static_cast<int>(LoadSceneState::Progress), value, 0);
}

bool SceneLoader::Reload(const BundleDataPtr& b) {
    if (b->ReloadTries() >= MaxReloadTries) {
        ResLog::Error("Failed to open bundle {0} after {1} tries", b->BundleName(), b->ReloadTries());
        // Clearing the request and the counter leaves the pooled entry empty, so a later
        // LoadBundleAsync starts a new open instead of returning this one.
        b->SetBundleRequest(nullptr);
        b->ResetReloadTries();
        return false;
    }
    ResLog::Error("Reload AssetBundle 重新请求资源, 等待资源释放", b->BundleName());
    b->ReloadAsync();
    return true;
}

// Starts again at the first dependency on each tick and returns at the first bundle that is not
// ready. Bundles already open are passed over, so several can be completed in one tick.
void SceneLoader::TickSceneBundlesProgress() {
    if (!m_CurrSceneBundleData) {
        ResLog::Error("Failed to load scene ,SceneBundleData == null ");
        LoadSceneErrorChangeStateToIdle(2);
        return;
    }
    const auto& deps = m_CurrSceneBundleData->DependBundleList;
    int n = static_cast<int>(deps.size());
    int all = n + 1;
    auto failBundle = [&] {
        // Released only once the report went through: a report that raises
        // leaves the state as it is, and the next tick tries this step again.
        LoadSceneErrorChangeStateToIdle(1);
        // The scene's own reference goes; its record is not kept for release.
        m_CurrSceneBundleData->DecrRef();
        m_CurrSceneBundleData.reset();
    };
    for (int i = 0; i < n; ++i) {
        const BundleDataPtr& b = deps[static_cast<size_t>(i)];
        if (!b->BundleRequest() && !b->Bundle()) {
            // b and deps refer into the record that failBundle lets go of, so nothing may use them
            // after that call.
            if (!Reload(b)) failBundle();
            return;
        }
        if (!b->Bundle()) {
            if (!b->BundleRequest()->isDone()) {
                CalLoadBundleProgress(i, all, b->BundleRequest()->progress());
                return;
            }
            b->SetBundle(b->BundleRequest()->assetBundle());
            // A finished open without a bundle is reopened on the next tick.
            if (!b->Bundle()) b->SetBundleRequest(nullptr);
            if (!b->Bundle()) {
                if (!Reload(b)) failBundle();
                return;
            }
        }
    }
    // With two dependencies this reports 2 * 0.9 / 3 = 0.6; a half-open own bundle then brings it
    // to 0.75.
    CalLoadBundleProgress(n, all, 0);
    const BundleDataPtr& own = m_CurrSceneBundleData->MainBundle();
    if (!own->BundleRequest() && !own->Bundle()) {
        if (!Reload(own)) failBundle();
        return;
    }
    if (!own->Bundle()) {
        if (!own->BundleRequest()->isDone()) {
            CalLoadBundleProgress(n, all, own->BundleRequest()->progress());
            return;
        }
        own->SetBundle(own->BundleRequest()->assetBundle());
        if (!own->Bundle()) {
            own->SetBundleRequest(nullptr);
            if (!Reload(own)) failBundle();
            return;
        }
    }
    // All bundles are counted as ready, so this reports the full 0.9. The engine's load starts on
    // the next tick.
    CalLoadBundleProgress(n + 1, all, 0);
    m_CurrLoadState = LoadState::LoadScene;
}

// A handler id of 0 means not subscribed, which makes repeated calls harmless. The id is cleared
// even when there is no current player left to remove it from.
void SceneLoader::Unsubscribe() {
    if (!m_SceneLoadedHandler) return;
    if (auto* player = engine::Player::TryCurrent()) player->scenes().sceneLoaded.Remove(m_SceneLoadedHandler);
    m_SceneLoadedHandler = 0;
}

void SceneLoader::LoadScene() {
    engine::Player* player = engine::Player::TryCurrent();
    if (!player) {
        LoadSceneErrorChangeStateToIdle(3);
        return;
    }
    engine::SceneManager& scenes = player->scenes();
    engine::BundleScenes::EnsureInstalled(scenes);
    Unsubscribe();
    // Subscribed before the load starts, so the scene-loaded event cannot come ahead of its
    // handler.
    m_SceneLoadedHandler = scenes.sceneLoaded.Add(
        [this](engine::Scene* scene, engine::LoadSceneMode mode) { SceneManager_sceneLoaded(scene, mode); });
    std::shared_ptr<engine::AsyncOperation> op;
    try {
        // A scene without a source gives a null operation and so takes the same failure path as an
        // exception.
        op = scenes.FindSceneSource(m_CurrSceneName) ? scenes.LoadSceneAsync(m_CurrSceneName, m_CurrSceneLoadSceneMode)
                                                     : nullptr;
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        op = nullptr;
    }
    m_CurrSceneAsyncOperation = op;
    if (!op) {
        // Nothing will report this scene: do not wait for someone else's.
        Unsubscribe();
        LoadSceneErrorChangeStateToIdle(3);
        return;
    }
    m_CurrLoadState = LoadState::TickLoadSceneProgress;
}

void SceneLoader::TickLoadSceneProgress() {
    // The engine raises scene-loaded before it marks the load done; a load
    // that is done while we still wait failed in the engine (bad scene text,
    // unknown component, source gone), and nothing will end it.
    if (!m_CurrSceneAsyncOperation || m_CurrSceneAsyncOperation->isDone()) {
        Unsubscribe();
        m_CurrSceneAsyncOperation.reset();
        LoadSceneErrorChangeStateToIdle(3);
        return;
    }
    // The engine's load fills the last tenth: half done gives 0.9 + 0.1 * 0.5 = 0.95.
    float p = m_CurrSceneAsyncOperation->progress();
    Report(static_cast<int>(LoadSceneState::Progress), LOADING_PROGRESS_BUNDLE + LOADING_PROGRESS_SCENE * p, 0);
}

void SceneLoader::SceneManager_sceneLoaded(engine::Scene* scene, engine::LoadSceneMode loadSceneMode) {
    // Only the scene this loader asked for ends its load.
    if (m_CurrLoadState != LoadState::TickLoadSceneProgress || !scene) return;
    // The request holds an asset path, but the scene may match by path or by name, ignoring ASCII
    // case.
    bool ours = base::text::EqualsIgnoreAsciiCase(scene->path(), m_CurrSceneName) ||
                base::text::EqualsIgnoreAsciiCase(scene->name(), m_CurrSceneName);
    if (!ours) return;
    Unsubscribe();
    // An additive load leaves the earlier scenes in place, so their bundles must stay too. Their
    // records remain queued until a later load that is not additive.
    if (loadSceneMode != engine::LoadSceneMode::Additive) UnloadLastSceneBundle();
    // Idle is set before the report, so the callback can request the next scene right away. An
    // error report runs while the state is still busy, and a request made from inside it is
    // refused.
    m_CurrLoadState = LoadState::Idle;
    m_CurrSceneAsyncOperation.reset();
    Report(static_cast<int>(LoadSceneState::Finished), 1.0f, 0);
}

// Drops the reference that LoadSceneBundle took for each queued record. The record of the scene
// just loaded is not in the list, since it joins only when the next load begins.
void SceneLoader::UnloadLastSceneBundle() {
    for (const auto& d : m_NeedDestorySceneBundleDatas)
        if (d) d->DecrRef();
    m_NeedDestorySceneBundleDatas.clear();
}

void SceneLoader::LoadSceneErrorChangeStateToIdle(int errorCode) {
    ResLog::Error("Failed to load scene : sceneName,{0}, errorCode {1}", m_CurrSceneName, errorCode);
    // A report that raises leaves the state: the next tick repeats the step.
    Report(static_cast<int>(LoadSceneState::Error), 1.0f, errorCode);
    m_CurrLoadState = LoadState::Idle;
}

}  // namespace com::qorv::plugin::res::loader::bundle
