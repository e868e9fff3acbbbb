#include "platform/engine/instantiate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/json.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

namespace engine {

namespace detail_instantiate {
// Copies of non-prefab assets are owned here; destroyed ones are released by
// Resources::UnloadUnusedAssets.
std::vector<std::unique_ptr<Asset>>& Copies() {
    static std::vector<std::unique_ptr<Asset>> v;
    return v;
}
void ReleaseDeadCopies() {
    auto& v = Copies();
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& a) { return !a->IsAlive(); }), v.end());
}
}  // namespace detail_instantiate

Object* Instantiate(Object* original) {
    if (!original || !original->IsAlive()) return nullptr;
    auto* asset = dynamic_cast<Asset*>(original);
    if (!asset) return nullptr;
    if (asset->type() == AssetType::Prefab) {
        const auto& bytes = asset->bytes();
        base::OrderedJson tree;
        try {
            tree = base::ParseOrderedJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } catch (const std::exception& e) {
            throw SceneLoadException(asset->path() + ": " + e.what());
        }
        SceneManager& scenes = Player::Current().scenes();
        GameObject* root = scenes.BuildObject(tree, nullptr, nullptr, asset->path());
        if (!root) return nullptr;
        // Like the engine's copies of prefabs: "(Clone)" after the name.
        root->set_name(root->name() + "(Clone)");
        scenes.AwakeTree(root);
        return root;
    }
    std::unique_ptr<Asset> copy;
    if (dynamic_cast<TextAsset*>(asset))
        copy = std::make_unique<TextAsset>(asset->path(), asset->bytes());
    else
        copy = std::make_unique<Asset>(asset->path(), asset->type(), asset->bytes());
    copy->set_name(asset->name() + "(Clone)");
    Asset* raw = copy.get();
    detail_instantiate::Copies().push_back(std::move(copy));
    return raw;
}

}  // namespace engine
