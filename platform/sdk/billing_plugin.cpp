/*
 * Simulates a store that reports its availability, its products and the outcome of purchases. Each
 * request is recorded and its answer settled on the calling thread; a worker task then passes it
 * to Deliver after the scripted delay. Deliver posts to the main thread, where the handlers
 * connected at that moment are called. Shutdown clears the shared alive_ flag, which turns answers
 * still waiting there into no-ops.
 */
#include "platform/sdk/billing_plugin.h"

#include <algorithm>

#include "platform/engine/main_thread.h"

namespace sdk {

namespace {

std::shared_ptr<BillingPlugin>& Installed() {
    static std::shared_ptr<BillingPlugin> plugin;
    return plugin;
}

}  // namespace

std::string Purchase::ToString() const {
    return "SKU:" + sku + ";orderId:" + orderId + ";developerPayload:" + developerPayload;
}

// Purchases are written through Purchase::ToString, which keeps the receipt out of this text too.
// With no purchases and one product "a" the result is {purchaseMap:{},skuMap:{"a":{[SkuDetails:
// sku = a]}}}.
std::string Inventory::ToString() const {
    std::string text = "{purchaseMap:{";
    for (size_t i = 0; i < purchases.size(); ++i) {
        if (i) text += ",";
        text += "\"" + purchases[i].sku + "\":{" + purchases[i].ToString() + "}";
    }
    text += "},skuMap:{";
    for (size_t i = 0; i < skus.size(); ++i) {
        if (i) text += ",";
        text += "\"" + skus[i].sku + "\":{[SkuDetails: sku = " + skus[i].sku + "]}";
    }
    return text + "}}";
}

BillingPlugin::BillingPlugin(BillingScript script) : script_(std::move(script)) {
    // PurchaseProduct indexes with size() - 1, so the list may never be empty.
    if (script_.purchases.empty()) script_.purchases.push_back(PurchaseAnswer{});
}

BillingPlugin::~BillingPlugin() { Shutdown(); }

std::shared_ptr<BillingPlugin> BillingPlugin::Current() { return Installed(); }

void BillingPlugin::Install(std::shared_ptr<BillingPlugin> plugin) {
    Uninstall();
    Installed() = std::move(plugin);
}

void BillingPlugin::Uninstall() {
    if (auto old = std::move(Installed())) old->Shutdown();
    Installed().reset();
}

void BillingPlugin::Shutdown() {
    // The flag goes first, so an answer posted by a task that is still running during the join is
    // dropped as well.
    alive_->store(false);
    worker_.Shutdown();
}

int BillingPlugin::Connect(BillingHandlers handlers) {
    // Ids start at 1 and are not reused, so a stale id passed to Disconnect matches nothing and
    // has no effect.
    connections_.push_back({++lastId_, std::move(handlers)});
    return lastId_;
}

void BillingPlugin::Disconnect(int id) {
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [id](const Connection& c) { return c.id == id; }),
                       connections_.end());
}

void BillingPlugin::Deliver(std::function<void(const BillingHandlers&)> raise) {
    std::weak_ptr<std::atomic<bool>> alive = alive_;
    engine::MainThread::Post([this, alive, raise = std::move(raise)] {
        auto flag = alive.lock();
        // Must come before connections_ is read: `this` is valid only while the flag exists and is
        // set.
        if (!flag || !flag->load()) return;
        // A handler may connect or disconnect: walk a copy.
        const std::vector<Connection> snapshot = connections_;
        for (const Connection& c : snapshot) raise(c.handlers);
    });
}

void BillingPlugin::Init() {
    requests_.push_back("init");
    // Set at once, before the answer arrives and even when billing is not supported; it says that
    // Init was called, not that it succeeded.
    initialized_ = true;
    const bool supported = script_.supported;
    worker_.Schedule(script_.delayMs, [this, supported] {
        if (supported)
            Deliver([](const BillingHandlers& h) { if (h.billingSupported) h.billingSupported(); });
        else
            Deliver([](const BillingHandlers& h) {
                if (h.billingNotSupported) h.billingNotSupported("Billing service unavailable on device.");
            });
    });
}

void BillingPlugin::QueryInventory() {
    requests_.push_back("query");
    // Built here and copied into the task, so the worker does not read script_. Only the products
    // are filled in; the purchases stay empty.
    Inventory inventory;
    for (const std::string& sku : script_.skus) inventory.skus.push_back({sku});
    const bool supported = script_.supported;
    worker_.Schedule(script_.delayMs, [this, inventory, supported] {
        if (supported)
            Deliver([inventory](const BillingHandlers& h) {
                if (h.queryInventorySucceeded) h.queryInventorySucceeded(inventory);
            });
        else
            Deliver([](const BillingHandlers& h) {
                if (h.queryInventoryFailed) h.queryInventoryFailed("Billing service unavailable on device.");
            });
    });
}

void BillingPlugin::PurchaseProduct(const std::string& sku, const std::string& developerPayload) {
    requests_.push_back("purchase:" + sku);
    const bool listed = std::find(script_.skus.begin(), script_.skus.end(), sku) != script_.skus.end();
    PurchaseAnswer answer = script_.purchases[std::min(nextPurchase_, script_.purchases.size() - 1)];
    // The scripted answer is used up even if one of the checks below replaces it. With answers
    // "success", "fail:6:canceled" and only "a" listed, buying "b" fails with code 4, and buying
    // "a" next fails with code 6.
    if (nextPurchase_ < script_.purchases.size()) ++nextPurchase_;
    // Missing support outranks an unlisted product, so the error is then 3 whatever the sku.
    if (!script_.supported) answer = {false, 3, "Billing service unavailable on device."};
    else if (!listed) answer = {false, 4, "Item unavailable: " + sku};
    // Failed requests take an order number too: if the first purchase fails, the second carries
    // GPA.0000-2.
    Purchase purchase{sku, "GPA.0000-" + std::to_string(++orders_), script_.receipt, developerPayload};
    worker_.Schedule(script_.delayMs, [this, answer, purchase] {
        if (answer.ok)
            Deliver([purchase](const BillingHandlers& h) { if (h.purchaseSucceeded) h.purchaseSucceeded(purchase); });
        else
            Deliver([answer](const BillingHandlers& h) {
                if (h.purchaseFailed) h.purchaseFailed(answer.code, answer.message);
            });
    });
}

}  // namespace sdk
