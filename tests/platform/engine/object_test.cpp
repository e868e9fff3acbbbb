/*
 * Exercises game objects, transforms, scenes, layers and the static Application, Screen,
 * SystemInfo and Debug calls against a live Player. The fixture owns that Player, and the static
 * calls in the test bodies rely on it without being handed it. Queued work such as Destroy is
 * carried out when a test calls player.Frame, whereas DestroyImmediate, SetParent and SetActive
 * show their results on the next line.
 */
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

class ObjectTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this Player exists before the test body
    // starts and is torn down after it ends.
    Player player;
};

// Compares component by component with an absolute tolerance, because placements that pass through
// rotation and scale carry float rounding.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(ObjectTest, RefIsNullOnceDestroyedAndNullDerefThrows) {
    GameObject* go = GameObject::Create("Thing");
    Ref<GameObject> a(go), b(go);
    Ref<Transform> t(go->transform());
    EXPECT_TRUE(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a->name(), "Thing");
    EXPECT_EQ(go->ToString(), "Thing (GameObject)");
    // Takes effect inside the call: the refs read as null on the next lines with no frame in
    // between. The transform dies with its object, so the ref to the component turns null as well.
    DestroyImmediate(go);
    EXPECT_FALSE(a);
    EXPECT_FALSE(t);
    EXPECT_TRUE(a == nullptr);
    EXPECT_THROW(a->name(), base::NullReferenceException);
    EXPECT_THROW(*t, base::NullReferenceException);
    Ref<GameObject> empty;
    EXPECT_THROW(empty->SetActive(true), base::NullReferenceException);
    // A ref that never pointed anywhere and one whose object was destroyed compare equal, so
    // callers cannot tell the two apart by comparison.
    EXPECT_TRUE(empty == a);
    player.Frame(0.02);  // memory freed; refs stay safe
    EXPECT_FALSE(a);
    EXPECT_EQ(a.get(), nullptr);
}

