// The software screen renderer: what lands in the screen image and in render
// textures, and the screenshots written from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/player.h"
#include "platform/engine/render/glyphs.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Vector2;

// Both are even, so halves of the screen and of the half-size target fall on whole pixels.
constexpr int kW = 64, kH = 48;
constexpr Color32 kBlack{0, 0, 0, 255};

engine::PlayerConfig Config() {
    engine::PlayerConfig c;
    c.screen.width = kW;
    c.screen.height = kH;
    c.application.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("qorv-render-" + std::to_string(::getpid()))).string();
    return c;
}

class ScreenRendererTest : public ::testing::Test {
protected:
    // The renderer is installed per player, but the active render texture is static state. It is
    // therefore cleared here and again in the destructor, so that no test reads from a target
    // another one left behind.
    ScreenRendererTest() : player(Config()) {
        engine::render::InstallScreenRenderer(player);
        engine::RenderTexture::set_active(nullptr);
    }
    ~ScreenRendererTest() override {
        engine::RenderTexture::set_active(nullptr);
        // Glyphs cached under a font path that one test has set must not reach the next test.
        engine::render::ResetGlyphCacheForTests();
        // Members are destroyed after this body, so the player can still be asked for its path.
        std::filesystem::remove_all(player.application().persistentDataPath);
    }

    // A root canvas (or a plain RectTransform root) the size of the screen.
    GameObject* Root(bool withCanvas, int order = 0) {
        auto* go = GameObject::Create("Root");
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({kW, kH});
        if (withCanvas) go->AddComponent<engine::UI::Canvas>()->set_sortingOrder(order);
        return go;
    }
    // A graphic whose lower-left pixel is `corner` (screen pixels).
    template <class T>
    T* Add(GameObject* parent, Vector2 corner, Vector2 size) {
        auto* go = GameObject::Create("G");
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Passing false does not preserve the world position. That does no harm here, because the
        // position is set explicitly two lines further down.
        go->transform()->SetParent(parent->transform(), false);
        rt->set_sizeDelta(size);
        // Positions refer to the rect's centre and are measured from the middle of the screen. A
        // corner of (10, 10) with size (20, 10) gives x = 10 + 10 - 32 = -12 and y = 10 + 5 - 24 =
        // -9.
        rt->set_position({corner.x + size.x / 2 - kW / 2.0f, corner.y + size.y / 2 - kH / 2.0f, 0});
        return go->AddComponent<T>();
    }
    // Reads the picture as it stands. It neither draws a stale one nor marks the next frame as
    // wanted, which the last test depends on.
    Color32 At(int x, int y) { return player.screenImage().GetPixel(x, y); }
    // Two texels: red on the left, blue on the right.
    static engine::Texture2D* RedBlueStrip() {
        auto* tex = engine::Texture2D::Create(2, 1);
        tex->SetPixel(0, 0, {1, 0, 0, 1});
        tex->SetPixel(1, 0, {0, 0, 1, 1});
        return tex;
    }
    // The request has to come before the frame, since a frame whose picture nobody wants leaves
    // the screen image alone.
    void Frame() {
        player.RequestScreenImage();
        player.Frame(1.0 / 60);
    }

    engine::Player player;
};

