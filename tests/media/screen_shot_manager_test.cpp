// The screenshot manager: capture through an off-screen target, names, the
// photo folder, scaling, and the target freed on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "media/screen_shot_manager.h"

#include "media/bind.h"
#include "platform/engine/class_registry.h"
#include "platform/script/runtime.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/media/capture_test_support.h"

namespace {

namespace fs = std::filesystem;
using AppFramework::ScreenShotManager;
using engine::Color32;

// Captures run against a 16 x 8 screen with a blue main camera, so a few pixels are enough to
// recognise the picture. The clock is fixed to make generated file names predictable, files go to
// a folder of the test's own, and logged errors are collected for counting.
class ScreenShotManagerTest : public ::testing::Test {
protected:
    ScreenShotManagerTest() : dir(capture_test::TestFolder("screen_shot_manager_")), player(capture_test::SmallScreen(dir)) {
        // The manager keeps static state, so it is reset here and again in the destructor to keep
        // one test from affecting the next.
        ScreenShotManager::ResetForTests();
        ScreenShotManager::localTime() = [] {
            std::tm t{};
            // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and the stamp
            // reads 20261225203005.
            t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 25, t.tm_hour = 20, t.tm_min = 30, t.tm_sec = 5;
            return t;
        };
        cam = capture_test::BlueMainCamera();
        manager = engine::GameObject::Create("Application")->AddComponent<ScreenShotManager>();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    ~ScreenShotManagerTest() override {
        ScreenShotManager::ResetForTests();
        // Runs in the destructor body, while the player member still exists; members are destroyed
        // after it.
        fs::remove_all(dir);
    }
    // A camera canvas with a red image over its left half.
    void RedLeftHalf() {
        auto* root = engine::GameObject::Create("Canvas");
        // The canvas matches the screen. The image below is 8 wide and centred at x = -4, so it
        // spans -8 to 0, exactly the left half.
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

    engine::UI::RawImage* Preview() {
        auto* go = engine::GameObject::Create("Preview");
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::UI::RawImage>();
    }
    static engine::Texture2D* Filled(int w, int h, Color32 c) {
        auto* t = engine::Texture2D::Create(w, h);
        // Both factors are widened before multiplying, so the pixel count is not computed in int.
        t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * static_cast<size_t>(h), c));
        return t;
    }

    // Must stay declared before player: members are initialised in declaration order, and the
    // player is set up from this folder.
    fs::path dir;
    engine::Player player;
    engine::Camera* cam = nullptr;
    ScreenShotManager* manager = nullptr;
    std::vector<std::string> errors;
};

// With no name given, the file name is made from the fixed clock. The saved image must show the
// scene, and afterwards the camera and the active render target must be back as they were.
TEST_F(ScreenShotManagerTest, EmptyNameTakesTheTimeStampAndTheCaptureShowsTheMainCamera) {
    RedLeftHalf();
    const std::string path = manager->CaptureScreenshot("", nullptr);
    // The folder is compared as text, so the "/../" stays in the path and is not resolved.
    EXPECT_EQ(path, (dir / "data").string() + "/../Screenshots/Screenshot_20261225203005.png");
    // The starting size does not matter, because LoadImage resizes the texture to the picture.
    auto* tex = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(path)));
    ASSERT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(255, 0, 0, 255));
    // Index 0 and index 15 are the two ends of one 16-pixel row: red from the image on the left,
    // camera blue on the right.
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
        // The folder is looked up again on each call, so changing the platform on the running
        // player is enough to redirect the next save.
        player.application().platform = c.platform;
        EXPECT_EQ(ScreenShotManager::GetPhotoPath(), c.folder);
        const std::string a = manager->CaptureScreenshot("", nullptr);
        // The clock does not move, so two unnamed captures get the same name and the second
        // overwrites the first.
        EXPECT_EQ(manager->CaptureScreenshot("", nullptr), a) << "same second: the same file";
        const std::string b = manager->CaptureScreenshot("b.png", nullptr);
        EXPECT_TRUE(base::file::Exists(a)) << "earlier pictures stay";
        EXPECT_EQ(b, c.folder + "/b.png");
    }
}

