// Util's scene graph, input, rotation, animation and effect members, in C++
// and from scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/engine/animator.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/player.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/script/script_exception.h"
#include "platform/tween/tween.h"
#include "tests/core/managers_fixture.h"
#include "tests/platform/engine/engine_test_util.h"
#include "tests/platform/engine/ui_test_support.h"

using AppFramework::Util;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

class UtilSceneTest : public ::testing::Test {
protected:
    // The player is a member, so it is still alive while the destructor body resets Util, and it
    // goes only afterwards.
    engine::Player player;
    ~UtilSceneTest() override { Util::ResetForTests(); }

    static GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name);
        // Passing false keeps the child's local values, so a new child sits at its parent's origin
        // wherever the parent is.
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->SetActive(active);
        return go;
    }
    static std::vector<std::string> ChildNames(GameObject* parent) {
        std::vector<std::string> out;
        for (Transform* t : parent->transform()->children()) out.push_back(t->gameObject()->name());
        return out;
    }
    // A step of 1/64 s is exact in binary, so 64 frames make one second with no rounding drift.
    void Frame() { player.Frame(1.0 / 64); }
};

// ------------------------------------------------------------------ CreateChild

TEST_F(UtilSceneTest, CreateChildFillsOrTrimsTheParent) {
    // Children are named c0, c1 and so on, and num is the count asked for. The last field tells
    // whether the first child is still active afterwards: asking for none keeps that child but
    // hides it.
    struct Case {
        const char* what;
        int children;
        int num;
        std::vector<std::string> after;
        std::vector<std::string> destroyed;  // in order
        bool firstActive;
    };
    const Case cases[] = {
        {"one child, three wanted", 1, 3, {"c0", "Item1", "Item2"}, {}, true},
        {"four children, two wanted", 4, 2, {"c0", "c1"}, {"c3.OnDestroy", "c2.OnDestroy"}, true},
        {"three children, none wanted", 3, 0, {"c0"}, {"c2.OnDestroy", "c1.OnDestroy"}, false},
        {"negative count acts as none", 2, -4, {"c0"}, {"c1.OnDestroy"}, false},
        {"already right", 2, 2, {"c0", "c1"}, {}, true},
        {"empty parent", 0, 2, {"Item0", "Item1"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::Calls().clear();
        GameObject* parent = Make("Parent");
        // The parent stands away from the origin to expose a copy that keeps its world position.
        // Such a copy would get local x = 5 - 100 = -95 instead of the template's 5.
        parent->transform()->set_position({100, 0, 0});
        for (int i = 0; i < c.children; ++i) {
            GameObject* child = Make("c" + std::to_string(i), parent);
            child->AddComponent<enginetest::Recorder>();
        }
        // The template starts inactive, so the check after the call proves that CreateChild
        // switches the template itself on.
        GameObject* son = Make("Item", nullptr, false);
        son->transform()->set_localPosition({5, 0, 0});
        // Clears what the recorders logged while the scene was built, leaving only calls caused by
        // CreateChild.
        enginetest::Calls().clear();

        // Existing children are kept and only the shortfall is cloned. A copy is named after the
        // template plus its place among the children: with c0 present and three wanted, the new
        // ones are Item1 and Item2. A surplus is destroyed from the last child backwards.
        Util::CreateChild(parent, son, c.num);
        EXPECT_TRUE(son->activeSelf());
        // Destroys wait for the end of the frame.
        EXPECT_EQ(parent->transform()->childCount(), std::max(c.children, c.num));
        // New children are there at once, but surplus ones leave only when this frame ends. That
        // is why the count above is the larger of the old and the wanted number.
        Frame();
        EXPECT_EQ(ChildNames(parent), c.after);
        std::vector<std::string> destroyed;
        for (const auto& call : enginetest::Calls())
            if (call.ends_with(".OnDestroy")) destroyed.push_back(call);
        EXPECT_EQ(destroyed, c.destroyed);
        if (!c.after.empty()) {
            EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->activeSelf(), c.firstActive);
        }
        for (Transform* t : parent->transform()->children())
            if (t->gameObject()->name().starts_with("Item")) {
                EXPECT_TRUE(t->localPosition() == Vector3(5, 0, 0));
            }
        // Removed at once rather than at the end of a frame, so the next case starts without
        // objects or pending destroys from this one.
        engine::DestroyImmediate(parent);
        engine::DestroyImmediate(son);
    }
    EXPECT_THROW(Util::CreateChild(nullptr, Make("s"), 1), base::NullReferenceException);
}

TEST_F(UtilSceneTest, CreateChildTakesAPrefabAssetAsTheTemplate) {
    // The JSON name differs from the asset's file name on purpose. The copies below are called
    // Item1 and Item2, so the name comes from the file Item.prefab and not from Row.
    const std::string json =
        R"({"name": "Row", "active": false, "transform": {"localPosition": [5, 0, 0]}})";
    engine::Asset prefab("Assets/_Resource/Prefabs/Item.prefab", engine::AssetType::Prefab,
                         std::vector<uint8_t>(json.begin(), json.end()));
    GameObject* parent = Make("Parent");
    parent->transform()->set_position({100, 0, 0});
    Make("c0", parent);

    Util::CreateChild(parent, &prefab, 3);
    Frame();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c0", "Item1", "Item2"}));
    // Starts at 1 because child 0 is the c0 that was there before the call and is not a copy.
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        Transform* copy = parent->transform()->GetChild(i);
        EXPECT_TRUE(copy->gameObject()->activeSelf()) << "copies of the template are active";
        EXPECT_TRUE(copy->localPosition() == Vector3(5, 0, 0));
    }

    // Trimming with a prefab template works as with a scene object.
    Util::CreateChild(parent, &prefab, 1);
    Frame();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c0"}));

    // Any other kind of template is refused before a child is touched.
    engine::Asset text("Assets/_Resource/Config/A.txt", engine::AssetType::Text, {});
    // A count of 0 would hide c0 if the call got that far. That c0 is still active below shows
    // that the template's kind is checked first.
    EXPECT_THROW(Util::CreateChild(parent, &text, 0), base::ArgumentException);
    Frame();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c0"}));
    EXPECT_TRUE(parent->transform()->GetChild(0)->gameObject()->activeSelf());
}

