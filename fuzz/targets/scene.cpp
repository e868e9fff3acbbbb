// The scene and prefab loader over outside JSON (the input's first byte picks
// which), a copy of what was built (Instantiate), then one frame of the
// player. References inside the original must point into the copy.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

using namespace engine;

namespace {

// A game component with fields of every kind a scene file can set.
struct FuzzBehaviour : GameBehaviour {
    // Numbers and the flag start at zero because a file may leave out any field, and copying one
    // never set would read an indeterminate value.
    int32_t count = 0;
    uint8_t small = 0;
    int64_t wide = 0;
    uint64_t big = 0;
    float ratio = 0;
    double exact = 0;
    bool flag = false;
    std::string title;
    Vector2 size;
    Vector3 offset;
    Vector4 edge;
    Quaternion turn;
    Color tint;
    Rect area;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<Vector3> points;
    // {"ref": ..., "component": ...} fields, resolved once the file is built.
    Ref<GameObject> target;
    Ref<Transform> place;
    Ref<FuzzBehaviour> peer;
    Ref<Component> any;
};

bool RegisterOnce() {
    // The strings are the names under which the fields are registered. A new Ref field needs an
    // entry here and another in the refs table of CopyAndCheck, or its copying goes unchecked.
    ClassRegistry::Instance()
        .RegisterComponent<FuzzBehaviour>("QorvFuzz.Behaviour")
        .Field("count", &FuzzBehaviour::count)
        .Field("small", &FuzzBehaviour::small)
        .Field("wide", &FuzzBehaviour::wide)
        .Field("big", &FuzzBehaviour::big)
        .Field("ratio", &FuzzBehaviour::ratio)
        .Field("exact", &FuzzBehaviour::exact)
        .Field("flag", &FuzzBehaviour::flag)
        .Field("title", &FuzzBehaviour::title)
        .Field("size", &FuzzBehaviour::size)
        .Field("offset", &FuzzBehaviour::offset)
        .Field("edge", &FuzzBehaviour::edge)
        .Field("turn", &FuzzBehaviour::turn)
        .Field("tint", &FuzzBehaviour::tint)
        .Field("area", &FuzzBehaviour::area)
        .Field("ids", &FuzzBehaviour::ids)
        .Field("names", &FuzzBehaviour::names)
        .Field("points", &FuzzBehaviour::points)
        .Field("target", &FuzzBehaviour::target)
        .Field("place", &FuzzBehaviour::place)
        .Field("peer", &FuzzBehaviour::peer)
        .Field("any", &FuzzBehaviour::any);
    return true;
}

// Accepts a game object or a component, which stands for the object it sits on, and climbs the
// parents until it meets root. The root counts as under itself; null or any other kind of object
// gives false.
bool IsUnder(const Object* o, const GameObject* root) {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    if (const auto* c = dynamic_cast<const Component*>(o)) go = c->gameObject();
    if (!go) return false;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// Copies `original` and checks that its inner references were carried over
// into the copy. A copy refused as a whole leaves nothing behind.
void CopyAndCheck(Player& player, GameObject* original) {
    // Null arrives here when a scene has no root object or the prefab did not yield a game object;
    // there is nothing to copy then.
    if (!original || !original->IsAlive()) return;
    const size_t before = player.gameObjectCount();
    GameObject* copy = nullptr;
    try {
        copy = dynamic_cast<GameObject*>(Instantiate(original));
    } catch (const SceneLoadException&) {
        qorv_fuzz::Check(player.gameObjectCount() == before, "a refused copy left objects behind");
        return;
    }
    qorv_fuzz::Check(copy != nullptr && copy != original, "a live object was not copied");
    const auto from = original->GetComponentsInChildren<FuzzBehaviour>(true);
    const auto to = copy->GetComponentsInChildren<FuzzBehaviour>(true);
    qorv_fuzz::Check(from.size() == to.size(), "the copy has another number of components");
    // Components are paired by position, so this relies on both searches walking their trees in
    // the same order.
    for (size_t i = 0; i < from.size(); ++i) {
        const Object* refs[][2] = {{from[i]->target.get(), to[i]->target.get()},
                                   {from[i]->place.get(), to[i]->place.get()},
                                   {from[i]->peer.get(), to[i]->peer.get()},
                                   {from[i]->any.get(), to[i]->any.get()}};
        for (const auto& [was, now] : refs) {
            qorv_fuzz::Check((was == nullptr) == (now == nullptr), "a reference was lost or made up by the copy");
            // Only references into the original's own tree must move. If target names a child of
            // the original, the copy's target must climb to the copy's root; still naming the old
            // child fails. One that pointed elsewhere is only checked for being null or not on
            // both sides.
            if (was && IsUnder(was, original))
                qorv_fuzz::Check(IsUnder(now, copy), "a reference inside the original points outside the copy");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer calls this function many times in one process while the registry is shared, so the
    // static limits registration to the first call.
    static const bool registered = RegisterOnce();
    (void)registered;
    // Without a first byte, data[0] would read out of bounds and size - 1 would wrap around.
    if (size == 0) return 0;
    // The lowest bit decides: a leading '1' (0x31) loads a prefab, a leading '0' (0x30) a scene.
    // The rest of the input is the JSON.
    const bool prefab = data[0] & 1;
    const std::string text = qorv_fuzz::Text(data + 1, size - 1);

    // A new player for each input keeps objects from one run out of the next, and lets the failure
    // check below expect a count of exactly zero.
    Player player;
    GameObject* built = nullptr;
    try {
        if (prefab) {
            Asset asset("Assets/_Resource/Fuzz.prefab", AssetType::Prefab, std::vector<uint8_t>(text.begin(), text.end()));
            built = dynamic_cast<GameObject*>(Instantiate(&asset));
        } else {
            player.scenes().LoadSceneFromJson(text, "Fuzz.scene.json");
            // Only the first root is copied later. With no active scene or no roots, built stays
            // null and the frame still runs.
            if (Scene* scene = player.scenes().GetActiveScene(); scene && scene->rootCount() > 0)
                built = scene->GetRootGameObjects().front();
        }
    } catch (const SceneLoadException&) {
        qorv_fuzz::Check(player.gameObjectCount() == 0, "a failed load left objects behind");
        return 0;
    }
    CopyAndCheck(player, built);
    // This runs outside the try block, so any exception leaving the frame, even a
    // SceneLoadException, ends the run as a crash.
    player.Frame(0.02);
    return 0;
}
