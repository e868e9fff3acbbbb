// The simulated ad SDK and billing plug-in: scripted answers, delivered on the
// main thread at step 1 of the next frame, nothing after shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/main_thread.h"
#include "platform/engine/player.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/billing_plugin.h"
#include "platform/sdk/sdk_script.h"
#include "platform/base/errors.h"

namespace {

// Records each callback by name with whether it ran on the main thread at step 1.
struct Recorder : sdk::RewardVideoAdListener, sdk::RewardAdInteractionListener {
    std::vector<std::string> seen;
    // Sticky: one callback on the wrong thread or at the wrong step leaves it false for the rest
    // of the test.
    bool allOnMainAtStep1 = true;
    void Note(std::string what) {
        auto* p = engine::Player::TryCurrent();
        // The null check on the player comes before its step is read, because a callback could
        // arrive when no player is current.
        allOnMainAtStep1 = allOnMainAtStep1 && engine::MainThread::IsMainThread() && p &&
                           p->currentStep() == engine::FrameStep::Time;
        seen.push_back(std::move(what));
    }
    void onError(int code, const std::string& m) override { Note("error " + std::to_string(code) + " " + m); }
    // A default-built unit has an empty codeId, which leaves the bare entry "load " that later
    // tests expect.
    void onRewardVideoAdLoad(std::shared_ptr<sdk::RewardAd> ad) override { Note("load " + ad->codeId); }
    void onRewardVideoCached() override { Note("cached"); }
    void onAdShow() override { Note("shown"); }
    void onViewRenderFail(int c, const std::string& m) override { Note("renderFail " + std::to_string(c) + " " + m); }
    void onRewardVerifyFail() override { Note("verifyFail"); }
    void onAdVideoBarClick() override { Note("barClick"); }
    void onAdClose() override { Note("close"); }
    void onVideoComplete() override { Note("complete"); }
    void onVideoError(int c, const std::string& m) override { Note("videoError " + std::to_string(c) + " " + m); }
    void onRewardVerify(bool v) override { Note(v ? "verify true" : "verify false"); }
    void onSkippedVideo() override { Note("skipped"); }
    void onFillFail(const std::string& i) override { Note("fillFail " + i); }
    void onShowFail(int c, const std::string& m) override { Note("showFail " + std::to_string(c) + " " + m); }
};

// Each test makes its SDK as a local, so the SDK is gone before the player and the fixture's
// recorder are destroyed.
class AdSdkTest : public ::testing::Test {
protected:
    // Waits for the SDK's thread, then runs the frame that delivers its posts.
    void Settle(sdk::AdSdk& ad) {
        // A failed ASSERT here returns only from this helper; the calling test carries on and then
        // fails its later checks.
        ASSERT_TRUE(ad.WaitIdle());
        player_.Frame(0.02);
    }
    engine::Player player_;
    std::shared_ptr<Recorder> rec_ = std::make_shared<Recorder>();
};

TEST_F(AdSdkTest, LoadsAnswerFromTheScriptInOrderAndTheLastRepeats) {
    sdk::AdScript script;
    script.loadDelayMs = 0;
    // The first load fails and the second succeeds. The third has no entry of its own and takes
    // the last one again.
    script.loads = {{false, 3, "no fill"}, {true, 0, ""}};
    sdk::AdSdk ad(script);
    sdk::AdUnit unit;
    unit.codeId = "945000001";
    for (int i = 0; i < 3; ++i) {
        ad.LoadRewardVideo(unit, rec_);
        // Checked before the frame runs, so the load call itself must deliver nothing. A failure
        // adds one entry and a success two (load, cached), which gives 0, 1 and 3 entries at the
        // start of the three rounds.
        EXPECT_TRUE(rec_->seen.size() == static_cast<size_t>(i == 0 ? 0 : 1 + 2 * (i - 1)));
        Settle(ad);
    }
    EXPECT_EQ(rec_->seen, (std::vector<std::string>{"error 3 no fill", "load 945000001", "cached",
                                                     "load 945000001", "cached"}));
    EXPECT_TRUE(rec_->allOnMainAtStep1);
    EXPECT_TRUE(ad.IsReady());
    // Requests are logged whatever their answer, so the failed load counts too.
    EXPECT_EQ(ad.loads().size(), 3u);
}

TEST_F(AdSdkTest, ShowsRunTheirScriptedCallbacksAndNeedAReadyVideo) {
    sdk::AdScript script;
    script.loadDelayMs = 0;
    // A step is a name, optionally followed by colon-separated arguments. The step
    // "error:7:decoder" reaches the listener as onVideoError(7, "decoder"), while fillFail carries
    // text alone.
    script.shows = {{"shown", "renderFail:5:bad view", "error:7:decoder", "fillFail:none", "showFail:2:late",
                     "barClick", "skipped", "verifyFail", "verify:false", "complete", "close"},
                    {"shown", "close"}};
    sdk::AdSdk ad(script);
    // Nothing has been loaded, so this show is refused with code -1. It does not use up a scripted
    // show: the first round below still gets the first list.
    ad.Show(rec_, {{sdk::AdSdk::kSceneTypeKey, 10}});
    Settle(ad);
    EXPECT_EQ(rec_->seen, (std::vector<std::string>{"showFail -1 no video is ready"}));
    rec_->seen.clear();
    for (int round = 0; round < 3; ++round) {
        ad.LoadRewardVideo({}, rec_);
        Settle(ad);
        ad.Show(rec_, {{sdk::AdSdk::kSceneTypeKey, 10}});
        // Showing uses up the ready video at once, before any callback is delivered, so each round
        // has to load again.
        EXPECT_FALSE(ad.IsReady());
        Settle(ad);
    }
    const std::vector<std::string> first = {"load ", "cached", "shown", "renderFail 5 bad view", "videoError 7 decoder",
                                            "fillFail none", "showFail 2 late", "barClick", "skipped", "verifyFail",
                                            "verify false", "complete", "close"};
    std::vector<std::string> expected = first;
    // Round two plays the second list, and round three repeats it because the last list is reused.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {"load ", "cached", "shown", "close"});
    EXPECT_EQ(rec_->seen, expected);
    EXPECT_TRUE(rec_->allOnMainAtStep1);
    // One refused show plus three accepted ones. Index 1 is therefore the first accepted show, and
    // its extra values must be kept as passed.
    ASSERT_EQ(ad.shows().size(), 4u);
    EXPECT_EQ(ad.shows()[1].at(sdk::AdSdk::kSceneTypeKey), 10);
}

TEST_F(AdSdkTest, NothingArrivesAfterShutdown) {
    sdk::AdScript script;
    script.loadDelayMs = 0;
    {
        // Posted, not yet run: dropped at the next frame.
        sdk::AdSdk ad(script);
        ad.LoadRewardVideo({}, rec_);
        ASSERT_TRUE(ad.WaitIdle());
        // Proves that the answer really was queued; otherwise the empty recorder below would show
        // nothing about Shutdown.
        EXPECT_GT(engine::MainThread::pendingCount(), 0u);
        ad.Shutdown();
        player_.Frame(0.02);
        EXPECT_TRUE(rec_->seen.empty());
    }
    {
        // Still waiting on its thread: the join does not wait for it, and it never comes.
        script.loadDelayMs = 60'000;
        // The test holds its own reference, so the object can still be called after Uninstall has
        // removed it as the current SDK.
        auto ad = std::make_shared<sdk::AdSdk>(script);
        sdk::AdSdk::Install(ad);
        ad->LoadRewardVideo({}, rec_);
        sdk::AdSdk::Uninstall();
        EXPECT_EQ(sdk::AdSdk::Current(), nullptr);
        // Made through the kept pointer: the call must not throw, and the checks below show that
        // it queues no callback.
        ad->LoadRewardVideo({}, rec_);  // refused quietly after shutdown
        player_.Frame(0.02);
        EXPECT_EQ(engine::MainThread::pendingCount(), 0u);
        EXPECT_TRUE(rec_->seen.empty());
    }
}

// The form is prefix:code:message. Only the first two colons split the text, so the message may
// hold more of them: "error:3:no fill: really" gives code 3 and "no fill: really". The code may be
// negative, and the message may be left off.
TEST(AdSdkScript, FailureEntriesParseOrAreRefused) {
    auto f = sdk::ParseFailure("error:3:no fill: really", "error");
    EXPECT_EQ(f.code, 3);
    EXPECT_EQ(f.message, "no fill: really");
    EXPECT_EQ(sdk::ParseFailure("error:-2", "error").message, "");
    // In order: no code at all, an empty code, a code that is not a number, a number with trailing
    // letters, and a prefix other than the one asked for.
    for (const char* bad : {"error", "error:", "error:x:y", "error:3x:y", "fail:3:y"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(sdk::ParseFailure(bad, "error"));
    }
    // Arguments are checked as well as the name: verify takes true or false, and the failure steps
    // need a numeric code.
    EXPECT_TRUE(sdk::IsShowStep("verify:true"));
    EXPECT_TRUE(sdk::IsShowStep("showFail:1:x"));
    EXPECT_FALSE(sdk::IsShowStep("verify:maybe"));
    EXPECT_FALSE(sdk::IsShowStep("renderFail:x"));
}

// Answers are collected as text in one list, so a single comparison covers their content and their
// order.
class BillingPluginTest : public ::testing::Test {
protected:
    void Settle(sdk::BillingPlugin& p) {
        ASSERT_TRUE(p.WaitIdle());
        player_.Frame(0.02);
    }
    // The handlers capture the fixture. Each plugin is a local of the test body, so it is
    // destroyed before the list they write to.
    sdk::BillingHandlers Handlers() {
        sdk::BillingHandlers h;
        h.billingSupported = [this] { seen_.push_back("supported"); };
        h.billingNotSupported = [this](const std::string& e) { seen_.push_back("not supported: " + e); };
        h.queryInventorySucceeded = [this](const sdk::Inventory& inv) {
            seen_.push_back("inventory " + std::to_string(inv.GetAllAvailableSkus().size()));
        };
        h.purchaseSucceeded = [this](const sdk::Purchase& p) { seen_.push_back("bought " + p.sku + " " + p.receipt); };
        h.purchaseFailed = [this](int code, const std::string& e) {
            seen_.push_back("failed " + std::to_string(code) + " " + e);
        };
        return h;
    }
    engine::Player player_;
    std::vector<std::string> seen_;
};

TEST_F(BillingPluginTest, AnswersInitQueryAndPurchasesFromTheScript) {
    sdk::BillingScript script;
    script.skus = {"a", "b"};
    // The first purchase succeeds and the second fails with code 6; later purchases of listed
    // products repeat that failure.
    script.purchases = {{true, 0, ""}, {false, 6, "canceled"}};
    script.receipt = "R-1";
    script.delayMs = 0;
    sdk::BillingPlugin plugin(script);
    int id = plugin.Connect(Handlers());
    plugin.Init();
    Settle(plugin);
    plugin.QueryInventory();
    Settle(plugin);
    plugin.PurchaseProduct("b", "");
    Settle(plugin);
    plugin.PurchaseProduct("a", "");
    Settle(plugin);
    plugin.PurchaseProduct("a", "");  // the last answer repeats
    // Both purchases are made before one Settle, so their answers must come back in request order.
    // The unlisted product gets code 4 with its own message, not the scripted answer.
    plugin.PurchaseProduct("zz", "");  // not listed by the store
    Settle(plugin);
    EXPECT_EQ(seen_, (std::vector<std::string>{"supported", "inventory 2", "bought b R-1", "failed 6 canceled",
                                                "failed 6 canceled", "failed 4 Item unavailable: zz"}));
    // After Disconnect the handlers hear nothing, so the list stays at six entries, but the plugin
    // still logs the second init request.
    plugin.Disconnect(id);
    plugin.Init();
    Settle(plugin);
    EXPECT_EQ(seen_.size(), 6u);
    EXPECT_EQ(plugin.requests(), (std::vector<std::string>{"init", "query", "purchase:b", "purchase:a", "purchase:a",
                                                            "purchase:zz", "init"}));
}

TEST_F(BillingPluginTest, AnUnsupportedStoreSaysSo) {
    sdk::BillingScript script;
    script.supported = false;
    script.delayMs = 0;
    sdk::BillingPlugin plugin(script);
    plugin.Connect(Handlers());
    plugin.Init();
    Settle(plugin);
    ASSERT_EQ(seen_.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // wording of the reason free.
    EXPECT_EQ(seen_[0].rfind("not supported: ", 0), 0u);
}

TEST_F(BillingPluginTest, TextFormsCarryNoReceipt) {
    sdk::Purchase p{"gem.pack", "GPA.1", "SECRET-RECEIPT", ""};
    // The inventory holds the same purchase, so its text form could reveal the receipt through the
    // nested purchase even if it printed none itself.
    sdk::Inventory inv{{{"gem.pack"}}, {p}};
    for (const std::string& text : {p.ToString(), inv.ToString()}) {
        SCOPED_TRACE(text);
        // Searching for just the first part of the receipt also catches a shortened one. The
        // product name must still appear, so an empty text would not pass.
        EXPECT_EQ(text.find("SECRET"), std::string::npos);
        EXPECT_NE(text.find("gem.pack"), std::string::npos);
    }
}

TEST_F(BillingPluginTest, AnswersAfterShutdownAreDropped) {
    sdk::BillingScript script;
    script.delayMs = 0;
    sdk::BillingPlugin plugin(script);
    plugin.Connect(Handlers());
    plugin.Init();
    // WaitIdle returns once the plugin's thread has finished its work, before any frame delivers
    // the answer. Shutdown therefore falls between posting and delivery.
    ASSERT_TRUE(plugin.WaitIdle());
    plugin.Shutdown();
    player_.Frame(0.02);
    EXPECT_TRUE(seen_.empty());
}

}  // namespace

namespace {

TEST(SdkScriptFiles, TheDocumentedFormsRead) {
    // Ad loads write success as "ok" and failure as "error:code:message"; purchases use "success"
    // and "fail:code:message".
    sdk::AdScript a = sdk::ParseAdScript(
        R"({"loadDelayMs": 100, "loads": ["ok", "error:3:no fill"], "shows": [["shown", "verify:true", "complete", "close"]]})");
    EXPECT_EQ(a.loadDelayMs, 100);
    ASSERT_EQ(a.loads.size(), 2u);
    EXPECT_TRUE(a.loads[0].ok);
    EXPECT_FALSE(a.loads[1].ok);
    EXPECT_EQ(a.loads[1].code, 3);
    EXPECT_EQ(a.loads[1].message, "no fill");
    EXPECT_EQ(a.shows, (std::vector<std::vector<std::string>>{{"shown", "verify:true", "complete", "close"}}));

    sdk::BillingScript b = sdk::ParseBillingScript(
        R"({"supported": true, "skus": ["a", "b"], "purchases": ["success", "fail:6:canceled"], "receipt": "r", "delayMs": 50})");
    EXPECT_TRUE(b.supported);
    EXPECT_EQ(b.skus, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(b.purchases.size(), 2u);
    EXPECT_EQ(b.purchases[1].code, 6);
    EXPECT_EQ(b.purchases[1].message, "canceled");
    EXPECT_EQ(b.receipt, "r");
    EXPECT_EQ(b.delayMs, 50);

    // Missing keys and empty lists keep the defaults: supported, no products.
    sdk::BillingScript d = sdk::ParseBillingScript("{}");
    EXPECT_TRUE(d.supported);
    EXPECT_TRUE(d.skus.empty());
    sdk::AdScript e = sdk::ParseAdScript(R"({"loads": [], "shows": []})");
    // An empty list does not replace the default, so one load answer remains for the SDK to
    // repeat.
    EXPECT_EQ(e.loads.size(), 1u);
    EXPECT_EQ(e.shows, sdk::AdScript{}.shows);
}

// Each refusal must be a FormatException whose message names the offending key or value, so that
// whoever wrote the script file can find it.
TEST(SdkScriptFiles, BadFilesAreRefusedByName) {
    struct Case {
        const char* text;
        bool ads;
        const char* named;  // part of the message
    };
    // Unknown keys are refused, not ignored, so a misspelt "loadDelay" cannot silently leave the
    // default in force. Delays must fit a non-negative int: 2147483648 is one more than the
    // largest 32-bit value. Each show has to be a list of its own, so a bare "shown" is refused.
    const std::vector<Case> cases = {
        {"[1]", true, "expected an object"},
        {"{\"loadDelay\": 1}", true, "loadDelay"},
        {"{\"loadDelayMs\": -1}", true, "loadDelayMs"},
        {"{\"loadDelayMs\": 1e12}", true, "loadDelayMs"},
        {"{\"loads\": [\"maybe\"]}", true, "maybe"},
        {"{\"shows\": [[\"dance\"]]}", true, "dance"},
        {"{\"shows\": [\"shown\"]}", true, "shows"},
        {"{\"supported\": 1}", false, "supported"},
        {"{\"purchases\": [\"fail:x:y\"]}", false, "fail:x:y"},
        {"{\"skus\": [1]}", false, "skus"},
        {"{\"delayMs\": 2147483648}", false, "delayMs"},
        {"{", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.ads) sdk::ParseAdScript(c.text);
            else sdk::ParseBillingScript(c.text);
            // Reached only when the parser did not throw. An exception of another type is not
            // caught here and fails the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const base::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

}  // namespace
