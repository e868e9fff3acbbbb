/*
 * Decides at start-up whether new code must be fetched or a script package unpacked, then raises
 * one event that lets the scripts run. Start fills in the paths and calls StartUpdate, which hands
 * over at once or goes on, if need be through the update engine, to OnUpdateManagerCallEnd. From
 * there the build configuration is loaded, its version is compared with the stored one, and the
 * package is unpacked or skipped. Waiting ends in callbacks or in Update, which also draws the
 * bar; _managerFlag, showProgress_ and progressMsg tell it what to do. The version is stored only
 * when the script folder is in place.
 */
#include "update/update_managr_helper.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "bundles/settings.h"
#include "core/app_const.h"
#include "core/game_manager.h"
#include "core/lua_helper.h"
#include "core/util.h"
#include "logging/log_system.h"
#include "resources/resource_manager.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/base/path.h"
#include "platform/base/stream.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "update/script_package_unpacker.h"
#include "update/update_confirm_manager.h"
#include "update/update_manager.h"
#include "update/web_http_request.h"

using AppFramework::AppConst;
using BundleSolution::Settings;
using com::Log::plugin::log::LogSystem;

namespace {

constexpr const char* kJarPrefix = "jar:file://";
// Its first two characters separate the archive from the entry; "assets/" belongs to the entry
// name and must stay in it when CopyOutOfPackage cuts the address.
constexpr const char* kApkAssets = "!/assets/";
constexpr const char* kFilePrefix = "file://";

const char* const kUnpackFailedText = "脚本解压失败，请重试";

// The dialog text when the build configuration cannot be had; it names it.
std::string ConfigFailedText() { return "构建配置加载失败：" + UpdateManagrHelper::_versionTextUrl + "，请重试"; }

}  // namespace

// Defined here and not in the header because the unique_ptr member needs the full
// UpdateConfirmManager type, which the header only forward-declares.
UpdateManagrHelper::UpdateManagrHelper() = default;
UpdateManagrHelper::~UpdateManagrHelper() = default;

// ---- start and roads --------------------------------------------------------

void UpdateManagrHelper::Start() {
    _managerObjs = gameObject();
    _managerFlag = UpdateManagerFlag::Update;
    _loadingText.clear();
    unCompressProgess = 0;
    mRuningUpdates = false;
    mAssetBoundRoot = engine::Application::streamingAssetsPath() + "/bundles";
    mWriteRoot = engine::Application::persistentDataPath() + "/LuaScripts/lua";
    mDownloadRoot = engine::Application::persistentDataPath() + "/download";
    // This only switches the road on: a useHotUpdate set beforehand stays set with an empty server
    // address, and CurrentVersionCheck then answers "no update".
    if (!updateServerUrl.empty()) useHotUpdate = true;
    StartUpdate();
}

// Picks one of four ways: immediate hand-over off a phone, the package step alone when hot update
// is off, a network dialog when there is no connection, or the remote check. It keeps no state of
// its own, so the dialog can simply call it again.
void UpdateManagrHelper::StartUpdate() {
    const bool mobile = engine::Application::isMobilePlatform();
    if (!useHotUpdate) {
        if (mobile)
            OnUpdateManagerCallEnd();
        else
            RaiseUpdateExit();  // no loading-bar change
        return;
    }
    if (!mobile) {
        RaiseUpdateExit();
        return;
    }
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        engine::Ref<UpdateManagrHelper> self(this);
        // Despite its name, _quitConfirm is the answer that goes on: it closes the dialog and
        // tests the network again. Other answers quit.
        _UpdateConfirmManager()->NetErrorConfirm(
            [self](const std::string& answer) {
                // The answer may arrive after this component is gone, so callbacks hold a Ref and
                // test it instead of capturing a bare this.
                UpdateManagrHelper* h = self.get();
                if (!h) return;
                if (answer == UpdateConfirmManager::_quitConfirm) {
                    h->_UpdateConfirmManager()->CloseConfirm();
                    h->StartUpdate();
                } else {
                    engine::Application::Quit();
                }
            },
            Settings::netError);
        return;
    }
    engine::Ref<UpdateManagrHelper> self(this);
    // The two versions are ignored here; only the flag and the server address decide what follows.
    CurrentVersionCheck([self](const std::optional<std::string>&, const std::optional<std::string>&,
                               bool needUpdates, const std::string& urls) {
        UpdateManagrHelper* h = self.get();
        if (!h) return;
        if (!needUpdates) {
            h->OnUpdateManagerCallEnd();
            return;
        }
        h->mRuningUpdates = true;
        // The controller is added once and kept, so a second pass does not register the event
        // handler twice, which would handle an event two times.
        if (!h->_UpdateMain) {
            h->_UpdateMain = h->gameObject()->AddComponent<UpdateLogic>();
            h->_UpdateMain->onUpdateEvenet().Add([self](BundleSolutionSDK::EventId id, BundleSolutionSDK::UpdateManager* m) {
                if (UpdateManagrHelper* helper = self.get()) helper->OnUpdateEvenet(id, m);
            });
        }
        // Started after the handler is registered, so that an event raised during the start
        // already reaches OnUpdateEvenet.
        h->_UpdateMain->StartInitializes(urls);
    });
}

