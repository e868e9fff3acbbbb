// Start-up: the first scene component, the start-up command, the game
// manager's steps and waits, the loading screen and the life cycle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/app_view.h"
#include "core/client_app.h"
#include "core/loading_ui_manager.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "core/start_up_command.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "tests/core/spine_fixture.h"

namespace {

using AppFramework::GameMain;
using AppFramework::GameManager;
using AppFramework::LoadingUIManager;

// "Application" starts without components, so whatever a test finds on it was added by start-up or
// by the test itself. The names under UIRoot must match the paths that Caption and Bar look up.
const char* kScene = R"({"name": "Launch", "objects": [
  {"name": "GameMain", "components": [{"type": "AppFramework.GameMain"}]},
  {"name": "Application"},
  {"name": "UIRoot", "children": [{"name": "NormalRoot", "children": [{"name": "Loading_01_UI", "children": [
    {"name": "_Slider_01", "components": [{"type": "engine.UI.Slider"}]},
    {"name": "_LoadingText", "components": [{"type": "engine.UI.Text"}]}]}]}]}]})";

class StartUpTest : public SpineTest {
protected:
    using SpineTest::SpineTest;
    void LoadScene(const char* text = kScene) { player_->scenes().LoadSceneFromJson(text, "Launch.scene.json"); }
    engine::GameObject* App() { return engine::GameObject::Find("Application"); }
    // Looked up on each call and not cached, so it follows a player swap and reflects what is
    // registered at that moment.
    GameManager* Game() { return AppFacade::Instance()->GetManager<GameManager>("GameManager"); }
    // Dereferences the result of Find unchecked, so the scene with the loading screen must be
    // loaded and the screen visible to Find.
    engine::UI::Text* Caption() {
        return engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI/_LoadingText")->GetComponent<engine::UI::Text>();
    }
    engine::UI::Slider* Bar() {
        return engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI/_Slider_01")->GetComponent<engine::UI::Slider>();
    }
};

// Loading the scene registers the StartUp command, and the first frame runs the start-up and
// removes the command again.
TEST_F(StartUpTest, FirstFrameAddsViewAndManagersInOrder) {
    LoadScene();
    EXPECT_TRUE(AppFacade::Instance()->HasCommand("StartUp"));
    Frames(1);
    EXPECT_FALSE(AppFacade::Instance()->HasCommand("StartUp"));
    std::vector<engine::Component*> parts = App()->GetAllComponents();
    ASSERT_GE(parts.size(), 4u);
    // Index 0 is whatever the object carried before start-up; the view comes next and the managers
    // begin at index 2.
    EXPECT_NE(dynamic_cast<AppView*>(parts[1]), nullptr);
    // The managers that exist follow in the fixed order, each under its name.
    const auto& order = StartUpCommand::ManagerOrder();
    // Walks two sequences at once: next only moves forward over the fixed order, passing names
    // whose manager is missing or is another component. If ResourceManager at index 4 had no
    // component, next would go from 3 to 5. A component that is unregistered or comes too early in
    // the order drives next to the end, and the assertion below fails.
    size_t next = 0;
    for (size_t i = 2; i < parts.size(); ++i) {
        while (next < order.size() && AppFacade::Instance()->GetManager<engine::Component>(order[next].registryName) != parts[i])
            ++next;
        ASSERT_LT(next, order.size()) << "component " << i << " is out of order or unregistered";
    }
    EXPECT_NE(AppFacade::Instance()->GetManager<LoadingUIManager>("LoadingUIManager"), nullptr);
    // GameManager is the last name in the fixed order, so it must also be the last component on
    // the object.
    EXPECT_EQ(dynamic_cast<GameManager*>(parts.back()), Game());
    EXPECT_EQ(Caption()->text(), "亲爱的船长，请您稍等片刻！");
}

TEST_F(StartUpTest, ManagerOrderIsTheNineNames) {
    std::vector<std::string> names;
    for (const auto& s : StartUpCommand::ManagerOrder()) names.push_back(s.registryName);
    // Pins the complete list, including names whose manager is not created in these tests; the
    // first-frame test above compares the real components with this same order.
    EXPECT_EQ(names, (std::vector<std::string>{"LuaManager", "SoundManager", "TimeManager", "NetworkManager",
                                               "ResourceManager", "ThreadManager", "ObjectPoolManager",
                                               "LoadingUIManager", "GameManager"}));
}

