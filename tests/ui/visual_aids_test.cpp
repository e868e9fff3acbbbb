// Grey images and groups, the toggle's swaps, blinking, the flip-book and the
// region capture, at frames of 1/64 s.
#include "ui/visual_aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/json.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen_image.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_core_classes.h"
#include "platform/script/runtime.h"
#include "ui/bind.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::Rect;
using engine::Vector3;

// 1/64 has an exact binary value, so summed frame times carry no rounding error: 128 frames give 2
// s to the bit. The blinking and flip-book tests depend on that to tell one frame from the next.
constexpr double kDt = 1.0 / 64;

// A running player with the visual-aid classes registered and its log messages collected.
// GrayState is reset both before and after the test body, so grey state kept by one test can't
// reach the next.
struct Fixture {
    engine::Player player;
    std::vector<std::pair<std::string, engine::LogType>> log;

    explicit Fixture(engine::PlayerConfig config = {}) : player(std::move(config)) {
        engine::RegisterUICoreClasses();
        RegisterVisualAidClasses();
        GrayState::ResetForTests();
        engine::Debug::messageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType t) { log.push_back({m, t}); });
    }
    ~Fixture() { GrayState::ResetForTests(); }
    // Runs nothing when n is zero or less, so asking for a frame that has already been reached is
    // harmless.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kDt);
    }
    // Counts entries whose whole text and type both match; a message that merely contains the text
    // adds nothing.
    int Count(const std::string& text, engine::LogType type) const {
        int n = 0;
        for (const auto& [m, t] : log) n += m == text && t == type;
        return n;
    }
    // The RectTransform goes on before the caller adds a graphic. Without a parent the object
    // stays at the top level.
    static GameObject* Ui(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

// The grey shader is process-wide: each test says whether it exists.
void GrayShader(bool registered) {
    // Works from either starting state: it registers only when the lookup finds nothing and
    // destroys only when it finds something. The destruction is immediate, so a lookup straight
    // afterwards already misses.
    engine::Shader* s = engine::Shader::Find(UIImageGray::kShaderName);
    if (registered && !s) engine::Shader::Register(UIImageGray::kShaderName);
    if (!registered && s) engine::DestroyImmediate(s);
}

// ---- grey ----

TEST(UIImageGray, SharesOneGreyMaterialAndRecovers) {
    Fixture f;
    GrayShader(true);
    auto* a = Fixture::Ui("A")->AddComponent<engine::UI::Image>();
    auto* b = Fixture::Ui("B")->AddComponent<engine::UI::Image>();
    // Clearing the flag here means that the dirty state checked below can only come from the grey
    // swap.
    a->ClearDirty();
    UIImageGray::SetUIGray(a);
    UIImageGray::SetUIGray(b);
    ASSERT_NE(a->material(), nullptr);
    EXPECT_EQ(a->material()->shader()->name(), UIImageGray::kShaderName);
    // Pointers are compared, not looks: both images must hold the very same material object.
    EXPECT_EQ(a->material(), b->material());
    EXPECT_TRUE(a->materialDirty());
    UIImageGray::Recovery(a);
    EXPECT_EQ(a->material(), nullptr);
    // A null image throws here, whereas GrayGroup::SetGray accepts a null object and does nothing.
    EXPECT_THROW(UIImageGray::SetUIGray(nullptr), base::NullReferenceException);
    EXPECT_EQ(f.Count("null", engine::LogType::Log), 0);
}

TEST(UIImageGray, WithoutTheShaderLogsNullAndKeepsTheDefaultLook) {
    Fixture f;
    GrayShader(false);
    auto* img = Fixture::Ui("A")->AddComponent<engine::UI::Image>();
    UIImageGray::SetUIGray(img);
    EXPECT_EQ(img->material(), nullptr);
    EXPECT_EQ(f.Count("null", engine::LogType::Log), 1);
    // The group's own lookup is silent.
    EXPECT_EQ(GrayGroup::GetGrayMat(), nullptr);
    EXPECT_EQ(f.Count("null", engine::LogType::Log), 1);
}

TEST(GrayGroup, GreysEveryGraphicInactiveOnesTooAndBack) {
    Fixture f;
    GrayShader(true);
    GameObject* root = Fixture::Ui("Root");
    auto* own = root->AddComponent<engine::UI::Image>();
    GameObject* hidden = Fixture::Ui("Hidden", root);
    auto* label = hidden->AddComponent<engine::UI::Text>();
    auto* deep = Fixture::Ui("Deep", hidden)->AddComponent<engine::UI::RawImage>();
    // "Hidden" is switched off itself, "Deep" only through its parent. A search limited to active
    // objects would miss both, leaving just the root's own image grey.
    hidden->SetActive(false);
    auto* group = root->AddComponent<GrayGroup>();

    group->set_Gray(true);
    engine::Material* grey = GrayGroup::GetGrayMat();
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey, UIImageGray::GetGrayMat());  // each keeps its own
    for (engine::UI::Graphic* g : std::vector<engine::UI::Graphic*>{own, label, deep}) EXPECT_EQ(g->material(), grey);
    // Grey went on through the component's property and comes off through the static call, so both
    // routes have to reach the same three graphics.
    GrayGroup::SetGray(root, false);
    for (engine::UI::Graphic* g : std::vector<engine::UI::Graphic*>{own, label, deep}) EXPECT_EQ(g->material(), nullptr);
    GrayGroup::SetGray(nullptr, true);  // nothing
}

