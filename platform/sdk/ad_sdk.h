#pragma once
// The simulated ad mediation SDK: rewarded videos only.
//
// It works on its own thread (sdk::Worker) and answers there; its bridge posts
// every listener callback with engine::MainThread::Post, so listeners run on
// the main thread, at step 1 of a later frame. What it answers is scripted:
// per load request "ok" or an error (code, message), per show the list of show
// callbacks by name; each list is used in order and its last entry repeats.
//
// Show callback names: "shown", "renderFail:<code>:<message>", "verifyFail",
// "barClick", "close", "complete", "error:<code>:<message>", "verify:true",
// "verify:false", "skipped", "fillFail:<info>", "showFail:<code>:<message>".
//
// Lifetime: the host installs one SDK (Install) for the run and removes it
// (Uninstall) before its player ends; Shutdown joins the thread, and a
// callback already posted but not yet run is then dropped. Listeners are
// shared: the SDK keeps each until its last callback has run or been dropped.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/worker.h"

namespace sdk {

// What the SDK's Android ad manager hands out for rewarded videos; passed
// through the ad unit unchanged.
struct VideoOption {
    std::string orientation = "vertical";
    bool autoPlayMuted = false;
    bool operator==(const VideoOption&) const = default;
};

class AdManager {
public:
    VideoOption getRewardVideoOption() const { return {}; }
};

struct AdUnit {
    std::string codeId;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string rewardName;
    int rewardAmount = 0;
    std::string userId;
    std::string mediaExtra;
    bool expressAd = false;
    VideoOption videoOption;
};

struct RewardAd {
    std::string codeId;
};

class RewardVideoAdListener {
public:
    virtual ~RewardVideoAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onRewardVideoAdLoad(std::shared_ptr<RewardAd> ad) = 0;
    virtual void onRewardVideoCached() = 0;
};

class RewardAdInteractionListener {
public:
    virtual ~RewardAdInteractionListener() = default;
    virtual void onAdShow() = 0;
    virtual void onViewRenderFail(int code, const std::string& message) = 0;
    virtual void onRewardVerifyFail() = 0;
    virtual void onAdVideoBarClick() = 0;
    virtual void onAdClose() = 0;
    virtual void onVideoComplete() = 0;
    virtual void onVideoError(int errCode, const std::string& errMsg) = 0;
    virtual void onRewardVerify(bool rewardVerify) = 0;
    virtual void onSkippedVideo() = 0;
    virtual void onFillFail(const std::string& info) = 0;
    virtual void onShowFail(int errcode, const std::string& errorMsg) = 0;
};

struct LoadAnswer {
    bool ok = true;
    int code = 0;
    std::string message;
};

struct AdScript {
    int loadDelayMs = 100;
    std::vector<LoadAnswer> loads{LoadAnswer{}};
    std::vector<std::vector<std::string>> shows{{"shown", "verify:true", "complete", "close"}};
};

using ShowOptions = std::map<std::string, int>;

class AdSdk {
public:
    // The show options' scene-type key.
    static constexpr const char* kSceneTypeKey = "ad_scene";

    explicit AdSdk(AdScript script = {});
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The SDK of this run; null when none is installed.
    static std::shared_ptr<AdSdk> Current();
    static void Install(std::shared_ptr<AdSdk> sdk);
    // Shuts the installed SDK down and removes it.
    static void Uninstall();

    void LoadRewardVideo(const AdUnit& unit, std::shared_ptr<RewardVideoAdListener> listener);
    // A loaded video is cached and not yet shown. Thread-safe.
    bool IsReady() const { return ready_.load(); }
    // Shows the cached video: its scripted callbacks follow. Not ready: the
    // listener hears onShowFail.
    void Show(std::shared_ptr<RewardAdInteractionListener> listener, const ShowOptions& options);
    std::shared_ptr<AdManager> GetAdManager() { return adManager_; }

    // Joins the thread; later requests are refused, later callbacks dropped.
    void Shutdown();
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) { return worker_.WaitIdle(timeout); }

    // What was asked, main thread only.
    const std::vector<AdUnit>& loads() const { return loads_; }
    const std::vector<ShowOptions>& shows() const { return shows_; }

private:
    // Posts `fn` to the main thread; it runs unless the SDK was shut down.
    void Deliver(std::function<void()> fn);
    void RunShow(const std::vector<std::string>& steps, std::shared_ptr<RewardAdInteractionListener> listener);

    AdScript script_;
    size_t nextLoad_ = 0;
    size_t nextShow_ = 0;
    std::atomic<bool> ready_{false};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<AdManager> adManager_ = std::make_shared<AdManager>();
    std::vector<AdUnit> loads_;
    std::vector<ShowOptions> shows_;
    Worker worker_;  // last: its thread stops before the members above go
};

// Parses "error:<code>:<message>"-style parts: the integer after the first
// ':' and the rest after the second. base::FormatException on a bad code.
struct ScriptedFailure {
    int code = 0;
    std::string message;
};
ScriptedFailure ParseFailure(const std::string& entry, const std::string& prefix);
// True for a show callback name listed at the top of this file.
bool IsShowStep(const std::string& step);

}  // namespace sdk
