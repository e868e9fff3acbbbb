/*
 * Moves a rewarded video through load, show and close with a small state machine. Two things
 * advance it: Update, which requests a load once the countdown in START_LOADING has run out, and
 * the listener callbacks, which set the next state or restart the countdown. Whether a video can
 * be shown is kept in a flag shared through S(), set when the video is cached and cleared when it
 * is shown or closed. The caller's action is stored before the show and run at the close, if
 * rewardAutoIndex has reached 2 by then. AdsManager::Init arms the first load.
 */
#include "bridges/ads_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "ui/toast_manager.h"

namespace {

using State = MSDManager::LOADING_STATE;

// Static state of both classes, put back whole by the ResetForTests calls.
struct Statics {
    bool rewardVideoAdLoadSuccess = false;
    std::string placementId = MSDManager::DefaultPlacementId;
    // Filled on the first AdsManager::Instance() call. The reset clears the object's fields but
    // keeps the object, so pointers that scripts hold stay valid.
    AdsManager* ads = nullptr;
};

Statics& S() {
    static Statics s;
    return s;
}

void Toast(const std::string& text) { ToastManager::Instance().ShowToast(text); }

// The load request's fixed settings.
constexpr int kImageWidth = 1080;
constexpr int kImageHeight = 1920;
constexpr const char* kRewardName = "金币";
constexpr int kRewardAmount = 3;
constexpr const char* kUserId = "user123";
constexpr const char* kMediaExtra = "media_extra";
// The SDK's scene type for rewards at the end of a game.
constexpr int kSceneTypeGameEnd = 10;
// Counted down in Update by frame time, so it is game time and not a wall clock.
constexpr float kRetrySeconds = 1;

}  // namespace

// ---- MSDManager ----

bool MSDManager::rewardVideoAdLoadSuccess() { return S().rewardVideoAdLoadSuccess; }
const std::string& MSDManager::PlacementId() { return S().placementId; }
void MSDManager::SetPlacementId(std::string id) { S().placementId = std::move(id); }

void MSDManager::ResetForTests() {
    // Assigning a fresh object resets the fields but leaves the instance at its address, so the
    // plain pointers in existing listeners stay valid.
    Instance() = MSDManager();
    S().rewardVideoAdLoadSuccess = false;
    S().placementId = DefaultPlacementId;
}

void MSDManager::Init(AdsManager* ads) {
    // With no wait left, the next Update requests the first load at once.
    eror_time = 0;
    m_CurrentState = State::START_LOADING;
    adsManager = ads;
}

void MSDManager::ShowRewardAds(std::function<void()> action) {
    // Replaces an action still waiting from an earlier request. If no video is ready the action
    // stays stored, though nothing is shown.
    adsAction = std::move(action);
    ShowRewardAd();
}

void MSDManager::ShowRewardAd() {
    auto ad = sdk::AdSdk::Current();
    // The cached flag and the SDK's own IsReady must both agree; the null test has to stand before
    // the call on ad.
    if (!S().rewardVideoAdLoadSuccess || !ad || !ad->IsReady()) {
        Toast("请先加载广告或等广告加载完成");
        eror_time = kRetrySeconds;
        m_CurrentState = State::START_LOADING;
        return;
    }
    sdk::ShowOptions options{{sdk::AdSdk::kSceneTypeKey, kSceneTypeGameEnd}};
    // Each show counts from zero: onRewardVerify and onAdClose add 1 each, and the payout needs 2.
    rewardAutoIndex = 0;
    ad->Show(std::make_shared<RewardAdInteractionListener>(this), options);
    // A loaded video serves one show. Further requests are refused until onRewardVideoCached sets
    // the flag again.
    S().rewardVideoAdLoadSuccess = false;
}

void MSDManager::LoadExpressRewardAdV() { LoadRewardAd(PlacementId(), true); }

void MSDManager::LoadRewardAd(const std::string& unitID, bool getExpress) {
    auto ad = sdk::AdSdk::Current();
    if (!ad) {
        // Nothing will answer: the loader waits in LOADINGING_STATE.
        engine::Debug::LogError("MSDManager: there is no ad SDK to load a rewarded video from");
        return;
    }
    sdk::AdUnit unit;
    unit.codeId = unitID;
    unit.imageWidth = kImageWidth;
    unit.imageHeight = kImageHeight;
    unit.rewardName = kRewardName;
    unit.rewardAmount = kRewardAmount;
    unit.userId = kUserId;
    unit.mediaExtra = kMediaExtra;
    unit.expressAd = getExpress;
    unit.videoOption = GetVideoOption();
    ad->LoadRewardVideo(unit, std::make_shared<RewardVideoAdListener>(this));
}

sdk::VideoOption MSDManager::GetVideoOption() {
    // Fetched once and then kept. Without an SDK the default options are returned, and the next
    // call tries again.
    if (!mAdManager) {
        if (auto ad = sdk::AdSdk::Current()) mAdManager = ad->GetAdManager();
    }
    return mAdManager ? mAdManager->getRewardVideoOption() : sdk::VideoOption{};
}

