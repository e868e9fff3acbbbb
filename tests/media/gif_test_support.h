/*
 * Gives GIF tests a player they step by hand and small GIFs built in memory. Gif turns a frame
 * count, delay and loop count into encoded bytes, which a test passes directly to a component or
 * writes into the fixture's folder. GifTest sets up that folder and the player, then records log
 * messages as text and type. Tests advance time through Frames or FramesUntil and afterwards query
 * the log with Count or Has.
 */
#pragma once
// A fresh player whose streaming-assets folder is a scratch folder, with the
// engine log collected, and GIF bytes for the player tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "tests/fixtures/gif_writer.h"

namespace giftest {

// GIF delays are in hundredths of a second, so a delay of 10 lasts about six of these frames and a
// delay of 1 is shorter than one.
constexpr double kFrame = 1.0 / 60;

// `frames` frames of one colour each (red, green, blue, black, ...), 2 x 1,
// `delay` hundredths of a second each.
inline std::vector<uint8_t> Gif(int frames, int delay, std::optional<int> loops) {
    fixtures::GifSpec spec{2, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}, std::nullopt, {}};
    // The loop count is stored low byte first: 2 becomes 2, 0 and 300 becomes 44, 1. Without a
    // value no block is written, which differs from writing 0, the endless loop.
    if (loops) spec.appSubBlock = std::vector<uint8_t>{1, static_cast<uint8_t>(*loops & 0xFF), static_cast<uint8_t>(*loops >> 8)};
    for (int i = 0; i < frames; ++i) {
        fixtures::GifImageSpec im;
        im.width = 2;
        im.height = 1;
        // Both pixels get the same palette index, and the fifth frame is red again.
        im.indices.assign(2, static_cast<uint8_t>(i % 4));
        im.delay = delay;
        spec.images.push_back(im);
    }
    return fixtures::WriteGif(spec);
}

class GifTest : public ::testing::Test {
protected:
    explicit GifTest(double maximumDeltaTime = 1.0 / 3.0) {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("gif_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted earlier run may have left under the same test name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::PlayerConfig config;
        config.application.streamingAssetsPath = dir_.string();
        config.maximumDeltaTime = maximumDeltaTime;
        player_ = std::make_unique<engine::Player>(config);
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            log_.push_back({m, t});
        });
    }
    ~GifTest() override {
        // The player goes before the folder it reads from is deleted.
        player_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) player_->Frame(dt);
    }
    // Runs frames until `done` holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds runs no frame. The
        // default limit is ten seconds of player time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            player_->Frame(kFrame);
        }
        // Checks once more, because the last frame may have met the condition.
        return done();
    }
    int Count(const std::string& text, engine::LogType type) const {
        int n = 0;
        for (const auto& [m, t] : log_) n += m == text && t == type;
        return n;
    }
    bool Has(const std::string& prefix, engine::LogType type) const {
        // rfind with position 0 can match at the start only, which makes it a prefix test.
        for (const auto& [m, t] : log_)
            if (t == type && m.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Player> player_;
    std::vector<std::pair<std::string, engine::LogType>> log_;
};

}  // namespace giftest
