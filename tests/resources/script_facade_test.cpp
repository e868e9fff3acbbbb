// The script-facing resource manager on the "Application" object, over a
// package folder built from the demo project: set-up, tick values, requests
// and refusals, and scripts loading through LoadResourceAsyncCallBack.
#include "core/app_facade.h"
#include "core/bind.h"
#include "core/facade.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/base/json.h"
#include "platform/base/path.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/time.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"
#include "resources/bind.h"
#include "resources/load_type.h"
#include "resources/resource_manager.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

using AppFramework::ResourceManager;

// Both paths are looked up exactly as the catalogue lists them, with the "Assets/" prefix
// included.
constexpr const char* kHello = "Assets/_Resource/Prefabs/Hello.prefab";
constexpr const char* kConfig = "Assets/_Resource/Config/BuildConfig.txt";

// Tests pack bundles first, then call Boot, then run a frame. Boot only adds the manager; its
// set-up happens on the first frame, so anything asked between the two meets a manager that is not
// ready yet.
class ScriptFacade : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        root = scratch() / "work";  // inside the fixture's scratch folder, removed with it
        std::filesystem::create_directories(Bundles());
        std::filesystem::create_directories(root / "persist");
    }
    // The script runtime goes before the player, while the engine objects its scripts can reach
    // still exist. The static registries and links are cleared next so nothing leaks into the
    // following test, and the base class, which removes the scratch folder, comes last.
    void TearDown() override {
        runtime.reset();
        player.reset();
        AppFacade::ResetForTests();
        Facade::ResetRegistryForTests();
        ResourceManager::ResetForTests();
        AppFramework::Util::loadAssetLink() = {};
        ResFixture::TearDown();
    }

    std::filesystem::path Bundles() const { return root / "streaming" / "bundles"; }

    // The demo's bundle plus a scene bundle, the facade up, and a script
    // runtime with the core and resource bindings.
    void BootWithScriptsAndASceneBundle() {
        // The extra record names the same bundle file and asset path that AddSceneBundle writes;
        // if the two differed, the scene would be listed but could not be found in its bundle.
        // Both are on disk before the first frame reads the catalogue.
        PackDemo("garden.ab\n Assets/Scenes/Garden.scene\n\n");
        AddSceneBundle();
        Boot();
        RegisterCoreBindings();
        RegisterResourcesBindings();
        runtime = std::make_unique<script::Runtime>();
        runtime->BindClasses();
        runtime->Start();
        // This frame performs the manager's set-up, so scripts run afterwards can load at once.
        Frame();
    }
    // The demo's bundles as the packer lays them out: bundle files and "_build".
    void PackDemo(const std::string& extraCatalogue = {}) {
        const std::string project = std::string(QORV_SOURCE_DIR) + "/examples/demo";
        base::Json list = base::ParseJson(base::file::ReadAllText(project + "/bundles.json"));
        std::string catalogue;
        for (const auto& b : list["bundles"]) {
            const std::string name = b["name"].get<std::string>();
            engine::BundleWriter w;
            // A catalogue record is the bundle name on its own line, one line per asset starting
            // with a space, then an empty line that closes the record.
            catalogue += name + "\n";
            for (const auto& a : b["assets"]) {
                const std::string path = a.get<std::string>();
                // substr(7) cuts off "Assets/", so "Assets/_Resource/Prefabs/Hello.prefab" is read
                // from the project's "assets/_Resource/Prefabs/Hello.prefab". The bundle and the
                // catalogue keep the full path.
                std::string text = base::file::ReadAllText(project + "/assets/" + path.substr(7));
                // Whatever does not end in ".prefab" is packed as text, which is why the script
                // test can read the configuration through obj.text.
                auto type = base::text::EndsWith(path, ".prefab") ? engine::AssetType::Prefab : engine::AssetType::Text;
                w.Add(path, type, std::vector<uint8_t>(text.begin(), text.end()));
                catalogue += " " + path + "\n";
            }
            catalogue += "\n";
            w.Save((Bundles() / name).string());
        }
        // The extra text is appended as it stands, so it has to be complete records, each with its
        // closing empty line.
        base::file::WriteAllText((Bundles() / "_build").string(), catalogue + extraCatalogue);
    }
    // A scene bundle beside the demo's.
    void AddSceneBundle() {
        engine::BundleWriter w;
        std::string scene = SceneJson("Garden", "GardenRoot");
        w.Add("Assets/Scenes/Garden.scene", engine::AssetType::Scene, std::vector<uint8_t>(scene.begin(), scene.end()));
        w.Save((Bundles() / "garden.ab").string());
    }

    // Builds the engine and puts the manager on a new "Application" object, without running a
    // frame. The defaults suit a desktop player; dataPath matters to the Android case, which
    // passes a package path in it.
    void Boot(engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer, std::string dataPath = {}) {
        engine::PlayerConfig config;
        config.application.platform = platform;
        config.application.dataPath = std::move(dataPath);
        config.application.streamingAssetsPath = (root / "streaming").string();
        config.application.persistentDataPath = (root / "persist").string();
        player = std::make_unique<engine::Player>(config);
        Listen();
        // The plugin's frame gate reads the engine's frames here.
        res::ResTime::SetFrameSourceForTests([] { return engine::Time::frameCount(); });
        // The lambda reads clockMs at every call, so a test moves the manager's time just by
        // changing that field.
        ResourceManager::TickClock() = [this] { return clockMs; };
        AppFacade::ResetForTests();
        Facade::ResetRegistryForTests();
        engine::GameObject::Create("Application");
        AppFacade::Instance()->AddManager<ResourceManager>("ResourceManager");
        rm = AppFacade::Instance()->GetManager<ResourceManager>("ResourceManager");
        ASSERT_TRUE(rm);
    }
    // The manager's clock moves before the engine's frame and by the same amount, 16 ms against
    // 0.016 s, so both see one consistent step. Tests that need other tick values change clockMs
    // and call player->Frame themselves.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clockMs += 16.0;
            player->Frame(0.016);
        }
    }

    std::filesystem::path root;
    std::unique_ptr<engine::Player> player;
    std::unique_ptr<script::Runtime> runtime;
    // Not owned: the component belongs to its game object, so the pointer is good only while that
    // object and the component live.
    ResourceManager* rm = nullptr;
    double clockMs = 5000.0;
};

