// Script bindings of the platform bridges.
//
//   AdsManager.Instance:ShowRewardedVideo(place, fn)   AdsManager.Instance.rewardAction = fn
//   OpenIAPMananger.instance:BuyItem(sku, function(word) ... end)
//   DevInfo.GetLocalTime()  DevInfo.GetNetWorkType() == DevInfo.NetWorkType.NETWORK_WIFI
//   joQQGroup:OnClick()
#include "bridges/bind.h"

#include <functional>
#include <string>

#include "bridges/ads_manager.h"
#include "bridges/dev_info.h"
#include "bridges/jo_qq_group.h"
#include "bridges/open_iap_mananger.h"
#include "bridges/xun_fei_test_maneger.h"
#include "core/manager.h"
#include "platform/engine/class_registry.h"
#include "platform/script/class.h"
#include "platform/script/registry.h"

// The quoted names are what scripts look up, so odd spellings such as "OpenIAPMananger" and
// "buysSuccssAction" must stay as they are, or scripts using them would break.
void RegisterBridgesBindings() {
    // The key "bridges" marks this group as done; a repeated call returns here before anything is
    // registered twice.
    if (!script::Registry::Global().FirstTime("bridges")) return;

    // Instance has a getter only, and ProcessLifetime fits an object that is never freed.
    // rewardAction is a plain field read at the moment of payout, so a function assigned while a
    // video is playing still takes effect.
    script::Class<AdsManager>("AdsManager")
        .StaticProperty("Instance", [] { return script::ProcessLifetime(&AdsManager::Instance()); })
        .Method("Init", &AdsManager::Init)
        .Method("Update", &AdsManager::Update)
        .Method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .Field("rewardAction", &AdsManager::rewardAction)
        .Field("isBeakAds", &AdsManager::isBeakAds);

    // Values are bound through the enumerators, so renumbering the C++ enum needs no change here.
    script::Enum<PurchaseResult>("PurchaseResult")
        .Value("Product_Info_Error", PurchaseResult::Product_Info_Error)
        .Value("Product_Null_Error", PurchaseResult::Product_Null_Error)
        .Value("Purchase_Fail", PurchaseResult::Purchase_Fail)
        .Value("Purchase_Success", PurchaseResult::Purchase_Success);
    // Unlike AdsManager.Instance, instance can also be assigned from scripts. Its getter reads the
    // static on each access, so scripts see the current component and not the one present at
    // registration.
    script::Class<OpenIAPMananger, engine::GameBehaviour>("OpenIAPMananger")
        .Method("BuyItem", &OpenIAPMananger::BuyItem)
        .Method("SetloadingNode", &OpenIAPMananger::SetloadingNode)
        .Method("ShowLoading", &OpenIAPMananger::ShowLoading)
        .Method("RemoveLoading", &OpenIAPMananger::RemoveLoading)
        .Method("Awake", &OpenIAPMananger::Awake)
        .StaticProperty("instance", [] { return OpenIAPMananger::instance; },
                        [](engine::Ref<OpenIAPMananger> m) { OpenIAPMananger::instance = m; })
        .Field("buysSuccssAction", &OpenIAPMananger::buysSuccssAction)
        .Field("loadingGame", &OpenIAPMananger::loadingGame);

    // Only static functions are bound, so scripts need no DevInfo object.
    script::Class<DevInfo>("DevInfo")
        .StaticMethod("GetLocalTime", &DevInfo::GetLocalTime)
        .StaticMethod("GetNextDayLocalTime", &DevInfo::GetNextDayLocalTime)
        .StaticMethod("GetNetWorkType", &DevInfo::GetNetWorkType)
        .StaticMethod("GetBatteryLevel", &DevInfo::GetBatteryLevel);
    script::Enum<DevInfo::NetWorkType>("DevInfo.NetWorkType")
        .Value("NETWORK_UNAVAILABLE", DevInfo::NetWorkType::NETWORK_UNAVAILABLE)
        .Value("NetWork_3G_4G", DevInfo::NetWorkType::NetWork_3G_4G)
        .Value("NETWORK_WIFI", DevInfo::NetWorkType::NETWORK_WIFI);

    // Scripts get the click alone; Start, JoinQQGroup and the key settings are not bound here.
    script::Class<JoQQGroup, engine::GameBehaviour>("JoQQGroup").Method("OnClick", &JoQQGroup::OnClick);

    // Made by name only; never registered as a manager and never added.
    engine::ClassRegistry::Instance().RegisterComponent<XunFeiTestManeger>("XunFeiTestManeger");
}