void UpdateManagrHelper::CurrentVersionCheck(RemoteVersionCallback callback) {
    if (!callback) return;
    // Copied, because the static setting could change before the configuration load answers.
    const std::string url = updateServerUrl;
    if (url.empty() || !AppFramework::Util::loadAssetLink()) {
        callback(std::nullopt, std::nullopt, false, std::string());
        return;
    }
    using AppFramework::Util;
    Util::LoadBuildConfig(_versionTextUrl, [callback, url](const Util::BuildConfig& map) {
        // The flag is true whatever the versions say: nothing is compared here. It means that a
        // server is set and the configuration has loaded; the update engine decides whether there
        // is something to download.
        callback(GetPreAppVersion(), Util::GetValueInBuildConfig<std::string>(&map, "resVer"), true, url);
    });
}

std::string UpdateManagrHelper::GetVersionUrl() {
    const std::string path = "/VersionsCheck/Android";
    const std::string plain = "http://" + updateHost + path;
    return BundleSolutionSDK::RefusedUpdateUrl(plain).empty() ? plain : "https://" + updateHost + path;
}

// ---- the hot-update road ------------------------------------------------------

void UpdateManagrHelper::OnUpdateEvenet(BundleSolutionSDK::EventId id, BundleSolutionSDK::UpdateManager* updateManage) {
    using BundleSolutionSDK::EventId;
    UpdateLogic* logic = _UpdateMain.get();
    if (!logic || !updateManage) return;
    // 1048576 is 1024 * 1024, so 5242880 bytes give 5.0.
    auto megabytes = [](int64_t bytes) { return static_cast<float>(bytes) * (1.0f / 1048576.0f); };
    switch (id) {
        case EventId::DownloadCheck:
            progressMsg = Settings::checking;
            showProgress_ = true;
            break;
        // With nothing to download the flow still goes through the package step, since the scripts
        // on disk may be older than the installed build.
        case EventId::DownloadUptodate:
            showProgress_ = false;
            progressMsg = Settings::upToData;
            OnUpdateManagerCallEnd();
            break;
        case EventId::DownloadReady:
            // During a repair pass the text and the progress flag stay as the earlier events left
            // them.
            if (!repair_) {
                showProgress_ = false;
                logic->updatesAvailable_ = true;
                progressMsg = base::Format("Download: {0:F2}/{1:F2} MBytes", megabytes(updateManage->bytesDownloaded()),
                                           megabytes(updateManage->downloadSize()));
            }
            // Only carrier data needs consent. On other connections no flag is touched and the
            // engine goes on by itself.
            if (engine::Application::internetReachability() ==
                engine::NetworkReachability::ReachableViaCarrierDataNetwork)
                AskToDownload(base::Format(Settings::updateConfirm,
                                           base::Format("{0:F0}", megabytes(updateManage->downloadSize()))));
            break;
        case EventId::DownloadFinished:
            // A background download is not applied from here. Otherwise Relaxed is set before the
            // apply starts, replacing the Strict mode that a repair pass has set.
            if (!logic->downloadBackground_) {
                updateManage->set_verifyMode(BundleSolutionSDK::VerifyMode::Relaxed);
                updateManage->StartApplyUpdate();
                progressMsg = Settings::downFinshined;
            }
            break;
        case EventId::ApplyCheck:
            progressMsg = Settings::applyCheck;
            showProgress_ = true;
            break;
        case EventId::ApplyReady: showProgress_ = false; break;
        case EventId::ApplyFinished: OnUpdateManagerCallEnd(); break;
        case EventId::ApplyFailed:
            if (repair_) {
                LogSystem::Error("UpdateManagrHelper: the update could not be applied after a repair: " +
                                 updateManage->errorMessage());
                break;
            }
            // The flags are set after InitVariables, so that the reset cannot undo them. Nothing
            // here sets repair_ back to false, which is what limits the component to one repair
            // pass.
            logic->InitVariables();
            repair_ = true;
            logic->playAfterApplied_ = true;
            updateManage->ClearApplyFlag();
            updateManage->set_verifyMode(BundleSolutionSDK::VerifyMode::Strict);
            logic->DownLoadBegain();
            break;
        case EventId::TransferBegin:
            // ShowEngineProgress compares progressMsg with this very setting to choose the
            // megabyte display, so a different or already formatted text here would turn it into a
            // percentage.
            progressMsg = Settings::downloading;
            showProgress_ = true;
            break;
        case EventId::TransferEnd:
            progressMsg = Settings::downFinshined;
            showProgress_ = false;
            break;
        case EventId::PatchBegin:
            progressMsg = Settings::patchBegin;
            showProgress_ = true;
            break;
        case EventId::PatchEnd:
            progressMsg = Settings::patchEnd;
            showProgress_ = false;
            break;
        case EventId::FailedRequests: AskToDownload(Settings::netError); break;
        case EventId::DownloadFailed:
            // The road stops here; say why rather than leave the bar silent.
            LogSystem::Error("UpdateManagrHelper: the update download failed: " + updateManage->errorMessage());
            break;
        default: break;
    }
}