// ---- toggle ----

TEST(ToggleExt, FromATemplateShowsTheSetSidesAndSkipsTheEmptyOnes) {
    Fixture f;
    // Only two sides are filled in: FG1 names the child shown while the toggle is on, BG2 the one
    // shown while it is off. The remaining sides stay unset, and swapping must pass over them.
    const char* kTemplate = R"({
      "name": "Switch",
      "components": [
        {"type": "engine.RectTransform"},
        {"type": "engine.UI.Toggle", "fields": {"isOn": false}},
        {"type": "ToggleExt", "fields": {"FG1": {"ref": "On"}, "BG2": {"ref": "Off"}}}
      ],
      "children": [
        {"name": "On", "components": [{"type": "engine.RectTransform"}]},
        {"name": "Off", "components": [{"type": "engine.RectTransform"}]}
      ]
    })";
    // Building and waking are two calls. The first checks come after both but before any change of
    // isOn, so they show the state set up at creation.
    GameObject* go = f.player.scenes().BuildObject(base::ParseOrderedJson(kTemplate), nullptr, nullptr, "switch.prefab");
    f.player.scenes().AwakeTree(go);
    GameObject* on = go->transform()->Find("On")->gameObject();
    GameObject* off = go->transform()->Find("Off")->gameObject();
    EXPECT_FALSE(on->activeSelf());  // off at creation
    EXPECT_TRUE(off->activeSelf());
    auto* toggle = go->GetComponent<engine::UI::Toggle>();
    toggle->set_isOn(true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    toggle->set_isOn(false);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());

    // The toggle is off at this point and "Off" is visible. A listener that outlived the component
    // would hide "Off" on the next change, so its staying visible proves the listener is gone.
    engine::DestroyImmediate(go->GetComponent<ToggleExt>());
    toggle->set_isOn(true);  // no listener left behind
    EXPECT_TRUE(off->activeSelf());
}

// ---- blinking ----

