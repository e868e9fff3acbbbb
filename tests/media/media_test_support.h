/*
 * Runs audio and microphone tests against a player with no state left from earlier tests. The
 * fixture clears the static audio and microphone state both before and after each test. A test
 * installs a scripted microphone, steps the player with Frames and then checks the collected log
 * by exact text or by prefix.
 */
#pragma once
// A fresh player with a scratch persistent-data folder, audio reset, and the
// engine log collected.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/micro_phone_input.h"
#include "platform/base/file.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/microphone.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace mediatest {

constexpr double kFrame = 1.0 / 60;

// Setup and teardown mirror each other, so a test neither inherits a device or recording nor
// leaves one to the next.
class MediaTest : public ::testing::Test {
protected:
    MediaTest() {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("media_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::PlayerConfig config;
        config.application.persistentDataPath = dir_.string();
        player_ = std::make_unique<engine::Player>(config);
        // These resets touch state outside the player, which a new player alone would not clear.
        engine::AudioSystem::ResetForTests();
        MicroPhoneInput::ResetForTests();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            log_.push_back({m, t});
        });
    }
    ~MediaTest() override {
        // The player is destroyed first, while the audio state and the folder it uses still exist.
        player_.reset();
        engine::AudioSystem::ResetForTests();
        MicroPhoneInput::ResetForTests();
        std::filesystem::remove_all(dir_);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) player_->Frame(kFrame);
    }
    // The device is shared between the engine and the caller, so a test can keep the result and go
    // on controlling the microphone after installing it.
    std::shared_ptr<engine::ScriptedMicrophoneDevice> Install(std::string name = "Built-in Microphone") {
        auto d = std::make_shared<engine::ScriptedMicrophoneDevice>(std::move(name));
        engine::Microphone::InstallDevice(d);
        return d;
    }
    int Count(const std::string& text, std::optional<engine::LogType> type = std::nullopt) const {
        int n = 0;
        // Without a type, a matching text counts whatever its type.
        for (const auto& [m, t] : log_) n += m == text && (!type || t == *type);
        return n;
    }
    bool AnyStartsWith(const std::string& prefix, engine::LogType type) const {
        // For messages whose ending varies; an empty prefix would match any message of that type.
        for (const auto& [m, t] : log_)
            if (t == type && m.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Player> player_;
    std::vector<std::pair<std::string, engine::LogType>> log_;
};

}  // namespace mediatest
