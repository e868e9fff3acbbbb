#pragma once
// The start-up update flow: between the resource layer's set-up and the
// scripts. On a phone it checks the script package's version against the
// stored one, unpacks "zel.zip" into the persistent "LuaScripts/lua" when
// needed, drives the loading bar and hands over through onUpdateExit, once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "update/update_logic.h"

namespace engine::UI {
class Slider;
class Text;
}  // namespace engine::UI

class UpdateConfirmManager;

class UpdateManagrHelper : public engine::GameBehaviour {
public:
    enum class UpdateManagerFlag : int {
        Update = 0,          // nothing decided yet, or the hot-update road
        UnCompress = 1,      // the script package step is running
        UnCompressExit = 2,  // unpacked; hand-over on the next frame
        ResourcesInit = 3,   // handed over after an unpack
    };
    // Raised once, with no arguments, when the scripts may start.
    using OnUpdateExit = engine::Event<>;
    // (parentVersion, currentVersion, needUpdates); a version is empty when absent.
    using VersionCallback =
        std::function<void(const std::optional<std::string>&, const std::optional<std::string>&, bool)>;
    using RemoteVersionCallback = std::function<void(const std::optional<std::string>&,
                                                     const std::optional<std::string>&, bool, const std::string&)>;

    static inline const std::string APP_VERSION_KEY = "APP_VERSION_KEY";
    static inline const std::string _loadingPanelUrl = "UIRoot/NormalRoot/Loading_01_UI";
    static inline const std::string _versionTextUrl = "Assets/_Resource/Config/BuildConfig.txt";
    // How long the step waits for the build configuration before it reports
    // a failure (real seconds): a load that is taken on and then fails never
    // calls back. A refused load is reported at once.
    static inline float buildConfigTimeout = 15.0f;

    UpdateManagrHelper();
    ~UpdateManagrHelper() override;

    void Start() override;
    void Update() override;

    void StartUpdate();
    void OnUpdateManagerCallEnd();
    static void GetAppVersion(VersionCallback callback);
    static std::string GetPreAppVersion();
    static void SetPreAppVersion(const std::string& version);
    void UnZipDirectory(const std::string& zip, const std::string& target, const std::string& password);
    int InvalidFiles(const std::string& folder, const std::string& zip);
    void SetProgressNum(float value);
    void SetProgressDesc(const std::string& str);
    void OnUpdateExitting();
    // The remote check of the hot-update road. With an update server set it
    // answers (stored version, build configuration's "resVer", true, the
    // server's address) once the build configuration has loaded; without
    // one, "no update" at once.
    static void CurrentVersionCheck(RemoteVersionCallback callback);
    // The version-check endpoint on updateHost: https://, or http:// only
    // for a loopback host (the road downloads code).
    static std::string GetVersionUrl();
    // The update host of the hot-update road (a setting; no scheme, no path).
    static inline std::string updateHost = "127.0.0.1:6688";
    // The update server's base address (the host's --update-server). Not
    // empty: the hot-update road is on. It must pass RefusedUpdateUrl
    // (https://, or http:// to a loopback address); the engine refuses any
    // other before sending a request.
    static inline std::string updateServerUrl;

    // The reaction to the update engine's events: loading-bar texts, the
    // download dialogs, the apply after the download, one repair pass after
    // a failed apply (a second failure ends the road like a failed
    // download: logged, no hand-over), the script package step at the end.
    void OnUpdateEvenet(BundleSolutionSDK::EventId id, BundleSolutionSDK::UpdateManager* updateManage);

    // Properties.
    engine::UI::Slider* _slider();
    engine::UI::Text* _text();
    UpdateConfirmManager* _UpdateConfirmManager();
    void set__UpdateConfirmManager(std::unique_ptr<UpdateConfirmManager> manager);
    OnUpdateExit& onUpdateExit() { return onUpdateExit_; }
    const std::string& progressMsg_() const { return progressMsg; }
    void set_progressMsg_(std::string msg) { progressMsg = std::move(msg); }

    // Fields, in declaration order.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(2048);
    engine::Ref<engine::GameObject> _managerObjs;
    UpdateManagerFlag _managerFlag = UpdateManagerFlag::Update;
    // The update controller of the hot-update road (on this object).
    engine::Ref<UpdateLogic> _UpdateMain;
    engine::Ref<engine::UI::Slider> slider;
    engine::Ref<engine::UI::Text> text;
    std::unique_ptr<UpdateConfirmManager> updateConfirmManager;
    bool showProgress_ = false;
    bool repair_ = false;
    std::string progressMsg;
    bool mRuningUpdates = false;
    std::string mAssetBoundRoot;
    std::string mWriteRoot;
    std::string mDownloadRoot;
    std::string _loadingText;
    float unCompressProgess = 0;
    bool useHotUpdate = false;

    // True once onUpdateExit has been raised.
    bool handedOver() const { return handedOver_; }

private:
    struct StepState {
        std::string unDir;
        std::string srcZip;
        std::string defaultZip;
        bool unCompress = false;
        bool needMoveZip = false;
    };
    void RunScriptPackageStep(StepState step, const std::optional<std::string>& currentVersion, bool needUpdates);
    // Reads the package file at `url` (a path, "file://..." or, on Android,
    // "jar:file://<apk>!/assets/<name>") into persistent "Zip/zel.zip".
    std::string CopyOutOfPackage(const std::string& url);
    // A step that cannot go on: logs `what`, keeps the stored version, and
    // offers the unpack-error dialog with `message` (retry or quit).
    void FailStep(const std::string& what, const std::string& message);
    // The build configuration cannot be had (`why`): FailStep with a text
    // that names it.
    void FailConfig(const std::string& why);
    void OnFailAnswer(const std::string& answer);
    // Holds the engine and asks whether to download (carrier data, failed
    // requests): "_quitConfirm" goes on, anything else quits.
    void AskToDownload(const std::string& message);
    void ShowEngineProgress(BundleSolutionSDK::UpdateManager& engine);
    void RaiseUpdateExit();
    void SetSlider(float value);
    void SetText(const std::string& value);

    OnUpdateExit onUpdateExit_;
    bool handedOver_ = false;
    int attempt_ = 0;             // a callback of an earlier attempt is ignored
    bool waitingForConfig_ = false;
    double configWaitStart_ = 0;  // real time the build configuration was asked for
    int unpackFrame_ = -1;        // frame in which the unpack finished
};