TEST(HideSel, HidesALittleAfterItsTimeAndComesBackAsLateAgain) {
    Fixture f;
    GameObject* go = Fixture::Ui("Blink");
    // Three sides that aren't all 1 show that the object's own scale comes back, not a plain unit
    // scale.
    go->transform()->set_localScale({2, 3, 1});
    go->AddComponent<HideSel>();  // hideTimer 2
    // Takes an absolute frame number and runs only the frames still missing, so calls must go in
    // rising order. Going from 129 to 257 runs 128 frames.
    auto scaleAt = [&](int frame) {
        f.Frames(frame - f.player.time().frameCount);
        return go->transform()->localScale();
    };
    // 128 frames make exactly 2 s, which is not yet past it.
    EXPECT_EQ(scaleAt(128), Vector3(2, 3, 1));
    EXPECT_EQ(scaleAt(129), Vector3(0, 0, 0));
    // The wait starts again from zero at frame 129, so 257 is exactly 2 s later and still hidden.
    // Carrying over the spare 1/64 s would have brought the object back here, one frame early.
    EXPECT_EQ(scaleAt(257), Vector3(0, 0, 0));
    EXPECT_EQ(scaleAt(258), Vector3(2, 3, 1));
}

// ---- flip-book ----

TEST(RawImageAnimation, FramesRunAlongRowsFromTheTop) {
    struct Case {
        const char* name;
        int tileX, tileY, fps;
        float t;
        int frame, column, row;
        Rect uv;
    };
    // The frame is t * fps modulo the number of cells; column and row are its remainder and
    // quotient by the columns. Rows count down from the top while uv counts up from the bottom.
    // For 4x4 at 1 s: 24 % 16 = 8, column 0, row 2, and uv y is 1 - 3/4 = 0.25.
    const Case cases[] = {
        {"4x4 at 0.5 s", 4, 4, 24, 0.5f, 12, 0, 3, {0, 0, 0.25f, 0.25f}},
        {"4x4 at 1 s wraps", 4, 4, 24, 1.0f, 8, 0, 2, {0, 0.25f, 0.25f, 0.25f}},
        {"8x2 frame 5", 8, 2, 1, 5, 5, 5, 0, {0.625f, 0.5f, 0.125f, 0.5f}},
        {"8x2 frame 9", 8, 2, 1, 9, 9, 1, 1, {0.125f, 0, 0.125f, 0.5f}},
        // Below 1 counts as 1: no modulo by zero.
        {"no columns", 0, 2, 1, 3, 1, 0, 1, {0, 0, 1, 0.5f}},
        {"negative rows", 2, -3, 1, 3, 1, 1, 0, {0.5f, 0, 0.5f, 1}},
        {"huge time", 4, 4, 24, 1e30f, static_cast<int>(static_cast<int64_t>(9e18) % 16), 0, 0, {}},
    };
    Fixture f;
    auto* anim = Fixture::Ui("Sheet")->AddComponent<RawImageAnimation>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CellAt gets the time as an argument, so one component serves all the cases without
        // running a frame.
        anim->TileX = c.tileX, anim->TileY = c.tileY, anim->Fps = c.fps;
        RawImageAnimation::Cell cell = anim->CellAt(c.t);
        EXPECT_EQ(cell.frame, c.frame);
        // This case leaves uv empty, while frame 0 really has the cell {0, 0.75, 0.25, 0.25}, so
        // only the frame number is compared. That number comes from a count held at 9e18, a
        // multiple of 16, hence 0.
        if (std::string(c.name) == "huge time") continue;
        EXPECT_EQ(cell.column, c.column);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cell.uv, c.uv);
    }
}

TEST(RawImageAnimation, SetsTheRawImageEveryFrame) {
    Fixture f;
    GameObject* go = Fixture::Ui("Sheet");
    auto* raw = go->AddComponent<engine::UI::RawImage>();
    auto* anim = go->AddComponent<RawImageAnimation>();
    // 64 cells a second at 64 frames a second moves the sheet on by one cell per frame. Frame 9 of
    // 8 columns is column 1, row 1.
    anim->TileX = 8, anim->TileY = 2, anim->Fps = 64;
    f.Frames(9);  // t = 9/64 s: frame 9
    EXPECT_EQ(raw->uvRect(), (Rect{0.125f, 0, 0.125f, 0.5f}));
}

