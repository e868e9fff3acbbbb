#pragma once
// A player with an 800 x 600 screen, fresh input, and helpers to place
// cameras and to drive frames of exactly one fixed step.
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace scenetest {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        engine::Input::ResetForTests();
        player.screen().width = 800;
        player.screen().height = 600;
    }
    ~SceneTest() override { engine::Input::ResetForTests(); }

    engine::Camera* MakeCamera(engine::Vector3 at, engine::Vector3 euler, bool main = true) {
        auto* go = engine::GameObject::Create("Camera");
        if (main) go->set_tag("MainCamera");
        go->transform()->set_position(at);
        go->transform()->set_eulerAngles(euler);
        return go->AddComponent<engine::Camera>();
    }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) player.Frame(dt);
    }

    engine::Player player;
};

}  // namespace scenetest