TEST_F(StartUpTest, SecondGameMainIsDestroyedAndStartsNothing) {
    LoadScene();
    Frames(2);
    // Counts all components on the object, the view included, so a second start-up would show as a
    // larger number.
    size_t managers = App()->componentCount();
    auto* second = engine::GameObject::Create("Second");
    // The duplicate is removed during AddComponent itself: the call returns null and its whole
    // host object is gone before another frame runs.
    auto* extra = second->AddComponent<GameMain>();
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    Frames(2);
    EXPECT_EQ(App()->componentCount(), managers);
    EXPECT_EQ(App()->GetComponents<AppView>().size(), 1u);
    // The first instance must stay registered; removing the duplicate may not clear it.
    EXPECT_NE(GameMain::instance(), nullptr);
}

TEST_F(StartUpTest, GameMainSurvivesSceneLoads) {
    LoadScene();
    Frames(2);
    // The new scene holds just "X", so whatever is still found afterwards was kept across the load
    // and not created again by the scene.
    player_->scenes().LoadSceneFromJson(R"({"name": "Next", "objects": [{"name": "X"}]})", "Next.scene.json");
    EXPECT_NE(GameMain::instance(), nullptr);
    EXPECT_NE(Game(), nullptr) << "the game manager keeps its object across loads";
}

TEST_F(StartUpTest, GameManagerFirstFrameSettings) {
    LoadScene();
    Frames(1);
    // The logger is still on after the first frame, because the settings are applied in the
    // managers' own first frame, which is the second one here.
    EXPECT_TRUE(engine::Debug::enabled());
    Frames(1);  // the managers' first frame
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    EXPECT_FALSE(engine::Debug::enabled());
}

class WindowsEditorStartUpTest : public StartUpTest {
protected:
    // Differs from the base fixture in the platform alone: on LinuxPlayer the game manager turns
    // the logger off, while in the editor it leaves it on.
    WindowsEditorStartUpTest() : StartUpTest(engine::RuntimePlatform::WindowsEditor) {}
};

TEST_F(WindowsEditorStartUpTest, LoggerStaysOn) {
    LoadScene();
    Frames(3);
    EXPECT_TRUE(engine::Debug::enabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(StartUpTest, MissingStepsAreReportedOnce) {
    LoadScene();
    Frames(5);
    // Without the links start-up keeps waiting through all five frames, yet each notice must
    // appear once and not once per frame. Waiting is a normal state, so no error or exception may
    // be logged either.
    EXPECT_EQ(CountLog("GameManager: start-up waits for the resource manager"), 1);
    EXPECT_EQ(CountLog("GameManager: start-up waits for the ad facade"), 1);
    EXPECT_EQ(CountLogType(engine::LogType::Error) + CountLogType(engine::LogType::Exception), 0);
}

// Links standing in for the later folders' parts of start-up.
struct FakeSteps {
    // Selects how the fake resource step answers: true calls back at once inside
    // initializeResources, false parks the callback in pendingReady for the test to fire.
    bool resourcesReady = false;
    std::function<void()> pendingReady;
    int packageStepsAdded = 0;
    // Kept so that the test decides when the script package step ends; start-up does not go on to
    // the scripts until this is called.
    std::function<void()> onUpdateExit;
    std::vector<std::string> calls;

    // Call it after the scene is loaded, since it needs the Application object. The links capture
    // this object by pointer, so it must stay at its address and outlive them; assigning a fresh
    // value to it is fine once the links are cleared.
    void Install(engine::GameObject* app) {
        // Any component will do as the resource manager here.
        AppFacade::Instance()->AddManager("ResourceManager", app->AddComponent<clientApp>());
        auto& l = GameManager::links();
        l.initializeResources = [this](engine::Component*, std::function<void()> ready) {
            if (resourcesReady)
                ready();
            else
                pendingReady = std::move(ready);
        };
        l.addScriptPackageStep = [this](engine::GameObject* host, std::function<void()> exit) {
            ++packageStepsAdded;
            onUpdateExit = std::move(exit);
            return host->AddComponent<clientApp>();
        };
        l.adsInit = [this] { calls.push_back("ads init"); };
        l.adsUpdate = [this] { calls.push_back("ads update"); };
    }
};

// Scripts that note every call into a journal the test reads back.
const char* kMainLua = R"(
journal = {}
function Main() table.insert(journal, "Main") end
function Journal() return table.concat(journal, ",") end
)";
// The first line runs while the file loads, so "Logic/Game" enters the journal before OnInitOK is
// called. It uses the journal table made by Main.lua, which therefore has to load first.
const char* kGameLua = R"(
table.insert(journal, "Logic/Game")
Game = {}
function Game.OnInitOK() table.insert(journal, "OnInitOK") end
function Game.OnApplicationQuit() table.insert(journal, "Quit") end
function Game.OnApplicationFocus() table.insert(journal, "Focus") end
NetClientLua = {}
function NetClientLua.Destroy() table.insert(journal, "NetClientLua.Destroy") end
)";

