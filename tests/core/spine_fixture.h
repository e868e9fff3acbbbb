/*
 * Gives each test a newly built engine player with cleared process-wide state, and collects the
 * player's log messages so that tests can count them. Construction, and any later swap inside a
 * test, goes through ReplacePlayer, which drops the old player, builds the next, clears the
 * statics, registers the start-up classes and subscribes to the log. Tests then advance time by
 * hand through Frames. The destructor tears down in the same order, player first and statics
 * second.
 */
#pragma once
// A fresh player and fresh start-up state for the facade and start-up tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_const.h"
#include "core/app_facade.h"
#include "core/game_main.h"
#include "core/game_manager.h"
#include "core/util.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

class SpineTest : public ::testing::Test {
protected:
    explicit SpineTest(engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer,
                       std::string streamingAssetsPath = {}) {
        engine::PlayerConfig config;
        config.application.platform = platform;
        config.application.streamingAssetsPath = std::move(streamingAssetsPath);
        ReplacePlayer(config);
    }
    // A fresh player and start-up state within one test; the log is kept.
    void ReplacePlayer(const engine::PlayerConfig& config) {
        // Dropped first so that two players never exist at once; the assignment below would
        // otherwise build the new one while the old one still lives.
        player_.reset();
        player_ = std::make_unique<engine::Player>(config);
        ResetStatics();
        AppFramework::RegisterStartUpClasses();
        // Every player starts its log afresh: subscribe again.
        engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType t) { log_.push_back({m, t}); });
    }
    ~SpineTest() override {
        player_.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        AppFacade::ResetForTests();
        AppFramework::GameMain::ResetForTests();
        AppFramework::GameManager::ResetForTests();
        // Tests install functions here that can point into their own fixture, so they must not
        // outlast it.
        AppFramework::GameManager::links() = {};
        AppFramework::AppConst::ResetForTests();
        AppFramework::Util::ResetForTests();
    }

    int CountLog(const std::string& text) const {
        int n = 0;
        for (const auto& e : log_) n += e.first == text;
        return n;
    }
    int CountLogType(engine::LogType type) const {
        int n = 0;
        for (const auto& e : log_) n += e.second == type;
        return n;
    }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) player_->Frame(dt);
    }

    std::unique_ptr<engine::Player> player_;
    std::vector<std::pair<std::string, engine::LogType>> log_;
};
