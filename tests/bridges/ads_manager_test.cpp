// Rewarded videos: the loader's frame step, its load and show cycles, and the
// reward gate at the close, on the simulated SDK.
#include <gtest/gtest.h>

#include "bridges/ads_manager.h"
#include "bridges_test_support.h"
#include "platform/engine/main_thread.h"

namespace {

using State = MSDManager::LOADING_STATE;

// Drives the rewarded video loader through scripted SDK answers and checks its state, toasts, load
// requests and payments. A test installs the SDK, calls Init and runs frames: a countdown sends
// the load, the answers come a frame later, and a show plays its scripted callbacks in the next
// frame. AdsManager takes the request for a video, while MSDManager holds the state, the countdown
// and the requester's action until the close. Both are singletons, so what they store outlasts a
// single step of a test.
class AdsTest : public bridges_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        engine::GameObject::Create("Ads")->AddComponent<bridges_test::AdsDriver>();
    }
    // Looked up on each call and not kept as a reference, because some tests reset the singletons
    // halfway.
    MSDManager& msd() { return MSDManager::Instance(); }
    AdsManager& ads() { return AdsManager::Instance(); }

    // Init, then frames until a video is cached.
    void Loaded() {
        ads().Init();
        Frame();  // load request
        Frame();  // its answers
        // A fatal assertion in a helper leaves only the helper: if this one fails, the calling
        // test still goes on with no video cached.
        ASSERT_EQ(msd().currentState(), State::LOADING_OK_STATE);
        ASSERT_TRUE(MSDManager::rewardVideoAdLoadSuccess());
        // Drops the two toasts of the load, so that tests compare only what the show adds.
        toasts_.clear();
    }
    // Runs of the requester's callback; extra_ counts runs of rewardAction, which follows it.
    int paid_ = 0;
    int extra_ = 0;
    // The returned function writes to the fixture, so it may be called only while the test is
    // alive, even when the loader has stored it as adsAction.
    std::function<void()> Pay() {
        return [this] { ++paid_; };
    }
};

TEST_F(AdsTest, TheFirstFrameAfterInitSendsOneLoadWithTheLoaderSettings) {
    InstallAds();
    Frame();
    EXPECT_TRUE(ads_->loads().empty());  // before Init frames do nothing
    EXPECT_EQ(msd().currentState(), State::COMMON_STATE);
    ads().Init();
    Frame();
    ASSERT_EQ(ads_->loads().size(), 1u);
    const sdk::AdUnit& u = ads_->loads()[0];
    EXPECT_EQ(u.codeId, MSDManager::DefaultPlacementId);
    EXPECT_EQ(u.imageWidth, 1080);
    EXPECT_EQ(u.imageHeight, 1920);
    EXPECT_EQ(u.rewardName, "金币");
    EXPECT_EQ(u.rewardAmount, 3);
    EXPECT_EQ(u.userId, "user123");
    EXPECT_EQ(u.mediaExtra, "media_extra");
    EXPECT_TRUE(u.expressAd);
    EXPECT_EQ(u.videoOption, sdk::AdManager().getRewardVideoOption());
    EXPECT_EQ(msd().currentState(), State::LOADINGING_STATE);
    // One frame delivers both answers, loaded and cached, and the second takes the state to
    // LOADING_OK_STATE without another request.
    Frame();
    EXPECT_EQ(toasts_, (std::vector<std::string>{"OnRewardVideoAdLoad", "OnRewardVideoCached"}));
    EXPECT_EQ(msd().currentState(), State::LOADING_OK_STATE);
    EXPECT_EQ(ads_->loads().size(), 1u);

    MSDManager::SetPlacementId("900000001");
    // Called directly, this sends its request without a frame or a countdown, and picks up the
    // placement id just set.
    MSDManager::Instance().LoadExpressRewardAdV();
    EXPECT_EQ(ads_->loads().back().codeId, "900000001");
}

TEST_F(AdsTest, ALoadErrorToastsAndRetriesOneSecondLater) {
    sdk::AdScript script;
    // Answers are used in order: the first request fails with code 3, the second succeeds.
    script.loads = {{false, 3, "no fill"}, {true, 0, ""}};
    InstallAds(script);
    ads().Init();
    Frame(0.5);  // countdown 0: load at once
    // The error arrives at step 1: a 1 s countdown, of which this frame's
    // Update already takes its 0.5 s; the next frame sends the load.
    Frame(0.5);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"OnRewardVideoAdLoadError-- code : 3--message : no fill"}));
    EXPECT_EQ(msd().currentState(), State::START_LOADING);
    EXPECT_FLOAT_EQ(msd().erorTime(), 0.5f);
    EXPECT_EQ(ads_->loads().size(), 1u);
    // The remaining 0.5 s minus this frame's 0.5 s leaves 0, which sends the second request.
    Frame(0.5);
    EXPECT_EQ(ads_->loads().size(), 2u);
    EXPECT_EQ(msd().currentState(), State::LOADINGING_STATE);
}