TEST_F(ScreenRendererTest, ImagesCoverWholePixelsBlendAndFollowHierarchyAndSortingOrder) {
    GameObject* back = Root(true, 1);
    GameObject* front = Root(false);  // no canvas: an overlay at order 0, drawn before `back`
    auto* red = Add<engine::UI::Image>(back, {10, 10}, {20, 10});
    red->set_color({1, 0, 0, 1});
    auto* child = Add<engine::UI::Image>(red->gameObject(), {15, 12}, {4, 4});  // over its parent
    // Half of the blue over the red parent gives 255 * 0.5 = 127.5 in both channels, rounded to
    // 128, hence the expected (128, 0, 128).
    child->set_color({0, 0, 1, 0.5f});
    auto* under = Add<engine::UI::Image>(front, {0, 0}, {40, 40});  // under the sorted-later canvas
    under->set_color({0, 1, 0, 1});
    Frame();
    struct Case { int x, y; Color32 want; const char* why; };
    // The red rect starts at (10, 10) with size (20, 10), so it covers x 10 to 29 and y 10 to 19.
    // Pixel 30 is the first one outside it.
    const Case cases[] = {
        {10, 10, {255, 0, 0, 255}, "lower-left pixel of the rect"},
        {29, 19, {255, 0, 0, 255}, "upper-right pixel"},
        {30, 15, {0, 255, 0, 255}, "just right of the rect: the green image under it"},
        {45, 45, kBlack, "nothing drawn: opaque black without a camera"},
        {16, 13, {128, 0, 128, 255}, "half-transparent blue child over its red parent"},
        {5, 5, {0, 255, 0, 255}, "the canvas-less root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(At(c.x, c.y), c.want);
    }
}

TEST_F(ScreenRendererTest, SpriteRectAndRawImageUvRectPickTheirTexels) {
    auto* tex = RedBlueStrip();
    GameObject* root = Root(true);
    auto* img = Add<engine::UI::Image>(root, {0, 0}, {8, 8});
    img->set_sprite(engine::Sprite::Create(tex, {1, 0, 1, 1}));  // the blue texel
    img->set_color({1, 1, 1, 0.5f});                             // tinted: half alpha
    auto* raw = Add<engine::UI::RawImage>(root, {20, 0}, {8, 8});
    raw->set_texture(tex);
    raw->set_uvRect({0, 0, 0.5f, 1});  // the red texel
    Frame();
    // Blue at half alpha over black gives 128. Red stays 0, so the neighbouring texel does not
    // leak into the sprite.
    EXPECT_EQ(At(4, 4), Color32(0, 0, 128, 255));
    EXPECT_EQ(At(20, 4), Color32(255, 0, 0, 255)) << "the left half of the shown strip: the red texel alone";
}

TEST_F(ScreenRendererTest, PointFilteredTexturesShowWholeTexels) {
    auto* tex = RedBlueStrip();
    GameObject* root = Root(true);
    auto* raw = Add<engine::UI::RawImage>(root, {0, 0}, {8, 8});
    raw->set_texture(tex);
    Frame();
    // Eight pixels show two texels, so the centre of pixel 3 lies at 3.5 / 8 * 2 = 0.875. That is
    // between the texel centres 0.5 and 1.5, which mixes in some blue.
    EXPECT_NE(At(3, 4), Color32(255, 0, 0, 255)) << "bilinear: blended toward the blue texel";
    tex->set_filterMode(engine::FilterMode::Point);
    // Marks the graphic for rebuilding after the filter mode changed on the texture, which is a
    // separate object.
    raw->SetVerticesDirty();
    Frame();
    // With point filtering 0.875 falls in texel 0. Pixel 4 is at 4.5 / 8 * 2 = 1.125, in texel 1.
    EXPECT_EQ(At(3, 4), Color32(255, 0, 0, 255)) << "the left texel alone";
    EXPECT_EQ(At(4, 4), Color32(0, 0, 255, 255)) << "the right texel alone";
}

TEST_F(ScreenRendererTest, TextDrawsGlyphsInsideItsQuadsAndBoxesForMissingOnes) {
    GameObject* root = Root(true);
    auto* text = Add<engine::UI::Text>(root, {0, 0}, {kW, 24});
    text->set_fontSize(20);
    text->set_text("H");
    Frame();
    int lit = 0;
    // Counts any pixel that is not pure black, so softened glyph edges are included.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) lit += At(x, y) != kBlack;
    EXPECT_GT(lit, 20) << "the H is drawn";
    EXPECT_LT(lit, 10 * 16) << "inside its 10 x 16 glyph box";

    engine::render::SetFontPathForTests("");  // no font: every glyph is missing
    text->set_text("H");
    // The string is the same as before, so the rebuild is asked for explicitly.
    text->SetVerticesDirty();
    Frame();
    int outline = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) outline += At(x, y) == Color32(255, 255, 255, 255);
    // The two pairs of sides give 20 + 32 = 52, less the four corners that were counted twice: 48.
    EXPECT_EQ(outline, 2 * 10 + 2 * 16 - 4) << "a one-pixel box round the 10 x 16 glyph box";
}

// The game's texts are mostly Chinese: a screen that shows them as boxes cannot be read.
TEST_F(ScreenRendererTest, ChineseTextIsDrawnFromTheFallbackFont) {
    ASSERT_TRUE(std::filesystem::exists(engine::render::kFallbackFontPath)) << "scripts/setup installs it";
    for (char32_t c : {U'\u6B22', U'\u8FCE', U'\uFF01'}) {  // the demo's greeting
        SCOPED_TRACE(static_cast<int>(c));
        const auto& g = engine::render::Glyph(c, 24);
        EXPECT_FALSE(g.missing);
        EXPECT_GT(g.width, 0);
    }
    EXPECT_FALSE(engine::render::Glyph(U'H', 24).missing) << "Latin still from the main font";
    engine::render::SetFontPathForTests(engine::render::kDefaultFontPath);  // the main font alone
    // The same character and size were found above, so changing the font path must also put an end
    // to glyphs cached before it.
    EXPECT_TRUE(engine::render::Glyph(U'\u6B22', 24).missing);
}