// Going from 1440 x 1080 to 1920 x 1080 changes the aspect ratio. The width must be stretched by
// 4/3, with nothing cut off at the sides.
TEST_F(ScreenShotManagerTest, ScalingStretchesToTheTargetAspect) {
    auto* src = engine::Texture2D::Create(1440, 1080);
    for (int y = 0; y < 1080; ++y) src->SetPixel(1439, y, {0, 1, 0, 1});  // the last column
    engine::Texture2D* out = ScreenShotManager::ScaleTexture(src, 1920, 1080);
    ASSERT_EQ(out->width(), 1920);
    ASSERT_EQ(out->height(), 1080);
    const auto px = out->GetPixels32();
    EXPECT_EQ(px[540 * 1920 + 1919].g, 255) << "the source's last column is still there: stretched, not cropped";
    // Column 1000 comes from about column 750 of the source, far from the green one at 1439.
    EXPECT_EQ(px[540 * 1920 + 1000].g, 0);
    EXPECT_THROW(ScreenShotManager::ScaleTexture(src, 0, 10), base::ArgumentException);
}

// Walks through the failures in turn: nothing to save, a folder that cannot be created, a
// rectangle capture and a missing camera. After the failed save, neither the camera nor the active
// target may still point at the off-screen texture.
TEST_F(ScreenShotManagerTest, SavingWithNothingKeptIsAnErrorAndFailedCapturesFreeTheTarget) {
    EXPECT_EQ(manager->SaveTextureWithLogoAndQRCode(), "");
    ASSERT_EQ(errors.size(), 1u);
    // The photo folder's place is a file: the save throws, the target is gone.
    base::file::WriteAllText((dir / "Screenshots").string(), "in the way");
    // The photo folder data/../Screenshots resolves to the path that the text file now occupies,
    // so no folder can be made there.
    EXPECT_ANY_THROW(manager->CaptureScreenshot("x.png", nullptr));
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    // Off the target: ReadPixels keeps the texture's pixels, the camera is back.
    engine::Texture2D* t = manager->CaptureCamera(cam, {0, 0, 4, 4});
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(cam->targetTexture(), nullptr);
    // With the main camera destroyed there is nothing to render from, and the capture throws
    // instead of returning an empty path.
    engine::DestroyImmediate(cam->gameObject());
    EXPECT_THROW(manager->CaptureScreenshot("y.png", nullptr), base::InvalidOperationException);
}

// Alpha is 255 throughout because the stamped result is RGB24: without an alpha channel its pixels
// read back as opaque, and whole colours can be compared.
const Color32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

