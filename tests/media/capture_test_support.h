#pragma once
// Shared by the capture tests: a scratch folder per test (ctest runs them
// side by side), a 16 x 8 screen over it, and a blue main camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

namespace capture_test {

namespace fs = std::filesystem;

inline fs::path TestFolder(const std::string& prefix) {
    return fs::path(::testing::TempDir()) /
           (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// Made afresh: data, persistent and external storage folders under `dir`.
inline engine::PlayerConfig SmallScreen(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    engine::PlayerConfig c;
    c.screen.width = 16;
    c.screen.height = 8;
    c.application.dataPath = (dir / "data").string();
    c.application.persistentDataPath = (dir / "persistent").string();
    c.application.externalStoragePath = (dir / "sdcard").string();
    return c;
}

inline engine::Camera* BlueMainCamera() {
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_backgroundColor({0, 0, 1, 1});
    return cam;
}

}  // namespace capture_test
