/*
 * Builds and edits scene objects and looks them up by name, path or tag. The object holds its
 * components, while the current Player holds the list of objects, activates components and takes
 * in replaced transforms. Adding a component links it to its object first, then lists it with the
 * player, and only then activates it. The lookups walk the player's object list and accept objects
 * that are active and in a loaded scene.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

namespace engine {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    Player& p = Player::Current();
    return p.NewGameObject(std::move(name), p.scenes().GetActiveScene(), nullptr);
}

void GameObject::set_name(std::string name) {
    // Each component carries a copy of the object's name. The qualified call stores it without
    // virtual dispatch, and the move into the object comes last because it empties the string.
    for (auto& c : components_) c->Object::set_name(name);
    Object::set_name(std::move(name));
}

Component* GameObject::AddComponent(std::string_view className) {
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    // Null covers both an unregistered class and a registered one that has no addComponent
    // function.
    if (!info || !info->addComponent) return nullptr;
    return info->addComponent(*this);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, uint32_t mask,
                                            const StepCalls* calls) {
    if (!component) return nullptr;
    if (!IsAlive() || destroying_) {
        Debug::LogError("Can't add component to '" + name() + "': the object is being destroyed.");
        return nullptr;
    }
    Component* raw = component.get();
    // The links, mask and call table must be in place before Activate, since the component's own
    // callbacks may run there. stepCalls_ is never left null: without direct calls it points at
    // the virtual ones.
    raw->go_ = this;
    raw->mask_ = mask & kCallAll;
    raw->stepCalls_ = calls ? calls : &VirtualStepCalls();
    raw->Object::set_name(name());
    components_.push_back(std::move(component));
    Player& p = Player::Current();
    p.ListComponent(raw);
    // Under suppression or on an inactive object the component is listed but not activated here.
    if (p.suppressAwake_ == 0 && activeInHierarchy_) p.Activate(raw);
    return raw->IsAlive() ? raw : nullptr;
}

// Swaps the transform while keeping slot 0, the hierarchy links, the local placement and the
// awoken/running state. Both directions of each link are rewritten: the children point to the new
// transform, and the parent's entry is replaced in place so that sibling order holds.
Component* GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    Transform* nt = t.get();
    nt->go_ = this;
    nt->Object::set_name(name());
    nt->parent_ = old->parent_;
    nt->children_ = std::move(old->children_);
    old->children_.clear();
    nt->localPosition_ = old->localPosition_;
    nt->localRotation_ = old->localRotation_;
    nt->localScale_ = old->localScale_;
    nt->awoken_ = old->awoken_;
    nt->running_ = old->running_;
    for (Transform* c : nt->children_) c->parent_ = nt;
    if (nt->parent_) std::replace(nt->parent_->children_.begin(), nt->parent_->children_.end(), old, nt);
    // Ownership of the old transform is taken out before the slot is overwritten. Assigning
    // straight away would delete it while the lines below still use it.
    std::unique_ptr<Component> oldOwned = std::move(components_[0]);
    components_[0] = std::move(t);
    transform_ = nt;
    old->parent_ = nullptr;
    old->go_ = nullptr;
    old->MarkDestroyed();
    Player::Current().Bury(std::move(oldOwned));
    return nt;
}

Component* GameObject::GetComponent(std::string_view className) const {
    ClassRegistry& reg = ClassRegistry::Instance();
    const ClassInfo* info = reg.Find(className);
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        // Climbs from the component's class through its base names until it meets the requested
        // class. An unregistered name is compared with the type name alone.
        if (info) {
            // Exact class or a registered subclass.
            for (const ClassInfo* ci = reg.FindFor(*c); ci; ci = ci->baseFullName.empty() ? nullptr : reg.Find(ci->baseFullName))
                if (ci == info) return c.get();
        } else if (className == c->TypeName()) {
            return c.get();
        }
    }
    return nullptr;
}

std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (c->IsAlive()) out.push_back(c.get());
    return out;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // The flag is stored even on a dying object, but the hierarchy is no longer refreshed for it.
    if (!IsAlive() || destroying_) return;
    Player::Current().RefreshActive(this);
}

void GameObject::set_tag(std::string tag) { tag_ = std::move(tag); }

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31)
        throw base::ArgumentException(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    layer_ = layer;
}

namespace {
bool InLoadedScene(const GameObject* go) {
    Scene* s = go->scene();
    return s && s->isLoaded();
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Player& p = Player::Current();
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        // "/A/B/C" becomes root "A" and rest "B/C"; "/A" leaves rest empty, which selects the root
        // itself.
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (GameObject* go : p.AllGameObjects()) {
            if (go->transform_->parent() || go->name() != rootName || !InLoadedScene(go)) continue;
            Transform* t = rest.empty() ? go->transform_ : go->transform_->Find(rest);
            // A missing or inactive target doesn't end the search, as another root may share the
            // name.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : p.AllGameObjects())
        if (go->activeInHierarchy_ && go->name() == nameOrPath && InLoadedScene(go)) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : Player::Current().AllGameObjects())
        if (go->activeInHierarchy_ && go->tag_ == tag && InLoadedScene(go)) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Player::Current().AllGameObjects())
        if (go->activeInHierarchy_ && go->tag_ == tag && InLoadedScene(go)) out.push_back(go);
    return out;
}

namespace detail {
std::vector<GameObject*> AllGameObjects() { return Player::Current().AllGameObjects(); }
}  // namespace detail

void DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go) return;  // assets are not in scenes
    if (go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects or components on root objects.");
        return;
    }
    Scene* target = Player::Current().scenes().dontDestroyOnLoadScene();
    // Makes repeated calls harmless: the object is not removed and added again.
    if (go->scene_ == target) return;
    // The root leaves its old scene before joining the new one, then the whole tree below it is
    // given the new scene.
    if (go->scene_) go->scene_->RemoveRoot(go);
    target->AddRoot(go);
    go->transform()->SetSceneTree(target);
}

}  // namespace engine