class StartUpStepsTest : public StartUpTest {
protected:
    // ScriptFolder runs while the base class is being constructed, before this class has members,
    // which is why it is static. The scripts are thus on disk before the player is built.
    StartUpStepsTest() : StartUpTest(engine::RuntimePlatform::LinuxPlayer, ScriptFolder()) {}
    // The links point into `steps`: the player goes first.
    ~StartUpStepsTest() override {
        // The base destructor makes the same two calls, but it runs after steps has been
        // destroyed, which would leave the links dangling during teardown.
        player_.reset();
        ResetStatics();
        // The error code overload reports a failure without throwing, as an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(ScriptRoot(), ignored);
    }
    // One folder per process: ctest runs test cases in parallel processes.
    static std::filesystem::path ScriptRoot() {
        return std::filesystem::path(::testing::TempDir()) / ("qorv_start_up_scripts_" + std::to_string(::getpid()));
    }
    // Rewrites both scripts on each call, so calling it again in the middle of a test also
    // restores their contents.
    static std::string ScriptFolder() {
        const auto root = ScriptRoot();
        std::filesystem::create_directories(root / "lua/Logic");
        base::file::WriteAllText((root / "lua/Main.lua").string(), kMainLua);
        base::file::WriteAllText((root / "lua/Logic/Game.lua").string(), kGameLua);
        return root.string();
    }
    // Brings start-up to the point where the script package step is running. With false, two
    // frames must leave the ready callback parked and no package step added; firing the callback
    // then adds it. A failed ASSERT leaves this helper but not the test that called it.
    void Boot(bool resourcesReadyEarly) {
        LoadScene();
        steps.resourcesReady = resourcesReadyEarly;
        steps.Install(App());
        Frames(2);
        if (!resourcesReadyEarly) {
            ASSERT_TRUE(steps.pendingReady);
            EXPECT_EQ(steps.packageStepsAdded, 0);
            steps.resourcesReady = true;
            steps.pendingReady();
        }
    }
    AppFramework::LuaManager* Lua() { return AppFacade::Instance()->GetManager<AppFramework::LuaManager>("LuaManager"); }
    std::string Journal() {
        auto r = Lua()->CallFunction("Journal");
        // The placeholder covers both a call without a result, as before the runtime is open, and
        // an empty result list, so tests can compare strings in each state.
        return r && !r->empty() ? (*r)[0].AsString() : "<no runtime>";
    }
    FakeSteps steps;
};

TEST_F(StartUpStepsTest, EitherOrderOfResourcesAddsOneScriptPackageStep) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "resources ready first" : "resources ready later");
        // Both orders must end in one package step, whether the resources answer inside the call
        // or after it has returned.
        Boot(early);
        EXPECT_EQ(steps.packageStepsAdded, 1);
        Game()->CheckExtractResource();  // a script asking again changes nothing
        EXPECT_EQ(steps.packageStepsAdded, 1);
        engine::PlayerConfig config;
        config.application.streamingAssetsPath = ScriptFolder();
        ReplacePlayer(config);
        // Reset after the swap, because until then the old player's links still point into this
        // object. The next pass then counts from zero.
        steps = FakeSteps{};
    }
}