// ---- capture ----

struct CaptureScene : Fixture {
    UICapture* capture = nullptr;
    engine::UI::RawImage* shown = nullptr;
    engine::UI::Canvas* canvas = nullptr;
    engine::RectTransform* range = nullptr;
    // Goes up through CallBack, so it counts the captures that were completed, not those
    // requested.
    int calls = 0;

    // Static because it supplies the argument for the base class, before any member of this struct
    // exists.
    static engine::PlayerConfig Screen() {
        engine::PlayerConfig c;
        c.screen.width = 100;
        c.screen.height = 100;
        return c;
    }
    CaptureScene() : Fixture(Screen()) {
        // World (x, y) is screen (50 + x, 50 + y): an orthographic camera 100 units high.
        GameObject* camGo = GameObject::Create("Cam");
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->set_orthographic(true);
        // The orthographic size is half the visible height: 50 gives 100 units over 100 pixels, so
        // one world unit is one pixel.
        cam->set_orthographicSize(50);
        camGo->transform()->set_position({0, 0, -10});
        GameObject* canvasGo = GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<engine::UI::Canvas>();
        GameObject* rangeGo = GameObject::Create("Range");
        range = rangeGo->AddComponent<engine::RectTransform>();
        rangeGo->transform()->set_position({0, 0, 0});
        GameObject* imgGo = Ui("Shown");
        shown = imgGo->AddComponent<engine::UI::RawImage>();
        capture = GameObject::Create("Capture")->AddComponent<UICapture>();
        capture->cam = cam;
        capture->canvas = canvas;
        capture->range = range;
        capture->img = shown;
        capture->CallBack = [this] { ++calls; };
    }
};

TEST(UICapture, TwoRequestsInOneFrameMakeOneCaptureOfTheRoundedSize) {
    CaptureScene s;
    s.range->set_sizeDelta({5, 3});
    s.canvas->set_scaleFactor(0.5f);  // 2.5 x 1.5 pixels: halves to even, 2 x 2
    engine::ScreenImage& screen = s.player.screenImage();
    // The region extends right and down from screen point (50, 50), covering columns 50 and 51 and
    // rows 48 and 49. Row 49 is its top row, which becomes row 1 of the texture, so the red pixel
    // lands at index 1 * 2 + 0 = 2.
    screen.SetPixel(50, 49, Color32(255, 0, 0, 255));  // the region's upper-left pixel
    s.capture->capture = true;
    s.capture->capture = true;
    s.Frames(1);
    EXPECT_EQ(s.calls, 1);
    engine::Texture2D* tex = s.capture->texture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_FALSE(tex->mipChain());
    EXPECT_EQ(tex->applyCount(), 1);
    EXPECT_EQ(s.shown->texture(), tex);
    EXPECT_TRUE(s.shown->gameObject()->activeSelf());
    EXPECT_EQ(tex->GetPixels32()[2], Color32(255, 0, 0, 255));  // (0, 1)
    EXPECT_EQ(tex->GetPixels32()[0], Color32(0, 0, 0, 255));
    // A further frame without a request must not capture again, which shows that the request is
    // used up.
    s.Frames(1);
    EXPECT_EQ(s.calls, 1);
}

TEST(UICapture, HidesTheImageUntilTheFrameIsDrawnAndReplacesTheOldTexture) {
    CaptureScene s;
    s.range->set_sizeDelta({4, 4});
    // The direct call hides the image at once, before any frame runs, so the picture can't contain
    // the previous one.
    s.capture->Capture();
    EXPECT_FALSE(s.shown->gameObject()->activeSelf());
    s.Frames(1);
    // A Ref turns false once its object is destroyed, so it can be tested after the texture has
    // gone; a raw pointer could not.
    engine::Ref<engine::Texture2D> first(s.capture->texture());
    EXPECT_TRUE(s.shown->gameObject()->activeSelf());
    s.capture->capture = true;
    s.Frames(1);
    EXPECT_FALSE(first);  // destroyed with the frame
    EXPECT_EQ(s.calls, 2);
    engine::Ref<engine::Texture2D> second(s.capture->texture());
    // Destroying the component must also release the last texture, which is looked for after one
    // more frame.
    engine::DestroyImmediate(s.capture);
    s.Frames(1);
    EXPECT_FALSE(second);
}

