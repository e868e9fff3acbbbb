/*
 * Loads scenes from JSON text or package files and checks the tree of game objects that results:
 * names, transforms, component fields, events and the order of Awake calls. A test component
 * registered with the class registry supplies fields of several types and writes to a call log
 * shared through enginetest::Calls(), so the fixture registers it and clears the log before each
 * test. Refused scenes are judged by their message and by object and scene counts taken before and
 * after the load. Further tests cover loads started from inside a frame or an unload handler, the
 * nesting limit, number ranges and the order in which fields are applied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_test_util.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

using namespace engine;

namespace {

// Stands in for a game's start-up component.
struct TestMain : GameBehaviour {
    // The overflow cases aim at this int: neither 3000000000 nor 2147483648.0 fits in it.
    int frameRate = 0;
    std::string title;
    Vector3 offset;
    std::vector<int> ids;
    // Stays empty when the lookup in Awake finds nothing, so a filled string proves that the other
    // root was already built.
    std::string seenInAwake;
    void Awake() override {
        // Logged before the lookup, so the call is counted even in scenes that have no loading
        // object.
        enginetest::Calls().push_back("Main.Awake");
        // Fields are set and the whole tree exists before Awake.
        if (GameObject* t = GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"))
            seenInAwake = t->GetComponent<UI::Text>()->text() + "|" + title;
    }
};

// Ties the JSON type and field names to member pointers, so each member's C++ type decides how its
// value is converted and range-checked. SetUp calls this before every test, so registering the
// same name again has to be accepted.
void RegisterTestMain() {
    ClassRegistry::Instance()
        .RegisterComponent<TestMain>("QorvTest.TestMain")
        .Field("frameRate", &TestMain::frameRate)
        .Field("title", &TestMain::title)
        .Field("offset", &TestMain::offset)
        .Field("ids", &TestMain::ids);
}

// Application comes before UIRoot, so its component can only see the loading text in Awake if
// callbacks wait for the whole tree. The slider lists maxValue before value, because 40 would
// otherwise be clamped to the default range. The second TestMain sits on an inactive object and
// must not wake during the load.
const char* kLaunch = R"({
  "name": "Launch",
  "objects": [
    {"name": "Application", "tag": "App", "transform": {"localPosition": [1, 2, 3]},
     "components": [{"type": "QorvTest.TestMain",
                     "fields": {"frameRate": 30, "title": "Pets", "offset": {"x": 1, "y": 2}, "ids": [4, 5]}}]},
    {"name": "UIRoot", "layer": 5, "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [1080, 1920]}}],
     "children": [
       {"name": "NormalRoot", "components": [{"type": "engine.RectTransform",
                                               "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
        "children": [
          {"name": "Loading_01_UI",
           "components": [{"type": "engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                      "sizeDelta": [0, 0]}},
                          {"type": "engine.UI.Text", "fields": {"text": "Loading…", "fontSize": 28}},
                          {"type": "engine.UI.Slider", "fields": {"maxValue": 100, "value": 40}}]},
          {"name": "Hidden", "active": false, "components": [{"type": "QorvTest.TestMain"}]}
        ]}
     ]}
  ]
})";

// gtest builds a new fixture for each test, so the player starts without scenes or objects every
// time.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestMain();
        // The log is not part of the fixture, so entries from an earlier test would otherwise show
        // up in this one's comparisons.
        enginetest::Calls().clear();
    }
    SceneManager& sm() { return player.scenes(); }
    Player player;
};

TEST_F(SceneTest, LoadsTreeComponentsAndFields) {
    std::vector<std::string> events;
    // Added before the load because the event is raised inside LoadSceneFromJson; the check that
    // follows runs no frame in between.
    player.scenes().sceneLoaded.Add([&](Scene* s, LoadSceneMode m) {
        events.push_back(s->name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
    });
    // No mode is passed, and the recorded ":single" shows that this is the default.
    Scene* s = player.scenes().LoadSceneFromJson(kLaunch, "Launch.scene.json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Launch:single"}));
    EXPECT_EQ(player.scenes().GetActiveScene(), s);
    // Children are not counted: the roots are Application and UIRoot.
    EXPECT_EQ(s->rootCount(), 2);

    GameObject* app = GameObject::Find("Application");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->tag(), "App");
    auto* main = app->GetComponent<TestMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->frameRate, 30);
    EXPECT_EQ(main->title, "Pets");
    // The JSON gives only x and y, so z is expected to be 0.
    EXPECT_EQ(main->offset, Vector3(1, 2, 0));
    EXPECT_EQ(main->ids, (std::vector<int>{4, 5}));
    // The first half comes from an object under the other root and the second from this
    // component's own field, so both had to be ready before Awake ran.
    EXPECT_EQ(main->seenInAwake, "Loading…|Pets");
    EXPECT_EQ(app->transform()->localPosition(), Vector3(1, 2, 3));
    // Lookup by the registered name must give the same component as the typed lookup.
    EXPECT_EQ(app->GetComponent("QorvTest.TestMain"), main);
    EXPECT_EQ(main->ToString(), "Application (TestMain)");

    GameObject* loading = GameObject::Find("UIRoot/NormalRoot/Loading_01_UI");
    ASSERT_NE(loading, nullptr);
    // A RectTransform listed among the components serves as the object's transform, hence the cast
    // instead of a component lookup.
    auto* rt = dynamic_cast<RectTransform*>(loading->transform());
    ASSERT_NE(rt, nullptr);
    // Both levels have anchors 0 to 1 and a zero sizeDelta, so each takes the full parent size:
    // 1080 * (1 - 0) + 0 = 1080 wide.
    EXPECT_EQ(rt->rect().size(), Vector2(1080, 1920));  // stretched over its parents
    EXPECT_EQ(loading->GetComponent<UI::Text>()->text(), "Loading…");
    EXPECT_EQ(loading->GetComponent<UI::Text>()->fontSize(), 28);
    EXPECT_EQ(loading->GetComponent<UI::Slider>()->value(), 40);
    EXPECT_EQ(GameObject::Find("UIRoot")->layer(), 5);

    // The inactive object's component waits for activation.
    Transform* hidden = GameObject::Find("UIRoot/NormalRoot")->transform()->Find("Hidden");
    // The lookup goes through the parent's transform and has to reach a child that is inactive.
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetComponent<TestMain>()->awoken());
    // Two TestMain components exist by now, but only the one on an active object has logged.
    EXPECT_EQ(enginetest::Calls(), (std::vector<std::string>{"Main.Awake"}));
    hidden->gameObject()->SetActive(true);
    // SetActive runs the postponed Awake before it returns, so the log grows from one entry to two
    // without a frame.
    EXPECT_EQ(enginetest::Calls().size(), 2u);
}

TEST_F(SceneTest, SingleLoadReplacesAdditiveKeeps) {
    player.scenes().LoadSceneFromJson(kLaunch, "Launch.scene.json");
    // A Ref turns false once its object is destroyed, so it can still be tested after the load,
    // when a raw pointer could not be relied on.
    Ref<GameObject> app(GameObject::Find("Application"));
    player.scenes().LoadSceneFromJson(R"({"name":"Extra","objects":[{"name":"E"}]})", "Extra.scene.json",
                                      LoadSceneMode::Additive);
    EXPECT_TRUE(app);
    EXPECT_EQ(player.scenes().sceneCount(), 2);
    // This JSON has no "name", so the scene takes it from the file: "Home.scene.json" becomes
    // "Home". The single load drops both Launch and Extra, which takes the count from 2 to 1.
    player.scenes().LoadSceneFromJson(R"({"objects":[{"name":"Only"}]})", "Home.scene.json");
    EXPECT_FALSE(app);
    EXPECT_EQ(player.scenes().sceneCount(), 1);
    EXPECT_EQ(player.scenes().GetActiveScene()->name(), "Home");
    EXPECT_NE(GameObject::Find("Only"), nullptr);
}

TEST_F(SceneTest, ErrorsNameFileAndElementAndLeaveNothing) {
    // The message is compared as a prefix, so a case may stop where the wording no longer matters.
    // The truncated JSON case fixes only the file name and leaves the parser's text open.
    struct Case {
        std::string json;
        std::string message;
    };
    // Messages run from file to object path to component to field. A child without a name appears
    // by its index, as in "A/[0]". The value 4294967297 is 2^32 + 1, which would pass as 1 if it
    // were cut to 32 bits instead of being checked.
    const std::vector<Case> cases = {
        {R"({"objects":[{"name":"UIRoot","children":[{"name":"NormalRoot","children":[
            {"name":"Loading_01_UI","components":[{"type":"X"}]}]}]}]})",
         "Launch.scene.json: UIRoot/NormalRoot/Loading_01_UI: unknown component type 'X'"},
        {R"({"objects":[{"name":"A","components":[{"type":"engine.UI.Text","fields":{"txt":"a"}}]}]})",
         "Launch.scene.json: A: component 'engine.UI.Text': unknown field 'txt'"},
        {R"({"objects":[{"name":"A","components":[{"type":"engine.UI.Text","fields":{"fontSize":"big"}}]}]})",
         "Launch.scene.json: A: component 'engine.UI.Text': field 'fontSize': expected an integer, got string"},
        {R"({"objects":[{"name":"A","components":[{"type":"QorvTest.TestMain","fields":{"frameRate":3000000000}}]}]})",
         "Launch.scene.json: A: component 'QorvTest.TestMain': field 'frameRate': Arithmetic operation resulted in an overflow."},
        {R"({"objects":[{"name":"A","children":[{"active":true}]}]})",
         "Launch.scene.json: A/[0]: an object needs a \"name\" string"},
        {R"({"objects":[{"name":"A","layer":40}]})", "Launch.scene.json: A: 'layer' must be in 0..31, got 40"},
        {R"({"objects":[{"name":"A","transform":{"localPosition":[1]}}]})",
         "Launch.scene.json: A: transform: expected a Vector3 as an array of 2-3 numbers"},
        {R"({"objects":[{"name":"A","colour":1}]})", "Launch.scene.json: A: unknown key 'colour' in object"},
        {R"({"objects":[{"name":"A"})", "Launch.scene.json: "},
        {R"({"objects":[{"name":"A","components":[{"type":5}]}]})",
         "Launch.scene.json: A: component 0 needs a \"type\" string"},
        {R"({"objects":[{"name":"A","components":[{"type":"engine.UI.Text"},{"type":["engine.RectTransform"]}]}]})",
         "Launch.scene.json: A: component 1 needs a \"type\" string"},
        {R"({"objects":[{"name":"A","components":[{"type":"engine.UI.Text","fields":{"fontStyle":4294967297}}]}]})",
         "Launch.scene.json: A: component 'engine.UI.Text': field 'fontStyle': Arithmetic operation resulted in an overflow."},
        {R"({"objects":[{"name":"A","components":[{"type":"QorvTest.TestMain","fields":{"frameRate":2147483648.0}}]}]})",
         "Launch.scene.json: A: component 'QorvTest.TestMain': field 'frameRate': Arithmetic operation resulted in an overflow."},
    };
    for (const auto& c : cases) {
        // Taken afresh for each case, so that a leftover is reported against the JSON that caused
        // it.
        size_t before = player.gameObjectCount();
        int scenes = player.scenes().sceneCount();
        try {
            player.scenes().LoadSceneFromJson(c.json, "Launch.scene.json");
            // Records a failure without throwing, so the catch below does not swallow it and the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const SceneLoadException& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
        }
        EXPECT_EQ(player.gameObjectCount(), before);
        EXPECT_EQ(player.scenes().sceneCount(), scenes);
    }
    // Some cases contain a TestMain with a bad field; an empty log shows that Awake does not run
    // on a half-built scene.
    EXPECT_TRUE(enginetest::Calls().empty()) << "no callbacks for a scene that failed";
}

TEST_F(SceneTest, LoadByNameFromPackageDataAndDeferredInsideFrame) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("qorv_scene_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // LoadScene reads it.
    std::ofstream(dir / "scenes" / "Launch.scene.json") << kLaunch;
    PlayerConfig cfg;
    // A scene name is looked up below this path, as scenes/<name>.scene.json.
    cfg.application.dataPath = dir.string();
    // Lives alongside the fixture's player, and the static lookups below are expected to work on
    // this one.
    Player p(cfg);
    EXPECT_NE(p.scenes().LoadScene("Launch"), nullptr);
    EXPECT_NE(GameObject::Find("Application"), nullptr);
    // A name that climbs out of the scenes directory is refused with the same exception type as a
    // name that has no file.
    EXPECT_THROW(p.scenes().LoadScene("../etc/passwd"), SceneLoadException);
    EXPECT_THROW(p.scenes().LoadScene("Nope"), SceneLoadException);

    // Asks for a scene from inside Update, while the frame is still running. The flag limits this
    // to one request, since the component survives the load and is updated again in the later
    // frame.
    struct Loader : GameBehaviour {
        void Update() override {
            if (!done) Player::Current().scenes().LoadScene("Launch");
            done = true;
        }
        bool done = false;
    };
    GameObject* keep = GameObject::Create("Keeper");
    keep->AddComponent<Loader>();
    // Without this the single load would destroy the object whose Update asked for it.
    DontDestroyOnLoad(keep);
    Ref<GameObject> oldApp(GameObject::Find("Application"));
    // One frame is enough: Update makes the request, and the old scene is gone and the new one in
    // place by the time Frame returns.
    p.Frame(0.02);
    EXPECT_FALSE(oldApp);
    EXPECT_NE(GameObject::Find("Application"), nullptr);

    auto op = p.scenes().LoadSceneAsync("Launch");
    // The operation stays pending until a frame has run, even though it was started outside one.
    EXPECT_FALSE(op->isDone());
    p.Frame(0.02);
    EXPECT_TRUE(op->isDone());
    fs::remove_all(dir);
}

TEST(ClassRegistryTest, IntegerFieldsAreRangeCheckedExactly) {
    // Doubles at and just past the ends of each type.
    EXPECT_EQ(JsonValue<int64_t>::Read(base::Json(-9223372036854775808.0)), INT64_MIN);
    // Near 2^63 doubles are 1024 apart, so this is the largest one that fits an int64: 2^63 -
    // 1024. INT64_MAX itself has no exact double and rounds up to 2^63, so a plain comparison with
    // it would let 2^63 through.
    EXPECT_EQ(JsonValue<int64_t>::Read(base::Json(9223372036854774784.0)), 9223372036854774784LL);
    // The same edge for uint64: doubles just below 2^64 are 2048 apart, giving 2^64 - 2048.
    EXPECT_EQ(JsonValue<uint64_t>::Read(base::Json(18446744073709549568.0)), 18446744073709549568ULL);
    EXPECT_EQ(JsonValue<int32_t>::Read(base::Json(2147483647.0)), INT32_MAX);
    EXPECT_EQ(JsonValue<int32_t>::Read(base::Json(-2147483648.0)), INT32_MIN);
    EXPECT_EQ(JsonValue<uint8_t>::Read(base::Json(255.0)), 255);
    // The first value is 2^63, one past the maximum. The second is -2^63 - 2048, the next double
    // below the minimum.
    for (double bad : {9223372036854775808.0, -9223372036854777856.0, 1e300, -1e300}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(JsonValue<int64_t>::Read(base::Json(bad)), base::OverflowException);
    }
    for (double bad : {18446744073709551616.0, -1.0}) EXPECT_THROW(JsonValue<uint64_t>::Read(base::Json(bad)), base::OverflowException);
    for (double bad : {2147483648.0, -2147483649.0}) EXPECT_THROW(JsonValue<int32_t>::Read(base::Json(bad)), base::OverflowException);
    EXPECT_THROW(JsonValue<uint8_t>::Read(base::Json(256.0)), base::OverflowException);
    // Enums: the range of their underlying type.
    EXPECT_EQ(JsonValue<UI::FontStyle>::Read(base::Json(2)), UI::FontStyle::Italic);
    // Kept as text so that the parser decides how each number is stored. The first is 2^32 + 1,
    // which would turn into a valid-looking 1 if it were truncated.
    for (const char* bad : {"4294967297", "-2147483649", "2147483648.0", "18446744073709551615"})
        EXPECT_THROW(JsonValue<UI::FontStyle>::Read(base::Json::parse(bad)), base::OverflowException) << bad;
}

// Builds a chain with one object per level. Depth 2 gives
// {"objects":[{"name":"n","children":[{"name":"n","children":[]}]}]}, so the innermost object has
// an empty child list.
std::string NestedScene(int depth) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneTest, NestingDeeperThanTheLimitIsAClearError) {
    auto& sm = player.scenes();
    Scene* deep = sm.LoadSceneFromJson(NestedScene(kMaxSceneDepth), "Deep.scene.json");
    ASSERT_NE(deep, nullptr);
    // Each level holds exactly one object, so the object count equals the depth.
    EXPECT_EQ(player.gameObjectCount(), static_cast<size_t>(kMaxSceneDepth));
    // The walks over the tree cope at the limit.
    GameObject* root = deep->GetRootGameObjects().at(0);
    // Switching the root off and on has to reach all the levels below it.
    root->SetActive(false);
    root->SetActive(true);
    Transform* leaf = root->transform();
    while (leaf->childCount() > 0) leaf = leaf->GetChild(0);
    // The first depth is one past the limit. The second is far past it, where the check has to
    // answer before recursion uses up the stack.
    for (int depth : {kMaxSceneDepth + 1, 20'000}) {
        SCOPED_TRACE(depth);
        try {
            // Additive, so the scene that holds `leaf` is not up for replacement while that
            // pointer is still needed.
            sm.LoadSceneFromJson(NestedScene(depth), "Deep.scene.json", LoadSceneMode::Additive);
            ADD_FAILURE() << "no error";
        } catch (const SceneLoadException& e) {
            const std::string m = e.what();
            // The path is shortened to its first three names and the last one, which keeps the
            // message readable at any depth. The text also pins the limit to 1000.
            EXPECT_EQ(m, "Deep.scene.json: n/n/n/.../n: objects are nested deeper than 1000 levels");
        }
        EXPECT_EQ(player.gameObjectCount(), static_cast<size_t>(kMaxSceneDepth));
    }
    // A tree built under an object counts the levels above it.
    const auto one = base::ParseOrderedJson(R"({"name":"x"})");
    // `leaf` is at level 1000, so a child would be at 1001 and is refused. Under its parent the
    // same object lands at level 1000 and is accepted.
    EXPECT_THROW(sm.BuildObject(one, leaf, nullptr, "P.prefab"), SceneLoadException);
    EXPECT_NE(sm.BuildObject(one, leaf->parent(), nullptr, "P.prefab"), nullptr);
    // A single load of an empty scene clears the deep tree together with the object just built
    // into it.
    sm.LoadSceneFromJson(R"({"objects":[]})", "Empty.scene.json");
    EXPECT_EQ(player.gameObjectCount(), 0u);
}

TEST_F(SceneTest, UnloadEventHandlersMayUnloadOrLoadAgain) {
    auto& sm = player.scenes();
    for (bool loadFromHandler : {false, true}) {
        SCOPED_TRACE(loadFromHandler);
        // In the second round this replaces the scene left by the first. No handler is attached at
        // that point, so that unload is not recorded.
        sm.LoadSceneFromJson(R"({"name":"A","objects":[{"name":"a"}]})", "A.scene.json");
        std::vector<std::string> unloaded;
        const int id = sm.sceneUnloaded.Add([&](Scene* s) {
            unloaded.push_back(s->name());
            // Reacting to A alone ends the recursion: loading C unloads B, which enters this
            // handler again and would otherwise start another load.
            if (s->name() != "A") return;
            if (loadFromHandler)
                sm.LoadSceneFromJson(R"({"name":"C","objects":[{"name":"c"}]})", "C.scene.json");
            else
                EXPECT_FALSE(sm.UnloadScene(s)) << "already being unloaded";
        });
        // Loading B unloads A and so runs the handler. If that loads C, C replaces B while this
        // call is still under way, and the call returns null.
        Scene* b = sm.LoadSceneFromJson(R"({"name":"B","objects":[{"name":"b"}]})", "B.scene.json");
        // The handler refers to `unloaded`, which ends with this round, so it must be gone before
        // the next load.
        sm.sceneUnloaded.Remove(id);
        EXPECT_EQ(sm.sceneCount(), 1);
        ASSERT_NE(sm.GetActiveScene(), nullptr);
        if (loadFromHandler) {
            // The load made from the handler replaced B before B was done.
            EXPECT_EQ(b, nullptr);
            EXPECT_EQ(unloaded, (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(sm.GetActiveScene()->name(), "C");
            EXPECT_EQ(GameObject::Find("b"), nullptr);
            EXPECT_NE(GameObject::Find("c"), nullptr);
        } else {
            EXPECT_EQ(b, sm.GetActiveScene());
            EXPECT_EQ(unloaded, (std::vector<std::string>{"A"}));
            EXPECT_NE(GameObject::Find("b"), nullptr);
        }
        EXPECT_EQ(GameObject::Find("a"), nullptr);
    }
}

TEST_F(SceneTest, PrefabThatIsNotJsonNamesTheAsset) {
    std::string text = "not json";
    Asset prefab("Assets/_Resource/Bad.prefab", AssetType::Prefab, std::vector<uint8_t>(text.begin(), text.end()));
    try {
        Instantiate(&prefab);
        ADD_FAILURE() << "no error";
    } catch (const SceneLoadException& e) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The parser's own wording after it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Assets/_Resource/Bad.prefab: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(player.gameObjectCount(), 0u);
}

TEST_F(SceneTest, FieldsApplyInFileOrderLikeCode) {
    // Both members describe the same assignments in the same order, once as JSON and once as
    // setter calls.
    struct Case {
        std::string fields;
        std::function<void(RectTransform*)> code;
    };
    // The cases place anchoredPosition last, first and between the two anchors, since the anchor
    // and pivot setters also affect where the rect lies.
    const std::vector<Case> cases = {
        {R"({"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0,0],"anchoredPosition":[10,20]})",
         [](RectTransform* r) {
             r->set_anchorMin({0, 0});
             r->set_anchorMax({1, 1});
             r->set_pivot({0, 0});
             r->set_anchoredPosition({10, 20});
         }},
        {R"({"anchoredPosition":[10,20],"pivot":[0,0],"anchorMax":[1,1],"anchorMin":[0,0],"sizeDelta":[-20,-40]})",
         [](RectTransform* r) {
             r->set_anchoredPosition({10, 20});
             r->set_pivot({0, 0});
             r->set_anchorMax({1, 1});
             r->set_anchorMin({0, 0});
             r->set_sizeDelta({-20, -40});
         }},
        {R"({"pivot":[1,1],"anchorMin":[0.25,0],"anchoredPosition":[-5,7],"anchorMax":[0.75,1]})",
         [](RectTransform* r) {
             r->set_pivot({1, 1});
             r->set_anchorMin({0.25f, 0});
             r->set_anchoredPosition({-5, 7});
             r->set_anchorMax({0.75f, 1});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each load is single, so the "R" of the round before is gone and Find returns the new
        // one.
        sm().LoadSceneFromJson(R"({"objects":[{"name":"R","components":[{"type":"engine.RectTransform","fields":)" +
                                   c.fields + "}]}]}",
                               "UI.scene.json");
        auto* loaded = dynamic_cast<RectTransform*>(GameObject::Find("R")->transform());
        ASSERT_NE(loaded, nullptr);
        // Like the loaded object, this one is created without a parent, so both start from the
        // same conditions.
        auto* made = GameObject::Create("Code")->AddComponent<RectTransform>();
        c.code(made);
        EXPECT_EQ(loaded->localPosition(), made->localPosition());
        EXPECT_EQ(loaded->anchoredPosition(), made->anchoredPosition());
        EXPECT_EQ(loaded->rect().size(), made->rect().size());
    }
    // Setters keep the anchored position, so it reads back as written whatever comes after it.
    EXPECT_EQ(Vector2(10, 20), [&] {
        // Loads the second case again to compare with literal numbers; the loop above would not
        // notice if both routes were wrong in the same way.
        sm().LoadSceneFromJson(R"({"objects":[{"name":"R","components":[{"type":"engine.RectTransform","fields":)" +
                                   cases[1].fields + "}]}]}",
                               "UI.scene.json");
        return dynamic_cast<RectTransform*>(GameObject::Find("R")->transform())->anchoredPosition();
    }());
    // Order matters for other components too: a value before its range is clamped to the old range.
    sm().LoadSceneFromJson(
        R"({"objects":[{"name":"S","components":[{"type":"engine.UI.Slider","fields":{"value":5,"maxValue":10}}]}]})",
        "UI.scene.json");
    // When value is set to 5 the maximum is still 1, so 1 is stored. Raising the maximum to 10
    // afterwards does not bring the 5 back.
    EXPECT_EQ(GameObject::Find("S")->GetComponent<UI::Slider>()->value(), 1);
}

}  // namespace
