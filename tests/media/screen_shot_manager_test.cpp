// The screenshot manager: capture through an off-screen target, names, the
// photo folder, scaling, and the target freed on every path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/screen_shot_manager.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

namespace {

namespace fs = std::filesystem;
using AppFramework::ScreenShotManager;
using engine::Color32;

class ScreenShotManagerTest : public ::testing::Test {
protected:
    // A folder per test: ctest runs them side by side.
    ScreenShotManagerTest()
        : dir(fs::path(::testing::TempDir()) /
              ("screen_shot_manager_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          player(Config(dir)) {
        ScreenShotManager::ResetForTests();
        ScreenShotManager::localTime() = [] {
            std::tm t{};
            t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 25, t.tm_hour = 20, t.tm_min = 30, t.tm_sec = 5;
            return t;
        };
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        cam = camGo->AddComponent<engine::Camera>();
        cam->set_backgroundColor({0, 0, 1, 1});
        manager = engine::GameObject::Create("Application")->AddComponent<ScreenShotManager>();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    ~ScreenShotManagerTest() override {
        ScreenShotManager::ResetForTests();
        fs::remove_all(dir);
    }
    static engine::PlayerConfig Config(const fs::path& dir) {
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
    // A camera canvas with a red image over its left half.
    void RedLeftHalf() {
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>()->set_sizeDelta({16, 8});
        auto* canvas = root->AddComponent<engine::UI::Canvas>();
        canvas->set_renderMode(engine::UI::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(cam);
        auto* go = engine::GameObject::Create("Red");
        auto* rt = go->AddComponent<engine::RectTransform>();
        go->transform()->SetParent(root->transform(), false);
        rt->set_sizeDelta({8, 8});
        rt->set_position({-4, 0, 0});
        go->AddComponent<engine::UI::Image>()->set_color({1, 0, 0, 1});
        player.Frame(1.0 / 60);
    }

    fs::path dir;
    engine::Player player;
    engine::Camera* cam = nullptr;
    ScreenShotManager* manager = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ScreenShotManagerTest, EmptyNameTakesTheTimeStampAndTheCaptureShowsTheMainCamera) {
    RedLeftHalf();
    const std::string path = manager->CaptureScreenshot("", nullptr);
    EXPECT_EQ(path, (dir / "data").string() + "/../Screenshots/Screenshot_20261225203005.png");
    auto* tex = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(path)));
    ASSERT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(255, 0, 0, 255));
    EXPECT_EQ(tex->GetPixels32()[15], Color32(0, 0, 255, 255));
    EXPECT_EQ(cam->targetTexture(), nullptr) << "the camera points at the screen again";
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
}

TEST_F(ScreenShotManagerTest, PhotoFolderByPlatformAndNamedSavesOverwrite) {
    struct Case {
        engine::RuntimePlatform platform;
        std::string folder;
    };
    const Case cases[] = {
        {engine::RuntimePlatform::LinuxPlayer, (dir / "data").string() + "/../Screenshots"},
        {engine::RuntimePlatform::Android, (dir / "sdcard").string() + "/DCIM/Screenshots"},
        {engine::RuntimePlatform::IPhonePlayer, (dir / "persistent").string() + "/Screenshots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        player.application().platform = c.platform;
        EXPECT_EQ(ScreenShotManager::GetPhotoPath(), c.folder);
        const std::string a = manager->CaptureScreenshot("", nullptr);
        EXPECT_EQ(manager->CaptureScreenshot("", nullptr), a) << "same second: the same file";
        const std::string b = manager->CaptureScreenshot("b.png", nullptr);
        EXPECT_TRUE(base::file::Exists(a)) << "earlier pictures stay";
        EXPECT_EQ(b, c.folder + "/b.png");
    }
}

TEST_F(ScreenShotManagerTest, ScalingStretchesToTheTargetAspect) {
    auto* src = engine::Texture2D::Create(1440, 1080);
    for (int y = 0; y < 1080; ++y) src->SetPixel(1439, y, {0, 1, 0, 1});  // the last column
    engine::Texture2D* out = ScreenShotManager::ScaleTexture(src, 1920, 1080);
    ASSERT_EQ(out->width(), 1920);
    ASSERT_EQ(out->height(), 1080);
    const auto px = out->GetPixels32();
    EXPECT_EQ(px[540 * 1920 + 1919].g, 255) << "the source's last column is still there: stretched, not cropped";
    EXPECT_EQ(px[540 * 1920 + 1000].g, 0);
    EXPECT_THROW(ScreenShotManager::ScaleTexture(src, 0, 10), base::ArgumentException);
}

TEST_F(ScreenShotManagerTest, SavingWithNothingKeptIsAnErrorAndFailedCapturesFreeTheTarget) {
    EXPECT_EQ(manager->SaveTextureWithLogoAndQRCode(), "");
    ASSERT_EQ(errors.size(), 1u);
    // The photo folder's place is a file: the save throws, the target is gone.
    base::file::WriteAllText((dir / "Screenshots").string(), "in the way");
    EXPECT_ANY_THROW(manager->CaptureScreenshot("x.png", nullptr));
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    // Off the target: ReadPixels keeps the texture's pixels, the camera is back.
    engine::Texture2D* t = manager->CaptureCamera(cam, {0, 0, 4, 4});
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(cam->targetTexture(), nullptr);
    engine::DestroyImmediate(cam->gameObject());
    EXPECT_THROW(manager->CaptureScreenshot("y.png", nullptr), base::InvalidOperationException);
}

}  // namespace
