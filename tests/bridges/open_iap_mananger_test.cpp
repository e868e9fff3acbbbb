// The store bridge on the simulated billing plug-in: the words the scripts
// hear, the loading indicator and the log lines.
#include <gtest/gtest.h>

#include "bridges/open_iap_mananger.h"
#include "bridges_test_support.h"

namespace {

// Each test installs a scripted plug-in first and then calls Store, because the link looks for the
// current plug-in when the component is created.
class StoreTest : public bridges_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        OpenIAPMananger::ResetForTests();
        LinkLikeTheHost();
    }
    // As the host does: connect on creation, initialise the plug-in once.
    void LinkLikeTheHost() {
        // Runs when a component is created and returns the function that undoes the connection, or
        // null when no plug-in is installed and there is nothing to undo.
        OpenIAPMananger::links().onCreated = [](OpenIAPMananger& m) -> std::function<void()> {
            auto plugin = sdk::BillingPlugin::Current();
            if (!plugin) return nullptr;
            // Connecting comes before Init, so the handlers are in place when the plug-in answers
            // it. The id names this one connection for Disconnect.
            const int id = plugin->Connect(OpenIAPMananger::HandlersFor(engine::Ref<OpenIAPMananger>(&m)));
            if (!plugin->initialized()) plugin->Init();
            // The weak pointer keeps the disconnect function from prolonging the plug-in's life.
            // If the plug-in is already gone, disconnecting does nothing.
            return [weak = std::weak_ptr<sdk::BillingPlugin>(plugin), id] {
                if (auto p = weak.lock()) p->Disconnect(id);
            };
        };
    }
    void TearDown() override {
        // Goes before the base TearDown, which uninstalls the billing plug-in.
        OpenIAPMananger::ResetForTests();
        BridgeFixture::TearDown();
    }
    // Purchase answers are used in the order of the purchases. The default list holds one default
    // answer, which is a success. The receipt text is set so that tests can check that it stays
    // out of the log.
    void Install(std::vector<std::string> skus, std::vector<sdk::PurchaseAnswer> purchases = {{}}) {
        sdk::BillingScript s;
        s.skus = std::move(skus);
        s.purchases = std::move(purchases);
        s.receipt = "RECEIPT-SECRET";
        s.delayMs = 0;
        plugin_ = std::make_shared<sdk::BillingPlugin>(s);
        sdk::BillingPlugin::Install(plugin_);
    }
    // The component with its indicator; frames until the inventory is in.
    OpenIAPMananger* Store() {
        // Creates a new component and a new indicator on each call, so `loading_` refers to the
        // latest one. The two frames are needed because the supported notice and the inventory
        // arrive one after the other.
        auto* go = engine::GameObject::Create("Store");
        auto* m = go->AddComponent<OpenIAPMananger>();
        loading_ = engine::GameObject::Create("Loading");
        loading_->SetActive(false);
        m->SetloadingNode(loading_);
        Frame();  // supported
        Frame();  // inventory
        return m;
    }
    // Notes the indicator's state at the moment of the callback, which tells whether it was hidden
    // before the buyer heard. `shownWhenHeard_` starts as true, so expecting false also proves
    // that the callback ran.
    std::function<void(std::string)> Hear() {
        return [this](std::string w) {
            words_.push_back(w);
            shownWhenHeard_ = loading_->activeSelf();
        };
    }
    bool LogHas(const std::string& text) const {
        for (const auto& l : log_)
            if (l.text == text) return true;
        return false;
    }
    std::shared_ptr<sdk::BillingPlugin> plugin_;
    engine::GameObject* loading_ = nullptr;
    std::vector<std::string> words_;
    bool shownWhenHeard_ = true;
};

// BuyItem turns the indicator on and returns without an answer; the next frame delivers "Success"
// with the indicator already off.
TEST_F(StoreTest, ABoughtProductShowsTheIndicatorUntilTheStoreAnswersSuccess) {
    Install({"a", "b"});
    OpenIAPMananger* m = Store();
    EXPECT_EQ(OpenIAPMananger::instance.get(), m);
    ASSERT_TRUE(OpenIAPMananger::skuList().has_value());
    EXPECT_EQ(OpenIAPMananger::skuList()->size(), 2u);
    m->BuyItem("b", Hear());
    EXPECT_TRUE(loading_->activeSelf());
    EXPECT_TRUE(words_.empty());
    Frame();
    EXPECT_EQ(words_, (std::vector<std::string>{"Success"}));
    EXPECT_FALSE(shownWhenHeard_);
    EXPECT_EQ(plugin_->requests().back(), "purchase:b");

    const std::vector<std::string> info = Logged(engine::LogType::Log);
    // This is the complete list of info lines in order, so an extra line fails the test as well as
    // a missing one.
    const std::vector<std::string> expected = {
        // The plug-in's first answer comes at step 1 of the first frame, before Start.
        "OpenIAPMananger OnEnable", "Billing supported", "OpenIAPMananger Start",
        "Query inventory succeeded: {purchaseMap:{},skuMap:{\"a\":{[SkuDetails: sku = a]},\"b\":{[SkuDetails: sku = b]}}}",
        "购买成功，orderId：GPA.0000-1"};
    EXPECT_EQ(info, expected);
    // Covers lines of every type, not just info: the receipt must not show up in warnings or
    // errors either.
    for (const auto& l : log_) EXPECT_EQ(l.text.find("RECEIPT-SECRET"), std::string::npos) << l.text;
}

