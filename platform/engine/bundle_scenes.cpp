/*
 * Lets a scene manager load scenes out of asset bundles. EnsureInstalled hands the manager a
 * lookup function; when called, it walks the bundles loaded at that moment and returns the text of
 * the first matching scene asset, or nullopt when there is none. Bundles loaded after the
 * installation are therefore found too.
 */
#include "platform/engine/bundle_scenes.h"

#include <memory>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/scene.h"

namespace engine {

namespace {

std::optional<SceneSource> FindInBundles(std::string_view sceneName) {
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!bundle || !bundle->IsAlive()) continue;
        for (const std::string& name : bundle->GetAllAssetNames()) {
            bool byPath = base::text::EqualsIgnoreAsciiCase(name, sceneName);
            // The extension is stripped twice, so "levels/Main.scene.json" becomes "Main.scene"
            // and then "Main".
            bool byName = !byPath && base::text::EqualsIgnoreAsciiCase(
                                         base::path::GetFileNameWithoutExtension(
                                             base::path::GetFileNameWithoutExtension(name)),
                                         sceneName);
            if (!byPath && !byName) continue;
            Asset* a = bundle->LoadAsset(name, AssetType::Scene);
            if (!a) continue;
            const auto& bytes = a->bytes();
            return SceneSource{std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name};
        }
    }
    return std::nullopt;
}

// The source lives as long as the scene manager it was added to; the token
// tells whether that manager (and so the source) is still there.
std::weak_ptr<int>& Token() {
    static std::weak_ptr<int> t;
    return t;
}
SceneManager*& Owner() {
    static SceneManager* m = nullptr;
    return m;
}

}  // namespace

void BundleScenes::EnsureInstalled(SceneManager& scenes) {
    // The address alone is not enough: a new manager may reuse the address of a destroyed one,
    // whose token has expired by then.
    if (Owner() == &scenes && !Token().expired()) return;
    auto token = std::make_shared<int>(0);
    Token() = token;
    Owner() = &scenes;
    // The captured token is the last strong reference once this function returns, so it expires
    // together with the source.
    scenes.AddSceneSource([token](std::string_view name) { return FindInBundles(name); });
}

}  // namespace engine