// Covers the whole path for a texture supplied by the caller: scale to 1920 x 1080, stamp the logo
// at the upper left and the QR code at the lower right, show the result in the preview, then save
// it in a separate call.
TEST_F(ScreenShotManagerTest, AStampedTextureIsStretchedMarkedInTwoCornersAndSavedUnderTheKeptName) {
    // 1440 x 1080, black left of x = 720 and white from there.
    std::vector<Color32> half(1440 * 1080, kWhite);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 720; ++x) half[static_cast<size_t>(y) * 1440 + static_cast<size_t>(x)] = kBlack;
    auto* src = engine::Texture2D::Create(1440, 1080);
    src->SetPixels32(half);
    engine::Texture2D* logo = Filled(100, 100, kRed);
    engine::Texture2D* qr = Filled(50, 50, kGreen);
    engine::UI::RawImage* preview = Preview();
    // Counted once all inputs exist, so the one extra texture found afterwards can only be the
    // kept result.
    const size_t alive = engine::Texture2D::CountAlive();

    // The empty string is returned on success too. The result is reached through keptTexture, and
    // the path comes from the later save call.
    EXPECT_EQ(manager->CaptureTextureWithLogoAndQRCode(logo, qr, preview, src), "");
    engine::Texture2D* kept = manager->keptTexture();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(preview->texture(), kept);
    EXPECT_EQ(engine::Texture2D::CountAlive(), alive + 1) << "the scaled and half-stamped copies are freed";
    EXPECT_EQ(src->width(), 1440) << "the source is the caller's";
    EXPECT_EQ(src->GetPixels32()[0], kBlack);
    ASSERT_EQ(kept->width(), 1920);
    ASSERT_EQ(kept->height(), 1080);
    EXPECT_EQ(kept->format(), engine::TextureFormat::RGB24);

    struct Probe {
        int x, y;
        Color32 want;
        const char* why;
    };
    // Row 0 is the bottom row. The 100-pixel logo covers x 10 to 109 and, from 1080 - 10 - 100, y
    // 970 to 1069. The 50-pixel code covers x 1860 to 1909 and y 10 to 59. The source's edge at
    // 720 lands at 720 * 4 / 3 = 960, so the probes at 950 and 970 stand on either side, clear of
    // any blending at the edge.
    const Probe probes[] = {
        {10, 970, kRed, "the logo's lower-left corner, 10 in from the left and the top"},
        {109, 1069, kRed, "the logo's upper-right corner"},
        {9, 1000, kBlack, "left of the logo"},
        {50, 969, kBlack, "below the logo"},
        {110, 1000, kBlack, "right of the logo"},
        {50, 1070, kBlack, "the ten rows above the logo"},
        {1860, 10, kGreen, "the QR code's lower-left corner, 10 in from the right and the bottom"},
        {1909, 59, kGreen, "the QR code's upper-right corner"},
        {1910, 30, kWhite, "right of the QR code"},
        {1859, 30, kWhite, "left of the QR code"},
        {1880, 9, kWhite, "below the QR code"},
        {1880, 60, kWhite, "above the QR code"},
        {950, 540, kBlack, "the source's middle lands in the middle: stretched, not cropped"},
        {970, 540, kWhite, "the source's middle lands in the middle: stretched, not cropped"},
    };
    const std::vector<Color32> px = kept->GetPixels32();
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.why);
        // Pixels are stored row by row, hence y * 1920 + x.
        EXPECT_EQ(px[static_cast<size_t>(p.y) * 1920 + static_cast<size_t>(p.x)], p.want) << p.x << ", " << p.y;
    }

    const std::string path = manager->SaveTextureWithLogoAndQRCode();
    EXPECT_EQ(path, (dir / "data").string() + "/../Screenshots/ScreenshotImage_20261225203005.png");
    auto* back = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(back->LoadImage(base::file::ReadAllBytes(path)));
    ASSERT_EQ(back->width(), 1920);
    // Row 970, column 10 is the logo's lower-left corner, so the stamp is proved to be in the file
    // and not just in memory.
    EXPECT_EQ(back->GetPixels32()[970 * 1920 + 10], kRed);
}

// The same stamping, fed from the screen. The capture needs an off-screen target and intermediate
// textures, and all but the result must be gone afterwards.
TEST_F(ScreenShotManagerTest, AStampedScreenCaptureFreesItsTargetAndEveryPictureButTheResult) {
    RedLeftHalf();
    engine::Texture2D* logo = Filled(100, 100, kGreen);
    engine::Texture2D* qr = Filled(50, 50, kGreen);
    const size_t alive = engine::Texture2D::CountAlive();
    // The preview is optional: null is passed here and the result is still kept.
    EXPECT_EQ(manager->CaptureScreenshotWithLogoAndQRCode(logo, qr, nullptr), "");
    EXPECT_EQ(engine::Texture2D::CountAlive(), alive + 1);
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    engine::Texture2D* kept = manager->keptTexture();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->width(), 1920);
    const std::vector<Color32> px = kept->GetPixels32();
    // The red half ends at column 960 after scaling, so 500 lies inside it and 1500 lies in the
    // blue.
    EXPECT_EQ(px[540 * 1920 + 500], kRed) << "the screen's red left half, scaled up";
    EXPECT_EQ(px[540 * 1920 + 1500], Color32(0, 0, 255, 255));
    EXPECT_EQ(px[1000 * 1920 + 50], kGreen) << "the logo";
    EXPECT_EQ(px[30 * 1920 + 1880], kGreen) << "the QR code";
    EXPECT_TRUE(errors.empty());
}