// Local checks answer inside BuyItem: "fail3" without a filled inventory, "fail2" for a SKU that
// is not in it. A refusal by the store, "fail1", needs a frame, and the indicator stays on until
// then.
TEST_F(StoreTest, FailuresAnswerTheirWords) {
    struct Case {
        const char* name;
        std::vector<std::string> skus;
        bool connect;  // the store answers at all
        const char* sku;
        const char* word;
        const char* line;
        bool answersAtOnce;
    };
    const std::vector<Case> cases = {
        {"absent SKU", {"a", "b"}, true, "c", "fail2", "购买失败，无此商品", true},
        {"SKUs compare exactly", {"a", "b"}, true, "B", "fail2", "购买失败，无此商品", true},
        {"store failure", {"a", "b"}, true, "a", "fail1", "购买失败，请重新购买", false},
        {"empty inventory", {}, true, "a", "fail3", "购买失败，商品信息有误", true},
        {"no inventory ever", {"a"}, false, "a", "fail3", "购买失败，商品信息有误", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes first in each case, and the host's link is set again before the next
        // component is created.
        OpenIAPMananger::ResetForTests();
        sdk::BillingPlugin::Uninstall();
        words_.clear();
        log_.clear();
        Install(c.skus, {{false, 6, "canceled"}});
        // With the plug-in removed again, the link finds none and the component is never
        // connected, so the SKU list never arrives.
        if (!c.connect) sdk::BillingPlugin::Uninstall();
        LinkLikeTheHost();
        OpenIAPMananger* m = Store();
        m->BuyItem(c.sku, Hear());
        EXPECT_EQ(words_.empty(), !c.answersAtOnce);
        EXPECT_EQ(loading_->activeSelf(), !c.answersAtOnce);
        Frame();
        // Checked after the frame even for answers given at once, so a second, late answer would
        // be noticed.
        EXPECT_EQ(words_, (std::vector<std::string>{c.word}));
        EXPECT_FALSE(loading_->activeSelf());
        EXPECT_TRUE(LogHas(c.line));
        // Destroys this case's component before the next case creates its own.
        engine::DestroyImmediate(m->gameObject());
    }
}

// The component holds one callback, and the second BuyItem replaces the first while both purchases
// are still pending. Both answers then go to the second buyer in purchase order: "Success", then
// "fail1".
TEST_F(StoreTest, TheLatestBuyerHearsBothAnswers) {
    Install({"a"}, {{}, {false, 6, "canceled"}});
    OpenIAPMananger* m = Store();
    std::vector<std::string> first;
    m->BuyItem("a", [&](std::string w) { first.push_back(w); });
    m->BuyItem("a", Hear());
    Frame();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(words_, (std::vector<std::string>{"Success", "fail1"}));
}

// Calls the handlers directly, as the plug-in would. Each notice gives one info line; the two that
// receive a purchase print its SKU or order id but not its receipt.
TEST_F(StoreTest, HandlersLogThePluginsOtherNotices) {
    Install({"a"});
    OpenIAPMananger* m = Store();
    log_.clear();
    sdk::Purchase p{"a", "GPA.7", "RECEIPT-SECRET", ""};
    m->OnBillingNotSupported("no store");
    m->OnQueryInventoryFailed("offline");
    m->OnConsumePurchaseSucceeded(p);
    m->OnConsumePurchaseFailed("busy");
    m->OnTransactionRestored(p);
    m->OnRestoreSucceeded();
    m->OnRestoreFailed("denied");
    // The result value 9 matches no known case, so it adds no eighth line.
    m->OnPurchaseResult(static_cast<PurchaseResult>(9), "", "", "");  // outside the four: nothing
    EXPECT_EQ(Logged(engine::LogType::Log),
              (std::vector<std::string>{"Billing not supported: no store", "Query inventory failed: offline",
                                        "Consume purchase succeded: SKU:a;orderId:GPA.7;developerPayload:",
                                        "Consume purchase failed: busy", "Transaction restored: a",
                                        "Transactions restored successfully", "Transaction restore failed: denied"}));
}

// The purchase is still pending when its component is destroyed. The frame waits for the plug-in's
// answer, which then has no connected component to reach.
TEST_F(StoreTest, ADestroyedComponentIsDisconnectedAndHearsNothing) {
    Install({"a"});
    OpenIAPMananger* m = Store();
    m->BuyItem("a", Hear());
    engine::DestroyImmediate(m->gameObject());
    Frame();
    EXPECT_TRUE(words_.empty());
    m = Store();  // a second component connects anew; the plug-in is not initialised twice
    EXPECT_EQ(std::count(plugin_->requests().begin(), plugin_->requests().end(), "init"), 1);
    // The callback is not dropped after an answer, so a second connection would show up as a
    // second "Success" in the list below.
    m->Awake();   // called again by a script: still one connection
    m->BuyItem("a", Hear());
    Frame();
    EXPECT_EQ(words_, (std::vector<std::string>{"Success"}));
}

}  // namespace