TEST_F(AdsTest, SdkCallbacksRunOnTheMainThreadAtStepOne) {
    InstallAds();
    // Records for each callback whether it ran on the main thread during the Time step, so the
    // vector checks the number of callbacks as well as their place.
    struct Probe : sdk::RewardVideoAdListener {
        std::vector<bool> ok;
        void Note() {
            ok.push_back(engine::MainThread::IsMainThread() &&
                         engine::Player::Current().currentStep() == engine::FrameStep::Time);
        }
        void onError(int, const std::string&) override { Note(); }
        void onRewardVideoAdLoad(std::shared_ptr<sdk::RewardAd>) override { Note(); }
        void onRewardVideoCached() override { Note(); }
    };
    auto probe = std::make_shared<Probe>();
    ads_->LoadRewardVideo({}, probe);
    // Nothing may be called from within LoadRewardVideo itself; the answers wait for the next
    // frame.
    EXPECT_TRUE(probe->ok.empty());
    Frame();
    EXPECT_EQ(probe->ok, (std::vector<bool>{true, true}));
}

TEST_F(AdsTest, AShowBeforeTheVideoIsReadyToastsAndLoadsASecondLater) {
    InstallAds();
    ads().Init();
    Frame();  // load in flight
    // The request still in flight does not count as ready: the state goes back from
    // LOADINGING_STATE to START_LOADING with a fresh countdown of 1 s.
    ads().ShowRewardedVideo("shop", Pay());
    EXPECT_EQ(toasts_, (std::vector<std::string>{"请先加载广告或等广告加载完成"}));
    EXPECT_EQ(msd().currentState(), State::START_LOADING);
    EXPECT_FLOAT_EQ(msd().erorTime(), 1.0f);
    EXPECT_TRUE(msd().adsAction);  // kept for later
    EXPECT_TRUE(ads_->shows().empty());
    EXPECT_EQ(paid_, 0);

    // Before Init as well: the toast, then loading begins.
    MSDManager::ResetForTests();
    ads().ShowRewardedVideo("shop", Pay());
    EXPECT_EQ(msd().currentState(), State::START_LOADING);
}