TEST_F(StartUpStepsTest, ScriptsStartAfterTheScriptPackageStep) {
    Boot(true);
    // The ads are initialised before their first update, so this must be the first entry even
    // though frames have already run.
    EXPECT_EQ(steps.calls.front(), "ads init");
    ASSERT_TRUE(steps.onUpdateExit);
    ASSERT_NE(Lua(), nullptr);
    EXPECT_EQ(Journal(), "<no runtime>");
    // Runs the script start in one go: by the time it returns, the bar stands at 0.7 and Main,
    // Logic/Game and OnInitOK have run in that order. The initialize flag follows later.
    steps.onUpdateExit();
    EXPECT_FLOAT_EQ(Bar()->value(), 0.7f);
    EXPECT_EQ(Journal(), "Main,Logic/Game,OnInitOK");
    EXPECT_FALSE(GameManager::initialize);
    // The flag is set after a wait: it is still false after four frames (0.08 s) and true after
    // six (0.12 s).
    Frames(4, 0.02);  // 0.08 s
    EXPECT_FALSE(GameManager::initialize);
    Frames(2, 0.02);
    EXPECT_TRUE(GameManager::initialize);

    // The life cycle now reaches the running scripts.
    player_->SendApplicationPause(true);
    player_->SendApplicationPause(false);
    player_->SendApplicationPause(true);
    player_->SendApplicationFocus(false);
    player_->SendApplicationQuit();
    EXPECT_EQ(Journal(), "Main,Logic/Game,OnInitOK,Quit,Quit,Focus,Quit");

    // Teardown tells the scripts, then closes the runtime.
    std::vector<std::string> seen;
    // Copied before the seam is replaced, so the wrapper can still forward to the scripts. The
    // wrapper reads the journal right after forwarding, which shows that the runtime was open when
    // NetClientLua.Destroy ran.
    GameManager::ScriptCall real = GameManager::scriptCall();
    GameManager::scriptCall() = [&](const std::string& m, const std::string& f) {
        real(m, f);
        seen.push_back(m + "." + f + " -> " + Journal());
    };
    engine::DestroyImmediate(Game());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "NetClientLua.Destroy -> Main,Logic/Game,OnInitOK,Quit,Quit,Focus,Quit,NetClientLua.Destroy");
    EXPECT_EQ(Lua()->lua, nullptr);
    // The installed wrapper refers to the locals seen and real, so the player has to go before
    // they leave scope and not in the destructor.
    player_.reset();
}

