#pragma once
// The game manager: waits for the resources and the script package step,
// starts the Lua scripts, and forwards the application's life cycle to them.
#include <functional>
#include <string>
#include <vector>

#include "core/manager.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace AppFramework {

class GameManager : public Manager {
public:
    // True 0.1 s after the scripts' Game.OnInitOK has been called.
    static bool initialize;
    // The script package step once added.
    engine::Ref<engine::Component> updateManagerHelper;

    // Start-up steps whose owners live in later folders (a folder never
    // includes a later one). The host fills them once at start-up
    // (qorv_host::InstallFolderLinks); while a link is empty, start-up waits
    // at that step and says so once.
    struct Links {
        // The resource manager's Initialize(callback): runs `ready` once
        // resources are ready, at once when they already are.
        std::function<void(engine::Component* resourceManager, std::function<void()> ready)> initializeResources;
        // Adds the script package step to `host`; it raises `onUpdateExit`
        // when done. Returns the component.
        std::function<engine::Component*(engine::GameObject* host, std::function<void()> onUpdateExit)>
            addScriptPackageStep;
        // The ad facade's Init() and per-frame Update().
        std::function<void()> adsInit;
        std::function<void()> adsUpdate;
        // The network manager's teardown (Unload).
        std::function<void(engine::Component* networkManager)> unloadNetwork;
    };
    static Links& links();

    // Calls a script function by module and name (Util.CallMethod); does
    // nothing while the runtime is not running. Tests replace it to watch
    // the life-cycle calls.
    using ScriptCall = std::function<void(const std::string& module, const std::string& func)>;
    static ScriptCall& scriptCall();

    static void ResetForTests();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    void OnResourceInited();
    void CheckExtractResource();
    void OnInitialize();
    void SetProgressNum(float ptage);
    void SetProgressDesc(const std::string& str);
    engine::Component* ResObjManager();
    void SaveGameData(const std::string& url, std::vector<uint8_t> datas);
    engine::Routine beginCoroutine(std::string url, std::vector<uint8_t> datas);
    void CreateClientApp();

private:
    engine::Routine StartScripts();
    void LogApplicationEnding();
    // Logs "waiting for <what>" once per run of this manager.
    void WaitFor(const char* what);

    std::vector<std::string> m_waitsLogged;
};

}  // namespace AppFramework
