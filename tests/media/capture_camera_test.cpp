// The capture debug component: the key L saves the screen through the
// engine, CaptureCameraCat renders a camera into a JPG beside the data folder.
#include "media/capture_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "media/bind.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/render_texture.h"
#include "tests/media/capture_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;
using engine::InputInjector;
using engine::KeyCode;

// Runs a real player with a 16 x 8 screen over a scratch folder. Members are initialised in
// declaration order, so dir has to stay ahead of player, whose configuration is built from it.
class CaptureCameraTest : public ::testing::Test {
protected:
    CaptureCameraTest() : dir(capture_test::TestFolder("capture_camera_")), player(capture_test::SmallScreen(dir)) {
        // Input state is static and would otherwise carry over from an earlier test in the same
        // process.
        engine::Input::ResetForTests();
        engine::render::InstallScreenRenderer(player);
        cam = capture_test::BlueMainCamera();
        capture = engine::GameObject::Create("Debug")->AddComponent<CaptureCamera>();
        // Messages are kept whatever their type, so tests compare the whole list and an unexpected
        // extra message fails them.
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType) {
            log.push_back(m);
        });
        // Start sets the counter to one. Running it here keeps a later frame from resetting a
        // counter that a test has already advanced.
        Frame();  // starts the component
    }
    ~CaptureCameraTest() override {
        engine::RenderTexture::set_active(nullptr);  // render targets outlive the player
        engine::Input::ResetForTests();
        fs::remove_all(dir);
    }
    void Frame() { player.Frame(1.0 / 60); }
    std::string Data() const { return (dir / "data").string(); }
    // Queues the press and the release together. The tests run one frame for the press and another
    // for the release before pressing again.
    static void Press(KeyCode k) {
        InputInjector::KeyDown(k);
        InputInjector::KeyUp(k);
    }

    fs::path dir;
    engine::Player player;
    engine::Camera* cam = nullptr;
    CaptureCamera* capture = nullptr;
    std::vector<std::string> log;
};

TEST_F(CaptureCameraTest, KeyLSavesTheScreenInTheDataFolderAndCountsOn) {
    EXPECT_EQ(capture->indxs, 1);
    Press(KeyCode::L);
    Frame();  // the press: the picture is written at the end of this frame
    // The key path names the file with the counter's value before counting on: 1 gives fileName01,
    // and the next press gives fileName02.
    const std::string first = Data() + "/fileName01.png";
    ASSERT_TRUE(base::file::Exists(first));
    // The 1 x 1 size is a placeholder, since LoadImage resizes the texture to the decoded picture.
    auto* tex = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(first)));
    EXPECT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(0, 0, 255, 255)) << "the main camera's picture";
    EXPECT_EQ(capture->indxs, 2);
    ASSERT_EQ(log, std::vector<std::string>{"您按下了W键" + Data()});

    Frame();  // the release
    Press(KeyCode::W);
    Frame();
    EXPECT_EQ(capture->indxs, 2) << "only L takes a picture, once a press";
    EXPECT_EQ(log.size(), 1u);
    Press(KeyCode::L);
    Frame();
    EXPECT_TRUE(base::file::Exists(Data() + "/fileName02.png"));
    EXPECT_EQ(capture->indxs, 3);
}

// A value set through the field binding does not survive Start: 7 can be read back until the first
// frame, then it is 1.
TEST_F(CaptureCameraTest, TemplatesSetTheCounterAndStartPutsItToOne) {
    RegisterMeshMediaBindings();
    const engine::ClassInfo* info = engine::ClassRegistry::Instance().Find("CaptureCamera");
    ASSERT_NE(info, nullptr);
    // The factory is a callable that may be empty, so it is checked before it is called.
    ASSERT_TRUE(info->addComponent);
    const engine::FieldInfo* field = info->FindField("indxs");
    ASSERT_NE(field, nullptr);
    auto* c = info->addComponent(*engine::GameObject::Create("FromTemplate"));
    field->set(*c, 7);
    EXPECT_EQ(field->get(*c), 7);
    Frame();
    EXPECT_EQ(field->get(*c), 1);
}

TEST_F(CaptureCameraTest, CaptureCameraCatWritesAJpgBesideTheDataFolder) {
    // Whatever the camera and the active target were, they are again after.
    auto* earlier = engine::RenderTexture::Create(2, 2);
    // The camera's target and the active target are different objects, so a restore that mixed
    // them up would fail.
    auto* active = engine::RenderTexture::Create(2, 2);
    cam->set_targetTexture(earlier);
    engine::RenderTexture::set_active(active);
    // Red differs from the fixture's blue, so the pixel check shows that this call rendered the
    // camera as it is now.
    cam->set_backgroundColor({1, 0, 0, 1});

    engine::Texture2D* tex = capture->CaptureCameraCat(cam, {0, 0, 6, 4});
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 6);
    EXPECT_EQ(tex->height(), 4);
    EXPECT_EQ(tex->format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(255, 0, 0, 255));
    EXPECT_EQ(cam->targetTexture(), earlier);
    EXPECT_EQ(engine::RenderTexture::active(), active);
    // Unlike the key path, this one counts first and then names the file: the counter goes from 1
    // to 2 and the picture is Screenshot2.
    EXPECT_EQ(capture->indxs, 2);

    const std::string path = Data() + "Screenshot2.jpg";  // no separator: beside "data"
    EXPECT_EQ(fs::path(path).parent_path(), dir);
    ASSERT_TRUE(base::file::Exists(path));
    auto* back = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(back->LoadImage(base::file::ReadAllBytes(path)));
    EXPECT_EQ(back->width(), 6);
    // JPG is lossy, so red is compared with a lower bound instead of exactly 255.
    EXPECT_GT(back->GetPixels32()[0].r, 200);
    ASSERT_EQ(log, std::vector<std::string>{"截屏了一张照片: " + path});
}

TEST_F(CaptureCameraTest, FailedCapturesLeaveNoTextureAndPutTheCameraBack) {
    // The counter stands at 1, so the next capture wants the name Screenshot2.jpg. A folder of
    // that name makes the write fail after the picture has been rendered.
    fs::create_directories(Data() + "Screenshot2.jpg");  // a folder where the file goes
    // Taken before the first failing call, so a texture left behind by a failed capture shows up
    // as a higher count.
    const size_t alive = engine::Texture2D::CountAlive();
    EXPECT_ANY_THROW(capture->CaptureCameraCat(cam, {0, 0, 4, 4}));
    EXPECT_EQ(engine::Texture2D::CountAlive(), alive);
    // The fixture's camera started without a target, so null is the state to be restored.
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);

    EXPECT_THROW(capture->CaptureCameraCat(nullptr, {0, 0, 4, 4}), base::ArgumentNullException);
    // A zero width, a width that is not a number, and a height far beyond what an int can hold.
    for (const engine::Rect r : {engine::Rect{0, 0, 0, 4}, engine::Rect{0, 0, NAN, 4}, engine::Rect{0, 0, 4, 1e20f}}) {
        // The sum tells the cases apart in a failure message: 4, nan and about 1e20.
        SCOPED_TRACE(r.width + r.height);
        EXPECT_THROW(capture->CaptureCameraCat(cam, r), base::ArgumentException);
        EXPECT_EQ(engine::Texture2D::CountAlive(), alive);
        EXPECT_EQ(cam->targetTexture(), nullptr);
    }
}

}  // namespace