TEST_F(ScriptFacade, TickValuesComeFromTheMonotonicClock) {
    PackDemo();
    Boot();
    player->Frame(0.016);
    EXPECT_TRUE(rm->isInitialed);
    EXPECT_EQ(rm->lastTickMS(), 4294967295u);
    clockMs += 16.7;
    player->Frame(0.016);
    EXPECT_EQ(rm->lastTickMS(), 16u);
    clockMs += 0.4;
    player->Frame(0.016);
    EXPECT_EQ(rm->lastTickMS(), 0u);
}

// Before the set-up, Initialize stores a single action and a later call overwrites it. After the
// set-up it runs the action at once, which is why late is 1 without another frame.
TEST_F(ScriptFacade, StartUpActionRunsOnce) {
    PackDemo();
    Boot();
    int first = 0, second = 0, late = 0;
    rm->Initialize([&] { ++first; });
    rm->Initialize([&] { ++second; });  // replaces the stored one
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    rm->Initialize([&] { ++late; });
    EXPECT_EQ(late, 1);
    // A script that clears the flag makes the next frame set up again, with a new bridge.
    auto bridge = rm->Bridge();
    rm->isInitialed = false;
    Frame();
    EXPECT_TRUE(rm->isInitialed);
    EXPECT_NE(rm->Bridge(), bridge);
    // The second set-up does not replay earlier actions, so start-up code need not guard against
    // running twice.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 1);
}

// A refused load still calls back, before LoadAsset returns, with a single null entry. It is not
// queued either: the three frames at the end include the set-up, and the count stays at one.
TEST_F(ScriptFacade, RequestsBeforeTheSetUpAreRefused) {
    PackDemo();
    Boot();
    EXPECT_FALSE(rm->Exists(kHello));
    std::vector<std::vector<res::ObjectRef>> calls;
    EXPECT_EQ(rm->LoadAsset(kHello, [&](const std::vector<res::ObjectRef>& o) { calls.push_back(o); }, std::nullopt, 0), 0);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 1u);
    EXPECT_FALSE(calls[0][0]);
    rm->LoadSceneAsync("Assets/Scenes/Garden.scene", 3, engine::LoadSceneMode::Single);
    Frame(3);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ScriptFacade, BridgeThatCannotBeBuiltLeavesEverythingRefused) {
    PackDemo();
    // An Android package that is not there: the package index cannot be built.
    Boot(engine::RuntimePlatform::Android, (root / "missing.apk").string());
    int started = 0;
    // The start-up action runs even though the bundle access failed, so its running does not prove
    // that assets can be loaded. Later requests get the same answers as requests made before the
    // set-up.
    rm->Initialize([&] { ++started; });
    Frame();
    EXPECT_TRUE(Logged("ResourceManager: bundle access failed"));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(rm->Exists(kHello));
    std::vector<res::ObjectRef> got{res::ObjectRef()};
    int called = 0;
    rm->LoadAsset(kHello, [&](const std::vector<res::ObjectRef>& o) { ++called, got = o; }, std::nullopt, 0);
    EXPECT_EQ(called, 1);
    Frame(3);
    EXPECT_EQ(called, 1);
}

