#pragma once
// Scenes stored in loaded bundles: a scene source that finds a scene asset by
// its asset path (ignoring case) or by its file name without extension, so
// SceneManager::LoadScene / LoadSceneAsync can load it single or additive.
namespace engine {

class SceneManager;

struct BundleScenes {
    // Adds the source once per scene manager.
    static void EnsureInstalled(SceneManager& scenes);
};

}  // namespace engine