void UpdateManagrHelper::AskToDownload(const std::string& message) {
    UpdateLogic* logic = _UpdateMain.get();
    if (!logic || !logic->updateManager_) return;
    // The engine is held before the dialog is requested, so it cannot go on while the question is
    // open. Continue in the answer below releases it.
    logic->updateManager_->set_controlFlag(BundleSolutionSDK::ControlFlag::Wait);
    engine::Ref<UpdateManagrHelper> self(this);
    UpdateConfirmManager* dialog = _UpdateConfirmManager();
    // Set before the dialog is requested, because the load could fail within that call.
    dialog->onLoadFailed = [self] {
        // The engine waits for an answer no one can give: end instead.
        LogSystem::Error("UpdateManagrHelper: the download dialog cannot be shown; quitting");
        if (self) engine::Application::Quit(1);
    };
    dialog->DowdLoadConfirm(
        [self](const std::string& answer) {
            UpdateManagrHelper* h = self.get();
            if (!h) return;
            if (answer != UpdateConfirmManager::_quitConfirm) {
                engine::Application::Quit();
                return;
            }
            h->_UpdateConfirmManager()->CloseConfirm();
            // Controller and engine are looked up again at answer time, as either may have gone
            // while the dialog was open.
            if (UpdateLogic* l = h->_UpdateMain.get(); l && l->updateManager_)
                l->updateManager_->set_controlFlag(BundleSolutionSDK::ControlFlag::Continue);
        },
        message);
}

// ---- the script package step ------------------------------------------------

