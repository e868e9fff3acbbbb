#pragma once
// The simulated store billing plug-in.
//
// Init answers "billing supported" or "not supported"; QueryInventory answers
// with the scripted products; PurchaseProduct answers per request from the
// scripted list ("success" or "fail:<code>:<message>"; used in order, the last
// entry repeating). A purchase of a product the store does not list fails.
// Answers are made on the plug-in's own thread after `delayMs` and posted
// with engine::MainThread::Post: every handler runs on the main thread.
//
// Text forms carry no receipt: receipts are proofs of payment and never go
// to a log.
//
// Lifetime: as sdk::AdSdk (Install / Uninstall; Shutdown joins the thread and
// drops answers not yet run). A connection's handlers are called until it is
// disconnected; a handler left empty is skipped.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/worker.h"

namespace sdk {

struct Purchase {
    std::string sku;
    std::string orderId;
    std::string receipt;
    std::string developerPayload;
    // SKU, order id and payload; never the receipt.
    std::string ToString() const;
};

struct SkuDetails {
    std::string sku;
};

struct Inventory {
    std::vector<SkuDetails> skus;
    std::vector<Purchase> purchases;
    const std::vector<SkuDetails>& GetAllAvailableSkus() const { return skus; }
    std::string ToString() const;
};

struct BillingHandlers {
    std::function<void()> billingSupported;
    std::function<void(const std::string& error)> billingNotSupported;
    std::function<void(const Inventory&)> queryInventorySucceeded;
    std::function<void(const std::string& error)> queryInventoryFailed;
    std::function<void(const Purchase&)> purchaseSucceeded;
    std::function<void(int errorCode, const std::string& error)> purchaseFailed;
    std::function<void(const Purchase&)> consumePurchaseSucceeded;
    std::function<void(const std::string& error)> consumePurchaseFailed;
    std::function<void(const Purchase&)> transactionRestored;
    std::function<void()> restoreSucceeded;
    std::function<void(const std::string& error)> restoreFailed;
};

struct PurchaseAnswer {
    bool ok = true;
    int code = 0;
    std::string message;
};

struct BillingScript {
    bool supported = true;
    std::vector<std::string> skus;
    std::vector<PurchaseAnswer> purchases{PurchaseAnswer{}};
    std::string receipt = "simulated-receipt";
    int delayMs = 50;
};

class BillingPlugin {
public:
    explicit BillingPlugin(BillingScript script = {});
    ~BillingPlugin();
    BillingPlugin(const BillingPlugin&) = delete;
    BillingPlugin& operator=(const BillingPlugin&) = delete;

    static std::shared_ptr<BillingPlugin> Current();
    static void Install(std::shared_ptr<BillingPlugin> plugin);
    static void Uninstall();

    // Main thread. Returns the id for Disconnect.
    int Connect(BillingHandlers handlers);
    void Disconnect(int id);

    void Init();
    bool initialized() const { return initialized_; }
    void QueryInventory();
    void PurchaseProduct(const std::string& sku, const std::string& developerPayload);

    void Shutdown();
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) { return worker_.WaitIdle(timeout); }

    // Requests, main thread only: "init", "query", "purchase:<sku>".
    const std::vector<std::string>& requests() const { return requests_; }

private:
    // Posts `raise(handlers)` for every connection, unless shut down first.
    void Deliver(std::function<void(const BillingHandlers&)> raise);

    struct Connection {
        int id;
        BillingHandlers handlers;
    };
    BillingScript script_;
    bool initialized_ = false;
    size_t nextPurchase_ = 0;
    int orders_ = 0;
    int lastId_ = 0;
    std::vector<Connection> connections_;  // main thread only
    std::vector<std::string> requests_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    Worker worker_;  // last: its thread stops before the members above go
};

}  // namespace sdk
