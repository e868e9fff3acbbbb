#pragma once
// Loads one scene at a time out of bundles: opens the scene's bundles, counts
// them under one record, has the engine load the scene, reports progress, and
// releases the bundles of earlier scenes once a replacing scene has loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/scene.h"
#include "resources/plugin/object_bundle_data.h"
#include "resources/plugin/res_config.h"

namespace com::qorv::plugin::res::loader::bundle {

class BundleResourceLoader;

class SceneLoader {
public:
    enum class LoadState : int { Idle = 0, LoadBundles = 1, TickLoadBundlesProgress = 2, LoadScene = 3, TickLoadSceneProgress = 4 };

    static constexpr float LOADING_PROGRESS_BUNDLE = 0.9f;
    static constexpr float LOADING_PROGRESS_SCENE = 0.1f;
    static constexpr int MaxReloadTries = 3;

    explicit SceneLoader(BundleResourceLoader* bundleResourceLoader);
    ~SceneLoader();

    void LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode);
    void Tick();

    LoadState State() const { return m_CurrLoadState; }
    const std::vector<ObjectBundleDataPtr>& NeedDestorySceneBundleDatas() const { return m_NeedDestorySceneBundleDatas; }
    const ObjectBundleDataPtr& CurrSceneBundleData() const { return m_CurrSceneBundleData; }

private:
    void LoadSceneBundle();
    void TickSceneBundlesProgress();
    void LoadScene();
    void TickLoadSceneProgress();
    void CalLoadBundleProgress(int readyBundleCnt, int allBundleCnt, float progress);
    void UnloadLastSceneBundle();
    BundleDataPtr LoadBundleAsync(const std::string& bundleName);
    void SceneManager_sceneLoaded(engine::Scene* scene, engine::LoadSceneMode loadSceneMode);
    void LoadSceneErrorChangeStateToIdle(int errorCode);
    // False once the bundle has been reopened too often: the load fails.
    bool Reload(const BundleDataPtr& b);
    void Unsubscribe();
    void Report(int state, float progress, int errorCode);

    BundleResourceLoader* m_BundleResourceLoader;
    std::vector<ObjectBundleDataPtr> m_NeedDestorySceneBundleDatas;
    ObjectBundleDataPtr m_CurrSceneBundleData;
    std::string m_CurrSceneName;
    engine::LoadSceneMode m_CurrSceneLoadSceneMode{};
    std::shared_ptr<engine::AsyncOperation> m_CurrSceneAsyncOperation;
    BundleResConfigPtr m_CurrSceneBundleConfig;
    LoadState m_CurrLoadState = LoadState::Idle;
    int m_SceneLoadedHandler = 0;
};

}  // namespace com::qorv::plugin::res::loader::bundle
