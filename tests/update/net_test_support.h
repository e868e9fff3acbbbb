#pragma once
// Helpers of the update engine's network tests: frames until a condition
// holds, bounded in real time so a hang fails instead of blocking.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/player.h"

namespace updatetest {

inline bool FramesUntil(engine::Player& player, const std::function<bool()>& done, int maxMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        player.Frame(0.016);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace updatetest