TEST_F(ScriptFacade, UnlistedPathLogsAndAnswersAtOnce) {
    PackDemo();
    Boot();
    Frame();
    std::vector<std::string> order;
    std::vector<res::ObjectRef> got;
    // The callback runs inside the call, so whatever it uses must be ready before LoadAsset is
    // called. The returned 0 does not mark a failure: a script load that succeeds further down
    // returns 0 too. The null entry is what tells them apart.
    int r = rm->LoadAsset("unlisted", [&](const std::vector<res::ObjectRef>& o) {
        order.push_back("callback");
        got = o;
    }, std::nullopt, 0);
    order.push_back("returned");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "returned"}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
    EXPECT_TRUE(Logged("mAssetBundlerLoader   GetResCmAssetBundlerLoaderonfig,not find : path unlisted   "));
    // Exists answers without logging.
    logs.clear();
    EXPECT_FALSE(rm->Exists("unlisted"));
    EXPECT_TRUE(rm->Exists(kHello));
    EXPECT_TRUE(logs.empty());
}

// The plugin lives for the process; the manager that installed its path
// callbacks may not. Loads after the manager is gone are refused, and a new
// manager takes the plugin over.
TEST_F(ScriptFacade, PluginOutlivingItsManagerRefusesLoads) {
    PackDemo();
    Boot();
    Frame();
    auto& plugin = res::ResourceManager::Singleton();
    // Only the component is destroyed; the "Application" object stays and takes the new manager
    // below. The plugin is a singleton, so the reference fetched above remains usable.
    engine::DestroyImmediate(rm);
    rm = nullptr;
    logs.clear();
    EXPECT_EQ(plugin.LoadResourceAsync(kHello, 0), -1);
    EXPECT_EQ(plugin.LoadResourceAsync(std::vector<std::string>{kHello}, 0), -1);
    EXPECT_EQ(plugin.LoadResourceAsync(3, 0), -1);
    // Three calls are refused but two lines are expected: the single path and the one-element list
    // both name the prefab, while the call by index 3 has no path to report.
    EXPECT_EQ(CountLogged("GetResCmAssetBundlerLoaderonfig,not find : path Assets/_Resource/Prefabs/Hello.prefab"), 2);
    Frame(3);

    auto* next = engine::GameObject::Find("Application")->AddComponent<ResourceManager>();
    // The new manager also needs a frame for its set-up; a load asked before it would be refused.
    Frame();
    std::vector<res::ObjectRef> got;
    next->LoadAsset(kHello, [&](const std::vector<res::ObjectRef>& o) { got = o; }, std::nullopt, 0);
    Frame(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]);
}

TEST_F(ScriptFacade, ConfigurationListsTheOwnBundleThenEveryDependency) {
    // After the colon come a bundle's direct dependencies: a needs b and c, and b needs d. The
    // expected order is a, its direct dependencies b and c, then d, which is reached through b.
    // Following b down to d before visiting c would give a, b, d, c instead.
    base::file::WriteAllText((Bundles() / "_build").string(), "a:b,c\n Assets/x.txt\n\nb:d\n\nc\n\nd\n\n");
    Boot();
    Frame();
    auto rc = std::dynamic_pointer_cast<res::BundleResConfig>(rm->GetResConfig("Assets/x.txt"));
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->AssetPath(), "Assets/x.txt");
    ASSERT_TRUE(rc->BundleNameArray);
    EXPECT_EQ(rc->BundleNameArray->ToStrings(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(rc->LoadType.has_value());
    // One unlisted path voids the whole answer; the caller does not get a shorter array with the
    // listed entries.
    EXPECT_FALSE(rm->GetResConfigArray({"Assets/x.txt", "Assets/none"}).has_value());
    EXPECT_EQ(rm->GetResConfigArray({"Assets/x.txt"})->size(), 1u);
}

TEST_F(ScriptFacade, CallbackFormDeliversTheAssetAndCleanWaitsForTheNextTick) {
    PackDemo();
    Boot();
    Frame();
    std::vector<res::ObjectRef> got;
    rm->LoadAsset(kHello, [&](const std::vector<res::ObjectRef>& o) { got = o; }, std::nullopt, 0);
    Frame(3);
    ASSERT_EQ(got.size(), 1u);
    auto* asset = dynamic_cast<engine::Asset*>(got[0].get());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type(), engine::AssetType::Prefab);
    EXPECT_EQ(asset->name(), "Hello");

    // The counter is compared with a reading taken just before, so unloads made earlier do not
    // matter. MemCleanUp only marks the request, and the following frame carries it out.
    int before = engine::Resources::unloadUnusedAssetsCount();
    rm->MemCleanUp();
    EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), before);
    Frame();
    EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), before + 1);
}

