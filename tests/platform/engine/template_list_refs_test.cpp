// A field whose list holds object references waits, like a plain reference,
// until the whole file is built, so its entries can name later objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

namespace {

using namespace engine;

// Loads a prefab whose component has a list of object references, then checks that the list was
// complete when Awake ran. Awake joins the names in list order, with "null" for an empty entry,
// and the test compares that text.
struct ListHolder : GameBehaviour {
    std::vector<Ref<GameObject>> targets;
    std::vector<int> numbers;
    std::string seenInAwake;
    void Awake() override {
        for (const auto& t : targets) seenInAwake += (t ? t->name() : std::string("null")) + ",";
    }
};

TEST(TemplateListRefsTest, ListsOfReferencesResolveInsideTheFileBeforeAwake) {
    Player player;
    ClassRegistry::Instance()
        .RegisterComponent<ListHolder>("QorvTest.ListHolder")
        .Field("targets", &ListHolder::targets)
        .Field("numbers", &ListHolder::numbers);
    // The list mixes a path, a null and a child index. B is the second child and [0] is A, so the
    // result "B,null,A," shows that order is kept and the null holds its place.
    const char* text = R"({
      "name": "Root",
      "components": [{"type": "QorvTest.ListHolder",
                      "fields": {"targets": [{"ref": "B"}, null, {"ref": [0]}], "numbers": [1, 2]}}],
      "children": [{"name": "A"}, {"name": "B"}]
    })";
    GameObject* root = player.scenes().BuildObject(base::ParseOrderedJson(text), nullptr, nullptr, "list.prefab");
    player.scenes().AwakeTree(root);
    auto* h = root->GetComponent<ListHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->seenInAwake, "B,null,A,");
    // A list without references loads from the same component alongside the one that waits.
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2}));
}

}  // namespace