void UpdateManagrHelper::OnUpdateManagerCallEnd() {
    // This flag makes Update show the unpack progress instead of the engine's, even when a
    // controller is left over from the hot-update road. The method is also the retry entry, so it
    // builds its state anew on each call.
    _managerFlag = UpdateManagerFlag::UnCompress;
    StepState step;
    step.unDir = mWriteRoot;
    // There is no separator between the two parts: AppContentPath has to end in a slash.
    step.defaultZip = AppFramework::Util::AppContentPath() + "bundles/" + AppConst::LuaPackFix;
    step.srcZip = mDownloadRoot + "/" + AppConst::LuaPackFix;
    // A downloaded package waiting on disk is reason enough to unpack, even when the versions
    // match.
    step.unCompress = base::file::Exists(step.srcZip);

    // The number is captured by the callback below. If attempt 1 times out and the user retries,
    // attempt_ becomes 2 and a late answer carrying 1 is dropped.
    const int attempt = ++attempt_;
    // Without the resource layer's link the load would only be logged and
    // never answered.
    if (!AppFramework::Util::loadAssetLink()) {
        FailConfig("there is no resource layer to load it with");
        return;
    }
    // Set before the load is requested, since the answer may come inside that call and would be
    // dropped if this were still false.
    waitingForConfig_ = true;
    configWaitStart_ = engine::Time::realtimeSinceStartupAsDouble();
    engine::Ref<UpdateManagrHelper> self(this);
    try {
        GetAppVersion([self, attempt, step](const std::optional<std::string>&,
                                            const std::optional<std::string>& currentVersion, bool needUpdates) {
            UpdateManagrHelper* h = self.get();
            // Late answers of an attempt that already failed are dropped.
            if (!h || attempt != h->attempt_ || !h->waitingForConfig_) return;
            // Cleared before the step runs, so that the catch below can tell an error of the step
            // from a refused load.
            h->waitingForConfig_ = false;
            h->RunScriptPackageStep(step, currentVersion, needUpdates);
        });
    } catch (const std::exception& e) {
        // A refused load answers at once without an asset, and reading it
        // throws here. Once the configuration has arrived the error is the
        // step's own and goes on to the caller.
        if (!waitingForConfig_ || attempt != attempt_) throw;
        waitingForConfig_ = false;
        FailConfig(std::string("the load was refused (") + e.what() + ")");
    }
}

void UpdateManagrHelper::RunScriptPackageStep(StepState step, const std::optional<std::string>& currentVersion,
                                              bool needUpdates) {
    mRuningUpdates = needUpdates;
    // A version change or a missing script folder selects the package shipped with the
    // application, even if a downloaded one exists. With equal versions and the folder present,
    // the downloaded package is used if there is one; otherwise nothing is unpacked.
    if (needUpdates || !base::file::DirectoryExists(step.unDir)) {
        step.unCompress = true;
        step.srcZip = step.defaultZip;
        // On Android the shipped package lies inside the apk and has to be copied out before it
        // can be opened as a file.
        step.needMoveZip = engine::Application::platform() == engine::RuntimePlatform::Android;
    }
    if (!step.unCompress) {
        // Here needUpdates was false, so the stored version already equals this one and the write
        // changes nothing.
        SetPreAppVersion(currentVersion.value_or(std::string()));
        OnUpdateExitting();
        return;
    }
    // The package is unpacked beside the script folder and takes its place
    // only when complete: a failed or killed unpack never leaves a partial
    // folder that a later launch with the same stored version would run.
    const std::string staging = step.unDir + ".unpacking";
    // The staging folder has the same parent as the script folder, for example "lua.unpacking"
    // beside "lua", so the final rename is a move within one directory and not a copy.
    try {
        if (step.needMoveZip) step.srcZip = CopyOutOfPackage(step.srcZip);
        // Removes what a killed earlier run left, so that its files cannot mix with the new ones.
        if (base::file::DirectoryExists(staging)) base::file::DeleteDirectory(staging, true);
        base::file::CreateDirectories(staging);
        UnZipDirectory(step.srcZip, staging, AppConst::LuaPackFixPassWorld());
        // The old folder must go first, because a rename cannot replace a directory that still has
        // files in it. If the process ends between these two calls, the missing folder makes the
        // next package step unpack again.
        if (base::file::DirectoryExists(step.unDir)) base::file::DeleteDirectory(step.unDir, true);
        std::filesystem::rename(staging, step.unDir);
    } catch (const std::exception& e) {
        // The error_code overload does not throw, so a failed clean-up cannot hide the error that
        // is about to be reported.
        std::error_code ignored;
        std::filesystem::remove_all(staging, ignored);
        FailStep(std::string("unpacking the script package failed: ") + e.what(), kUnpackFailedText);
        return;
    }
    // Only now: an unpack that failed or was cut short runs again next launch.
    SetPreAppVersion(currentVersion.value_or(std::string()));
    // The hand-over is left to Update in a later frame, which gives the unpack text set here a
    // chance to be drawn.
    _managerFlag = UpdateManagerFlag::UnCompressExit;
    progressMsg = Settings::unCompress;
    showProgress_ = true;
    unpackFrame_ = engine::Time::frameCount();
}

