// The animator state model and the skinned renderer's bones, in code and
// through templates.
#include "platform/engine/animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "tests/platform/engine/engine_test_util.h"

namespace {

using namespace engine;

// The player is declared before anim because members are initialised in declaration order, and the
// initialiser of anim already creates a game object. Swapping the two would create the object with
// no player constructed yet.
class AnimatorTest : public ::testing::Test {
protected:
    Player player;
    Animator* anim = GameObject::Create("Pet")->AddComponent<Animator>();
    AnimatorTest() {
        // The first clip is the default state. The second "Idle", 9 s long, shows which of two
        // equal names a lookup takes, and "Pose" has length 0 to reach the division by clip
        // length.
        anim->set_runtimeAnimatorController(std::make_shared<RuntimeAnimatorController>(
            std::vector<AnimationClip>{{"Idle", 2.0f}, {"Jump", 0.5f}, {"Idle", 9.0f}, {"Pose", 0.0f}}));
    }
    // The default step of 0.25 s is exact in binary, so the normalized times expected below carry
    // no rounding from adding up frames.
    void Frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) player.Frame(dt);
    }
};

TEST_F(AnimatorTest, DefaultStateAdvancesWithScaledTimeWithoutWrapping) {
    AnimatorStateInfo s = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(s.IsName("Idle"));
    EXPECT_FLOAT_EQ(s.length, 2.0f);
    EXPECT_FLOAT_EQ(s.normalizedTime, 0);
    Frames(1);  // Start, then the first Update
    Frames(11);
    // 12 updates of 0.25 s over a 2 s clip: one and a half plays.
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
    // A time scale of 0 makes the scaled step 0, so two more frames must leave the state at 1.5.
    Time::set_timeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
}

TEST_F(AnimatorTest, PlaySwitchesStatesAndKeepsTheTimeOfTheCurrentOne) {
    Frames(2);
    anim->Play("Jump");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // One frame of 0.25 s on the 0.5 s clip gives the 0.5 that the repeated Play must keep.
    Frames(1);
    anim->Play("Jump");  // already playing: keeps going
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // An explicit time restarts even the current state. The value is a fraction of the clip, not
    // seconds: 0.25 s of a 0.5 s clip would read as 0.5.
    anim->Play("Jump", 0, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // A clip of no length stands still.
    anim->Play("Pose");
    Frames(2);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersWarnAndChangeNothing) {
    enginetest::LogCapture log;
    // The test leaves the default state first, so a refused call that fell back to "Idle" or
    // applied its 0.5 would show in the checks below.
    anim->Play("Jump");
    struct Case {
        const char* state;
        int layer;
        const char* warning;
    };
    // Layer -1 passes the layer check, as the warning for "Fly" is about the state's name. "Idle"
    // does exist, so the second case can fail on its layer alone.
    for (Case c : {Case{"Fly", -1, "Animator: no state named Fly"}, Case{"Idle", 1, "Animator: layer 1 does not exist"}}) {
        SCOPED_TRACE(c.state);
        // Entries pile up across rounds, and the check for exactly one warning needs an empty
        // list.
        log.entries.clear();
        anim->Play(c.state, c.layer, 0.5f);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, c.warning);
        EXPECT_EQ(log.entries[0].type, LogType::Warning);
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
        EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    }
    // Other layers have no state; neither has an animator without clips.
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(1).IsName("Jump"));
    anim->set_runtimeAnimatorController(std::make_shared<RuntimeAnimatorController>());
    // A controller without clips gives an info that matches no name, not even the empty one, and
    // has length 0.
    AnimatorStateInfo none = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_FALSE(anim->hasState());
    EXPECT_FALSE(none.IsName(""));
    EXPECT_EQ(none.length, 0);
    // Nothing is checked afterwards: the frames show that updating an animator without a state
    // gets through.
    Frames(2);
}

TEST_F(AnimatorTest, FirstClipOfANameIsFound) {
    const RuntimeAnimatorController& c = *anim->runtimeAnimatorController();
    ASSERT_NE(c.FindClip("Idle"), nullptr);
    // Two clips are called "Idle"; 2.0 is the length of the earlier one, 9.0 that of the later.
    EXPECT_FLOAT_EQ(c.FindClip("Idle")->length, 2.0f);
    EXPECT_EQ(c.FindClip("Run"), nullptr);
}

TEST(AnimationTemplates, AnimatorAndSkinnedRendererFieldsLoadAndCopy) {
    Player player;
    // References come in three forms here: a name looked up in the tree, a path of child indices,
    // and null. The path [0, 0] is the first child of the first child, so Part, Hip, Leg. Hip is
    // declared after the component that names it, so references can't be resolved while the
    // components are being read.
    GameObject* go = player.scenes().BuildObject(base::ParseOrderedJson(R"({
      "name": "Part",
      "components": [
        {"type": "engine.Animator", "fields": {"cullingMode": 2, "speed": 2,
            "runtimeAnimatorController": {"name": "Pet", "clips": [{"name": "Walk", "length": 4}]}}},
        {"type": "engine.SkinnedMeshRenderer", "fields": {"bones": [{"ref": "Hip"}, {"ref": [0, 0]}, null],
            "rootBone": {"ref": "Hip"}, "sortingOrder": 3}}
      ],
      "children": [{"name": "Hip", "children": [{"name": "Leg"}]}]
    })"), nullptr, nullptr, "part.prefab");
    // Building doesn't finish the job: the tree is woken in a second step, before the animator's
    // state is read.
    player.scenes().AwakeTree(go);
    auto* a = go->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->cullingMode(), AnimatorCullingMode::CullCompletely);
    EXPECT_FLOAT_EQ(a->speed(), 2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    auto* smr = go->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    ASSERT_EQ(smr->bones().size(), 3u);
    EXPECT_EQ(smr->bones()[1]->GetPath(), "Part/Hip/Leg");
    EXPECT_EQ(smr->bones()[2].get(), nullptr);
    EXPECT_EQ(smr->rootBone()->gameObject()->name(), "Hip");
    EXPECT_EQ(smr->sortingOrder(), 3);

    // A copy's bones point into the copy.
    auto* copy = dynamic_cast<GameObject*>(Instantiate(go));
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<SkinnedMeshRenderer>();
    // Had the reference been copied as it was, the bone would still be the Leg below the first
    // object and not a descendant of the copy.
    EXPECT_TRUE(copied->bones()[1]->IsChildOf(copy->transform()));
    EXPECT_EQ(copy->GetComponent<Animator>()->runtimeAnimatorController()->FindClip("Walk")->length, 4);

    // A negative length is refused with the field's name.
    EXPECT_THROW(ClassRegistry::Instance().SetFields(
                     *a, *ClassRegistry::Instance().Find("engine.Animator"),
                     base::Json::parse(R"({"runtimeAnimatorController": {"clips": [{"name": "x", "length": -1}]}})")),
                 base::FormatException);
}

}  // namespace
