#pragma once
// Scenes and their loading from JSON.
//
// Scene file: {"name": "Launch", "objects": [ <object>... ]}
// <object>:   {"name": "UIRoot", "active": true, "tag": "Untagged", "layer": 0,
//              "transform": {"localPosition": [0,0,0], "localRotation": [x,y,z,w] |
//                            "localEulerAngles": [x,y,z], "localScale": [1,1,1]},
//              "components": [{"type": "engine.UI.Text", "enabled": true,
//                              "fields": {"text": "..."}}],
//              "children": [ <object>... ]}
// Only "name" is required. Components are created through the ClassRegistry;
// "engine.RectTransform" makes the object's transform a RectTransform. The
// whole tree is built and its fields set before any Awake runs; then Awake /
// OnEnable run in hierarchy order, then sceneLoaded is raised. Fields are set
// in the order the file lists them, as code setting them one after another
// would. Any fault throws SceneLoadException("<file>: <object path>: <reason>")
// and leaves nothing of the scene behind.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/json.h"
#include "platform/engine/event.h"

namespace engine {

class GameObject;
class Transform;
class AsyncOperation;
class Object;
void DontDestroyOnLoad(Object* obj);

class SceneLoadException : public base::FormatException {
public:
    explicit SceneLoadException(const std::string& message) : base::FormatException(message) {}
    const char* TypeName() const noexcept override { return "SceneLoadException"; }
};

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

// Deepest nesting of scene objects a scene or prefab may build (counting the
// levels above a tree built under an existing object). Real scenes stay within
// a few dozen levels; the cap keeps every recursive walk over the hierarchy
// (activation, destruction, search) far from the end of the stack.
inline constexpr int kMaxSceneDepth = 1000;

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int handle() const { return handle_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    bool IsValid() const { return handle_ != 0; }
    // Roots in order; live ones.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // Roots in order without a copy; objects being destroyed included.
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Player;
    friend void DontDestroyOnLoad(Object*);
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);

    std::string name_, path_;
    int handle_ = 0;
    int buildIndex_ = -1;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

// Where LoadScene(name) finds scene text: the first source that knows the
// name wins. The default source reads "<dataPath>/scenes/<name>.scene.json";
// bundles add theirs later.
struct SceneSource {
    std::string text;
    std::string fileName;  // for messages and Scene::path
};
using SceneSourceFn = std::function<std::optional<SceneSource>(std::string_view sceneName)>;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* s);
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneAt(int index) const;
    int sceneCount() const;  // loaded scenes, the persistent one excluded
    // Holds objects passed to DontDestroyOnLoad.
    Scene* dontDestroyOnLoadScene() const { return persistent_.get(); }
    Scene* CreateScene(std::string name);

    // Single mode first destroys every object of the loaded scenes (the
    // persistent one excepted). `fileName` names the file in messages.
    // nullptr when a handler of the unload events loaded another scene in
    // single mode, which replaced this one before it was complete.
    Scene* LoadSceneFromJson(std::string_view text, std::string_view fileName,
                             LoadSceneMode mode = LoadSceneMode::Single);
    Scene* LoadSceneFromFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // By name through the scene sources. Outside a frame it loads now;
    // inside a frame it loads at step 12 (after deferred destroys), and
    // returns nullptr. An unknown name is a SceneLoadException.
    Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at step 7 of the next frame, then completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects and removes it. False for a scene that is
    // not loaded, or already being unloaded (from its own sceneUnloaded).
    bool UnloadScene(Scene* s);

    void AddSceneSource(SceneSourceFn fn);
    std::optional<SceneSource> FindSceneSource(std::string_view name) const;

    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    // Builds one object tree (a scene <object>) under `parent` (nullptr:
    // root of `scene`, or of the active scene) without running Awake; errors
    // name `fileName` and the object path. Used by scene and prefab loads.
    // Call AwakeTree on the result when the fields are set.
    GameObject* BuildObject(const base::OrderedJson& object, Transform* parent, Scene* scene, std::string_view fileName);
    // Awake / OnEnable for every not yet awoken component of the tree, in hierarchy order.
    void AwakeTree(GameObject* root);

    // Player internals.
    void RunPendingLoads();
    void DestroyAll();

private:
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    Scene* DoLoad(std::string_view text, std::string_view fileName, LoadSceneMode mode);
    Scene* FindByHandle(int handle) const;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    int lastHandle_ = 0;
    std::vector<SceneSourceFn> sources_;
    std::vector<PendingLoad> pending_;
};

}  // namespace engine
