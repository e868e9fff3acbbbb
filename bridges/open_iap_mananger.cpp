/*
 * Turns the store plug-in's events into the one-word answer a script waits for. Awake hands the
 * component to the host's link, BuyItem keeps a callback and starts a purchase, and the plug-in's
 * later event travels through the handlers of HandlersFor to OnPurchaseResult, which hides the
 * loading node and calls the callback. The product list has to arrive before a purchase can start:
 * the billing-supported event leads to an inventory query, and its success fills the list BuyItem
 * searches. That list and the links are static, while the callback, the loading node and the
 * disconnection belong to one component.
 */
#include "bridges/open_iap_mananger.h"

#include "platform/engine/log.h"

engine::Ref<OpenIAPMananger> OpenIAPMananger::instance;

namespace {

struct Statics {
    // Empty optional: no inventory result so far. An engaged but empty list means the store
    // answered with no products; BuyItem treats both alike.
    std::optional<std::vector<sdk::SkuDetails>> skuList;
    OpenIAPMananger::Links links;
};

Statics& S() {
    // Built on first use, so the host may fill the links during static initialisation, whatever
    // the order of the files.
    static Statics s;
    return s;
}

void Log(const std::string& text) { engine::Debug::Log(text); }

}  // namespace

OpenIAPMananger::Links& OpenIAPMananger::links() { return S().links; }
const std::optional<std::vector<sdk::SkuDetails>>& OpenIAPMananger::skuList() { return S().skuList; }

// Does not run a live component's disconnection, so that component's next inventory result fills
// the list again.
void OpenIAPMananger::ResetForTests() {
    S().skuList.reset();
    S().links = {};
    instance = nullptr;
}

void OpenIAPMananger::Awake() {
    instance = engine::Ref<OpenIAPMananger>(this);
    // Scripts may call this again: the handlers stay connected once.
    if (!disconnect_ && links().onCreated) disconnect_ = links().onCreated(*this);
}

void OpenIAPMananger::OnEnable() { Log("OpenIAPMananger OnEnable"); }
void OpenIAPMananger::Start() { Log("OpenIAPMananger Start"); }
void OpenIAPMananger::OnDisable() { Log("OpenIAPMananger OnDisable"); }

void OpenIAPMananger::OnDestroy() {
    if (auto d = std::move(disconnect_)) d();
    // A moved-from std::function has an unspecified value. The explicit null makes a second
    // OnDestroy do nothing and lets a later Awake connect again.
    disconnect_ = nullptr;
}

void OpenIAPMananger::BuyItem(const std::string& sku, std::function<void(std::string)> funs) {
    // Stored before the checks, because the early failures below answer through this member too.
    // There is one slot: a second call replaces the callback of the first.
    buysSuccssAction = std::move(funs);
    if (!S().skuList || S().skuList->empty()) {
        OnPurchaseResult(PurchaseResult::Product_Info_Error, "", sku, "");
        return;
    }
    for (const sdk::SkuDetails& d : *S().skuList) {
        if (d.sku != sku) continue;
        // Shown before the plug-in is called, so an answer that arrives inside that call still
        // finds the node on and hides it.
        ShowLoading();
        if (auto plugin = sdk::BillingPlugin::Current())
            plugin->PurchaseProduct(sku, "");
        else
            OnPurchaseResult(PurchaseResult::Purchase_Fail, "", sku, "");  // the store went away
        // Stops at the first match: a SKU listed twice starts one purchase, and the not-found
        // answer below is not reached.
        return;
    }
    OnPurchaseResult(PurchaseResult::Product_Null_Error, "", sku, "");
}

void OpenIAPMananger::SetloadingNode(engine::GameObject* obj) { loadingGame = engine::Ref<engine::GameObject>(obj); }

void OpenIAPMananger::ShowLoading() {
    if (loadingGame) loadingGame->SetActive(true);
}

void OpenIAPMananger::RemoveLoading() {
    if (loadingGame) loadingGame->SetActive(false);
}

