#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_test_util.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/class_registry.h"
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
    int frameRate = 0;
    std::string title;
    Vector3 offset;
    std::vector<int> ids;
    std::string seenInAwake;
    void Awake() override {
        enginetest::Calls().push_back("Main.Awake");
        // Fields are set and the whole tree exists before Awake.
        if (GameObject* t = GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"))
            seenInAwake = t->GetComponent<UI::Text>()->text() + "|" + title;
    }
};

void RegisterTestMain() {
    ClassRegistry::Instance()
        .RegisterComponent<TestMain>("QorvTest.TestMain")
        .Field("frameRate", &TestMain::frameRate)
        .Field("title", &TestMain::title)
        .Field("offset", &TestMain::offset)
        .Field("ids", &TestMain::ids);
}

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

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestMain();
        enginetest::Calls().clear();
    }
    Player player;
};

TEST_F(SceneTest, LoadsTreeComponentsAndFields) {
    std::vector<std::string> events;
    player.scenes().sceneLoaded.Add([&](Scene* s, LoadSceneMode m) {
        events.push_back(s->name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
    });
    Scene* s = player.scenes().LoadSceneFromJson(kLaunch, "Launch.scene.json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Launch:single"}));
    EXPECT_EQ(player.scenes().GetActiveScene(), s);
    EXPECT_EQ(s->rootCount(), 2);

    GameObject* app = GameObject::Find("Application");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->tag(), "App");
    auto* main = app->GetComponent<TestMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->frameRate, 30);
    EXPECT_EQ(main->title, "Pets");
    EXPECT_EQ(main->offset, Vector3(1, 2, 0));
    EXPECT_EQ(main->ids, (std::vector<int>{4, 5}));
    EXPECT_EQ(main->seenInAwake, "Loading…|Pets");
    EXPECT_EQ(app->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(app->GetComponent("QorvTest.TestMain"), main);
    EXPECT_EQ(main->ToString(), "Application (TestMain)");

    GameObject* loading = GameObject::Find("UIRoot/NormalRoot/Loading_01_UI");
    ASSERT_NE(loading, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(loading->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->rect().size(), Vector2(1080, 1920));  // stretched over its parents
    EXPECT_EQ(loading->GetComponent<UI::Text>()->text(), "Loading…");
    EXPECT_EQ(loading->GetComponent<UI::Text>()->fontSize(), 28);
    EXPECT_EQ(loading->GetComponent<UI::Slider>()->value(), 40);
    EXPECT_EQ(GameObject::Find("UIRoot")->layer(), 5);

    // The inactive object's component waits for activation.
    Transform* hidden = GameObject::Find("UIRoot/NormalRoot")->transform()->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetComponent<TestMain>()->awoken());
    EXPECT_EQ(enginetest::Calls(), (std::vector<std::string>{"Main.Awake"}));
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(enginetest::Calls().size(), 2u);
}

TEST_F(SceneTest, SingleLoadReplacesAdditiveKeeps) {
    player.scenes().LoadSceneFromJson(kLaunch, "Launch.scene.json");
    Ref<GameObject> app(GameObject::Find("Application"));
    player.scenes().LoadSceneFromJson(R"({"name":"Extra","objects":[{"name":"E"}]})", "Extra.scene.json",
                                      LoadSceneMode::Additive);
    EXPECT_TRUE(app);
    EXPECT_EQ(player.scenes().sceneCount(), 2);
    player.scenes().LoadSceneFromJson(R"({"objects":[{"name":"Only"}]})", "Home.scene.json");
    EXPECT_FALSE(app);
    EXPECT_EQ(player.scenes().sceneCount(), 1);
    EXPECT_EQ(player.scenes().GetActiveScene()->name(), "Home");
    EXPECT_NE(GameObject::Find("Only"), nullptr);
}

TEST_F(SceneTest, ErrorsNameFileAndElementAndLeaveNothing) {
    struct Case {
        std::string json;
        std::string message;
    };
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
    };
    for (const auto& c : cases) {
        size_t before = player.gameObjectCount();
        int scenes = player.scenes().sceneCount();
        try {
            player.scenes().LoadSceneFromJson(c.json, "Launch.scene.json");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const SceneLoadException& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
        }
        EXPECT_EQ(player.gameObjectCount(), before);
        EXPECT_EQ(player.scenes().sceneCount(), scenes);
    }
    EXPECT_TRUE(enginetest::Calls().empty()) << "no callbacks for a scene that failed";
}

TEST_F(SceneTest, LoadByNameFromPackageDataAndDeferredInsideFrame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qorv_scene_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Launch.scene.json") << kLaunch;
    PlayerConfig cfg;
    cfg.application.dataPath = dir.string();
    Player p(cfg);
    EXPECT_NE(p.scenes().LoadScene("Launch"), nullptr);
    EXPECT_NE(GameObject::Find("Application"), nullptr);
    EXPECT_THROW(p.scenes().LoadScene("../etc/passwd"), SceneLoadException);
    EXPECT_THROW(p.scenes().LoadScene("Nope"), SceneLoadException);

    struct Loader : GameBehaviour {
        void Update() override {
            if (!done) Player::Current().scenes().LoadScene("Launch");
            done = true;
        }
        bool done = false;
    };
    GameObject* keep = GameObject::Create("Keeper");
    keep->AddComponent<Loader>();
    DontDestroyOnLoad(keep);
    Ref<GameObject> oldApp(GameObject::Find("Application"));
    p.Frame(0.02);
    EXPECT_FALSE(oldApp);
    EXPECT_NE(GameObject::Find("Application"), nullptr);

    auto op = p.scenes().LoadSceneAsync("Launch");
    EXPECT_FALSE(op->isDone());
    p.Frame(0.02);
    EXPECT_TRUE(op->isDone());
    fs::remove_all(dir);
}

}  // namespace