// The "Application" object going as a whole (the end of the run, or a script
// destroying it): the scripts hear Network.Unload and NetClientLua.Destroy
// while the runtime is still open, then the runtime closes.
TEST_F(StartUpStepsTest, TheApplicationGoingTellsTheScriptsThenClosesTheRuntime) {
    // One way for the object to go, with what the scripts must have logged by then. A null
    // lastWords skips the log check, for the case in which the script fails before it can log.
    struct Case {
        const char* name;
        const char* netClientDestroy;  // the script's NetClientLua.Destroy
        std::function<void()> end;
        const char* lastWords;  // logged by the scripts' teardown calls, in order
        int exceptions;
    };
    const Case cases[] = {
        {"player torn down", "function NetClientLua.Destroy() Debug.Log('last: ' .. Journal()) end",
         [this] { player_.reset(); }, "last: Main,Logic/Game,OnInitOK,Network.Unload", 0},
        {"a script destroys Application",
         "function NetClientLua.Destroy() Debug.Log('last: ' .. Journal()) end",
         [this] {
             // The script destroys its own host halfway through the chunk. The chunk must still
             // reach its return statement, so closing the runtime has to wait until the call has
             // unwound.
             auto r = Lua()->lua->DoString("Object.DestroyImmediate(GameObject.Find('Application')); return 'on'");
             EXPECT_EQ(r[0].AsString(), "on") << "the state stays open until the script returns";
         },
         "last: Main,Logic/Game,OnInitOK,Network.Unload", 0},
        {"a script destroys Application at the end of the frame",
         "function NetClientLua.Destroy() Debug.Log('last: ' .. Journal()) end",
         [this] {
             // Object.Destroy takes effect at the end of the frame, so one frame has to run before
             // the results are checked.
             Lua()->lua->DoString("Object.Destroy(GameObject.Find('Application'))");
             Frames(1);
         },
         "last: Main,Logic/Game,OnInitOK,Network.Unload", 0},
        // Before the next frame the manager is not freed yet: only the game
        // manager's own close can make the handle read null.
        {"NetClientLua.Destroy fails", "function NetClientLua.Destroy() error('net client gone') end",
         [this] { Lua()->lua->DoString("Object.DestroyImmediate(GameObject.Find('Application'))"); }, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(true);
        // A network manager whose Unload calls the scripts, as the real one does.
        AppFacade::Instance()->AddManager("NetworkManager", App()->AddComponent<clientApp>());
        // The expected journal ends in Network.Unload before NetClientLua.Destroy logs it, so this
        // link has to run first and with the runtime still open.
        GameManager::links().unloadNetwork = [](engine::Component*) {
            AppFramework::Util::CallMethod("Network", "Unload");
        };
        steps.onUpdateExit();
        // Six frames of 0.02 s make 0.12 s, enough for the wait before initialize is set.
        Frames(6);
        ASSERT_TRUE(GameManager::initialize);
        // Replaces the NetClientLua.Destroy loaded from Game.lua. The new versions log the journal
        // because it cannot be read once the runtime has closed.
        Lua()->lua->DoString(std::string("Network = {}\n"
                                         "function Network.Unload() table.insert(journal, 'Network.Unload') end\n") +
                             c.netClientDestroy);
        // A handle reads null once its state has closed.
        script::ScriptFunction probe = Lua()->lua->GetFunction("Journal");
        // Start-up messages are dropped here, so the counts below cover the teardown alone.
        log_.clear();

        c.end();

        EXPECT_FALSE(probe) << "the runtime is closed";
        if (c.lastWords) {
            EXPECT_EQ(CountLog(c.lastWords), 1);
        }
        // A failing teardown script must be logged as one exception, while the probe above shows
        // that the runtime was closed all the same.
        EXPECT_EQ(CountLogType(engine::LogType::Exception), c.exceptions);
        if (c.exceptions) {
            bool named = false;
            for (const auto& e : log_) named = named || e.first.find("net client gone") != std::string::npos;
            EXPECT_TRUE(named);
        }

        engine::PlayerConfig config;
        config.application.streamingAssetsPath = ScriptFolder();
        ReplacePlayer(config);
        steps = FakeSteps{};
        // ReplacePlayer keeps the log, so it is emptied by hand before the next case.
        log_.clear();
    }
}

TEST_F(StartUpStepsTest, AScriptErrorEndsTheStartUpRoutine) {
    auto root = std::filesystem::path(ScriptFolder());
    // Written after the fixture has stored the good script and before Boot, so Main still loads
    // and Logic/Game fails.
    base::file::WriteAllText((root / "lua/Logic/Game.lua").string(), "error('broken game script')");
    Boot(true);
    steps.onUpdateExit();
    // Ten frames are 0.2 s, longer than the normal wait, so a false flag means the routine stopped
    // and not that it is still waiting.
    Frames(10);
    EXPECT_FALSE(GameManager::initialize);
    EXPECT_GE(CountLogType(engine::LogType::Error) + CountLogType(engine::LogType::Exception), 1);
    base::file::WriteAllText((root / "lua/Logic/Game.lua").string(), kGameLua);
}

TEST_F(StartUpStepsTest, FailingToSetTheBarIsReportedToTheView) {
    Boot(true);
    // Takes away the object that start-up needs for setting the bar, so the step fails with a null
    // reference.
    AppFacade::Instance()->RemoveManager("LoadingUIManager");
    Frames(1);
    steps.onUpdateExit();
    auto* view = App()->GetComponent<AppView>();
    // The view receives the fixed prefix followed by the exception's own text. The bar is set
    // before the scripts start, so this failure also leaves the runtime unopened.
    EXPECT_EQ(view->message, "初始化错误!!Object reference not set to an instance of an object.");
    EXPECT_EQ(Journal(), "<no runtime>");
}

TEST_F(StartUpStepsTest, AdsAreTickedEveryFrame) {
    Boot(true);
    // Drops "ads init" and the updates made during Boot, so three frames must give exactly three
    // entries.
    steps.calls.clear();
    Frames(3);
    EXPECT_EQ(steps.calls, (std::vector<std::string>(3, "ads update")));
}

TEST_F(StartUpStepsTest, ScriptCallsBeforeTheRuntimeDoNothing) {
    Boot(true);
    // Focus, pause and the destruction of the manager each lead to a script call; before the
    // runtime is open these must pass without an error.
    player_->SendApplicationFocus(false);
    player_->SendApplicationPause(true);
    engine::DestroyImmediate(Game());
    EXPECT_EQ(CountLogType(engine::LogType::Error) + CountLogType(engine::LogType::Exception), 0);
}

TEST_F(StartUpTest, LifeCycleReachesTheScripts) {
    std::vector<std::string> calls;
    // Installed in place of the real script call, so the test sees module and function names
    // without needing a runtime.
    GameManager::scriptCall() = [&](const std::string& m, const std::string& f) { calls.push_back(m + "." + f); };
    LoadScene();
    Frames(2);
    // Two frames of 0.02 s plus 4.96 s add up to the 5 seconds named in the log message below.
    player_->Frame(4.96);  // the manual clock reaches 5 s
    ASSERT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 5.0f);
    player_->SendApplicationPause(true);
    player_->SendApplicationPause(false);
    player_->SendApplicationPause(true);
    player_->SendApplicationFocus(false);
    player_->SendApplicationFocus(true);
    player_->SendApplicationQuit();
    EXPECT_EQ(calls, (std::vector<std::string>{"Game.OnApplicationQuit", "Game.OnApplicationQuit",
                                               "Game.OnApplicationFocus", "Game.OnApplicationFocus",
                                               "Game.OnApplicationQuit"}));
    // Three messages for three quit calls: two from pausing and one from quitting. Resuming and
    // the focus changes add none.
    EXPECT_EQ(CountLog("~Application ending after 5 seconds"), 3);
    player_.reset();  // teardown still calls the seam, which points at `calls`
}

