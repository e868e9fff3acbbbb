/*
 * Builds game objects from scene JSON and keeps the list of loaded scenes, one of them active. A
 * load parses and builds with awakening suppressed, resolves references once every object exists,
 * unloads the old scenes in Single mode, then awakens the new objects and announces the scene. A
 * failed build removes what it made and rethrows. Callbacks may load, unload or destroy things
 * themselves, so handles and weak references are carried across them instead of plain pointers.
 * LoadScene called inside a frame queues its request for RunPendingLoads.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

// ---------------------------------------------------------------- Scene

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    // Destroyed objects can still be listed, so they are filtered out. The result is a copy, which
    // lets callers destroy objects while looping over it.
    std::vector<GameObject*> out;
    for (GameObject* g : roots_)
        if (g->IsAlive()) out.push_back(g);
    return out;
}

void Scene::AddRoot(GameObject* go, int index) {
    // An object already listed keeps its place, whatever the index asks for.
    if (std::find(roots_.begin(), roots_.end(), go) != roots_.end()) return;
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(go);
    else
        roots_.insert(roots_.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }

// ---------------------------------------------------------------- SceneManager

SceneManager::SceneManager() {
    // Held apart from scenes_, so it is not counted, not found by name and not unloaded with the
    // others.
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->handle_ = ++lastHandle_;
    // Assigned directly rather than through SetActiveScene, so no change event is raised.
    active_ = CreateScene("Untitled");
    // Default source: the package's scene files.
    AddSceneSource([](std::string_view name) -> std::optional<SceneSource> {
        Player* p = Player::TryCurrent();
        if (!p || p->application().dataPath.empty() || name.empty()) return std::nullopt;
        std::string path;
        try {
            // "main" becomes "scenes/main.scene.json" under the data path. A name the join refuses
            // counts as not found, which leaves the search to the next source.
            path = base::SafeJoin(p->application().dataPath + "/scenes", std::string(name) + ".scene.json");
        } catch (const base::ArgumentException&) {
            return std::nullopt;
        }
        if (!base::file::Exists(path)) return std::nullopt;
        return SceneSource{base::file::ReadAllText(path), base::path::GetFileName(path)};
    });
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::CreateScene(std::string name) {
    // Checked before a handle is used up, so a refused name changes nothing.
    if (GetSceneByName(name))
        throw base::ArgumentException("A scene named '" + name + "' is already loaded.");
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = ++lastHandle_;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

bool SceneManager::SetActiveScene(Scene* s) {
    // A scene whose unload is under way has loaded_ cleared and cannot become active again.
    if (!s || s == persistent_.get() || !s->loaded_) return false;
    // Succeeds without an event, since nothing changes.
    if (s == active_) return true;
    Scene* old = active_;
    // Switched before the event, so handlers that ask for the active scene get the new one.
    active_ = s;
    Player::Guard([&] { activeSceneChanged.Invoke(old, s); });
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // Scenes loaded from files may share a name; the earliest in the list is returned.
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(scenes_.size()))
        throw base::ArgumentOutOfRangeException("The scene index is out of range.");
    return scenes_[static_cast<size_t>(index)].get();
}

int SceneManager::sceneCount() const { return static_cast<int>(scenes_.size()); }

void SceneManager::AddSceneSource(SceneSourceFn fn) {
    if (fn) sources_.insert(sources_.begin(), std::move(fn));  // later sources first
}

std::optional<SceneSource> SceneManager::FindSceneSource(std::string_view name) const {
    // The first source with an answer wins and the rest are not asked.
    for (auto& s : sources_)
        if (auto r = s(name)) return r;
    return std::nullopt;
}

namespace {

// The message reads "main.scene.json: A/B: reason"; the middle part is left out for errors that
// concern the whole file.
[[noreturn]] void Fail(std::string_view file, const std::string& path, const std::string& reason) {
    std::string msg(file);
    msg += ": ";
    if (!path.empty()) msg += path + ": ";
    msg += reason;
    throw SceneLoadException(msg);
}

// An unknown key is an error, so a misspelt one such as "postion" is reported instead of being
// ignored.
void CheckKeys(const base::OrderedJson& j, std::initializer_list<const char*> allowed, std::string_view file,
               const std::string& path, const std::string& what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) Fail(file, path, std::string("unknown key '") + it.key() + "' in " + what);
    }
}

// Deep enough for any field value (vectors, lists of them); keeps the
// conversion's recursion short.
constexpr int kMaxValueDepth = 64;

// A path of a thousand names says no more than its ends: "A/B/C/.../Z".
std::string ShortPath(const std::string& path) {
    // cut ends at the third slash. For "A/B/C/D/E" it is 5 and last is 7, giving "A/B/C/.../E".
    // For "A/B/C/D" both are 5, there is nothing to leave out, and the path returns whole.
    size_t cut = 0;
    for (int i = 0; i < 3 && cut != std::string::npos; ++i) cut = path.find('/', cut ? cut + 1 : 0);
    const size_t last = path.rfind('/');
    if (cut == std::string::npos || last == std::string::npos || last <= cut) return path;
    return path.substr(0, cut) + "/..." + path.substr(last);
}

template <class V>
V ReadValue(const base::OrderedJson& v) {
    return JsonValue<V>::Read(base::ToJson(v, kMaxValueDepth));
}

template <class V>
V Read(const base::OrderedJson& j, const char* key, V def, std::string_view file, const std::string& path) {
    auto it = j.find(key);
    // Only an absent key gives the default; a value that is there but cannot be read fails and
    // names the key.
    if (it == j.end()) return def;
    try {
        return ReadValue<V>(*it);
    } catch (const std::exception& e) {
        Fail(file, path, std::string("'") + key + "': " + e.what());
    }
}

}  // namespace

// Builds the objects of one file. Build may run several times, once for each root, and puts aside
// the fields that hold references. ResolveRefs has to follow the last Build, or those fields stay
// unset.
struct SceneBuilder {
    Player& player;
    std::string_view file;

    // Object references wait until the whole file is built: they may name
    // objects that come later in it.
    struct PendingRef {
        // Weak, because a component may be gone by the time its reference is resolved.
        Ref<Component> component;
        const ClassInfo* info;
        std::string field, path, type;
        base::Json value;
    };
    std::vector<PendingRef> pendingRefs;

    static bool IsRef(const base::OrderedJson& v) { return v.is_object() && v.contains("ref"); }
    // A reference, or a list or record holding one somewhere (a list of
    // targets, a settings record): the whole value waits for ResolveRefs.
    static bool HoldsRef(const base::OrderedJson& v, int depth = 0) {
        if (IsRef(v)) return true;
        // Stops at the depth limit used for converting values, so the recursion stays bounded.
        if (depth >= kMaxValueDepth || !v.is_structured()) return false;
        for (const auto& e : v) {
            if (HoldsRef(e, depth + 1)) return true;
        }
        return false;
    }

    // Sets the fields; the references are kept for ResolveRefs.
    void SetFields(Component* comp, const ClassInfo* info, const base::OrderedJson& fields, const std::string& path,
                   const std::string& type) {
        ClassRegistry::Instance().SetFields(
            *comp, *info, fields, [&](const std::string& name, const base::OrderedJson& value) {
                // False leaves the field to the registry; true says the value has been taken over.
                // A list such as [{"ref": "A"}, 3] is put aside whole, not element by element.
                if (!HoldsRef(value)) return false;
                pendingRefs.push_back({comp, info, name, path, type, base::ToJson(value, kMaxValueDepth)});
                return true;
            });
    }

    // Resolves {"ref": ...} against the objects built from this file. `tops`
    // is the file's top level: one object for a prefab (paths start below it,
    // "" is the object itself), the roots for a scene (the first name or index
    // picks the root). "ref" is a path of names or a list of child indices;
    // "component" (optional) names the registered class of a component on
    // that object. Other forms go to the enclosing scope.
    class RefScope : public ObjectRefScope {
    public:
        RefScope(std::vector<GameObject*> tops, bool single) : tops_(std::move(tops)), single_(single) {}
        Object* Resolve(const base::Json& ref) override {
            // Without a "ref" key this is not a path into the file, so the base class decides.
            if (!ref.is_object() || !ref.contains("ref")) return ObjectRefScope::Resolve(ref);
            GameObject* go = Find(ref["ref"]);
            if (!go) throw base::FormatException("no object at " + ref["ref"].dump());
            auto comp = ref.find("component");
            // A null "component" means the same as none: the game object itself is the target.
            if (comp == ref.end() || comp->is_null()) return go;
            if (!comp->is_string()) throw base::FormatException("'component' must be a class name");
            Component* c = detail::FindComponentByClass(*go, comp->get<std::string>());
            if (!c) throw base::FormatException("no component '" + comp->get<std::string>() + "' on " + ref["ref"].dump());
            return c;
        }

    private:
        GameObject* Find(const base::Json& at) const {
            if (at.is_string()) {
                std::string path = at.get<std::string>();
                GameObject* top = single_ && !tops_.empty() ? tops_[0] : nullptr;
                // In a scene the first name picks the root: "A/B/C" looks for a living root "A"
                // and leaves "B/C" to be found below it. Of several roots with that name the first
                // is taken.
                if (!single_) {
                    const size_t slash = path.find('/');
                    const std::string first = path.substr(0, slash);
                    path = slash == std::string::npos ? "" : path.substr(slash + 1);
                    for (GameObject* g : tops_)
                        if (g->IsAlive() && g->name() == first) {
                            top = g;
                            break;
                        }
                }
                if (!top || !top->IsAlive()) return nullptr;
                // An empty rest means the top object itself was meant.
                if (path.empty()) return top;
                Transform* t = top->transform()->Find(path);
                return t ? t->gameObject() : nullptr;
            }
            if (at.is_array()) {
                // In a scene [1, 0, 2] is root 1, its child 0, and that one's child 2. In a prefab
                // [0, 2] starts at the children of the object, and [] is the object itself.
                Transform* t = nullptr;
                size_t i = 0;
                if (single_) {
                    if (tops_.empty()) return nullptr;
                    t = tops_[0]->transform();
                } else {
                    // A scene has no single object that an empty list could mean.
                    if (at.empty() || !at[0].is_number_integer()) return nullptr;
                    // Read as 64 bits and range-checked before the index is narrowed.
                    const auto r = at[0].get<int64_t>();
                    if (r < 0 || r >= static_cast<int64_t>(tops_.size())) return nullptr;
                    t = tops_[static_cast<size_t>(r)]->transform();
                    i = 1;
                }
                for (; i < at.size(); ++i) {
                    if (!at[i].is_number_integer()) return nullptr;
                    const auto k = at[i].get<int64_t>();
                    if (k < 0 || k >= t->childCount()) return nullptr;
                    t = t->GetChild(static_cast<int>(k));
                }
                return t->gameObject();
            }
            // A "ref" of another kind is a format error, unlike a well-formed one that finds
            // nothing and returns null.
            throw base::FormatException("'ref' must be a path or a list of child indices");
        }
        std::vector<GameObject*> tops_;
        bool single_;
    };

    void ResolveRefs(std::vector<GameObject*> tops, bool single) {
        if (pendingRefs.empty()) return;
        // Declared for its lifetime: it has to stand while the setters below read their values.
        RefScope scope(std::move(tops), single);
        // Moved out first, so the builder's own list is empty while setters run.
        std::vector<PendingRef> todo = std::move(pendingRefs);
        for (const PendingRef& r : todo) {
            Component* c = r.component.get();
            // A component destroyed in the meantime is passed over without an error.
            if (!c) continue;
            try {
                r.info->FindField(r.field)->set(*c, r.value);
            } catch (const std::exception& e) {
                Fail(file, r.path, "component '" + r.type + "': field '" + r.field + "': " + e.what());
            }
        }
    }

    // `depth`: the level of this object, 1 for a root.
    GameObject* Build(const base::OrderedJson& j, Transform* parent, Scene* scene, const std::string& parentPath,
                      size_t index, int depth) {
        std::string here = parentPath.empty() ? "" : parentPath + "/";
        // Without a usable name the object is reported by its place among its siblings, as in
        // "A/B/[2]".
        if (!j.is_object()) Fail(file, here + "[" + std::to_string(index) + "]", "an object must be a JSON object");
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            Fail(file, here + "[" + std::to_string(index) + "]", "an object needs a \"name\" string");
        std::string name = nameIt->get<std::string>();
        std::string path = here + name;
        // Tested before the object is made; it also bounds the recursion of Build, as each child
        // goes one level deeper.
        if (depth > kMaxSceneDepth)
            Fail(file, ShortPath(path), "objects are nested deeper than " + std::to_string(kMaxSceneDepth) + " levels");
        CheckKeys(j, {"name", "active", "tag", "layer", "transform", "components", "children"}, file, path, "object");

        // From here on the object exists in the player, so any later failure relies on the
        // caller's clean-up to remove it.
        GameObject* go = player.NewGameObject(name, scene, parent);
        // The fields are written directly, so that activation is left to AwakeTree.
        go->activeSelf_ = Read<bool>(j, "active", true, file, path);
        // Parents are built before their children, so the parent's own value is already final. An
        // active child under an inactive parent comes out inactive.
        go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
        // AwakeTree leaves the transform out, so its running state has to be set here.
        go->transform()->running_ = go->activeInHierarchy_;
        go->tag_ = Read<std::string>(j, "tag", "Untagged", file, path);
        int layer = Read<int>(j, "layer", 0, file, path);
        // Both ends are allowed; 32 already fails.
        if (layer < 0 || layer > 31) Fail(file, path, "'layer' must be in 0..31, got " + std::to_string(layer));
        go->layer_ = layer;

        const base::OrderedJson* comps = nullptr;
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "'components' must be an array");
            comps = &*it;
        }
        // Every component needs a type name; a RectTransform replaces the
        // transform before placement is applied.
        if (comps) {
            // All entries are checked before any is added. The loops below index "type" on const
            // JSON, which requires the key to be there.
            for (size_t i = 0; i < comps->size(); ++i) {
                const base::OrderedJson& c = (*comps)[i];
                if (!c.is_object()) Fail(file, path, "component " + std::to_string(i) + " must be an object");
                auto typeIt = c.find("type");
                if (typeIt == c.end() || !typeIt->is_string())
                    Fail(file, path, "component " + std::to_string(i) + " needs a \"type\" string");
            }
            for (const auto& c : *comps)
                if (c["type"].get_ref<const std::string&>() == "engine.RectTransform") go->AddComponent<RectTransform>();
        }

        if (auto it = j.find("transform"); it != j.end()) {
            if (!it->is_object()) Fail(file, path, "'transform' must be an object");
            CheckKeys(*it, {"localPosition", "localRotation", "localEulerAngles", "localScale"}, file, path, "transform");
            // Fetched after the replacement above; a pointer taken earlier could name the old
            // transform.
            Transform* t = go->transform();
            try {
                // The order decides when both rotations are given: the Euler angles are applied
                // first and the quaternion then overrides them.
                if (it->contains("localPosition")) t->set_localPosition(ReadValue<Vector3>((*it)["localPosition"]));
                if (it->contains("localEulerAngles"))
                    t->set_localEulerAngles(ReadValue<Vector3>((*it)["localEulerAngles"]));
                if (it->contains("localRotation")) t->set_localRotation(ReadValue<Quaternion>((*it)["localRotation"]));
                if (it->contains("localScale")) t->set_localScale(ReadValue<Vector3>((*it)["localScale"]));
            } catch (const std::exception& e) {
                Fail(file, path, std::string("transform: ") + e.what());
            }
        }

        if (comps) {
            ClassRegistry& reg = ClassRegistry::Instance();
            for (size_t i = 0; i < comps->size(); ++i) {
                const base::OrderedJson& c = (*comps)[i];
                std::string type = c["type"].get<std::string>();
                CheckKeys(c, {"type", "enabled", "fields"}, file, path, "component '" + type + "'");
                const ClassInfo* info = reg.Find(type);
                if (!info || !info->addComponent) Fail(file, path, "unknown component type '" + type + "'");
                Component* comp = nullptr;
                // The object already has its transform, so such an entry configures that one
                // instead of adding another.
                if (type == "engine.Transform" || type == "engine.RectTransform")
                    comp = go->transform();
                else
                    comp = info->addComponent(*go);
                if (!comp) Fail(file, path, "component '" + type + "' could not be added");
                // Its type is checked on every component, but the value takes effect only on a
                // Behaviour.
                if (auto en = c.find("enabled"); en != c.end()) {
                    if (!en->is_boolean()) Fail(file, path, "component '" + type + "': 'enabled' must be true or false");
                    if (auto* b = dynamic_cast<Behaviour*>(comp)) b->set_enabled(en->get<bool>());
                }
                if (auto f = c.find("fields"); f != c.end()) {
                    try {
                        // References found here are only noted, since their targets may not exist
                        // yet.
                        SetFields(comp, info, *f, path, type);
                    } catch (const std::exception& e) {
                        Fail(file, path, "component '" + type + "': " + e.what());
                    }
                }
            }
        }

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "'children' must be an array");
            // Children follow once the parent's components and placement are complete, in file
            // order.
            for (size_t i = 0; i < it->size(); ++i) Build((*it)[i], go->transform(), scene, path, i, depth + 1);
        }
        return go;
    }
};

// Builds one object, with its children, under parent or as a root. The result is not awoken here,
// and on an exception everything it made is destroyed before the error goes on. A null scene means
// the active one.
GameObject* SceneManager::BuildObject(const base::OrderedJson& object, Transform* parent, Scene* scene,
                                      std::string_view fileName) {
    Player& p = Player::Current();
    if (!scene) scene = active_;
    // Errors then show the full place in the hierarchy, not just the part inside this object.
    std::string parentPath = parent ? parent->GetPath() : std::string();
    int depth = 1;
    // Levels count from the real root: below a parent that itself has one ancestor, the new object
    // is at level 3.
    for (Transform* t = parent; t; t = t->parent()) ++depth;
    // A counter rather than a flag, so that builds can nest.
    ++p.suppressAwake_;
    GameObject* top = nullptr;
    // The clean-up treats entries from this position on as its own, which relies on new objects
    // being added at the end.
    size_t before = p.objects_.size();
    try {
        SceneBuilder b{p, fileName, {}};
        top = b.Build(object, parent, scene, parentPath, 0, depth);
        // The one top object is the prefab, so paths start below it.
        b.ResolveRefs({top}, true);
    } catch (...) {
        // Lowered by hand on both ways out, here and after the try block.
        --p.suppressAwake_;
        // Drop what was made, without callbacks (nothing was awoken).
        std::vector<Ref<GameObject>> made;
        for (size_t i = before; i < p.objects_.size(); ++i)
            if (p.objects_[i]) made.emplace_back(p.objects_[i].get());
        // The first pass takes objects without a living parent, and their children go with them.
        // An object built under an existing parent is skipped there and removed by the second
        // pass. Weak references make entries already gone harmless.
        for (auto& r : made)
            if (GameObject* g = r.get())
                if (!g->transform()->parent() || !g->transform()->parent()->IsAlive()) p.DestroyGameObjectNow(g);
        for (auto& r : made)
            if (GameObject* g = r.get()) p.DestroyGameObjectNow(g);
        throw;
    }
    --p.suppressAwake_;
    return top;
}

// Activates the components of an object, then does the same for its children, so parents awaken
// before what lies below them.
void SceneManager::AwakeTree(GameObject* root) {
    Player& p = Player::Current();
    Ref<GameObject> r(root);
    // An inactive object ends the walk here, and its children are not visited either.
    if (!r || !root->activeInHierarchy()) return;
    // A weak snapshot, because awakening may add or destroy components. Those added meanwhile are
    // not visited by this loop.
    std::vector<Ref<Component>> comps;
    for (auto& c : root->components_) comps.emplace_back(c.get());
    for (auto& rc : comps)
        if (Component* c = rc.get())
            if (c != root->transform()) p.Activate(c);
    // The object may have been destroyed by its own components.
    if (!r) return;
    // Taken after the components ran, so children they created are included.
    std::vector<Ref<Transform>> kids(root->transform()->children().begin(), root->transform()->children().end());
    for (auto& k : kids)
        if (Transform* t = k.get()) AwakeTree(t->gameObject());
}

// Checks the document and builds it completely before any old scene is touched, so a bad file
// leaves the loaded scenes as they were.
Scene* SceneManager::DoLoad(std::string_view text, std::string_view fileName, LoadSceneMode mode) {
    base::OrderedJson doc;
    try {
        doc = base::ParseOrderedJson(text);
    } catch (const std::exception& e) {
        Fail(fileName, "", e.what());
    }
    if (!doc.is_object()) Fail(fileName, "", "a scene file must hold a JSON object");
    CheckKeys(doc, {"name", "objects"}, fileName, "", "scene");
    std::string name = base::path::GetFileName(fileName);
    // Cuts at the first dot: "main.scene.json" gives "main". A "name" in the document replaces it.
    if (auto pos = name.find('.'); pos != std::string::npos) name.resize(pos);
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) Fail(fileName, "", "'name' must be a string");
        name = it->get<std::string>();
    }
    // Stays null when the key is absent, which makes a valid empty scene.
    const base::OrderedJson* objects = nullptr;
    if (auto it = doc.find("objects"); it != doc.end()) {
        if (!it->is_array()) Fail(fileName, "", "'objects' must be an array");
        objects = &*it;
    }

    // Build into a fresh scene; the old ones stay until it is complete.
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->path_ = std::string(fileName);
    s->handle_ = ++lastHandle_;
    // Stays good after the move below, since moving a unique_ptr does not move the scene.
    Scene* scene = s.get();
    // Listed while still being built; the catch block takes it out again.
    scenes_.push_back(std::move(s));
    Player& p = Player::Current();
    try {
        if (objects) {
            ++p.suppressAwake_;
            // Lowers the counter when the block is left, by an exception too, and so before the
            // catch block destroys anything.
            struct Dec {
                int& v;
                ~Dec() { --v; }
            } dec{p.suppressAwake_};
            SceneBuilder b{p, fileName, {}};
            std::vector<GameObject*> roots;
            for (size_t i = 0; i < objects->size(); ++i) roots.push_back(b.Build((*objects)[i], nullptr, scene, "", i, 1));
            // Resolved after the last root, so one root can refer to another that comes later in
            // the file.
            b.ResolveRefs(std::move(roots), false);
        }
    } catch (...) {
        // Loops over a copy, as destroying objects changes the scene's own list.
        for (GameObject* g : scene->GetRootGameObjects()) p.DestroyGameObjectNow(g);
        scenes_.erase(std::find_if(scenes_.begin(), scenes_.end(), [&](auto& x) { return x.get() == scene; }));
        throw;
    }

    if (mode == LoadSceneMode::Single) {
        // By handle: unload handlers may load and unload scenes themselves,
        // and a freed scene's address may come back for a new one.
        const int handle = scene->handle_;
        std::vector<int> old;
        for (auto& x : scenes_)
            if (x.get() != scene) old.push_back(x->handle_);
        // Looked up again for each handle, because an earlier handler may already have unloaded
        // that scene.
        for (int h : old)
            if (Scene* o = FindByHandle(h)) UnloadScene(o);
        scene = FindByHandle(handle);
        if (!scene) return nullptr;  // a load from an unload handler replaced it
        // Unloading the old active scene may have chosen this one already; the call then raises no
        // second event.
        SetActiveScene(scene);
    }
    // Awakening comes before sceneLoaded, so handlers meet objects that have been through it.
    for (GameObject* g : scene->GetRootGameObjects()) AwakeTree(g);
    Player::Guard([&] { sceneLoaded.Invoke(scene, mode); });
    return scene;
}

// Loads at once, even inside a frame, unlike LoadScene.
Scene* SceneManager::LoadSceneFromJson(std::string_view text, std::string_view fileName, LoadSceneMode mode) {
    return DoLoad(text, fileName, mode);
}

Scene* SceneManager::LoadSceneFromFile(const std::string& path, LoadSceneMode mode) {
    std::string text;
    try {
        // A read failure is turned into a SceneLoadException that names the file, like the other
        // load errors.
        text = base::file::ReadAllText(path);
    } catch (const std::exception& e) {
        Fail(base::path::GetFileName(path), "", e.what());
    }
    return DoLoad(text, base::path::GetFileName(path), mode);
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // Asked even when the load will be queued, so an unknown name throws to the caller straight
    // away.
    auto src = FindSceneSource(name);
    if (!src) throw SceneLoadException("Scene '" + std::string(name) + "' couldn't be loaded: no scene source has it.");
    Player& p = Player::Current();
    if (p.inFrame()) {
        // Only the name and mode are queued; the text is fetched again when the load runs. The
        // null result means the scene is not there yet.
        pending_.push_back({std::string(name), mode});
        return nullptr;
    }
    return DoLoad(src->text, src->fileName, mode);
}

namespace {
// An operation with a single step: the first Advance does the whole load.
class SceneLoadOperation : public AsyncOperation {
public:
    SceneLoadOperation(SceneManager& m, std::string name, LoadSceneMode mode)
        : mgr_(m), name_(std::move(name)), mode_(mode) {}
    void Advance() override { ForceComplete(); }
    void ForceComplete() override {
        // A later call must not load the scene a second time.
        if (isDone()) return;
        Player::Guard([&] {
            auto src = mgr_.FindSceneSource(name_);
            if (!src) throw SceneLoadException("Scene '" + name_ + "' couldn't be loaded: no scene source has it.");
            mgr_.LoadSceneFromJson(src->text, src->fileName, mode_);
        });
        // Comes after the load, so code waiting on isDone does not go on before the load was
        // attempted.
        Complete();
    }

private:
    SceneManager& mgr_;
    std::string name_;
    LoadSceneMode mode_;
};
}  // namespace

// The name is copied into the operation and looked up when that runs, so an unknown name does not
// throw here.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>(*this, std::string(name), mode);
    Player::Current().AddOperation(op);
    return op;
}

// Handles count upwards and are not given out twice, so an old one finds nothing instead of a
// different scene.
Scene* SceneManager::FindByHandle(int handle) const {
    for (auto& s : scenes_)
        if (s->handle_ == handle) return s.get();
    return nullptr;
}

bool SceneManager::UnloadScene(Scene* s) {
    if (!s || s == persistent_.get()) return false;
    // The pointer is only compared until it is found in the list, so a scene already freed gives
    // false without being read.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& x) { return x.get() == s; });
    if (it == scenes_.end()) return false;
    if (!s->loaded_) return false;  // its own unload is under way (called from sceneUnloaded)
    Player& p = Player::Current();
    // Destroying one root may destroy others or change the scene's list, hence the weak copy.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* g : s->roots_) roots.emplace_back(g);
    for (auto& r : roots)
        if (GameObject* g = r.get()) p.DestroyGameObjectNow(g);
    // Cleared before the event: during it, a nested unload returns false and the scene cannot be
    // made active.
    s->loaded_ = false;
    Player::Guard([&] { sceneUnloaded.Invoke(s); });
    // Handlers may have loaded or unloaded other scenes; this one stays
    // listed (a nested unload of it returns false).
    it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& x) { return x.get() == s; });
    if (it == scenes_.end()) return true;
    // Off the list but kept alive to the end of the function, because the steps below still use
    // it.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (active_ == s) {
        // Cleared first, so the change event reports null as the old scene and not the one going
        // away.
        active_ = nullptr;
        Scene* next = nullptr;
        for (auto& x : scenes_)
            if (x->loaded_) {
                next = x.get();
                break;
            }
        // An empty scene takes over when none is left, so there is an active scene after every
        // unload.
        if (!next) {
            // Not CreateScene: an "Untitled" being unloaded further up may still be listed.
            auto fresh = std::make_unique<Scene>();
            fresh->name_ = "Untitled";
            fresh->handle_ = ++lastHandle_;
            next = fresh.get();
            scenes_.push_back(std::move(fresh));
        }
        SetActiveScene(next);
    }
    // Objects made by the unload callbacks go with the scene.
    for (int round = 0; round < 8 && !owned->roots_.empty(); ++round) {
        std::vector<Ref<GameObject>> late(owned->roots_.begin(), owned->roots_.end());
        // An entry that is already dead is just taken off the list; left there, it would keep the
        // list from running empty.
        for (auto& r : late)
            if (GameObject* g = r.get()) p.DestroyGameObjectNow(g);
            else owned->RemoveRoot(r.raw());
    }
    return true;
}

void SceneManager::RunPendingLoads() {
    // Moved out first, so loads queued while this batch runs wait for the next call instead of
    // changing the list being walked.
    auto batch = std::move(pending_);
    // A moved-from vector holds no promised content, so it is emptied explicitly.
    pending_.clear();
    // Each load has its own guard and asks the sources again, since the queue kept only the name.
    for (auto& l : batch)
        Player::Guard([&] {
            auto src = FindSceneSource(l.name);
            if (!src) throw SceneLoadException("Scene '" + l.name + "' couldn't be loaded: no scene source has it.");
            DoLoad(src->text, src->fileName, l.mode);
        });
}

// Destroys the objects but leaves the scenes listed. The roots of all scenes are gathered first,
// the persistent ones last, so those are destroyed after the rest.
void SceneManager::DestroyAll() {
    Player& p = Player::Current();
    std::vector<Ref<GameObject>> roots;
    for (auto& s : scenes_)
        for (GameObject* g : s->roots_) roots.emplace_back(g);
    for (GameObject* g : persistent_->roots_) roots.emplace_back(g);
    // A root already destroyed by an earlier one's callbacks reads null and is skipped.
    for (auto& r : roots)
        if (GameObject* g = r.get()) p.DestroyGameObjectNow(g);
}

}  // namespace engine