std::string UpdateManagrHelper::CopyOutOfPackage(const std::string& url) {
    std::unique_ptr<base::Stream> in;
    if (url.rfind(kJarPrefix, 0) == 0) {
        const size_t bang = url.find(kApkAssets);
        if (bang == std::string::npos) throw base::IOException("Unsupported package address '" + url + "'.");
        const std::string apk = url.substr(std::char_traits<char>::length(kJarPrefix),
                                           bang - std::char_traits<char>::length(kJarPrefix));
        // Read through the zip library: the build may have stored the entry
        // or compressed it.
        in = ScriptPackageUnpacker::OpenEntry(apk, url.substr(bang + std::char_traits<char>::length("!/")));
    } else {
        const std::string path = url.rfind(kFilePrefix, 0) == 0 ? url.substr(std::char_traits<char>::length(kFilePrefix)) : url;
        in = std::make_unique<base::FileStream>(path, base::FileMode::Open, base::FileAccess::Read);
    }
    const std::string zipDir = engine::Application::persistentDataPath() + "/Zip/";
    // The folder is emptied first, so it holds at most one copied package.
    if (base::file::DirectoryExists(zipDir)) base::file::DeleteDirectory(zipDir, true);
    base::file::CreateDirectories(zipDir);
    const std::string target = zipDir + AppConst::LuaPackFix;
    base::FileStream out(target, base::FileMode::Create, base::FileAccess::Write);
    in->CopyTo(out);
    // Closed before the path is returned, so that the unpacker does not open a file whose last
    // bytes are still buffered.
    out.Close();
    return target;
}

void UpdateManagrHelper::UnZipDirectory(const std::string& zip, const std::string& target,
                                        const std::string& password) {
    // The member buffer is lent as working memory, so two unpacks on the same component must not
    // overlap. Exceptions go through to the caller, which relies on them to discard the staging
    // folder.
    ScriptPackageUnpacker::Unpack(zip, target, password, buffer);
}

int UpdateManagrHelper::InvalidFiles(const std::string&, const std::string&) { return 0; }

// ---- version ------------------------------------------------------------------

void UpdateManagrHelper::GetAppVersion(VersionCallback callback) {
    using AppFramework::Util;
    Util::LoadBuildConfig(_versionTextUrl, [callback](const Util::BuildConfig& map) {
        std::optional<std::string> parentVersion = Util::GetValueInBuildConfig<std::string>(&map, "appVer");
        std::optional<std::string> currentVersion = Util::GetValueInBuildConfig<std::string>(&map, "resVer");
        const std::string stored = GetPreAppVersion();
        // An empty string means that no version was ever stored. The answer is then "update
        // needed" without a comparison.
        if (stored.empty()) {
            Util::appVersionState = "Initialzie";
            if (callback) callback(parentVersion, currentVersion, true);
            return;
        }
        // A plain inequality, not an ordering: stored "1.2.0" against "1.2.0" gives false, while
        // "1.2.1" and the older "1.1.9" both give true. A configuration without "resVer" also
        // counts as different.
        const bool differs = !currentVersion || stored != *currentVersion;
        Util::appVersionState = differs ? "UpdateNow" : "Common";
        if (callback) callback(parentVersion, currentVersion, differs);
    });
}

