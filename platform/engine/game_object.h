#pragma once
// Scene objects: a transform, components, active flag, tag and layer. Owned
// by the player; a root belongs to one scene and its children follow it.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

class Scene;
class Transform;

class GameObject : public Object {
public:
    ~GameObject() override;

    // A new active root in the active scene, owned by the player.
    static GameObject* Create(std::string name = "New Game Object");

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    void set_name(std::string name) override;

    // AddComponent<Transform>() returns the transform; AddComponent of a
    // Transform subclass (RectTransform) replaces the transform in place,
    // keeping hierarchy and local placement. Returns nullptr when the new
    // component was destroyed inside its own Awake / OnEnable.
    template <class T> T* AddComponent();
    // By full registered class name (ClassRegistry); nullptr if unknown.
    Component* AddComponent(std::string_view className);
    // Takes a component made elsewhere (class registry, script runtime).
    // `calls` (when given) are the direct calls of its class's per-frame
    // callbacks; without them the player calls the masked ones virtually.
    Component* AddComponentInstance(std::unique_ptr<Component> component, uint32_t callbackMask = kCallAll,
                                    const StepCalls* calls = nullptr);

    template <class T> T* GetComponent() const;
    // By full registered class name or short type name.
    Component* GetComponent(std::string_view className) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    // Components in order, transform first.
    std::vector<Component*> GetAllComponents() const;
    size_t componentCount() const { return components_.size(); }

    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // 0..31, else base::ArgumentException.
    void set_layer(int layer);

    // Active objects only. A name with '/' is a path from a root ("A/B/C";
    // a leading '/' is allowed); otherwise the first active object with
    // that name in any loaded scene.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Player;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend struct SceneBuilder;
    friend class Component;
    friend class Behaviour;
    friend void DontDestroyOnLoad(Object*);
    GameObject();

    Component* ReplaceTransform(std::unique_ptr<Transform> t);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    int32_t playerSlot_ = -1;
};

// Every live component of type T on objects of loaded scenes (pending destroys
// included); inactive objects only with includeInactive.
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "platform/engine/transform.h"

namespace engine {

namespace detail {
std::vector<GameObject*> AllGameObjects();  // creation order, live ones
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must be a Component");
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else if constexpr (std::is_base_of_v<Transform, T>) {
        if (T* existing = dynamic_cast<T*>(transform_)) return existing;
        auto t = std::make_unique<T>();
        T* p = t.get();
        ReplaceTransform(std::move(t));
        return p;
    } else {
        auto c = std::make_unique<T>();
        T* p = c.get();
        return AddComponentInstance(std::move(c), CallbackMaskOf<T>(), &StepCallsOf<T>()) ? p : nullptr;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c->IsAlive())
            if (T* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->IsAlive())
            if (T* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (T* p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    }
    for (int i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out[0];
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (T* p = go->GetComponent<T>()) return p;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return go_ ? go_->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return go_ ? go_->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const { return go_ ? go_->GetComponentInParent<T>() : nullptr; }

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : detail::AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        auto v = go->GetComponents<T>();
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : detail::AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* p = go->GetComponent<T>()) return p;
    }
    return nullptr;
}

}  // namespace engine