TEST_F(StartUpTest, LoadingScreenSettersAndMissingScreen) {
    LoadScene();
    Frames(1);
    auto* ui = AppFacade::Instance()->GetManager<LoadingUIManager>("LoadingUIManager");
    // The game manager passes both values on to the loading screen, so the slider and the caption
    // are read back directly.
    Game()->SetProgressNum(0.25f);
    Game()->SetProgressDesc("x");
    EXPECT_FLOAT_EQ(Bar()->value(), 0.25f);
    EXPECT_EQ(Caption()->text(), "x");
    ui->DisposeLoading();
    // Find must not see the screen after disposal, and ShowLoading has to make it visible again
    // under the same path.
    EXPECT_EQ(engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"), nullptr);
    ui->ShowLoading();
    EXPECT_NE(engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"), nullptr);

    // Without the loading screen the references stay empty and setters do nothing.
    engine::DestroyImmediate(engine::GameObject::Find("UIRoot"));
    // Created after UIRoot is gone, so it has nothing to bind to. ShowLoading must not create a
    // screen in that case.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<LoadingUIManager>();
    EXPECT_FALSE(bare->text);
    EXPECT_FALSE(bare->slider);
    bare->SetSliderPercentage(1);
    bare->ShowLoadingText("y");
    bare->ShowLoading();
    EXPECT_EQ(engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI"), nullptr);
}

TEST_F(StartUpTest, SaveGameDataWritesAfterATenthWholeOrNotAtAll) {
    LoadScene();
    Frames(1);
    auto dir = std::filesystem::path(::testing::TempDir()) /
               ("qorv_save_game_data_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string file = (dir / "save.bin").string();
    // Longer than the three new bytes, so a write that failed to replace the whole file would
    // leave a tail behind.
    base::file::WriteAllText(file, "old contents, longer than the new");

    Game()->SaveGameData(file, {'n', 'e', 'w'});
    // At 0.04 s the save is still pending and the old contents are intact; five more frames bring
    // it to 0.14 s, past the tenth of a second.
    Frames(2, 0.02);
    EXPECT_EQ(base::file::ReadAllText(file), "old contents, longer than the new");
    Frames(5, 0.02);
    EXPECT_EQ(base::file::ReadAllText(file), "new");

    // The parent folder does not exist, so the write must fail. It has to add one logged error and
    // leave neither the target nor a temporary file.
    std::string unwritable = (dir / "missing" / "save.bin").string();
    int errorsBefore = CountLogType(engine::LogType::Error);
    Game()->SaveGameData(unwritable, {'x'});
    Frames(7, 0.02);
    EXPECT_EQ(CountLogType(engine::LogType::Error), errorsBefore + 1);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    // The one entry is save.bin from the first half of the test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file left behind";
    std::filesystem::remove_all(dir);
}

TEST_F(StartUpTest, CreateClientApp) {
    LoadScene();
    Frames(1);
    Game()->CreateClientApp();
    auto* go = engine::GameObject::Find("ClientApp");
    // Asserted and not just expected, because the next line dereferences the object.
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->GetComponent<clientApp>(), nullptr);
}

TEST_F(StartUpTest, DemoFirstSceneShowsTheFirstCaption) {
    // Loads the scene shipped with the demo, to check that its object names fit the paths start-up
    // uses. _ProgressText is in that scene but not in kScene.
    player_->scenes().LoadSceneFromFile(std::string(QORV_SOURCE_DIR) + "/examples/demo/data/scenes/Launch.scene.json");
    Frames(1);
    EXPECT_EQ(Caption()->text(), "亲爱的船长，请您稍等片刻！");
    EXPECT_NE(engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI/_ProgressText"), nullptr);
    EXPECT_NE(Game(), nullptr);
}

}  // namespace