TEST_F(AdsTest, TheRewardIsPaidAtTheCloseOnlyAfterAConfirmation) {
    struct Case {
        const char* name;
        std::vector<std::string> show;
        bool withAction;
        int paid;        // callbacks run
        int extra;       // rewardAction runs
        bool keptAction; // adsAction still stored after the show
    };
    const std::vector<Case> cases = {
        {"confirmation then close", {"shown", "verify:true", "close"}, true, 1, 1, false},
        {"close without confirmation", {"shown", "close"}, true, 0, 0, true},
        // The gate counts confirmations, not their flag.
        {"false confirmation then close", {"shown", "verify:false", "close"}, true, 1, 1, false},
        {"two confirmations, no close", {"shown", "verify:true", "verify:true"}, true, 0, 0, true},
        {"paying close with no action", {"shown", "verify:true", "close"}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, and some leave an action or a confirmation behind that would
        // pay in the next case.
        MSDManager::ResetForTests();
        AdsManager::ResetForTests();
        paid_ = extra_ = 0;
        sdk::AdScript script;
        script.shows = {c.show};
        InstallAds(script);
        // In the case without an action this must not run at all: a confirmed close with nothing
        // stored skips rewardAction too.
        ads().rewardAction = [this] {
            EXPECT_EQ(paid_, 1);  // after the requester's own callback
            ++extra_;
        };
        Loaded();
        ads().ShowRewardedVideo("end", c.withAction ? Pay() : nullptr);
        ASSERT_EQ(ads_->shows().size(), 1u);
        EXPECT_EQ(ads_->shows()[0], (sdk::ShowOptions{{sdk::AdSdk::kSceneTypeKey, 10}}));
        // The ready flag drops with the show call, before any callback has come in.
        EXPECT_FALSE(MSDManager::rewardVideoAdLoadSuccess());
        Frame();
        EXPECT_EQ(paid_, c.paid);
        EXPECT_EQ(extra_, c.extra);
        EXPECT_EQ(static_cast<bool>(msd().adsAction), c.keptAction);
        // The close leaves the countdown run out: the same frame's step
        // sends the next load request.
        const bool closed = c.show.back() == "close";
        EXPECT_EQ(msd().currentState(), closed ? State::LOADINGING_STATE : State::SHOW_ING);
        EXPECT_EQ(ads_->loads().size(), closed ? 2u : 1u);
    }
}

TEST_F(AdsTest, APayingCallbackThatAsksForTheNextVideoKeepsItsAction) {
    sdk::AdScript script;
    script.shows = {{"shown", "verify:true", "close"}};
    InstallAds(script);
    Loaded();
    bool asked = false;
    // The close runs this callback, which stores a new action while the old one is being paid. The
    // loader must therefore let go of the old action before calling it; clearing afterwards would
    // lose the new one.
    ads().ShowRewardedVideo("end", [&] {
        ++paid_;
        asked = true;
        ads().ShowRewardedVideo("again", [this] { paid_ += 10; });  // not ready: stored
    });
    Frame();
    EXPECT_TRUE(asked);
    EXPECT_EQ(paid_, 1);
    ASSERT_TRUE(msd().adsAction);
    // Only the stored second action runs here: 1 + 10 = 11.
    msd().adsAction();
    EXPECT_EQ(paid_, 11);
}

TEST_F(AdsTest, APayingCloseWithoutAFacadeSkipsRewardAction) {
    InstallAds();
    ads().rewardAction = [this] { ++extra_; };
    msd().Init(nullptr);
    msd().adsAction = Pay();
    // Sets the confirmation count by hand and enters SHOW_CLOSE directly, so the payment happens
    // inside SetCurrentState with no SDK callback or frame.
    msd().rewardAutoIndex = 2;
    msd().SetCurrentState(State::SHOW_CLOSE);
    EXPECT_EQ(paid_, 1);
    EXPECT_EQ(extra_, 0);
    EXPECT_FALSE(msd().adsAction);
}

TEST_F(AdsTest, AVideoCompleteLoadsTheNextOneASecondLaterWhileItIsOpen) {
    sdk::AdScript script;
    script.shows = {{"shown", "complete"}};
    InstallAds(script);
    Loaded();
    ads().ShowRewardedVideo("end", Pay());
    // Taken after the show, so the comparison counts only requests caused by the complete
    // callback.
    const size_t before = ads_->loads().size();
    Frame(0.5);  // the callbacks, then half of the countdown
    EXPECT_EQ(toasts_, (std::vector<std::string>{"expressRewardAd show", "expressRewardAd complete"}));
    EXPECT_EQ(msd().currentState(), State::START_LOADING);
    EXPECT_EQ(ads_->loads().size(), before);
    Frame(0.5);
    EXPECT_EQ(ads_->loads().size(), before + 1);  // no close came: the video is still open
}

TEST_F(AdsTest, ShowCallbacksToastTheirTexts) {
    sdk::AdScript script;
    // Ten callbacks give eight toasts: fillFail and showFail add none. The false verification
    // still counts as a confirmation, so the close pays once.
    script.shows = {{"shown", "renderFail:5:bad view", "verifyFail", "barClick", "error:7:decoder", "skipped",
                     "fillFail:none", "showFail:2:late", "verify:false", "close"}};
    InstallAds(script);
    Loaded();
    ads().ShowRewardedVideo("end", Pay());
    Frame();
    EXPECT_EQ(toasts_, (std::vector<std::string>{"expressRewardAd show", "code : 5--message = bad view",
                                                  "OnRewardVerifyFail", "expressRewardAd bar click",
                                                  " <Engine Log> ...play error code:7,errMsg:decoder",
                                                  "expressrewardAd OnSkippedVideo for Android", "verify:False",
                                                  "expressRewardAd close"}));
    EXPECT_EQ(paid_, 1);
}

TEST_F(AdsTest, BreakModePaysAtOnceWithoutTheLoader) {
    InstallAds();
    ads().isBeakAds = true;
    std::vector<std::string> order;
    ads().rewardAction = [&] { order.push_back("rewardAction"); };
    ads().ShowRewardedVideo("x", [&] { order.push_back("callback"); });
    // With no callback rewardAction still runs, unlike at a close without a stored action; the two
    // calls thus give three entries.
    ads().ShowRewardedVideo("x", nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "rewardAction", "rewardAction"}));
    EXPECT_EQ(msd().currentState(), State::COMMON_STATE);
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(AdsTest, WithoutAnSdkTheLoaderSaysSoAndWaits) {
    ads().Init();
    // The request is marked as sent although no SDK can answer it, so the state stays at
    // LOADINGING_STATE and a show gets the usual not-ready toast.
    Frame();
    EXPECT_EQ(msd().currentState(), State::LOADINGING_STATE);
    ASSERT_FALSE(Logged(engine::LogType::Error).empty());
    ads().ShowRewardedVideo("x", Pay());
    EXPECT_EQ(toasts_, (std::vector<std::string>{"请先加载广告或等广告加载完成"}));
}

}  // namespace