std::string UpdateManagrHelper::GetPreAppVersion() { return engine::Prefs::GetString(APP_VERSION_KEY, ""); }

// Storing an empty version, as happens when the configuration has no "resVer", makes the next
// check look like a first start, so the package is unpacked again.
void UpdateManagrHelper::SetPreAppVersion(const std::string& version) {
    engine::Prefs::SetString(APP_VERSION_KEY, version);
}

// ---- failures -----------------------------------------------------------------

void UpdateManagrHelper::FailConfig(const std::string& why) {
    FailStep("the build configuration \"" + _versionTextUrl + "\" could not be loaded: " + why, ConfigFailedText());
}

// The version is kept simply because nothing is written here: callers must come here before
// SetPreAppVersion. The method returns as soon as the dialog is requested, and the flow goes on in
// OnFailAnswer.
void UpdateManagrHelper::FailStep(const std::string& what, const std::string& message) {
    LogSystem::Error("UpdateManagrHelper: " + what + "; the stored script version is kept, so the next "
                     "launch unpacks again");
    engine::Ref<UpdateManagrHelper> self(this);
    UpdateConfirmManager* dialog = _UpdateConfirmManager();
    // Replaces the handler that AskToDownload may have left on the same shared dialog object.
    dialog->onLoadFailed = [self] {
        // No dialog to ask with: end rather than wait without a way on.
        LogSystem::Error("UpdateManagrHelper: the unpack-error dialog cannot be shown; quitting");
        if (self) engine::Application::Quit(1);
    };
    dialog->UnCompressErrorConfirm(
        [self](const std::string& answer) {
            if (UpdateManagrHelper* h = self.get()) h->OnFailAnswer(answer);
        },
        message);
}

void UpdateManagrHelper::OnFailAnswer(const std::string& answer) {
    if (answer == UpdateConfirmManager::_quitConfirm) {
        _UpdateConfirmManager()->CloseConfirm();
        // Repeats the whole step under a new attempt number, including the configuration load, and
        // not just the part that failed.
        OnUpdateManagerCallEnd();  // try again
    } else {
        engine::Application::Quit();
    }
}

// ---- per frame and hand-over --------------------------------------------------

void UpdateManagrHelper::Update() {
    if (showProgress_) {
        UpdateLogic* logic = _UpdateMain.get();
        // The engine's figures are shown whenever it exists, except while the package step runs.
        if (logic && logic->updateManager_ && _managerFlag != UpdateManagerFlag::UnCompress) {
            ShowEngineProgress(*logic->updateManager_);
        } else {
            SetSlider(unCompressProgess);
            // The format drops the decimals: 0.42 is shown as "42%".
            SetText(progressMsg + base::Format("{0:0.}", unCompressProgess * 100.0f) + "%");
        }
    }
    // If the unpack ends in frame 120, this is false for the rest of that frame and true from 121
    // on.
    if (_managerFlag == UpdateManagerFlag::UnCompressExit && engine::Time::frameCount() > unpackFrame_) {
        const std::string downloaded = mDownloadRoot + "/" + AppConst::LuaPackFix;
        // A failed delete is only logged and does not stop the start. The file that stays behind
        // makes the next package step unpack once more.
        try {
            if (base::file::Exists(downloaded)) base::file::Delete(downloaded);
        } catch (const std::exception& e) {
            LogSystem::Error("UpdateManagrHelper: cannot delete " + downloaded + ": " + e.what());
        }
        // Changed before the hand-over, so that this block does not run again in the next frame,
        // even if a handler throws.
        _managerFlag = UpdateManagerFlag::ResourcesInit;
        OnUpdateExitting();
    }
    // Real time is used so that a paused or scaled game clock cannot stretch the wait.
    if (waitingForConfig_ &&
        engine::Time::realtimeSinceStartupAsDouble() - configWaitStart_ > static_cast<double>(buildConfigTimeout)) {
        // Cleared before reporting, so the failure is raised once and an answer arriving during
        // the dialog is ignored.
        waitingForConfig_ = false;
        FailConfig("no answer within " + base::Format("{0}", buildConfigTimeout) + " s");
    }
}