TEST_F(ScriptFacade, BuildConfigurationLoadsThroughTheManager) {
    PackDemo();
    Boot();
    RegisterCoreBindings();
    RegisterResourcesBindings();
    InstallResourceLinks();
    Frame();
    std::optional<AppFramework::Util::BuildConfig> cfg;
    AppFramework::Util::LoadBuildConfig(kConfig, [&](const AppFramework::Util::BuildConfig& m) { cfg = m; });
    Frame(3);
    ASSERT_TRUE(cfg);
    // Both values arrive as strings, as they are in the JSON text: resVer is "1", not the number
    // 1.
    EXPECT_EQ(cfg->at("resVer").AsString(), "1");
    EXPECT_EQ(cfg->at("appVer").AsString(), "1.0.0");
}

// A script loads a prefab and a text asset out of the demo's bundle.
TEST_F(ScriptFacade, ScriptsLoadThroughTheResultFunction) {
    // Requests 7, 8 and 10 are accepted and answer in later frames. Requests 9 and 11 are refused
    // at once, and the three memory and async calls answer with 100, 101 and 102, which makes five
    // entries before any frame runs. The function form reports to its own callback and adds no
    // entry.
    BootWithScriptsAndASceneBundle();
    runtime->DoString(R"(
        local rm = GameObject.Find('Application'):GetComponent('AppFramework.ResourceManager')
        got = {}
        rm.LoadResourceAsyncCallBack = function(code, id, obj)
            got[#got + 1] = {code = code, id = id, obj = obj}
        end
        rm:LoadAsset(7, 'Assets/_Resource/Prefabs/Hello.prefab', nil)
        rm:LoadAsset(8, 'Assets/_Resource/Config/BuildConfig.txt', 'text')
        rm:LoadAsset(9, 'Assets/unlisted.txt', nil)
        rm:LoadAsset(10, {'Assets/_Resource/Prefabs/Hello.prefab', 'Assets/_Resource/Config/BuildConfig.txt'}, nil)
        rm:LoadAsset(11, {'Assets/unlisted.txt'}, nil)
        viaFunc = rm:LoadAsset('Assets/_Resource/Prefabs/Hello.prefab', function(objs) funcGot = objs end)
        rm:MemClean()
        rm:ForceMemClean()
        rm:ForceAsyncEnd()
        rm.useBundle = false
        AppFramework.ResourceManager.useBundle = false
        useBundle = rm.useBundle and AppFramework.ResourceManager.useBundle
    )");
    // Returns the first result only, so the code passed in has to return a value.
    auto eval = [&](const std::string& code) { return runtime->DoString(code).at(0); };
    // Refusals and the three codes answer at once.
    EXPECT_EQ(eval("return #got").ToDouble(), 5);
    // Code 2 is used for a refused load as well as a finished one; the missing obj is what shows
    // the refusal.
    EXPECT_TRUE(eval("return got[1].code == 2 and got[1].id == 9 and got[1].obj == nil").AsBool());
    EXPECT_TRUE(eval("return got[2].code == 2 and got[2].id == 11 and got[2].obj == nil").AsBool());
    EXPECT_TRUE(eval("return got[3].code == 100 and got[4].code == 101 and got[5].code == 102").AsBool());
    // Assigning false to useBundle, through the object or through the class, leaves it true.
    EXPECT_TRUE(eval("return viaFunc == 0 and useBundle == true").AsBool());
    Frame(12);
    EXPECT_EQ(eval("return #got").ToDouble(), 8);
    // Entries are indexed by id so the checks do not depend on the order in which the loads
    // finish. The test on g.id is needed because Lua raises an error when nil is used as a key in
    // an assignment.
    runtime->DoString(R"(
        byId = {}
        for _, g in ipairs(got) do if g.id then byId[g.id] = g end end
    )");
    EXPECT_TRUE(eval("return byId[7].code == 2 and byId[7].obj.name == 'Hello'").AsBool());
    EXPECT_EQ(eval("return byId[8].obj.text").AsString(), R"({"appVer":"1.0.0","resVer":"1"})"
                                                          "\n");
    // A list of paths is answered with a table in obj, a single path with the asset itself.
    // Separate requests for one prefab yield the same object, not copies.
    EXPECT_TRUE(eval("return byId[10].code == 2 and #byId[10].obj == 2 and byId[10].obj[1] == byId[7].obj").AsBool());
    EXPECT_TRUE(eval("return #funcGot == 1 and funcGot[1] == byId[7].obj").AsBool());

    // A scene out of its bundle answers (6, idIndex) when it has loaded.
    runtime->DoString(R"(
        GameObject.Find('Application'):GetComponent('AppFramework.ResourceManager'):LoadSceneAsync('Assets/Scenes/Garden.scene', 21)
    )");
    Frame(8);
    EXPECT_TRUE(eval("return got[#got].code == 6 and got[#got].id == 21").AsBool());
    EXPECT_TRUE(engine::GameObject::Find("GardenRoot"));
    // The manager survives the scene that replaced the open ones.
    EXPECT_TRUE(engine::GameObject::Find("Application"));
}

// The mode a script passes picks the engine's scene load mode; any other
// number is an argument error and starts nothing.
TEST_F(ScriptFacade, SceneModeFromScriptsIsCheckedAndPassedOn) {
    BootWithScriptsAndASceneBundle();
    // The callback here takes two arguments and keeps only the id, so got is a plain list of ids.
    runtime->DoString(R"(
        rm = GameObject.Find('Application'):GetComponent('AppFramework.ResourceManager')
        got = {}
        rm.LoadResourceAsyncCallBack = function(code, id) got[#got + 1] = id end
    )");
    auto eval = [&](const std::string& code) { return runtime->DoString(code).at(0); };
    for (const char* bad : {"2", "-1", "7"}) {
        SCOPED_TRACE(bad);
        // pcall turns the argument error into ok = false and a message, so one refused mode does
        // not end the script.
        runtime->DoString(std::string("ok, err = pcall(function() rm:LoadSceneAsync('Assets/Scenes/Garden.scene', 5, ") +
                          bad + ") end)");
        EXPECT_FALSE(eval("return ok").AsBool());
        EXPECT_NE(eval("return tostring(err)").AsString().find("mode must be 0 (single) or 1 (additive)"),
                  std::string::npos);
    }
    // Gives a load that had been started by mistake time to show up before its absence is checked.
    Frame(8);
    EXPECT_FALSE(engine::GameObject::Find("GardenRoot"));
    EXPECT_FALSE(Logged("Assets/Scenes/Garden.scene"));

    struct Case {
        const char* mode;
        bool markerSurvives;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(c.mode);
        // The Ref turns false once its object is destroyed, so the marker shows whether the open
        // scene was kept (mode 1) or replaced (mode 0).
        engine::Ref<engine::GameObject> marker(engine::GameObject::Create("Marker"));
        runtime->DoString(std::string("rm:LoadSceneAsync('Assets/Scenes/Garden.scene', 6, ") + c.mode + ")");
        Frame(8);
        EXPECT_TRUE(eval("return got[#got] == 6").AsBool());
        EXPECT_EQ(static_cast<bool>(marker), c.markerSurvives);
        // Without this the second case could pass on the 6 left by the first.
        runtime->DoString("got = {}");
    }
}

// The one-shot scene-loaded handler: it withdraws itself, and its callback
// runs once.
TEST_F(ScriptFacade, DefaultSceneLoadedCallBackRunsItsCallbackOnce) {
    PackDemo();
    Boot();
    Frame();
    auto& loaded = player->scenes().sceneLoaded;
    // Other listeners may already be registered, so the checks compare with this count and not
    // with zero.
    const size_t before = loaded.size();
    std::vector<std::pair<std::string, engine::LoadSceneMode>> calls;
    rm->ListenSceneLoadedForTests(
        [&](engine::Scene* scene, engine::LoadSceneMode mode) { calls.emplace_back(scene ? scene->name() : "", mode); });
    EXPECT_EQ(loaded.size(), before + 1);
    player->scenes().LoadSceneFromJson(SceneJson("A", "ARoot"), "A.scene.json", engine::LoadSceneMode::Additive);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "A");
    EXPECT_EQ(calls[0].second, engine::LoadSceneMode::Additive);
    // The handler has withdrawn by the time the scene load returns; no frame is needed. Scene B
    // therefore loads without reaching the callback.
    EXPECT_EQ(loaded.size(), before);
    player->scenes().LoadSceneFromJson(SceneJson("B", "BRoot"), "B.scene.json", engine::LoadSceneMode::Additive);
    EXPECT_EQ(calls.size(), 1u);
    // Called by hand with no callback set: nothing happens.
    rm->DefaultSceneLoadedCallBack(nullptr, engine::LoadSceneMode::Single);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace restest
