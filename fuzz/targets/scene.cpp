// The scene and prefab loader over outside JSON (the input's first byte picks
// which), then one frame of the player over what was built.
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
};

bool RegisterOnce() {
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
        .Field("points", &FuzzBehaviour::points);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = RegisterOnce();
    (void)registered;
    if (size == 0) return 0;
    const bool prefab = data[0] & 1;
    const std::string text = qorv_fuzz::Text(data + 1, size - 1);

    Player player;
    try {
        if (prefab) {
            Asset asset("Assets/_Resource/Fuzz.prefab", AssetType::Prefab, std::vector<uint8_t>(text.begin(), text.end()));
            Instantiate(&asset);
        } else {
            player.scenes().LoadSceneFromJson(text, "Fuzz.scene.json");
        }
    } catch (const SceneLoadException&) {
        qorv_fuzz::Check(player.gameObjectCount() == 0, "a failed load left objects behind");
        return 0;
    }
    player.Frame(0.02);
    return 0;
}