TEST_F(ScreenRendererTest, CameraRendersItsCanvasIntoItsTargetAndReadPixelsReadsTheActiveOne) {
    auto* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_backgroundColor({0, 0, 1, 0.5f});
    GameObject* root = Root(true);
    root->GetComponent<engine::UI::Canvas>()->set_renderMode(engine::UI::RenderMode::ScreenSpaceCamera);
    root->GetComponent<engine::UI::Canvas>()->set_worldCamera(cam);
    // Covers columns 0 to 31, which leaves the right half to show the camera's background.
    Add<engine::UI::Image>(root, {0, 0}, {kW / 2.0f, kH})->set_color({1, 1, 0, 1});  // left half
    engine::Player::Current();
    Frame();  // meshes built; the camera draws on the screen
    EXPECT_EQ(At(1, 1), Color32(255, 255, 0, 255));
    // The background alpha of 0.5 becomes 255 on the screen, whereas the render texture below
    // keeps it as 128.
    EXPECT_EQ(At(kW - 1, 1), Color32(0, 0, 255, 255)) << "the background, opaque on the screen";

    auto* rt = engine::RenderTexture::Create(kW / 2, kH / 2);
    cam->set_targetTexture(rt);
    // Draws into the target at once, without a frame, using the meshes built by the frame above.
    cam->Render();
    // The target is 32 pixels wide and the canvas is scaled to fit, so yellow takes columns 0 to
    // 15 and column 31 is background.
    EXPECT_EQ(rt->pixels()[0], Color32(255, 255, 0, 255)) << "the canvas fills the target's view";
    EXPECT_EQ(rt->pixels()[kW / 2 - 1], Color32(0, 0, 255, 128)) << "background kept as it is";
    // From here on ReadPixels takes its source from this target instead of the screen.
    engine::RenderTexture::set_active(rt);
    auto* tex = engine::Texture2D::Create(kW / 2, 1);
    tex->ReadPixels({0, 0, kW / 2.0f, 1}, 0, 0);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(255, 255, 0, 255));
    engine::DestroyImmediate(rt);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr) << "a destroyed target is no longer active";
}

TEST_F(ScreenRendererTest, GuiControlsAreDrawnOverTheCanvases) {
    struct Box : engine::GameBehaviour {
        void OnGUI() override { engine::GUI::Box({0, 0, 10, 10}, ""); }
    };
    Root(true);
    GameObject::Create("Gui")->AddComponent<Box>();
    Frame();
    Frame();
    // GUI y grows downwards while image y grows upwards, so image row 46 is GUI row 1, inside the
    // 10 x 10 box. Image row 2 is near the bottom, far outside it.
    EXPECT_NE(At(2, kH - 2), kBlack) << "GUI rects run down from the top left";
    EXPECT_EQ(At(2, 2), kBlack);
}

TEST_F(ScreenRendererTest, CaptureScreenshotWritesThePngAtTheEndOfTheFrame) {
    Add<engine::UI::Image>(Root(true), {0, 0}, {kW, kH})->set_color({0, 1, 0, 1});
    // Only registers the request: the file does not exist until a frame has ended. The relative
    // path is resolved below persistentDataPath, and the shots directory is created when needed.
    engine::ScreenCapture::CaptureScreenshot("shots/a.png");
    const std::string path = player.application().persistentDataPath + "/shots/a.png";
    EXPECT_FALSE(base::file::Exists(path));
    Frame();
    ASSERT_TRUE(base::file::Exists(path));
    // The starting size does not matter, since LoadImage takes the size of the PNG, 64 x 48.
    auto* tex = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(path)));
    EXPECT_EQ(tex->width(), kW);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(0, 255, 0, 255));
}

// The screen is drawn only in frames whose picture is wanted: asked for, or
// read (a read of a stale picture draws it at once).
TEST_F(ScreenRendererTest, TheScreenIsDrawnOnlyForFramesSomeoneLooksAt) {
    auto* img = Add<engine::UI::Image>(Root(true), {0, 0}, {kW, kH});
    img->set_color({1, 0, 0, 1});
    player.Frame(1.0 / 60);
    EXPECT_FALSE(player.screenImage().drawn());  // nobody asked

    // This read does two things: it draws the stale picture immediately, and it makes the next
    // frame draw its own.
    EXPECT_EQ(player.ReadScreenImage().GetPixel(0, 0), Color32(255, 0, 0, 255));  // stale: drawn now
    img->set_color({0, 0, 1, 1});
    player.Frame(1.0 / 60);  // read in the frame before: drawn at its end
    EXPECT_EQ(At(0, 0), Color32(0, 0, 255, 255));

    img->set_color({0, 1, 0, 1});
    player.Frame(1.0 / 60);  // nothing read since: the old picture stays
    // Blue is still shown although the image is already green, because At did not count as a read
    // that wants a new picture.
    EXPECT_EQ(At(0, 0), Color32(0, 0, 255, 255));
    Frame();  // asked for
    EXPECT_EQ(At(0, 0), Color32(0, 255, 0, 255));

    // ReadPixels at the end of a frame that drew nothing sees that frame.
    img->set_color({1, 1, 1, 1});
    player.Frame(1.0 / 60);
    auto* tex = engine::Texture2D::Create(1, 1);
    // Unlike At, ReadPixels notices that the picture is older than the last frame and has it drawn
    // first, so it gets white and not the green from before.
    tex->ReadPixels({0, 0, 1, 1}, 0, 0);
    EXPECT_EQ(tex->GetPixels32()[0], Color32(255, 255, 255, 255));
}

}  // namespace