// A stamped picture is made first. Each later call then lacks one input and must fail without
// touching that picture, the preview or the camera.
TEST_F(ScreenShotManagerTest, AMissingPictureIsAnErrorAndKeepsTheEarlierStampedOne) {
    engine::Texture2D* logo = Filled(4, 4, kRed);
    engine::Texture2D* qr = Filled(4, 4, kGreen);
    engine::Texture2D* src = Filled(8, 8, kWhite);
    engine::UI::RawImage* preview = Preview();
    manager->CaptureTextureWithLogoAndQRCode(logo, qr, preview, src);
    engine::Texture2D* earlier = manager->keptTexture();
    ASSERT_NE(earlier, nullptr);
    // Destroyed now and so still in memory: the next texture made frees it.
    engine::Texture2D* gone = Filled(4, 4, kRed);
    engine::DestroyImmediate(gone);

    struct Case {
        const char* what;
        engine::Texture2D *logo, *qr, *tex;
        // Chooses the method to call: true takes the screen, and tex is then not used.
        bool screen;
    };
    const Case cases[] = {
        {"no logo", nullptr, qr, src, false},
        {"no QR code", logo, nullptr, src, false},
        {"no texture", logo, qr, nullptr, false},
        {"a destroyed logo", gone, qr, src, false},
        {"no logo on the screen", nullptr, qr, nullptr, true},
        {"a destroyed QR code on the screen", logo, gone, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        // Taken anew for each case. An equal count afterwards shows that no texture was left
        // behind by the refused call.
        const size_t alive = engine::Texture2D::CountAlive();
        const std::string r = c.screen ? manager->CaptureScreenshotWithLogoAndQRCode(c.logo, c.qr, preview)
                                       : manager->CaptureTextureWithLogoAndQRCode(c.logo, c.qr, preview, c.tex);
        EXPECT_EQ(r, "");
        // Exactly one error per call, even though the return value is the same empty string as on
        // success.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(manager->keptTexture(), earlier);
        EXPECT_EQ(preview->texture(), earlier);
        EXPECT_EQ(engine::Texture2D::CountAlive(), alive) << "nothing was made";
        EXPECT_EQ(cam->targetTexture(), nullptr);
    }
    // The earlier picture can still be saved under its own name after all the refused calls.
    EXPECT_EQ(manager->SaveTextureWithLogoAndQRCode(),
              (dir / "data").string() + "/../Screenshots/ScreenshotImage_20261225203005.png");
}

// Two rules about captures: pixels are opaque even if the camera clears with alpha 0, and the
// texture is freed after saving unless a preview shows it.
TEST_F(ScreenShotManagerTest, ACaptureIsOpaqueAndOnlyAPreviewKeepsItsPicture) {
    // Alpha 0 would reach the file if the capture kept the target's alpha channel; the check for
    // alpha 255 below catches that.
    cam->set_backgroundColor({0, 0, 1, 0});  // a see-through clear colour
    const size_t alive = engine::Texture2D::CountAlive();
    const std::string path = manager->CaptureScreenshot("a.png", nullptr);
    EXPECT_EQ(engine::Texture2D::CountAlive(), alive) << "saved and freed";
    auto* back = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(back->LoadImage(base::file::ReadAllBytes(path)));
    EXPECT_EQ(back->GetPixels32()[0], Color32(0, 0, 255, 255)) << "the saved screen has no holes";

    engine::UI::RawImage* preview = Preview();
    const size_t before = engine::Texture2D::CountAlive();
    manager->CaptureScreenshot("b.png", preview);
    // The picture stays alive because the preview refers to it; without a preview the count did
    // not change.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 1);
    ASSERT_NE(preview->texture(), nullptr);
    EXPECT_EQ(preview->texture()->width(), 16);
    EXPECT_EQ(manager->CaptureCamera(cam, {0, 0, 4, 4})->format(), engine::TextureFormat::RGB24);
    // A rectangle with a NaN width is refused by an exception, and the check after it makes sure
    // that the camera was not left on an off-screen target.
    EXPECT_THROW(manager->CaptureCamera(cam, {0, 0, NAN, 4}), base::ArgumentException);
    EXPECT_EQ(cam->targetTexture(), nullptr);
}

// Off by default, but a manager list naming its class can switch it on; the
// scripts never see it.
TEST_F(ScreenShotManagerTest, AManagerListCanAddItByClassNameButScriptsCannotReachIt) {
    // Registration must come before the lookup, since the class is found in the registry by its
    // full name.
    RegisterMediaBindings();
    const auto* info = engine::ClassRegistry::Instance().Find("AppFramework.ScreenShotManager");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->addComponent);
    auto* host = engine::GameObject::Create("Host");
    // The component is created from the name alone, and the cast proves that the result really is
    // the manager type.
    EXPECT_NE(dynamic_cast<ScreenShotManager*>(host->AddComponent("AppFramework.ScreenShotManager")), nullptr);

    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    // The table is tested for nil first, because indexing a nil value raises an error in Lua. The
    // result is true if either the table or the class in it is absent.
    auto r = rt.DoString("return AppFramework == nil or AppFramework.ScreenShotManager == nil");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].AsBool());
}

}  // namespace