void OpenIAPMananger::OnPurchaseResult(PurchaseResult result, const std::string& receipt, const std::string&,
                                       const std::string& orderId) {
    (void)receipt;  // handed on by the store for verification; never logged
    // Comes before the callback, so the node is already hidden whatever the callback does.
    RemoveLoading();
    const char* word = nullptr;
    // The words count the other way from the enum: Product_Info_Error is 1 and answers "fail3",
    // Purchase_Fail is 3 and answers "fail1".
    switch (result) {
    case PurchaseResult::Product_Info_Error:
        Log("购买失败，商品信息有误");
        word = "fail3";
        break;
    case PurchaseResult::Product_Null_Error:
        Log("购买失败，无此商品");
        word = "fail2";
        break;
    case PurchaseResult::Purchase_Fail:
        Log("购买失败，请重新购买");
        word = "fail1";
        break;
    case PurchaseResult::Purchase_Success:
        Log("购买成功，orderId：" + orderId);
        word = "Success";
        break;
    }
    // A value outside the four cases leaves word null and gives no answer. The callback stays
    // stored after the call.
    if (word && buysSuccssAction) buysSuccssAction(word);
}

void OpenIAPMananger::OnBillingSupported() {
    Log("Billing supported");
    if (auto plugin = sdk::BillingPlugin::Current()) plugin->QueryInventory();
}

void OpenIAPMananger::OnBillingNotSupported(const std::string& error) { Log("Billing not supported: " + error); }

void OpenIAPMananger::OnQueryInventorySucceeded(const sdk::Inventory& inventory) {
    Log("Query inventory succeeded: " + inventory.ToString());
    // Replaces the whole list. A failed query only logs, so the list from an earlier success stays
    // in use.
    S().skuList = inventory.GetAllAvailableSkus();
}

void OpenIAPMananger::OnQueryInventoryFailed(const std::string& error) { Log("Query inventory failed: " + error); }

void OpenIAPMananger::OnPurchaseSucceded(const sdk::Purchase& purchase) {
    OnPurchaseResult(PurchaseResult::Purchase_Success, purchase.receipt, purchase.sku, purchase.orderId);
}

// The store's code and text are dropped; the script hears "fail1" whatever the reason was.
void OpenIAPMananger::OnPurchaseFailed(int, const std::string&) {
    OnPurchaseResult(PurchaseResult::Purchase_Fail, "", "", "");
}

void OpenIAPMananger::OnConsumePurchaseSucceeded(const sdk::Purchase& purchase) {
    Log("Consume purchase succeded: " + purchase.ToString());
}

void OpenIAPMananger::OnConsumePurchaseFailed(const std::string& error) { Log("Consume purchase failed: " + error); }

void OpenIAPMananger::OnTransactionRestored(const sdk::Purchase& purchase) {
    Log("Transaction restored: " + purchase.sku);
}

void OpenIAPMananger::OnRestoreSucceeded() { Log("Transactions restored successfully"); }

void OpenIAPMananger::OnRestoreFailed(const std::string& error) { Log("Transaction restore failed: " + error); }

sdk::BillingHandlers OpenIAPMananger::HandlersFor(engine::Ref<OpenIAPMananger> m) {
    // Each handler checks the weak handle: the plug-in may answer after the
    // component is gone.
    auto on = [m](auto member) {
        // The member pointer and a copy of the handle live in the handler itself. The argument
        // pack lets one lambda serve events with no argument, such as billingSupported, and with
        // two, such as purchaseFailed.
        return [m, member](const auto&... args) {
            if (m) (m.get()->*member)(args...);
        };
    };
    sdk::BillingHandlers h;
    h.billingSupported = on(&OpenIAPMananger::OnBillingSupported);
    h.billingNotSupported = on(&OpenIAPMananger::OnBillingNotSupported);
    h.queryInventorySucceeded = on(&OpenIAPMananger::OnQueryInventorySucceeded);
    h.queryInventoryFailed = on(&OpenIAPMananger::OnQueryInventoryFailed);
    h.purchaseSucceeded = on(&OpenIAPMananger::OnPurchaseSucceded);
    h.purchaseFailed = on(&OpenIAPMananger::OnPurchaseFailed);
    h.consumePurchaseSucceeded = on(&OpenIAPMananger::OnConsumePurchaseSucceeded);
    h.consumePurchaseFailed = on(&OpenIAPMananger::OnConsumePurchaseFailed);
    h.transactionRestored = on(&OpenIAPMananger::OnTransactionRestored);
    h.restoreSucceeded = on(&OpenIAPMananger::OnRestoreSucceeded);
    h.restoreFailed = on(&OpenIAPMananger::OnRestoreFailed);
    return h;
}