TEST_F(ObjectTest, FindByNamePathAndTag) {
    GameObject* root = GameObject::Create("UIRoot");
    GameObject* normal = GameObject::Create("NormalRoot");
    GameObject* loading = GameObject::Create("Loading_01_UI");
    normal->transform()->SetParent(root->transform());
    loading->transform()->SetParent(normal->transform());
    loading->set_tag("Loader");

    EXPECT_EQ(GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"), loading);
    // The leading slash is optional for a path that begins at a root object.
    EXPECT_EQ(GameObject::Find("/UIRoot/NormalRoot"), normal);
    // A name without a slash is matched at any depth; this object sits two levels below its root.
    EXPECT_EQ(GameObject::Find("Loading_01_UI"), loading);
    EXPECT_EQ(GameObject::Find("NormalRoot/Loading_01_UI"), nullptr) << "a path starts at a root";
    // Transform::Find takes a path relative to the transform itself, so the name of the root is
    // left out here.
    EXPECT_EQ(root->transform()->Find("NormalRoot/Loading_01_UI"), loading->transform());
    EXPECT_EQ(root->transform()->Find("Missing"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Loader"), loading);
    EXPECT_EQ(loading->transform()->GetPath(), "UIRoot/NormalRoot/Loading_01_UI");

    // Switches off the middle object. The leaf keeps its own flag, yet the global lookups skip it
    // because an ancestor is inactive.
    normal->SetActive(false);
    EXPECT_EQ(GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"), nullptr) << "only active objects";
    EXPECT_EQ(GameObject::Find("Loading_01_UI"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Loader"), nullptr);
    EXPECT_EQ(root->transform()->Find("NormalRoot/Loading_01_UI"), loading->transform()) << "Transform::Find sees inactive";
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(loading->activeInHierarchy());
}

TEST_F(ObjectTest, SetParentKeepingOrNotKeepingWorldPlacement) {
    Transform* p = GameObject::Create("P")->transform();
    p->set_localPosition({10, 0, 0});
    p->set_localScale({2, 2, 2});
    p->set_localRotation(Quaternion::Euler(0, 90, 0));

    Transform* a = GameObject::Create("A")->transform();
    a->set_localPosition({1, 2, 3});
    // With true the world placement is kept, so the local values are recomputed: under a parent
    // scaled by 2, a world scale of 1 needs a local scale of 0.5.
    a->SetParent(p, true);
    ExpectNear(a->position(), {1, 2, 3});
    ExpectNear(a->lossyScale(), {1, 1, 1});

    Transform* b = GameObject::Create("B")->transform();
    b->set_localPosition({1, 0, 0});
    // With false the local values stay and the world placement changes: (1,0,0) is scaled to
    // (2,0,0), turned to (0,0,-2), then moved by (10,0,0) to (10,0,-2).
    b->SetParent(p, false);
    ExpectNear(b->localPosition(), {1, 0, 0});
    ExpectNear(b->position(), {10, 0, -2});  // rotated by 90 about y and scaled by 2
    ExpectNear(p->InverseTransformPoint(b->position()), {1, 0, 0});

    EXPECT_EQ(p->childCount(), 2);
    EXPECT_EQ(p->GetChild(1), b);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    b->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    // Two children make 0 and 1 the valid indexes; the next one throws instead of giving null.
    EXPECT_THROW(p->GetChild(2), base::ArgumentOutOfRangeException);

    // A cycle is refused.
    enginetest::LogCapture log;
    // a is already a child of p, so this would close a loop. The call leaves p as a root and logs,
    // without throwing, which is why the capture has to exist first.
    p->SetParent(a);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_FALSE(log.entries.empty());

    // Without the second argument the world placement is kept, so a stays at (1,2,3) while leaving
    // the scaled and turned parent.
    a->SetParent(nullptr);
    ExpectNear(a->position(), {1, 2, 3});
    EXPECT_EQ(p->childCount(), 1);
}

TEST_F(ObjectTest, ActivationFollowsTheHierarchy) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    auto* rec = child->AddComponent<enginetest::Recorder>();
    child->transform()->SetParent(parent->transform());
    // Drops whatever was recorded during setup, so the exact comparison below sees just the effect
    // of SetActive.
    enginetest::Calls().clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(rec->isActiveAndEnabled());
    EXPECT_EQ(enginetest::Calls(), (std::vector<std::string>{"Child.OnDisable"}));
    // Moving under an active parent activates it again.
    child->transform()->SetParent(GameObject::Create("Other")->transform());
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(enginetest::Calls().back(), "Child.OnEnable");
}

TEST_F(ObjectTest, DestroyTakesChildrenAndComponentDestroyOnlyItself) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    auto* rec = parent->AddComponent<enginetest::Recorder>();
    Ref<GameObject> c(child);
    // Destroying a component is queued and leaves its object and the children alone, as the ref to
    // the child shows after the frame.
    Destroy(rec);
    EXPECT_TRUE(parent->GetComponent<enginetest::Recorder>() != nullptr) << "still counted until the end of frame";
    player.Frame(0.02);
    EXPECT_EQ(parent->GetComponent<enginetest::Recorder>(), nullptr);
    EXPECT_TRUE(c);
    Destroy(parent);
    player.Frame(0.02);
    EXPECT_FALSE(c);
    EXPECT_EQ(player.gameObjectCount(), 0u);
    EXPECT_EQ(player.graveyardSize(), 0u);
}

TEST_F(ObjectTest, DelayedDestroy) {
    Ref<GameObject> g(GameObject::Create("Later"));
    // The delay is measured in game time: after two frames 0.04 s have passed and the object
    // lives, after the third 0.06 s exceeds 0.05 s.
    Destroy(g.get(), 0.05f);
    player.Frame(0.02);
    player.Frame(0.02);
    EXPECT_TRUE(g);
    player.Frame(0.02);
    EXPECT_FALSE(g);
}

TEST_F(ObjectTest, LayersAndNames) {
    GameObject* go = GameObject::Create("L");
    go->set_layer(LayerMask::NameToLayer("UI"));
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    // An unknown name gives -1, which set_layer refuses below, so a mistyped layer name passed
    // straight on ends in an exception.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), (1 << 0) | (1 << 5));
    // Layers run from 0 to 31, one bit each in an int mask; both neighbours of that range throw.
    EXPECT_THROW(go->set_layer(32), base::ArgumentException);
    EXPECT_THROW(go->set_layer(-1), base::ArgumentException);
    // The name table is read live: a lookup right after the write finds the new name.
    player.layerNames()[8] = "Pets";
    EXPECT_EQ(LayerMask::NameToLayer("Pets"), 8);
}

TEST_F(ObjectTest, DontDestroyOnLoadMovesRootToPersistentScene) {
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(keep->transform());
    // Passing the transform moves its whole object, and the child follows its root into the
    // persistent scene.
    DontDestroyOnLoad(keep->transform());
    EXPECT_EQ(keep->scene(), player.scenes().dontDestroyOnLoadScene());
    EXPECT_EQ(child->scene(), keep->scene());
    Ref<GameObject> dropped(GameObject::Create("Dropped"));
    // Loading replaces the current scene at once, so the dropped object is gone without a frame.
    // Find still reaches objects in the persistent scene.
    player.scenes().LoadSceneFromJson(R"({"name":"Next","objects":[]})", "Next.scene.json");
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(keep->IsAlive());
    EXPECT_EQ(GameObject::Find("Keep/Child"), child);
}

TEST_F(ObjectTest, FactsComeFromTheConfiguration) {
    PlayerConfig cfg;
    cfg.application.platform = RuntimePlatform::Android;
    cfg.application.persistentDataPath = "/data/p";
    cfg.screen.width = 720;
    cfg.screen.height = 1280;
    cfg.system.deviceModel = "Pixel";
    // A second Player is built while the one in the fixture is alive, and the static calls below
    // answer from the newer one.
    Player p(cfg);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_EQ(Application::persistentDataPath(), "/data/p");
    EXPECT_EQ(Screen::width(), 720);
    // No safe area was configured, so it covers the whole 720 by 1280 screen.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 720, 1280));
    EXPECT_EQ(SystemInfo::deviceModel(), "Pixel");
    Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

TEST_F(ObjectTest, LogSwitchGatesMessageReceivedButNotRawHook) {
    enginetest::LogCapture capture;
    std::vector<std::string> raw;
    Debug::rawMessageReceived().Add([&](const std::string& m, const std::string&, LogType) { raw.push_back(m); });
    Debug::Log("one");
    // While logging is off, "two" is kept from the capture but still reaches the raw hook, hence
    // two entries against three.
    Debug::set_enabled(false);
    Debug::LogWarning("two");
    Debug::set_enabled(true);
    Debug::LogError("three");
    // Stops the test on a wrong count, because the next lines index into the entries.
    ASSERT_EQ(capture.entries.size(), 2u);
    EXPECT_EQ(capture.entries[0].message, "one");
    EXPECT_EQ(capture.entries[1].type, LogType::Error);
    EXPECT_EQ(raw, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