// SHOW_CLOSE and LOADING_ERROR_STTAE are events rather than lasting states: both turn into
// START_LOADING before the call returns. Other values are just stored.
void MSDManager::SetCurrentState(LOADING_STATE state) {
    m_CurrentState = state;
    switch (state) {
    case State::SHOW_CLOSE: {
        // eror_time is left alone here: a countdown already begun by onVideoComplete goes on, and
        // one at or below zero makes the next Update request a load.
        m_CurrentState = State::START_LOADING;
        // A close alone leaves the count at 1 and pays nothing; a verify callback followed by the
        // close makes 2.
        if (rewardAutoIndex < 2) return;
        // Taken and cleared before the call: a callback that asks for the
        // next video keeps the action it hands in.
        std::function<void()> action = std::move(adsAction);
        adsAction = nullptr;
        // With no stored action, rewardAction is not called either. Otherwise the caller's action
        // runs first.
        if (!action) return;
        action();
        if (adsManager && adsManager->rewardAction) adsManager->rewardAction();
        return;
    }
    case State::LOADING_ERROR_STTAE:
        Retry();
        return;
    default:
        return;
    }
}

void MSDManager::Retry() {
    eror_time = kRetrySeconds;
    m_CurrentState = State::START_LOADING;
}

// Counts down only in START_LOADING. After Retry sets 1 second, frames of 0.25 s bring it to 0 on
// the fourth, which sends the request.
void MSDManager::Update() {
    if (m_CurrentState != State::START_LOADING) return;
    eror_time -= engine::Time::deltaTime();
    if (eror_time <= 0) {
        // Set before the request, so that a state set by a callback during the call would not be
        // overwritten, and later frames do not send a second request.
        m_CurrentState = State::LOADINGING_STATE;
        LoadExpressRewardAdV();
    }
}

// ---- load listener ----

void MSDManager::RewardVideoAdListener::onError(int code, const std::string& message) {
    Toast("OnRewardVideoAdLoadError-- code : " + std::to_string(code) + "--message : " + message);
    example->Retry();
}

// Loaded is not yet showable: the ready flag waits for onRewardVideoCached. The ad passed in is
// not kept.
void MSDManager::RewardVideoAdListener::onRewardVideoAdLoad(std::shared_ptr<sdk::RewardAd>) {
    Toast("OnRewardVideoAdLoad");
    example->SetCurrentState(State::DOWN_STATE);
}

void MSDManager::RewardVideoAdListener::onRewardVideoCached() {
    Toast("OnRewardVideoCached");
    example->SetCurrentState(State::LOADING_OK_STATE);
    S().rewardVideoAdLoadSuccess = true;
}

// ---- show listener ----

void MSDManager::RewardAdInteractionListener::onAdShow() {
    Toast("expressRewardAd show");
    S().rewardVideoAdLoadSuccess = false;
    example->SetCurrentState(State::SHOW_ING);
}

void MSDManager::RewardAdInteractionListener::onViewRenderFail(int code, const std::string& message) {
    Toast("code : " + std::to_string(code) + "--message = " + message);
    example->Retry();
}

void MSDManager::RewardAdInteractionListener::onRewardVerifyFail() {
    Toast("OnRewardVerifyFail");
    example->Retry();
}

void MSDManager::RewardAdInteractionListener::onAdVideoBarClick() { Toast("expressRewardAd bar click"); }

void MSDManager::RewardAdInteractionListener::onAdClose() {
    Toast("expressRewardAd close");
    // Must be raised before SetCurrentState, which reads the count to decide on the payout.
    example->rewardAutoIndex += 1;
    S().rewardVideoAdLoadSuccess = false;
    example->SetCurrentState(State::SHOW_CLOSE);
}

void MSDManager::RewardAdInteractionListener::onVideoComplete() {
    Toast("expressRewardAd complete");
    // Starts the countdown while the video may still be open, so the next load need not wait for
    // the close. The count is untouched, and the close can still pay.
    example->Retry();
}

void MSDManager::RewardAdInteractionListener::onVideoError(int errCode, const std::string& errMsg) {
    Toast(std::string(kVideoErrorPrefix) + "...play error code:" + std::to_string(errCode) + ",errMsg:" + errMsg);
    example->Retry();
}

void MSDManager::RewardAdInteractionListener::onRewardVerify(bool rewardVerify) {
    Toast(std::string("verify:") + (rewardVerify ? "True" : "False"));
    // The payout is decided at the close, so this has to arrive before onAdClose to count.
    example->rewardAutoIndex += 1;
}

void MSDManager::RewardAdInteractionListener::onSkippedVideo() { Toast("expressrewardAd OnSkippedVideo for Android"); }

void MSDManager::RewardAdInteractionListener::onFillFail(const std::string&) {}

void MSDManager::RewardAdInteractionListener::onShowFail(int, const std::string&) {}

// ---- AdsManager ----

AdsManager& AdsManager::Instance() {
    // Never freed: scripts hold it for the whole run.
    if (!S().ads) S().ads = new AdsManager();
    return *S().ads;
}

void AdsManager::ResetForTests() {
    if (!S().ads) return;
    S().ads->rewardAction = nullptr;
    S().ads->isBeakAds = false;
}

// Hands itself over so that the close of a video can reach rewardAction.
void AdsManager::Init() { MSDManager::Instance().Init(this); }

void AdsManager::Update() { MSDManager::Instance().Update(); }

void AdsManager::ShowRewardedVideo(const std::string&, std::function<void()> receiveRewardCallback) {
    // Pays at once without a video. Unlike a real close, rewardAction runs here even when no
    // callback was given.
    if (isBeakAds) {
        if (receiveRewardCallback) receiveRewardCallback();
        if (rewardAction) rewardAction();
        return;
    }
    MSDManager::Instance().ShowRewardAds(std::move(receiveRewardCallback));
}
