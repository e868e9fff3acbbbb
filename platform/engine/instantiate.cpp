/*
 * Copies a live object tree by writing it out as JSON and handing that to
 * SceneManager::BuildObject, the same builder prefab assets go through; other assets are
 * duplicated from their bytes into a list owned here. In CopyTree, NameTree first maps the
 * original's objects to their paths, Describe then writes names, placement, components and
 * children, and AwakeTree runs last on the built result. One CopyScope spans these steps and holds
 * the references that lead out of the tree. For a component, its whole object is copied and
 * Counterpart picks the matching component.
 */
#include "platform/engine/instantiate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/json.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"

#include <unordered_map>

namespace engine {

namespace detail_instantiate {
// Copies of non-prefab assets are owned here; destroyed ones are released by
// Resources::UnloadUnusedAssets.
std::vector<std::unique_ptr<Asset>>& Copies() {
    static std::vector<std::unique_ptr<Asset>> v;
    return v;
}
// Frees the destroyed copies, so a raw pointer to one dangles from here on. Live copies keep their
// addresses, because erasing moves just the owning pointers.
void ReleaseDeadCopies() {
    auto& v = Copies();
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& a) { return !a->IsAlive(); }), v.end());
}
}  // namespace detail_instantiate

namespace {

// Names the original's objects while it is written out: inner ones by their
// child indices from the root (names can repeat), outer ones by instance id.
class CopyScope : public ObjectRefScope {
public:
    // Filled by NameTree; an object missing here counts as outside the tree.
    std::unordered_map<const GameObject*, std::vector<int>> inner;

    base::Json Describe(Object* o) override {
        if (!o) return nullptr;
        GameObject* go = dynamic_cast<GameObject*>(o);
        auto* c = dynamic_cast<Component*>(o);
        if (c) go = c->gameObject();
        if (go) {
            auto it = inner.find(go);
            const ClassInfo* info = c ? ClassRegistry::Instance().FindFor(*c) : nullptr;
            // A component of an unregistered class has no class name to be found by in the copy,
            // so even inside the tree it falls through to its instance id.
            if (it != inner.end() && (!c || info)) {
                base::Json j{{"ref", it->second}};
                if (c) j["component"] = info->fullName;
                return j;
            }
        }
        // Keeping a Ref beside the id lets Resolve find the object without a search and give null
        // if it was destroyed in between.
        outer_[o->GetInstanceID()] = Ref<Object>(o);
        return base::Json{{"instanceID", o->GetInstanceID()}};
    }

    Object* Resolve(const base::Json& ref) override {
        if (ref.is_object() && ref.contains("instanceID") && ref["instanceID"].is_number_integer()) {
            auto it = outer_.find(ref["instanceID"].get<int>());
            return it == outer_.end() ? nullptr : it->second.get();
        }
        // Path references from Describe carry no instanceID and are left to the base class.
        return ObjectRefScope::Resolve(ref);
    }

private:
    std::unordered_map<int, Ref<Object>> outer_;
};

// `at` is one shared path, extended before each child, cut back after it and copied into the map
// per object. The root gets [], its second child [1], and that child's first child [1, 0].
void NameTree(CopyScope& scope, const GameObject* go, std::vector<int>& at) {
    scope.inner[go] = at;
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        at.push_back(i);
        NameTree(scope, t->GetChild(i)->gameObject(), at);
        at.pop_back();
    }
}

// Every readable and writable field of the class and its bases (the most
// derived entry wins a name).
base::Json FieldsOf(const Object& o, const ClassInfo& info, bool ownOnly) {
    const ClassRegistry& reg = ClassRegistry::Instance();
    base::Json fields = base::Json::object();
    // Walks from the class towards its bases, so a name already present came from a more derived
    // class and stays. With ownOnly the loop ends after the first class.
    for (const ClassInfo* i = &info; i; i = (ownOnly || i->baseFullName.empty()) ? nullptr : reg.Find(i->baseFullName)) {
        for (const auto& [name, f] : i->fields) {
            if (!f.get || !f.set || fields.contains(name)) continue;
            try {
                // The right side is evaluated first, so a getter that throws leaves no key behind,
                // and a base entry of the same name can still supply the value.
                fields[name] = f.get(o);
            } catch (const std::exception&) {
                // A field that cannot be read now is left at the copy's default.
            }
        }
    }
    return fields;
}

