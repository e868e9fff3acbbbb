#pragma once
// The store purchase bridge: scripts buy a product by SKU through the billing
// plug-in (sdk::BillingPlugin::Current()) and hear "Success", "fail1",
// "fail2" or "fail3".
//
// This component neither initialises the plug-in nor connects its handlers to
// the plug-in's events: when it is created it hands itself to
// links().onCreated, which the host fills (the host initialises the plug-in
// and connects the handlers there) and which returns the disconnection that
// OnDestroy runs. With the link empty no store answer ever arrives, so the
// product list stays empty and every BuyItem answers "fail3".
//
// Main thread only. Receipts are proofs of payment: they are passed on, never
// logged. The product list is static and survives the component; ResetForTests()
// empties it and forgets the instance.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/sdk/billing_plugin.h"

enum class PurchaseResult : int {
    Product_Info_Error = 1,
    Product_Null_Error = 2,
    Purchase_Fail = 3,
    Purchase_Success = 4,
};

class OpenIAPMananger : public engine::GameBehaviour {
public:
    static engine::Ref<OpenIAPMananger> instance;

    std::function<void(std::string)> buysSuccssAction;
    engine::Ref<engine::GameObject> loadingGame;

    struct Links {
        // Connects `m`'s handlers to the store; returns how to disconnect them.
        std::function<std::function<void()>(OpenIAPMananger& m)> onCreated;
    };
    static Links& links();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void BuyItem(const std::string& sku, std::function<void(std::string)> funs);
    void SetloadingNode(engine::GameObject* obj);
    void ShowLoading();
    void RemoveLoading();
    void OnPurchaseResult(PurchaseResult result, const std::string& receipt, const std::string& sku,
                          const std::string& orderId);

    // The plug-in's events.
    void OnBillingSupported();
    void OnBillingNotSupported(const std::string& error);
    void OnQueryInventorySucceeded(const sdk::Inventory& inventory);
    void OnQueryInventoryFailed(const std::string& error);
    void OnPurchaseSucceded(const sdk::Purchase& purchase);
    void OnPurchaseFailed(int errorCode, const std::string& error);
    void OnConsumePurchaseSucceeded(const sdk::Purchase& purchase);
    void OnConsumePurchaseFailed(const std::string& error);
    void OnTransactionRestored(const sdk::Purchase& purchase);
    void OnRestoreSucceeded();
    void OnRestoreFailed(const std::string& error);

    // The plug-in's events wired to `m`'s handlers, for the host to connect.
    // A handler of a destroyed component does nothing.
    static sdk::BillingHandlers HandlersFor(engine::Ref<OpenIAPMananger> m);

    // Products the store reported; none before the first inventory result.
    static const std::optional<std::vector<sdk::SkuDetails>>& skuList();
    static void ResetForTests();

private:
    std::function<void()> disconnect_;
};
