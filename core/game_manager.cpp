/*
 * Drives start-up as a chain of steps: Start asks for the resources, their callback adds the
 * script package step, and that step's callback starts the Lua scripts. Steps owned by other
 * folders are reached through links(); an empty link or a missing manager stops the chain at that
 * point with one log line. Once the scripts run, pause, focus, quit and teardown are passed to
 * them through scriptCall().
 */
#include "core/game_manager.h"

#include <algorithm>
#include <exception>

#include "core/app_const.h"
#include "core/client_app.h"
#include "core/loading_ui_manager.h"
#include "core/lua_manager.h"
#include "core/noti_const.h"
#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace AppFramework {

bool GameManager::initialize = false;

// Built on first use, so the host can fill it without depending on the order in which static
// objects are initialized.
GameManager::Links& GameManager::links() {
    static Links l;
    return l;
}

namespace {
GameManager::ScriptCall DefaultScriptCall() {
    // Does nothing while the runtime is not running; script errors pass on.
    return [](const std::string& module, const std::string& func) { Util::CallMethod(module, func); };
}
}  // namespace

GameManager::ScriptCall& GameManager::scriptCall() {
    static ScriptCall call = DefaultScriptCall();
    return call;
}

void GameManager::ResetForTests() {
    initialize = false;
    scriptCall() = DefaultScriptCall();
}

void GameManager::WaitFor(const char* what) {
    // The comparison is by text, so a step that is tried again does not repeat its line. The list
    // belongs to this manager; a new one logs its own waits.
    if (std::find(m_waitsLogged.begin(), m_waitsLogged.end(), what) != m_waitsLogged.end()) return;
    m_waitsLogged.emplace_back(what);
    engine::Debug::Log(std::string("GameManager: start-up waits for ") + what);
}

void GameManager::Start() {
    // Outside the Windows editor this comes first, so the logging switch is already off when the
    // steps below report a wait.
    if (engine::Application::platform() != engine::RuntimePlatform::WindowsEditor)
        engine::Debug::set_enabled(false);
    engine::DontDestroyOnLoad(gameObject());
    OnResourceInited();
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Application::set_targetFrameRate(AppConst::GameFrameRate);
    if (links().adsInit)
        links().adsInit();
    else
        WaitFor("the ad facade");
}

void GameManager::Update() {
    if (links().adsUpdate) links().adsUpdate();
}

void GameManager::OnResourceInited() {
    engine::Component* res = ResManager<engine::Component>();
    if (!res || !links().initializeResources) {
        WaitFor("the resource manager");
        return;
    }
    // The callback may run long after this call, so it holds a handle instead of a bare this; if
    // the manager is destroyed meanwhile, the callback does nothing.
    engine::Ref<GameManager> self(this);
    links().initializeResources(res, [self] {
        if (GameManager* gm = self.get()) gm->CheckExtractResource();
    });
}

void GameManager::CheckExtractResource() {
    // A helper that is still alive means the step was already added, so resources reported ready a
    // second time do not add another.
    if (updateManagerHelper) return;
    if (!links().addScriptPackageStep) {
        WaitFor("the script package step");
        return;
    }
    engine::Ref<GameManager> self(this);
    updateManagerHelper = links().addScriptPackageStep(gameObject(), [self] {
        if (GameManager* gm = self.get()) gm->OnInitialize();
    });
}

void GameManager::OnInitialize() {
    try {
        // This throws when the loading manager is missing, and the scripts are then not started.
        SetProgressNum(0.7f);
        StartRoutine(StartScripts());
    } catch (const std::exception& e) {
        facade()->SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("初始化错误!!") + e.what());
    }
}

engine::Routine GameManager::StartScripts() {
    AppFramework::LuaManager* lua = LuaManager();
    if (!lua) {
        WaitFor("the Lua manager");
        co_return;
    }
    // The order matters: the bindings and InitStart come before the file is run, and Logic/Game is
    // run before a function of the Game module is called.
    lua->BindLuaInterface();
    lua->InitStart();
    lua->DoFile("Logic/Game");
    scriptCall()("Game", "OnInitOK");
    co_await engine::WaitForSeconds{0.1f};
    // Reached only when the lines above have not thrown; after a script error, or without a Lua
    // manager, this run leaves the flag as it was.
    initialize = true;
}

namespace {
// Turns a missing loading manager into an exception, so the two progress setters fail loudly. This
// differs from a missing slider or caption, which LoadingUIManager ignores.
LoadingUIManager* Required(LoadingUIManager* ui) {
    if (!ui) throw base::NullReferenceException();
    return ui;
}
}  // namespace

void GameManager::SetProgressNum(float ptage) {
    Required(loadingUIManager<LoadingUIManager>())->SetSliderPercentage(ptage);
}

void GameManager::SetProgressDesc(const std::string& str) {
    Required(loadingUIManager<LoadingUIManager>())->ShowLoadingText(str);
}

engine::Component* GameManager::ResObjManager() { return ResManager<engine::Component>(); }

void GameManager::SaveGameData(const std::string& url, std::vector<uint8_t> datas) {
    StartRoutine(beginCoroutine(url, std::move(datas)));
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait; references could point to data the caller has already freed. A failed write is only
// logged, so the caller does not learn of it.
engine::Routine GameManager::beginCoroutine(std::string url, std::vector<uint8_t> datas) {
    co_await engine::WaitForSeconds{0.1f};
    try {
        // Temp file and rename: a failed write keeps the old file whole.
        base::file::WriteAllBytes(url, datas);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

void GameManager::CreateClientApp() {
    engine::GameObject::Create("ClientApp")->AddComponent<clientApp>();
}

void GameManager::LogApplicationEnding() {
    engine::Debug::Log("~Application ending after " + base::ToString(engine::Time::realtimeSinceStartup()) +
                       " seconds");
}

// Pausing calls the same script function as quitting, so scripts can get OnApplicationQuit several
// times in one run: a pause followed by a quit makes two calls. Resuming calls nothing.
void GameManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    LogApplicationEnding();
    scriptCall()("Game", "OnApplicationQuit");
}

void GameManager::OnApplicationQuit() {
    LogApplicationEnding();
    scriptCall()("Game", "OnApplicationQuit");
}

// The flag is dropped, so scripts cannot tell gaining focus from losing it.
void GameManager::OnApplicationFocus(bool) { scriptCall()("Game", "OnApplicationFocus"); }

namespace {
// Teardown goes on past a failing step: it is logged as the engine logs an
// exception escaping a callback, and the runtime still closes.
template <class F>
void TeardownStep(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}
}  // namespace

// The Lua manager has no teardown of its own: when the "Application" object
// goes, its components are told before any is freed, so the runtime is still
// open here for the scripts' last calls, and this closes it.
void GameManager::OnDestroy() {
    // The network goes first, while the Lua runtime is still open. Each step is guarded by itself,
    // so an exception here does not keep the scripts from getting their Destroy call.
    TeardownStep([this] {
        if (engine::Component* net = NetManager<engine::Component>())
            if (links().unloadNetwork) links().unloadNetwork(net);
    });
    engine::Ref<AppFramework::LuaManager> lua(LuaManager());
    if (!lua) return;
    TeardownStep([] { scriptCall()("NetClientLua", "Destroy"); });
    // A script may have destroyed the manager meanwhile; its own end closes it then.
    if (AppFramework::LuaManager* live = lua.get()) live->Close();
}

}  // namespace AppFramework