void UpdateManagrHelper::ShowEngineProgress(BundleSolutionSDK::UpdateManager& engine) {
    SetSlider(engine.progress());
    // The downloading setting is a template with two places, megabytes done and total: 1572864 of
    // 4194304 bytes fill in "1.50" and "4.00". Other messages are plain text followed by a
    // percentage.
    if (progressMsg == Settings::downloading) {
        const float mb = 1.0f / 1048576.0f;
        _loadingText = base::Format(Settings::downloading, base::Format("{0:F2}", static_cast<float>(engine.bytesDownloaded()) * mb),
                                    base::Format("{0:F2}", static_cast<float>(engine.downloadSize()) * mb));
        SetText(_loadingText);
    } else {
        SetText(progressMsg + base::Format("{0:0.}", engine.progress() * 100.0f) + "%");
    }
}

void UpdateManagrHelper::OnUpdateExitting() {
    // The bar belongs to the hand-over from here on; the per-frame step must
    // not put the unpack text back over it.
    showProgress_ = false;
    progressMsg = Settings::loadingResource;
    SetSlider(0.7f);
    SetText(progressMsg);
    RaiseUpdateExit();
}

void UpdateManagrHelper::RaiseUpdateExit() {
    // Once per component, whichever road gets here.
    if (handedOver_ || onUpdateExit_.empty()) return;
    // Set before the event is raised, so that a handler which leads back here does not raise it a
    // second time.
    handedOver_ = true;
    onUpdateExit_();
}

// ---- loading bar --------------------------------------------------------------

engine::UI::Slider* UpdateManagrHelper::_slider() {
    // Found on first use and kept. While the Ref is empty, because the loading panel does not
    // exist yet or has gone, the search is repeated on the next call.
    if (!slider) {
        engine::GameObject* panel = engine::GameObject::Find(_loadingPanelUrl);
        if (panel && panel->transform()) {
            if (engine::Transform* child = panel->transform()->Find("_Slider_01"))
                slider = child->GetComponent<engine::UI::Slider>();
        }
    }
    // Null when the panel, its child or the component is missing; callers have to test it.
    return slider.get();
}

engine::UI::Text* UpdateManagrHelper::_text() {
    // Works like _slider: a missing panel is not an error, and the lookup is tried again next
    // time.
    if (!text) {
        engine::GameObject* panel = engine::GameObject::Find(_loadingPanelUrl);
        if (panel && panel->transform()) {
            if (engine::Transform* child = panel->transform()->Find("_ProgressText"))
                text = child->GetComponent<engine::UI::Text>();
        }
    }
    return text.get();
}

void UpdateManagrHelper::SetSlider(float value) {
    // Without a bar the value is dropped, so the flow also runs when no loading panel is present.
    if (engine::UI::Slider* s = _slider()) s->set_value(value);
}

void UpdateManagrHelper::SetText(const std::string& value) {
    if (engine::UI::Text* t = _text()) t->set_text(value);
}

void UpdateManagrHelper::SetProgressNum(float value) { SetSlider(value); }
void UpdateManagrHelper::SetProgressDesc(const std::string& str) { SetText(str); }

UpdateConfirmManager* UpdateManagrHelper::_UpdateConfirmManager() {
    // Created on first use, when the resource manager is more likely to be needed than at
    // construction. The dynamic_cast passes null on if that manager is absent or of another type.
    if (!updateConfirmManager)
        updateConfirmManager = std::make_unique<UpdateConfirmManager>(
            dynamic_cast<AppFramework::ResourceManager*>(AppFramework::LuaHelper::GetResManager()));
    return updateConfirmManager.get();
}

void UpdateManagrHelper::set__UpdateConfirmManager(std::unique_ptr<UpdateConfirmManager> manager) {
    // Takes ownership and destroys the previous manager, so pointers obtained earlier from
    // _UpdateConfirmManager become invalid. Passing null makes the next access create the default
    // one.
    updateConfirmManager = std::move(manager);
}