TEST(UICapture, ARegionUnderOnePixelWarnsAndKeepsThePicture) {
    struct Case {
        const char* name;
        engine::Vector2 size;
        float scale;
    };
    // The sides in pixels are size times scale. 1 x 0.4 rounds to 0, and 0.5 is a half that goes
    // to the even 0, so the second region is 10 x 0. The last two can't give a usable pixel count.
    const Case cases[] = {
        {"rounds to zero", {1, 1}, 0.4f},
        {"one side only", {10, 0.5f}, 1},
        {"not a number", {NAN, 4}, 1},
        {"too big", {1e9f, 1e9f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case starts the log and the callback count from zero.
        CaptureScene s;
        s.range->set_sizeDelta({4, 4});
        // A good 4 x 4 capture comes first, giving a picture to keep and the single callback
        // expected at the end.
        s.capture->Capture();
        s.Frames(1);
        engine::Texture2D* before = s.capture->texture();
        s.range->set_sizeDelta(c.size);
        s.canvas->set_scaleFactor(c.scale);
        s.capture->Capture();
        s.Frames(1);
        EXPECT_EQ(s.capture->texture(), before);
        EXPECT_EQ(s.shown->texture(), before);
        EXPECT_TRUE(s.shown->gameObject()->activeSelf());
        int warnings = 0;
        // Warnings of any text are counted, so the good capture has to be silent too.
        for (const auto& [m, t] : s.log) warnings += t == engine::LogType::Warning;
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(s.calls, 1);
    }
}

// ---- from scripts ----

TEST(ScreensBBindings, ScriptsGreyImagesAndCheckTheScreenAndMaterials) {
    Fixture f;
    GrayShader(true);
    RegisterUiBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    GameObject* root = Fixture::Ui("Root");
    auto* img = Fixture::Ui("Icon", root)->AddComponent<engine::UI::Image>();
    auto* raw = Fixture::Ui("Raw", root)->AddComponent<engine::UI::RawImage>();
    auto* group = root->AddComponent<GrayGroup>();
    // The parameters are assigned to undeclared names, which makes them script globals. Later
    // chunks can then use the C++ objects by name.
    rt.DoString("function Hand(i, r, g) img, raw, group = i, r, g end");
    rt.GetFunction("Hand").Call(img, raw, group);
    // The first size checked, 1080 x 1920, is the player's default, since this fixture is built
    // without a configuration.
    rt.DoString(R"(
        UIImageGray.SetUIGray(img)
        assert(img.material.shader.name == "Custom/UI-Gray")
        UIImageGray.Recovery(img)
        assert(img.material == nil)
        group.Gray = true
        assert(raw.material.shader.name == "Custom/UI-Gray")
        GrayGroup.SetGray(group.gameObject, false)
        assert(raw.material == nil)
        raw.uvRect = Rect(0, 0.5, 0.25, 0.5)
        assert(Screen.width == 1080 and Screen.height == 1920)
        Screen.SetResolution(640, 480, false)
        assert(Screen.width == 640 and Screen.height == 480)
        assert(group == group.gameObject:GetComponent("GrayGroup"))
    )");
    // Reading the values back in C++ proves that the script changed the engine's own objects and
    // not copies.
    EXPECT_EQ(raw->uvRect(), (Rect{0, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(f.player.screenImage().width(), 640);
}

}  // namespace
