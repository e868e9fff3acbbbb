/*
 * Loads panel templates and places their copies under one of five layer roots. CreatePanel derives
 * a load path and an object name, RequestAsset issues the load, and MakePanel copies the answer,
 * resets its transform and hands it to the script. The root accessors fill weak caches on first
 * use.
 */
#include "ui/panel_manager.h"

#include "core/app_const.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "resources/resource_manager.h"
#include "ui/lua_behaviour.h"

namespace AppFramework {

namespace {

engine::Transform* Tagged(engine::Ref<engine::Transform>& cache, const char* tag) {
    if (!cache)
        if (engine::GameObject* go = engine::GameObject::FindWithTag(tag)) cache = go->transform();
    return cache.get();
}

std::string AsciiLower(std::string s) {
    // Only A to Z change; other bytes, such as those of UTF-8 text, pass through whatever the
    // locale.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

engine::Transform* PanelManager::normalParent() { return Tagged(m_NormalParent, "NormalRoot"); }
engine::Transform* PanelManager::fixedParent() { return Tagged(m_FixedParent, "FixedRoot"); }
engine::Transform* PanelManager::popParent() { return Tagged(m_PopParent, "PopRoot"); }
engine::Transform* PanelManager::guideParent() { return PopSibling(m_GuideParent, "GuideRoot"); }
engine::Transform* PanelManager::foremostParent() { return PopSibling(m_ForemostParent, "ForeMostRoot"); }

engine::Transform* PanelManager::PopSibling(engine::Ref<engine::Transform>& cache, const char* name) {
    if (!cache) {
        // Depends on the pop-up root: while that is missing or has no parent, the cache stays
        // empty and the next call tries again.
        engine::Transform* pop = popParent();
        if (engine::Transform* top = pop ? pop->parent() : nullptr) cache = top->Find(name);
    }
    return cache.get();
}

engine::Transform* PanelManager::Parent(int panelType) {
    switch (panelType) {
        case Normal: return normalParent();
        case Fixed: return fixedParent();
        case Pop: return popParent();
        case Guide: return guideParent();
        case Foremost: return foremostParent();
        default: return nullptr;
    }
}

void PanelManager::RequestAsset(const std::string& loadPath, Loaded done) {
    // Without a resource manager `done` is never called, so the script hears nothing of its panel.
    ResourceManager* res = ResManager();
    if (!res) {
        engine::Debug::LogError("PanelManager: no resource manager for " + loadPath);
        return;
    }
    res->LoadAsset(loadPath, std::move(done), std::nullopt, 0);
}

void PanelManager::CreatePanel(const std::string& name, int panelType, script::ScriptFunction func) {
    // For "Shop/ItemPanel" the path is "shop/itempanel" plus ExtName(), while the object is named
    // "ItemPanel" in its original case.
    const std::string loadPath = AsciiLower(name) + AppConst::ExtName();
    const size_t slash = name.rfind('/');
    std::string assetName = slash == std::string::npos ? name : name.substr(slash + 1);
    // The answer comes later: the manager may be gone by then.
    RequestAsset(loadPath, [self = engine::Ref<PanelManager>(this), name, assetName = std::move(assetName),
                            panelType, func](const std::vector<engine::Ref<engine::Object>>& objs) {
        if (PanelManager* me = self.get()) me->MakePanel(name, assetName, panelType, func, objs);
    });
}

void PanelManager::MakePanel(const std::string& name, const std::string& assetName, int panelType,
                             const script::ScriptFunction& func,
                             const std::vector<engine::Ref<engine::Object>>& objs) {
    // A failed load passes this test with its one empty element; both casts below then give null
    // and the method returns.
    if (objs.empty()) return;
    // Bundles answer with prefab assets; a live template object also serves.
    engine::Object* prefab = objs[0].get();
    auto* asset = dynamic_cast<engine::Asset*>(prefab);
    if (!dynamic_cast<engine::GameObject*>(prefab) && !(asset && asset->type() == engine::AssetType::Prefab)) return;
    engine::GameObject* go = nullptr;
    try {
        go = dynamic_cast<engine::GameObject*>(engine::Instantiate(prefab));
    } catch (const engine::SceneLoadException& e) {
        engine::Debug::LogError(std::string("CreatePanel: ") + e.what());
        return;
    }
    if (!go) return;
    go->set_name(assetName);
    go->set_layer(engine::LayerMask::NameToLayer("UI"));
    go->transform()->SetParent(Parent(panelType), false);
    // Scale and position are relative to the parent, so they are set only after SetParent.
    go->transform()->set_localScale(engine::Vector3::one());
    go->transform()->set_localPosition(engine::Vector3{});
    // Added before the script runs, so that it can bind its listeners in the callback.
    go->AddComponent<LuaBehaviour>();
    if (func) func.Call(go);
    engine::Debug::LogWarning("CreatePanel::>> " + name + " " + prefab->ToString());
}

void PanelManager::ClosePanel(const std::string& name) {
    // ClosePanel("Shop") looks for an object named "ShopPanel". CreatePanel adds no such suffix,
    // so the created name must already end in it.
    if (engine::GameObject* go = engine::GameObject::Find(name + "Panel")) engine::Destroy(go);
}

}  // namespace AppFramework
