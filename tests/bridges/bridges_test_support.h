#pragma once
// Shared fixture of the bridge tests: a fresh player, the toast texts and
// engine log lines seen, and the simulated SDKs installed with no delay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridges/ads_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/billing_plugin.h"
#include "ui/toast_manager.h"

namespace bridges_test {

struct LogLine {
    engine::LogType type;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Calls the ad facade's frame step, as GameManager's adsUpdate link does.
class AdsDriver : public engine::GameBehaviour {
public:
    void Update() override { AdsManager::Instance().Update(); }
};

class BridgeFixture : public ::testing::Test {
protected:
    // Frames up to 1 s long keep their whole length as deltaTime.
    static engine::PlayerConfig Config() {
        engine::PlayerConfig c;
        c.maximumDeltaTime = 1.0;
        return c;
    }
    explicit BridgeFixture(engine::PlayerConfig config = Config()) : player_(std::move(config)) {}

    void SetUp() override {
        MSDManager::ResetForTests();
        AdsManager::ResetForTests();
        ToastManager::SetObserverForTests([this](const std::string& t) { toasts_.push_back(t); });
        logId_ = engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType t) { log_.push_back({t, m}); });
    }
    void TearDown() override {
        engine::Debug::rawMessageReceived().Remove(logId_);
        ToastManager::SetObserverForTests(nullptr);
        sdk::AdSdk::Uninstall();
        sdk::BillingPlugin::Uninstall();
        MSDManager::ResetForTests();
        AdsManager::ResetForTests();
    }

    std::shared_ptr<sdk::AdSdk> InstallAds(sdk::AdScript script = {}) {
        script.loadDelayMs = 0;
        ads_ = std::make_shared<sdk::AdSdk>(std::move(script));
        sdk::AdSdk::Install(ads_);
        return ads_;
    }
    // One frame of `dt`, after the SDK threads have answered all they were asked.
    void Frame(double dt = 0.02) {
        if (auto a = sdk::AdSdk::Current()) {
            ASSERT_TRUE(a->WaitIdle());
        }
        if (auto b = sdk::BillingPlugin::Current()) {
            ASSERT_TRUE(b->WaitIdle());
        }
        player_.Frame(dt);
    }
    std::vector<std::string> Logged(engine::LogType type) const {
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.type == type) out.push_back(l.text);
        return out;
    }

    engine::Player player_;
    std::shared_ptr<sdk::AdSdk> ads_;
    std::vector<std::string> toasts_;
    std::vector<LogLine> log_;
    int logId_ = 0;
};

}  // namespace bridges_test