base::Json Describe(const GameObject* go, bool root) {
    const ClassRegistry& reg = ClassRegistry::Instance();
    const Transform* t = go->transform();
    base::Json j;
    j["name"] = root ? go->name() + "(Clone)" : go->name();
    j["active"] = go->activeSelf();
    j["tag"] = go->tag();
    j["layer"] = go->layer();
    j["transform"] = {{"localPosition", JsonValue<Vector3>::Write(t->localPosition())},
                      {"localRotation", JsonValue<Quaternion>::Write(t->localRotation())},
                      {"localScale", JsonValue<Vector3>::Write(t->localScale())}};
    base::Json comps = base::Json::array();
    // A RectTransform is also written as a component, with just its own class's fields, because
    // the placement shared with Transform is in the block above.
    if (dynamic_cast<const RectTransform*>(t))
        if (const ClassInfo* info = reg.Find("engine.RectTransform"))
            comps.push_back({{"type", info->fullName}, {"fields", FieldsOf(*t, *info, true)}});
    for (Component* c : go->GetAllComponents()) {
        if (c == t) continue;
        const ClassInfo* info = reg.FindFor(*c);
        // A registered class without addComponent is left out too.
        if (!info || !info->addComponent) continue;
        base::Json cj{{"type", info->fullName}, {"fields", FieldsOf(*c, *info, false)}};
        if (auto* b = dynamic_cast<Behaviour*>(c)) cj["enabled"] = b->enabled();
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    base::Json kids = base::Json::array();
    for (int i = 0; i < t->childCount(); ++i) kids.push_back(Describe(t->GetChild(i)->gameObject(), false));
    j["children"] = std::move(kids);
    return j;
}

GameObject* CopyTree(GameObject* original, Transform* parent) {
    CopyScope scope;
    std::vector<int> at;
    // The map must be complete before any reference is described: a field may point to an object
    // later in the tree, which would otherwise be taken for an outer one.
    NameTree(scope, original, at);
    const base::Json tree = Describe(original, true);
    SceneManager& scenes = Player::Current().scenes();
    // The round trip through text turns base::Json into the ordered kind that the prefab path also
    // gives the builder.
    GameObject* root =
        scenes.BuildObject(base::ParseOrderedJson(tree.dump()), parent, nullptr, "copy of " + original->name());
    if (root) scenes.AwakeTree(root);
    return root;
}

// The n-th component of the same class in the copy, as `c` is in the original.
Component* Counterpart(Component* c, GameObject* copy) {
    GameObject* go = c->gameObject();
    if (c == go->transform()) return copy->transform();
    const ClassInfo* info = ClassRegistry::Instance().FindFor(*c);
    if (!info) return nullptr;
    // n is the number of components of this class before `c`. If `c` is the third, n is 2; in the
    // copy the first two matches count it down to 0 and the third is returned. Other classes leave
    // n alone, as the class test comes first.
    int n = 0;
    for (Component* k : go->GetAllComponents()) {
        if (k == c) break;
        if (ClassRegistry::Instance().FindFor(*k) == info) ++n;
    }
    for (Component* k : copy->GetAllComponents())
        if (ClassRegistry::Instance().FindFor(*k) == info && n-- == 0) return k;
    return nullptr;
}

}  // namespace

Object* Instantiate(Object* original, Transform* parent) {
    if (!original || !original->IsAlive()) return nullptr;
    // A destroyed parent is treated like none: the copy becomes a root instead of the call
    // failing.
    if (parent && !parent->IsAlive()) parent = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(original)) return CopyTree(go, parent);
    if (auto* c = dynamic_cast<Component*>(original)) {
        if (!c->gameObject()) return nullptr;
        GameObject* copy = CopyTree(c->gameObject(), parent);
        return copy ? Counterpart(c, copy) : nullptr;
    }
    // Objects and components were handled above. The one-argument overload sends only those two
    // kinds back here, so the mutual calls end.
    Object* made = Instantiate(original);
    // A prefab has been built as a root and woken by now, and is moved under `parent` afterwards.
    // For other assets `parent` has no effect.
    if (auto* go = dynamic_cast<GameObject*>(made); go && parent) go->transform()->SetParent(parent, false);
    return made;
}

Object* Instantiate(Object* original) {
    if (!original || !original->IsAlive()) return nullptr;
    if (dynamic_cast<GameObject*>(original) || dynamic_cast<Component*>(original)) return Instantiate(original, nullptr);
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
        // Runs after the renaming, so Awake and OnEnable see the final name.
        scenes.AwakeTree(root);
        return root;
    }
    std::unique_ptr<Asset> copy;
    // Keeps the dynamic type, so the copy can still be cast to TextAsset.
    if (dynamic_cast<TextAsset*>(asset))
        copy = std::make_unique<TextAsset>(asset->path(), asset->bytes());
    else
        copy = std::make_unique<Asset>(asset->path(), asset->type(), asset->bytes());
    copy->set_name(asset->name() + "(Clone)");
    Asset* raw = copy.get();
    // The list takes ownership; the returned pointer stays good until the copy is destroyed and
    // ReleaseDeadCopies runs.
    detail_instantiate::Copies().push_back(std::move(copy));
    return raw;
}

}  // namespace engine