// ------------------------------------------------------------------ finding

TEST_F(UtilSceneTest, ChildPeerAndChildByTypeFollowTheHierarchy) {
    // Root { A { B (inactive) { C } }, D { C } }
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    GameObject* b = Make("B", a);
    GameObject* c = Make("C", b);
    GameObject* d = Make("D", root);
    GameObject* c2 = Make("C", d);
    // Only B is switched off. The C below it keeps its own active flag but is inactive in the
    // hierarchy, so searches that leave out inactive nodes must pass over it too.
    b->SetActive(false);
    c->AddComponent<engine::Camera>();
    c2->AddComponent<engine::Camera>();
    root->AddComponent<engine::Rigidbody>();

    // A path lookup walks through the inactive B without being asked to. Only the search by name
    // has a flag for inactive nodes.
    EXPECT_EQ(Util::Child(root, "A/B/C"), c);
    EXPECT_EQ(Util::Child(root->transform(), "D"), d);
    EXPECT_EQ(Util::Child(root, "A/X"), nullptr);
    struct Named {
        const char* name;
        bool includeInactive;
        GameObject* found;
    };
    // The search goes depth first and includes the node it starts from. With inactive nodes it
    // meets the C under A/B first; without them it skips that branch and ends at the C under D.
    for (Named n : {Named{"C", false, c2}, Named{"C", true, c}, Named{"B", false, nullptr}, Named{"B", true, b},
                    Named{"Root", false, root}, Named{"Z", true, nullptr}}) {
        SCOPED_TRACE(std::string(n.name) + (n.includeInactive ? " with inactive" : ""));
        Transform* t = Util::Child(root->transform(), n.name, n.includeInactive);
        EXPECT_EQ(t ? t->gameObject() : nullptr, n.found);
    }
    // Peer resolves its path from the parent of the given node, so D/C is looked up under Root
    // although the call starts at A.
    EXPECT_EQ(Util::Peer(a, "D/C"), c2);
    EXPECT_EQ(Util::Peer(a->transform(), "Q"), nullptr);
    EXPECT_EQ(Util::Peer(root, "A"), nullptr);  // a root has no parent

    struct Typed {
        const char* type;
        bool includeInactive;
        std::vector<Transform*> nodes;
    };
    // Types are found with or without the engine prefix. Matches come in hierarchy order, and the
    // start node counts as well, which is how Root itself is found by its Rigidbody.
    for (const Typed& t : {Typed{"engine.Camera", false, {c2->transform()}},
                           Typed{"Camera", true, {c->transform(), c2->transform()}},
                           Typed{"Rigidbody", false, {root->transform()}},
                           Typed{"engine.UI.Image", true, {}}}) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(Util::ChildByType(root->transform(), t.type, t.includeInactive), t.nodes);
    }
    // A known type that no node carries gives an empty list, as the Image case shows. A name that
    // is no type at all throws instead.
    EXPECT_THROW(Util::ChildByType(root->transform(), "NoSuchKind", true), base::ArgumentException);
    EXPECT_THROW(Util::Child(static_cast<GameObject*>(nullptr), "A"), base::NullReferenceException);

    // The generic forms.
    EXPECT_EQ(Util::Get<engine::Camera>(root, "D/C"), c2->GetComponent<engine::Camera>());
    // Get answers null both for a null object and for a node without the component, while the path
    // form of Child throws on a null object.
    EXPECT_EQ(Util::Get<engine::Camera>(static_cast<GameObject*>(nullptr), "D/C"), nullptr);
    EXPECT_EQ(Util::Get<engine::Camera>(root->transform(), "D"), nullptr);
    auto* old = root->GetComponent<engine::Rigidbody>();
    // Add replaces instead of stacking. The old body is only marked for destruction, so both exist
    // until the frame ends and the old pointer can still be read here.
    auto* fresh = Util::Add<engine::Rigidbody>(root->transform());
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->IsDestroyPending());
    EXPECT_EQ(Util::Add<engine::Rigidbody>(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(UtilSceneTest, ClearChildDestroysFromTheLastChild) {
    GameObject* parent = Make("P");
    for (const char* n : {"x", "y", "z"}) Make(n, parent)->AddComponent<enginetest::Recorder>();
    enginetest::Calls().clear();
    Util::ClearChild(parent->transform());
    // A null parent is accepted and does nothing.
    Util::ClearChild(nullptr);
    Frame();
    EXPECT_EQ(parent->transform()->childCount(), 0);
    std::vector<std::string> destroyed;
    for (const auto& call : enginetest::Calls())
        if (call.ends_with(".OnDestroy")) destroyed.push_back(call);
    // Destroying from the end gives z, y, x, the reverse of the order in which the children were
    // made.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"z.OnDestroy", "y.OnDestroy", "x.OnDestroy"}));
}

TEST_F(UtilSceneTest, SetLayerReachesEveryDescendant) {
    GameObject* root = Make("R");
    GameObject* hidden = Make("H", root, false);
    GameObject* deep = Make("D", hidden);
    // The layer is given by name here and by number below. Both forms go down through inactive
    // objects, since hidden and the object under it change too.
    Util::SetLayer(root->transform(), "UI");
    for (GameObject* go : {root, hidden, deep}) EXPECT_EQ(go->layer(), 5) << go->name();
    Util::SetLayer(root->transform(), 7);
    EXPECT_EQ(deep->layer(), 7);
    EXPECT_THROW(Util::SetLayer(root->transform(), "NoSuchLayer"), base::ArgumentException);
    // 32 is one past the last layer, 31. Both refused calls leave the 7 from before, so a bad
    // layer is turned down before the root is written.
    EXPECT_THROW(Util::SetChildLayer(root->transform(), 32), base::ArgumentException);
    EXPECT_EQ(root->layer(), 7);
}

TEST_F(UtilSceneTest, ChangeBone2RootMapsBonesAndRootBoneByName) {
    // The part brings its own skeleton; the body's skeleton has the same names.
    GameObject* body = Make("Body");
    GameObject* hip = Make("Hip", body);
    // The body has a Thigh between Hip and Leg, and the part has none. The legs can therefore be
    // matched only by name, not by their path.
    GameObject* leg = Make("Leg", Make("Thigh", hip));
    GameObject* part = Make("Hat");
    GameObject* ownHip = Make("Hip", part);
    GameObject* ownLeg = Make("Leg", ownHip);
    GameObject* tail = Make("Tail", part);
    GameObject* mesh = Make("Mesh", part);
    auto* smr = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    // Covers the kinds of slot: two bones with a namesake in the body, one empty slot and one bone
    // that the body lacks.
    smr->set_bones({ownHip->transform(), ownLeg->transform(), nullptr, tail->transform()});
    smr->set_rootBone(ownHip->transform());
    // An inactive renderer is left alone.
    GameObject* off = Make("Off", part, false);
    auto* idle = off->AddComponent<engine::SkinnedMeshRenderer>();
    idle->set_bones({ownLeg->transform()});

    Util::ChangeBone2Root(part->transform(), body->transform());
    std::vector<engine::Ref<Transform>> bones = smr->bones();
    // The count and order of the slots must stay, because a skinned mesh refers to its bones by
    // index. A bone without a match leaves a null in its slot and does not shift the later ones.
    ASSERT_EQ(bones.size(), 4u);
    EXPECT_EQ(bones[0].get(), hip->transform());
    EXPECT_EQ(bones[1].get(), leg->transform());
    EXPECT_EQ(bones[2].get(), nullptr);
    EXPECT_EQ(bones[3].get(), nullptr);  // the body has no tail
    EXPECT_EQ(smr->rootBone().get(), hip->transform());
    EXPECT_EQ(idle->bones()[0].get(), ownLeg->transform());
}

// ------------------------------------------------------------------ rotations, colours, physics

TEST_F(UtilSceneTest, LookAtTurnsForwardOntoTheTargetAndAZeroDirectionIsTheIdentity) {
    GameObject* parent = Make("Parent");
    // The eye sits at the parent's origin, so its world position is (1, 2, 3) while its local one
    // is zero. The targets are in world space: (6, 2, 3) lies 5 to the right and gives a yaw of
    // 90.
    parent->transform()->set_position({1, 2, 3});
    GameObject* eye = Make("Eye", parent);
    struct Case {
        const char* what;
        Vector3 target;  // world
        Vector3 euler;
    };
    // Looking straight up reads as a pitch of 270, which is -90 brought into the 0 to 360 range. A
    // target on the eye itself has no direction and falls back to zero angles.
    for (const Case& c : {Case{"ahead", {1, 2, 8}, {0, 0, 0}}, Case{"right", {6, 2, 3}, {0, 90, 0}},
                          Case{"up", {1, 7, 3}, {270, 0, 0}}, Case{"behind", {1, 2, -1}, {0, 180, 0}},
                          Case{"on the eye", {1, 2, 3}, {0, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        // A tilt is set first so that the side effect shows: GetLookAtEuler leaves the local
        // rotation at the identity instead of restoring it.
        eye->transform()->set_localEulerAngles({10, 20, 30});
        const Vector3 e = Util::GetLookAtEuler(eye->transform(), c.target);
        EXPECT_NEAR(e.x, c.euler.x, 1e-3f);
        EXPECT_NEAR(e.y, c.euler.y, 1e-3f);
        EXPECT_NEAR(e.z, c.euler.z, 1e-3f);
        EXPECT_TRUE(eye->transform()->localRotation() == engine::Quaternion::identity());

        eye->transform()->set_localEulerAngles({10, 20, 30});
        const engine::Quaternion before = eye->transform()->localRotation();
        const engine::Quaternion q = Util::GetQuaternionLookAtEuler(eye->transform(), c.target);
        // The quaternion form gives the same turn but leaves the transform as it was, so callers
        // cannot swap the two forms freely.
        EXPECT_TRUE(eye->transform()->localRotation() == before);
        EXPECT_TRUE(q == engine::Quaternion::Euler(c.euler));
    }
    // Any direction: forward lands on it.
    const engine::Quaternion q = Util::GetQuaternionLookAtEuler(eye->transform(), {4, -2, 3 + 12});
    // The target minus the eye is (4, -2, 15) - (1, 2, 3) = (3, -4, 12), whose length is the
    // square root of 9 + 16 + 144, which is 13.
    const Vector3 dir = Vector3{3, -4, 12} / 13;
    EXPECT_TRUE(q * Vector3(0, 0, 1) == dir);
    // A NaN in the target also gives the identity, so it does not spread into the rotation.
    EXPECT_TRUE(Util::GetQuaternionLookAtEuler(eye->transform(), {NAN, 0, 0}) == engine::Quaternion::identity());
}

TEST_F(UtilSceneTest, ImageAlphaAndRigidBodyConstraints) {
    auto* im = Make("Img")->AddComponent<engine::UI::Image>();
    im->set_color({0.25f, 0.5f, 0.75f, 1});
    // Only alpha is replaced. The three colour values differ from each other, so a mixed-up
    // channel would show.
    Util::SetImageAlpha(im, 0.3f);
    EXPECT_EQ(im->color().r, 0.25f);
    EXPECT_EQ(im->color().g, 0.5f);
    EXPECT_EQ(im->color().b, 0.75f);
    EXPECT_EQ(im->color().a, 0.3f);
    auto* rb = Make("Body")->AddComponent<engine::Rigidbody>();
    // The mask is replaced with a frozen Y position plus frozen rotation, which leaves the body
    // free to move along X and Z.
    Util::SetCollRigidBody(rb);
    EXPECT_EQ(static_cast<int>(rb->constraints()), 116);
    EXPECT_EQ(static_cast<int>(engine::RigidbodyConstraints::FreezePositionY) |
                  static_cast<int>(engine::RigidbodyConstraints::FreezeRotation),
              116);
    EXPECT_THROW(Util::SetCollRigidBody(nullptr), base::NullReferenceException);
}

// ------------------------------------------------------------------ animation

TEST_F(UtilSceneTest, AnimatorMembersReadLayerZero) {
    auto* anim = Make("Pet")->AddComponent<engine::Animator>();
    EXPECT_EQ(Util::GetClipAnimalLength(anim, "Idle"), 0);  // no controller
    // Idle is listed twice, with lengths 2 and 5. The lookup takes the first match, so the
    // expected length is 2.
    anim->set_runtimeAnimatorController(std::make_shared<engine::RuntimeAnimatorController>(
        std::vector<engine::AnimationClip>{{"Idle", 2}, {"Eat", 0.75f}, {"Idle", 5}}));
    struct Case {
        engine::Animator* anim;
        const char* clip;
        float length;
    };
    // A null animator, an empty name and an unknown name give 0 here rather than an exception.
    for (Case c : {Case{nullptr, "Idle", 0}, Case{anim, "", 0}, Case{anim, "Sleep", 0}, Case{anim, "Idle", 2},
                   Case{anim, "Eat", 0.75f}}) {
        SCOPED_TRACE(c.clip);
        EXPECT_EQ(Util::GetClipAnimalLength(c.anim, c.clip), c.length);
    }
    for (int i = 0; i < 160; ++i) Frame();  // 2.5 s, the first frame's Update included
    // Starts at -1, a value the call would not produce, so a result that was never written would
    // be noticed.
    float t = -1;
    EXPECT_TRUE(Util::GetAnimatorStateInfoParams(anim, "Idle", t));
    // 160 frames of 1/64 s are 2.5 s, and Idle lasts 2 s, so the normalized time is 2.5 / 2 =
    // 1.25. It goes on past 1 and does not wrap with each loop.
    EXPECT_FLOAT_EQ(t, 1.25f);
    // The result is the time played, 1.25 loops of 2 s, and not what is left of the current loop.
    EXPECT_FLOAT_EQ(Util::GetAnimatorSurplusLength(anim), 2.5f);
    anim->Play("Eat");
    // Play takes effect without a frame in between. When another state is running the call returns
    // false and t comes back as 0.
    EXPECT_FALSE(Util::GetAnimatorStateInfoParams(anim, "Idle", t));
    EXPECT_EQ(t, 0);
    EXPECT_THROW(Util::GetAnimatorSurplusLength(nullptr), base::NullReferenceException);
}

// ------------------------------------------------------------------ effects

TEST_F(UtilSceneTest, TextRollAnimShowsWholeNumbersAndEndsOnTheTarget) {
    auto* label = Make("Score")->AddComponent<engine::UI::Text>();
    auto seq = tween::MakeSequence();
    Util::TextRollAnim(seq, label, true, 0, 100, 1);
    std::vector<std::string> shown;
    // 70 frames are about 1.09 s, a little longer than the one-second roll, so the last text is
    // the final one.
    for (int i = 0; i < 70; ++i) {
        Frame();
        // Notes a text only when it differs from the one before, so the size counts visible
        // changes and not frames.
        if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
    }
    EXPECT_EQ(label->text(), "100");
    for (const auto& s : shown)
        if (!s.empty()) {
            EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
        }
    // More than ten different texts show that the label really rolled and did not jump from start
    // to end.
    EXPECT_GT(shown.size(), 10u);

    EXPECT_THROW(Util::TextRollAnim(nullptr, label, false, 0, 1, 1), base::ArgumentNullException);
    EXPECT_THROW(Util::TextRollAnim(seq, nullptr, false, 0, 1, 1), base::ArgumentNullException);

    // A label destroyed during the roll stops it quietly.
    enginetest::LogCapture log;
    auto seq2 = tween::MakeSequence();
    Util::TextRollAnim(seq2, label, false, 5, -5, 1);
    // Two frames get the roll going before its label is destroyed. The sequence then keeps running
    // past its full second with no label to write to, and must log no error.
    Frame();
    Frame();
    engine::DestroyImmediate(label->gameObject());
    for (int i = 0; i < 70; ++i) Frame();
    for (const auto& e : log.entries) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

TEST(UtilRolledNumber, CutsTowardsZeroAndSaturates) {
    struct Case {
        float value;
        const char* text;
    };
    // -2.5 gives -2 where rounding down would give -3. NaN becomes 0, and values beyond the 32-bit
    // range stop at its nearest end, so a huge float never reaches a plain integer cast.
    for (Case c : {Case{99.9f, "99"}, Case{-2.5f, "-2"}, Case{0, "0"}, Case{NAN, "0"}, Case{1e10f, "2147483647"},
                   Case{-1e10f, "-2147483648"}, Case{INFINITY, "2147483647"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Util::RolledNumber(c.value), c.text);
    }
}

TEST_F(UtilSceneTest, ShakeScreenReturnsTheCameraToItsPlaceAfterOneSecond) {
    auto* cam = Make("Main Camera")->AddComponent<engine::Camera>();
    Transform* t = cam->transform();
    // The camera starts away from the origin and tilted, so a shake that merely reset it to zero
    // would fail.
    t->set_localPosition({0, 1, -10});
    t->set_localEulerAngles({15, 0, 0});
    const engine::Quaternion rot = t->localRotation();
    Util::ShakeSccreen(cam);
    bool moved = false, turned = false;
    // 64 frames of 1/64 s are exactly one second, and the pose must be restored by the last of
    // them. Movement is gathered over all the frames because the final pose alone shows none.
    for (int i = 0; i < 64; ++i) {
        Frame();
        moved |= !(t->localPosition() == Vector3(0, 1, -10));
        turned |= !(t->localRotation() == rot);
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(t->localPosition() == Vector3(0, 1, -10));
    EXPECT_TRUE(t->localRotation() == rot);
    // No tween may stay behind, as it could go on moving the camera later.
    EXPECT_EQ(tween::ActiveCount(), 0u);
    EXPECT_THROW(Util::ShakeSccreen(nullptr), base::ArgumentNullException);
}

// ------------------------------------------------------------------ input

class UtilInputTest : public ::testing::Test, public enginetest::UiFixture {};

TEST_F(UtilInputTest, OverUiClickAndTouchPressure) {
    auto* box = Add<enginetest::EventBox>(root(), "Box", {200, 300});
    GameObject* inner = GameObject::Create("Inner");
    inner->transform()->SetParent(box->transform(), false);
    Frame();
    // The z of the point plays no part; 99 still hits the box.
    EXPECT_TRUE(Util::IsOverUI({200, 300, 99}));
    EXPECT_FALSE(Util::IsOverUI({700, 300, 0}));

    Util::ExecutePointerClick(box->gameObject());
    // The click is not passed up to the parent. Inner sits under the box, yet the box logs only
    // its own click.
    Util::ExecutePointerClick(inner);  // no handler of its own: nothing
    Util::ExecutePointerClick(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Box.Click"}));

    // Without a touch the pressure is 1, not 0. An injected pressure shows once a frame has run.
    EXPECT_EQ(Util::GetTouchPressure(), 1);
    engine::InputInjector::PointerDown(0, {10, 10}, 0.4f);
    Frame();
    EXPECT_FLOAT_EQ(Util::GetTouchPressure(), 0.4f);

    // With the events object gone, the same point that hit the box before answers false instead of
    // failing.
    engine::DestroyImmediate(events->gameObject());
    EXPECT_FALSE(Util::IsOverUI({200, 300, 0}));
}

// ------------------------------------------------------------------ from scripts

class UtilSceneScriptTest : public ManagersTest {};

// Does the same as ChildNames in the other fixture, which is a protected member there and so out
// of reach for these tests.
std::vector<std::string> ChildNamesOf(GameObject* parent) {
    std::vector<std::string> out;
    for (Transform* t : parent->transform()->children()) out.push_back(t->gameObject()->name());
    return out;
}

TEST_F(UtilSceneScriptTest, ScriptsReachTheSceneMembers) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    a->transform()->SetParent(root->transform(), false);
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(a->transform(), false);
    b->SetActive(false);
    root->AddComponent<engine::Rigidbody>();
    auto* anim = root->AddComponent<engine::Animator>();
    anim->set_runtimeAnimatorController(std::make_shared<engine::RuntimeAnimatorController>(
        std::vector<engine::AnimationClip>{{"Idle", 2}}));
    GameObject::Create("Label")->AddComponent<engine::UI::Text>();
    GameObject::Create("Item");
    GameObject* list = GameObject::Create("List");

    // The script leaves its results in globals, which the checks below read back one by one. The
    // two results of GetAnimatorStateInfoParams show how a C++ output argument reaches Lua, as an
    // extra return value.
    StartLua(R"(
        local Util = AppFramework.Util
        local root = GameObject.Find("Root")
        local rb = root:GetComponent("Rigidbody")
        Util.SetCollRigidBody(rb)
        constraints = rb.constraints
        byObject = Util.Child(root, "A/B").name
        byNode = Util.Child(root.transform, "A").name
        hidden = Util.Child(root.transform, "B", false)
        found = Util.Child(root.transform, "B", true).gameObject.name
        peer = Util.Peer(Util.Child(root, "A"), "A").name
        kinds = #Util.ChildByType(root.transform, "Animator", true)
        Util.SetLayer(root.transform, "UI")
        local anim = root:GetComponent("Animator")
        isIdle, t = Util.GetAnimatorStateInfoParams(anim, "Idle")
        clip = Util.GetClipAnimalLength(anim, "Idle")
        missing = Util.GetClipAnimalLength(anim, "Run")
        Util.CreateChild(GameObject.Find("List"), GameObject.Find("Item"), 2)
        seq = tween.Sequence.New()
        Util.TextRollAnim(seq, GameObject.Find("Label"):GetComponent("Text"), false, 0, 10, 0.5)
        anim.cullingMode = AnimatorCullingMode.CullCompletely
        anim:Play("Idle", 0, 0.5)
        stateTime = anim:GetCurrentAnimatorStateInfo(0).normalizedTime
        clipName = anim.runtimeAnimatorController.animationClips[1].name
        pressure = Util.GetTouchPressure()
        over = Util.IsOverUI(Vector3(1, 2, 3))
    )");
    EXPECT_EQ(LuaText("constraints"), "116");
    EXPECT_EQ(LuaText("byObject"), "B");
    EXPECT_EQ(LuaText("byNode"), "A");
    // The answer is True with a capital because LuaText turns the boolean into text on the C++
    // side. Lua's own tostring would give true.
    EXPECT_EQ(LuaText("hidden == nil"), "True");
    EXPECT_EQ(LuaText("found"), "B");
    EXPECT_EQ(LuaText("peer"), "A");
    EXPECT_EQ(LuaText("kinds"), "1");
    EXPECT_EQ(b->layer(), 5);
    EXPECT_EQ(LuaText("isIdle"), "True");
    // No frame has run since the controller was set, so the state is still at its start.
    EXPECT_EQ(LuaText("t"), "0");
    EXPECT_EQ(LuaText("clip"), "2");
    EXPECT_EQ(LuaText("missing"), "0");
    EXPECT_EQ(LuaText("stateTime"), "0.5");
    // The clip list arrives as a Lua table counted from 1, so index 1 is the first clip.
    EXPECT_EQ(LuaText("clipName"), "Idle");
    EXPECT_EQ(anim->cullingMode(), engine::AnimatorCullingMode::CullCompletely);
    EXPECT_EQ(LuaText("pressure"), "1");
    EXPECT_EQ(LuaText("over"), "False");
    // No frame is needed before this check, since copies are made at once. The list was empty, so
    // numbering starts at 0.
    EXPECT_EQ(ChildNamesOf(list), (std::vector<std::string>{"Item0", "Item1"}));
    // 40 frames are 0.625 s, longer than the half-second roll that the script started.
    Frames(40, 1.0 / 64);
    EXPECT_EQ(GameObject::Find("Label")->GetComponent<engine::UI::Text>()->text(), "10");
    // The argument error that C++ throws for an unknown layer reaches the caller of the script as
    // a ScriptException.
    EXPECT_THROW(lua_->lua->DoString("AppFramework.Util.SetLayer(GameObject.Find('Root').transform, 'Nope')"),
                 script::ScriptException);
    lua_->Close();
}

TEST_F(UtilSceneScriptTest, ScriptsFillAParentFromALoadedPrefab) {
    const std::string json = R"({"name": "Cell"})";
    // The asset is a local of this test and is handed over by pointer, so it has to outlive the
    // call into Lua.
    engine::Asset prefab("Assets/_Resource/Prefabs/Cell.prefab", engine::AssetType::Prefab,
                         std::vector<uint8_t>(json.begin(), json.end()));
    GameObject* grid = GameObject::Create("Grid");
    StartLua(R"(
        function Fill(prefab) AppFramework.Util.CreateChild(GameObject.Find("Grid"), prefab, 2) end
    )");
    // Passed as the base Object type, so the binding itself has to find out that it holds a prefab
    // before CreateChild can use it.
    lua_->lua->GetFunction("Fill").Call(static_cast<engine::Object*>(&prefab));
    EXPECT_EQ(ChildNamesOf(grid), (std::vector<std::string>{"Cell0", "Cell1"}));
    lua_->Close();
}

}  // namespace
