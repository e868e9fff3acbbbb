// The bridges as the scripts see them.
#include <gtest/gtest.h>

#include "bridges/bind.h"
#include "bridges/jo_qq_group.h"
#include "bridges/open_iap_mananger.h"
#include "bridges_test_support.h"
#include "platform/script/runtime.h"

namespace {

// Each test gets its own script runtime. The class registrations must come before BindClasses, and
// the runtime is bound and started before a script runs.
class BridgesBindTest : public bridges_test::BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        // The store's state is static, so it is cleared on both sides of a test. Otherwise
        // `instance` could still hold an earlier test's component.
        OpenIAPMananger::ResetForTests();
        RegisterBridgesBindings();
        rt_.BindClasses();
        rt_.Start();
    }
    void TearDown() override {
        OpenIAPMananger::ResetForTests();
        BridgeFixture::TearDown();
    }
    // Runs `code` as the body of function(obj).
    std::vector<script::Value> With(const std::string& code, const script::Value& arg) {
        // Each call redefines the global `withObj`, so the newest body wins. The newline before
        // `end` keeps a trailing Lua line comment in `code` from swallowing it.
        rt_.DoString("function withObj(obj)\n" + code + "\nend");
        return rt_.GetFunction("withObj").Invoke(std::span<const script::Value>(&arg, 1));
    }
    script::Runtime rt_;
};

// With isBeakAds set, the paid callback runs during the call and rewardAction after it, giving
// "paid,extra". With it cleared and no ad SDK installed, 'later' never reaches `order`; the
// callback is kept and the toast appears.
TEST_F(BridgesBindTest, AdsFacade) {
    auto r = rt_.DoString(
        "local ads = AdsManager.Instance\n"
        "assert(ads == AdsManager.Instance)\n"
        "assert(ads.isBeakAds == false)\n"
        "order = {}\n"
        "ads.isBeakAds = true\n"
        "ads.rewardAction = function() order[#order + 1] = 'extra' end\n"
        "ads:ShowRewardedVideo('shop', function() order[#order + 1] = 'paid' end)\n"
        "ads.isBeakAds = false\n"
        "ads.rewardAction = nil\n"
        "ads:Init()\n"
        "ads:Update()\n"
        "ads:ShowRewardedVideo('shop', function() order[#order + 1] = 'later' end)\n"
        "return table.concat(order, ',')");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsString(), "paid,extra");
    EXPECT_FALSE(AdsManager::Instance().isBeakAds);
    EXPECT_FALSE(AdsManager::Instance().rewardAction);
    EXPECT_TRUE(MSDManager::Instance().adsAction);  // stored: nothing was ready
    EXPECT_EQ(toasts_, (std::vector<std::string>{"请先加载广告或等广告加载完成"}));
}

// No billing plug-in is installed, so there is no inventory: BuyItem answers "fail3" before it
// returns and hides the indicator that ShowLoading had turned on.
TEST_F(BridgesBindTest, StoreDevInfoAndQQButton) {
    auto* go = engine::GameObject::Create("Store");
    auto* store = go->AddComponent<OpenIAPMananger>();
    auto* loading = engine::GameObject::Create("Loading");
    auto* qq = go->AddComponent<JoQQGroup>();
    auto r = With(
        "local s = OpenIAPMananger.instance\n"
        "assert(s ~= nil and s == OpenIAPMananger.instance)\n"
        "s:SetloadingNode(obj)\n"
        "assert(s.loadingGame == obj)\n"
        "s:ShowLoading()\n"
        "local shown = obj.activeSelf\n"
        "local word\n"
        "s:BuyItem('gem', function(w) word = w end)\n"
        "s.buysSuccssAction = nil\n"
        "return word, shown, obj.activeSelf, DevInfo.GetNetWorkType() == DevInfo.NetWorkType.NETWORK_WIFI,\n"
        "  #DevInfo.GetLocalTime(), #DevInfo.GetNextDayLocalTime(), DevInfo.GetBatteryLevel(),\n"
        "  PurchaseResult.Purchase_Success",
        script::ValueOf<engine::GameObject*>::To(loading));
    // The eight results follow the order of the script's return list. The two fives are the
    // lengths of "HH:MM" texts, and -1 is the battery level when it is unknown.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "fail3");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].ToDouble(), 5);
    EXPECT_EQ(r[5].ToDouble(), 5);
    EXPECT_EQ(r[6].ToDouble(), -1);
    EXPECT_EQ(r[7].ToDouble(), 4);
    EXPECT_EQ(OpenIAPMananger::instance.get(), store);
    EXPECT_FALSE(store->buysSuccssAction);

    log_.clear();
    // No frame has run, so the button's Start has not made a joiner and the click logs both
    // warnings.
    With("obj:OnClick()", script::ValueOf<JoQQGroup*>::To(qq));
    EXPECT_EQ(Logged(engine::LogType::Warning), (std::vector<std::string>{"OnClick()", "未安装手Q或者版本不支持！"}));
}

}  // namespace
