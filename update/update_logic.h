#pragma once
// The update controller: owns one update engine on its own object, starts a
// download or resumes an interrupted apply, forwards every engine event
// through onUpdateEvenet and offers the control operations.
//
// StartInitializes(url): makes the file system (MyFileSystem), the transport
// (MyHttp) and the engine on first use and reuses them later; clears the
// flags; with ".apply" present resumes the apply in Strict mode, otherwise
// downloads with 4 requests at once. CtrlStep lets exactly one frame of the
// engine's routines pass, then Wait is set again. Play, PlayAndDownload and
// UpdateAndPlay act only once the download found work (DownloadReady).
#include <memory>
#include <string>

#include "bundles/file_system.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "update/event_listener.h"
#include "update/http.h"
#include "update/update_manager.h"


class UpdateLogic : public engine::GameBehaviour, public BundleSolutionSDK::EventListener {
public:
    using OnUpdateEvenet = engine::Event<BundleSolutionSDK::EventId, BundleSolutionSDK::UpdateManager*>;

    void StartInitializes(const std::string& url);
    void DownLoadBegain();
    // Deletes every file of the download folder, then starts again; a
    // failure to delete is thrown to the caller.
    void ClearDownload();
    void InitVariables();
    void CtrlWait();
    void CtrlContinue();
    void CtrlQuit();
    void CtrlStep();
    void Play();
    void PlayAndDownload();
    void UpdateAndPlay();
    void OnEvent(BundleSolutionSDK::EventId id) override;
    void Update() override;

    OnUpdateEvenet& onUpdateEvenet() { return onUpdateEvenet_; }

    std::string _updtaeUrl;
    std::shared_ptr<BundleSolutionSDK::Http> http_;
    bool resumeApply_ = false;
    bool repair_ = false;
    std::shared_ptr<BundleSolutionSDK::FileSystem> fileSystem_;
    bool playAfterApplied_ = false;
    bool updatesAvailable_ = false;
    bool downloadBackground_ = false;
    // A component beside the controller on its object.
    engine::Ref<BundleSolutionSDK::UpdateManager> updateManager_;
    bool ctrlStep_ = false;

private:
    // The engine; base::InvalidOperationException before the first start.
    BundleSolutionSDK::UpdateManager* manager();
    OnUpdateEvenet onUpdateEvenet_;
    int stepFrame_ = 0;  // the frame whose routines run on a CtrlStep
};
