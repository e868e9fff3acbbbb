#pragma once
// Rewarded-video ads: the script facade AdsManager and its loader MSDManager.
//
// MSDManager keeps one rewarded video loaded through the ad SDK
// (sdk::AdSdk::Current()), retries a failed load after one second, shows the
// video on request and pays the reward at the close, once the SDK confirmed
// it. Its only clock is Update, called every frame through AdsManager.Update
// (GameManager's adsUpdate link); it reads the frame's Time.deltaTime.
//
// Threads: main thread only. The SDK answers on its own thread; its bridge
// posts every listener call to the main thread, so Update, the show request
// and the callbacks never overlap.
//
// Lifetimes: both are made on first use and live for the process (never
// freed), so the listeners hold a plain pointer to their loader.
// ResetForTests() puts every field back as constructed.
//
// Every status of the SDK also goes to ToastManager as a short text.
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/sdk/ad_sdk.h"

class AdsManager;

class MSDManager : public Singleton<MSDManager> {
public:
    enum class LOADING_STATE : int {
        COMMON_STATE = 1,
        LOADINGING_STATE = 2,
        START_LOADING = 3,
        DOWN_STATE = 4,
        LOADING_OK_STATE = 5,
        LOADING_ERROR_STTAE = 6,
        SHOW_ERROR = 7,
        SHOW_ING = 8,
        SHOW_CLOSE = 9,
        SHOW_EXIT = 10,
    };

    // Load callbacks; one made for every load request.
    class RewardVideoAdListener : public sdk::RewardVideoAdListener {
    public:
        explicit RewardVideoAdListener(MSDManager* e) : example(e) {}
        MSDManager* example;
        void onError(int code, const std::string& message) override;
        void onRewardVideoAdLoad(std::shared_ptr<sdk::RewardAd> ad) override;
        void onRewardVideoCached() override;
    };

    // Show callbacks; one made for every show.
    class RewardAdInteractionListener : public sdk::RewardAdInteractionListener {
    public:
        explicit RewardAdInteractionListener(MSDManager* e) : example(e) {}
        MSDManager* example;
        void onAdShow() override;
        void onViewRenderFail(int code, const std::string& message) override;
        void onRewardVerifyFail() override;
        void onAdVideoBarClick() override;
        void onAdClose() override;
        void onVideoComplete() override;
        void onVideoError(int errCode, const std::string& errMsg) override;
        void onRewardVerify(bool rewardVerify) override;
        void onSkippedVideo() override;
        void onFillFail(const std::string& info) override;
        void onShowFail(int errcode, const std::string& errorMsg) override;
    };

    MSDManager() = default;

    void Init(AdsManager* ads);
    void ShowRewardAds(std::function<void()> action);
    void ShowRewardAd();
    void LoadExpressRewardAdV();
    void LoadRewardAd(const std::string& unitID, bool getExpress);
    void SetCurrentState(LOADING_STATE state);
    void Update();

    int rewardAutoIndex = 0;
    std::function<void()> adsAction;

    LOADING_STATE currentState() const { return m_CurrentState; }
    float erorTime() const { return eror_time; }
    static bool rewardVideoAdLoadSuccess();

    // The rewarded-video placement identifier (a setting).
    static const std::string& PlacementId();
    static void SetPlacementId(std::string id);
    static constexpr const char* DefaultPlacementId = "945612087";
    // The toast prefix of a video error: an engine log tag between blanks.
    static constexpr const char* kVideoErrorPrefix = " <Engine Log> ";

    static void ResetForTests();

private:
    // Retry: the next load request one second from now.
    void Retry();
    sdk::VideoOption GetVideoOption();

    AdsManager* adsManager = nullptr;
    float eror_time = 0;
    LOADING_STATE m_CurrentState = LOADING_STATE::COMMON_STATE;
    std::shared_ptr<sdk::AdManager> mAdManager;
};

class AdsManager {
public:
    static AdsManager& Instance();

    void Init();
    void Update();
    // `place` is accepted and not used.
    void ShowRewardedVideo(const std::string& place, std::function<void()> receiveRewardCallback);

    std::function<void()> rewardAction;
    bool isBeakAds = false;

    static void ResetForTests();

private:
    AdsManager() = default;
};
