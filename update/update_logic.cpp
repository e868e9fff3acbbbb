/*
 * Steers an update engine from calls of the user interface. StartInitializes has to come first: it
 * makes the engine and chooses between resuming an apply and starting a download. After that the
 * control methods do nothing but set the engine's control flag, which its routines look at between
 * steps. Engine events come back through OnEvent.
 */
#include "update/update_logic.h"

#include "bundles/my_file_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/time.h"
#include "update/my_http.h"
#include "update/update_manager.h"

using namespace BundleSolutionSDK;

UpdateManager* UpdateLogic::manager() {
    if (!updateManager_) throw base::InvalidOperationException("The update engine has not been made");
    return updateManager_.get();
}

void UpdateLogic::StartInitializes(const std::string& url) {
    _updtaeUrl = url;
    if (!fileSystem_) fileSystem_ = std::make_shared<MyFileSystem>();
    if (!http_) http_ = std::make_shared<MyHttp>();
    if (!updateManager_) updateManager_ = UpdateManager::Create(gameObject(), fileSystem_, http_, this);
    // The flags are cleared before the branch, as InitVariables would otherwise wipe the
    // resumeApply_ set there.
    InitVariables();
    if (updateManager_->HasApplyFlag()) {
        resumeApply_ = true;
        // The mode is set before the start because the apply routine reads it. Strict makes it
        // hash the retained files again and check each copy after writing.
        updateManager_->set_verifyMode(VerifyMode::Strict);
        updateManager_->StartApplyUpdate();
    } else {
        updateManager_->set_concurrent(4);
        DownLoadBegain();
    }
}

void UpdateLogic::DownLoadBegain() { manager()->StartDownloadUpdate(_updtaeUrl); }

void UpdateLogic::ClearDownload() {
    if (!fileSystem_) throw base::InvalidOperationException("The update engine has not been made");
    // The folder's own file list goes too, so a download that follows cannot take entries from it.
    for (const std::string& name : fileSystem_->GetFiles(Location::Download)) fileSystem_->Delete(Location::Download, name);
    StartInitializes(_updtaeUrl);
}

void UpdateLogic::InitVariables() {
    resumeApply_ = repair_ = playAfterApplied_ = updatesAvailable_ = downloadBackground_ = ctrlStep_ = false;
}

void UpdateLogic::CtrlWait() { manager()->set_controlFlag(ControlFlag::Wait); }
void UpdateLogic::CtrlContinue() { manager()->set_controlFlag(ControlFlag::Continue); }
void UpdateLogic::CtrlQuit() { manager()->set_controlFlag(ControlFlag::Quit); }

void UpdateLogic::CtrlStep() {
    ctrlStep_ = true;
    manager()->set_controlFlag(ControlFlag::Continue);
    // The engine's routines run at step 6, after this component's Update at
    // step 5: Wait is set again only in the frame after the first step 6
    // that sees Continue, or no frame of work would ever pass.
    engine::Player* player = engine::Player::TryCurrent();
    const int frame = engine::Time::frameCount();
    const bool routinesStillToRun = player && player->inFrame() && player->currentStep() < engine::FrameStep::Routines;
    // Called at step 5 of frame 10, the routines of frame 10 are still to come: stepFrame_ is 10
    // and Update sets Wait in frame 11. Called at step 6 or later, or outside a frame, they next
    // run in frame 11, so Wait comes in frame 12.
    stepFrame_ = routinesStillToRun ? frame : frame + 1;
}

void UpdateLogic::Play() {
    // Quit ends the download at its next check. The stored update info and the files already
    // fetched stay, so a later download with the same lists can resume.
    if (updatesAvailable_) manager()->set_controlFlag(ControlFlag::Quit);
}

void UpdateLogic::PlayAndDownload() {
    if (!updatesAvailable_) return;
    downloadBackground_ = true;
    manager()->set_controlFlag(ControlFlag::Continue);
}

void UpdateLogic::UpdateAndPlay() {
    if (!updatesAvailable_) return;
    playAfterApplied_ = true;
    // The two flags exclude each other: this clears what PlayAndDownload sets, while both let the
    // waiting download go on.
    downloadBackground_ = false;
    manager()->set_controlFlag(ControlFlag::Continue);
}

void UpdateLogic::OnEvent(EventId id) {
    if (onUpdateEvenet_.size() > 0) onUpdateEvenet_.Invoke(id, updateManager_.get());
}

void UpdateLogic::Update() {
    if (!ctrlStep_ || engine::Time::frameCount() <= stepFrame_) return;
    if (updateManager_) updateManager_->set_controlFlag(ControlFlag::Wait);
    ctrlStep_ = false;
}
