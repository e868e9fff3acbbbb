// Screen adaptation: the notch adapter's questions to the scripts, the
// aspect-ratio adapter's single-precision factor, cropping to cover a
// target, WorldToCanvas, platform visibility and renderer order.
#include "ui/screen_adaptation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_facade.h"
#include "core/lua_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/player.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Runs one simulated player per test and keeps its log messages with their types. The listener
// holds a pointer to this object, so a Fixture must stay at one address while messages can still
// arrive.
struct Fixture {
    engine::Player player;
    std::vector<std::pair<engine::LogType, std::string>> logs;
    explicit Fixture(engine::PlayerConfig config = {}) : player(std::move(config)) {
        RegisterScreensAClasses();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            logs.emplace_back(t, m);
        });
    }
    // Builds only the configuration; nothing takes effect until it is handed to the Player. Being
    // static, it can be called in a derived fixture's initializer list, before the base exists.
    static engine::PlayerConfig Screen(int w, int h, engine::RuntimePlatform p = engine::RuntimePlatform::LinuxPlayer) {
        engine::PlayerConfig c;
        c.screen.width = w;
        c.screen.height = h;
        c.application.platform = p;
        return c;
    }
    // Matches type and whole text exactly, so a message that merely contains the text does not
    // count.
    bool Logged(engine::LogType t, const std::string& m) const {
        for (const auto& [type, text] : logs)
            if (type == t && text == m) return true;
        return false;
    }
    size_t Errors() const {
        size_t n = 0;
        // The comparison yields 0 or 1, which is added to the count. Exceptions count as errors,
        // warnings do not.
        for (const auto& [type, text] : logs) n += type == engine::LogType::Error || type == engine::LogType::Exception;
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(1.0 / 64);
    }
    static RectTransform* Rect(const std::string& name, Vector2 size) {
        auto* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->set_sizeDelta(size);
        return rt;
    }
};

// ---- notch ----

TEST(UIPositionAdapterTest, MovesAwayFromTheNotchOnlyWhenTheScriptsSaySo) {
    using A = UIPositionAdapter::Anchor;
    struct Case {
        const char* name;
        const char* script;  // null: no Lua runtime at all
        A anchor;
        Vector2 at;  // anchored position after the start
        bool error;
    };
    // The scripts answer with the size (80, 30), and the test sets an offset of 10. The expected
    // shift is 80 + 10 = 90 for the vertical anchors too, where using the second component would
    // give 40.
    const char* notched = "SystemInfoUtil = { IsiPhoneX = function() return true end, "
                          "GetiPhoneXNotchSize = function() return Vector2.New(80, 30) end }";
    // Each row starts at (5, 7). A notched Left row ends at x = 5 - 90 = -85 and a notched Up row
    // at y = 7 + 90 = 97; the rows with an unusable answer stay at (5, 7) and log one error.
    const Case cases[] = {
        {"no Lua runtime", nullptr, A::Left, {5, 7}, false},
        {"the scripts define no IsiPhoneX", "", A::Left, {5, 7}, false},
        {"not notched", "SystemInfoUtil = { IsiPhoneX = function() return false end, "
                        "GetiPhoneXNotchSize = function() return Vector2.New(80, 30) end }",
         A::Left, {5, 7}, false},
        {"notched, left", notched, A::Left, {5 - 90, 7}, false},
        {"notched, right", notched, A::Right, {5 + 90, 7}, false},
        {"notched, up: only the first component counts", notched, A::Up, {5, 7 + 90}, false},
        {"notched, down", notched, A::Down, {5, 7 - 90}, false},
        {"an answer that is not a boolean", "SystemInfoUtil = { IsiPhoneX = function() return 1 end }", A::Left,
         {5, 7}, true},
        {"no notch size", "SystemInfoUtil = { IsiPhoneX = function() return true end }", A::Left, {5, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The facade is shared by the whole process, so a Lua manager left from an earlier row
        // would be found by the row that must have none.
        AppFacade::ResetForTests();
        AppFramework::LuaManager* lua = nullptr;
        // A null script and an empty one are different cases: null registers no manager, while ""
        // starts a runtime in which SystemInfoUtil does not exist.
        if (c.script) {
            lua = GameObject::Create("Application")->AddComponent<AppFramework::LuaManager>();
            AppFacade::Instance()->AddManager(AppFramework::ManagerName::Lua, lua);
            lua->BindLuaInterface();
            lua->lua->Start();
            // The script has to run before the frame below, because the adapter asks its questions
            // when it starts.
            lua->lua->DoString(c.script);
        }
        auto* rt = Fixture::Rect("Element", {100, 100});
        rt->set_anchoredPosition({5, 7});
        // Created inactive so the fields are set before Start, as a template would.
        rt->gameObject()->SetActive(false);
        auto* adapter = rt->gameObject()->AddComponent<UIPositionAdapter>();
        adapter->anchor = c.anchor;
        adapter->_offset = 10;
        rt->gameObject()->SetActive(true);
        f.Frames(1);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, c.at.y);
        EXPECT_EQ(f.Errors(), c.error ? 1u : 0u);
        // Closes the runtime while its manager is still registered and the player is alive; only
        // then is the facade emptied for the next row.
        if (lua) lua->Close();
        AppFacade::ResetForTests();
    }
}

TEST(UIPositionAdapterTest, OriPointsToTheAnchorsSide) {
    using A = UIPositionAdapter::Anchor;
    // A bare object that belongs to no game object is enough here, since the result is expected to
    // follow from the anchor alone. A(9) matches none of the four named anchors and must fall back
    // to up.
    UIPositionAdapter a;
    const std::pair<A, Vector3> cases[] = {
        {A::Up, {0, 1, 0}}, {A::Down, {0, -1, 0}}, {A::Left, {-1, 0, 0}}, {A::Right, {1, 0, 0}}, {A(9), {0, 1, 0}}};
    for (const auto& [anchor, dir] : cases) {
        a.anchor = anchor;
        EXPECT_EQ(a.ori(), dir) << static_cast<int>(anchor);
    }
}

// ---- aspect ratio ----

TEST(AspectRatioAdpaterTest, FitsTheElementToTheScreensAspectRatio) {
    using S = AspectRatioAdpater::StretchType;
    using M = AspectRatioAdpater::AspectMode;
    struct Case {
        const char* name;
        int w, h;
        S stretch;
        M mode;
        Vector3 scale;  // local scale afterwards (from (2, 0.5, 3))
        Vector2 size;   // rect size afterwards (from 100 x 100)
    };
    // On a screen narrower than 16:9 the factor is the reference ratio over the screen's: 1.7778 /
    // 1.3333 + 0.001 = 1.3343. On a wider one the quotient is turned round: 2.1667 / 1.7778 +
    // 0.001 = 1.2197. The float literals keep the arithmetic in single precision.
    const float f4x3 = 1.7777778f / (1440.0f / 1080.0f) + 0.001f;  // 1.3343
    const float fWide = (2340.0f / 1080.0f) / 1.7777778f + 0.001f;  // 1.2197
    // Scale mode changes the scale of the chosen axes, sets z to 1 and leaves the size at 100 x
    // 100. Anchor mode resets the scale to 1 and sizes the element from 1920 x 1080. With Height
    // alone, the old x scale of 2 still multiplies the width, giving 1920 * 2 = 3840. At exactly
    // 16:9 not even the 0.001 is added.
    const Case cases[] = {
        {"4:3, width, scale", 1440, 1080, S::Scale, M::Width, {f4x3, 0.5f, 1}, {100, 100}},
        {"4:3, height, scale", 1440, 1080, S::Scale, M::Height, {2, f4x3, 1}, {100, 100}},
        {"4:3, all, scale", 1440, 1080, S::Scale, M::All, {f4x3, f4x3, 1}, {100, 100}},
        {"wide, all, anchor", 2340, 1080, S::Anchor, M::All, {1, 1, 1}, {1920 * fWide, 1080 * fWide}},
        {"wide, height, anchor keeps the old x scale", 2340, 1080, S::Anchor, M::Height, {1, 1, 1},
         {1920 * 2, 1080 * fWide}},
        {"16:9: nothing is enlarged", 1920, 1080, S::Anchor, M::All, {1, 1, 1}, {1920, 1080}},
        {"16:9, scale", 1920, 1080, S::Scale, M::All, {1, 1, 1}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(Fixture::Screen(c.w, c.h));
        auto* rt = Fixture::Rect("Element", {100, 100});
        auto* a = rt->gameObject()->AddComponent<AspectRatioAdpater>();
        a->_stretchType = c.stretch;
        a->_aspectMode = c.mode;
        // Adding the component has already adapted the element once with the default settings, so
        // the scale and size are set again here to give AdaptUI the known start that the table
        // assumes.
        rt->set_localScale({2, 0.5f, 3});
        rt->set_sizeDelta({100, 100});
        a->AdaptUI();
        EXPECT_FLOAT_EQ(rt->localScale().x, c.scale.x);
        EXPECT_FLOAT_EQ(rt->localScale().y, c.scale.y);
        EXPECT_FLOAT_EQ(rt->localScale().z, c.scale.z);
        EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3);
        EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3);
    }
    // Ties the two computed factors to figures worked out by hand, so that a slip in the formulas
    // above cannot pass by agreeing with itself.
    EXPECT_NEAR(f4x3, 1.3343f, 5e-5);
    EXPECT_NEAR(fWide, 1.2197f, 1e-4);
}

TEST(AspectRatioAdpaterTest, AScreenHeightOfZeroChangesNothing) {
    // With a height of zero the screen has no usable aspect ratio. The adapter is expected to log
    // the height as a plain message and leave both scale and size alone.
    Fixture f(Fixture::Screen(1440, 0));
    auto* rt = Fixture::Rect("Element", {100, 100});
    // Set before the component is added, so the adaptation done on creation is covered as well as
    // the direct call.
    rt->set_localScale({2, 2, 2});
    auto* a = rt->gameObject()->AddComponent<AspectRatioAdpater>();
    a->_stretchType = AspectRatioAdpater::StretchType::Scale;
    a->AdaptUI();
    EXPECT_TRUE(f.Logged(engine::LogType::Log, "screenHeight:0"));
    EXPECT_EQ(rt->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(rt->sizeDelta(), (Vector2{100, 100}));
}

TEST(AspectRatioAdpaterTest, AdaptsWhenCreatedAndEveryFrameInTheEditor) {
    Fixture f(Fixture::Screen(1920, 1080, engine::RuntimePlatform::LinuxEditor));
    auto* rt = Fixture::Rect("Element", {100, 100});
    rt->gameObject()->AddComponent<AspectRatioAdpater>();  // Anchor, All
    // No frame has run yet, so the width of 1920 can come only from the adaptation done while the
    // component was added.
    EXPECT_EQ(rt->rect().width, 1920);
    engine::Screen::SetResolution(2340, 1080, true);
    // Nothing calls AdaptUI after the resolution changes; the new height of about 1080 * 1.21975 =
    // 1317.3 has to come from the per-frame update in the editor.
    f.Frames(1);
    EXPECT_NEAR(rt->rect().height, 1080 * ((2340.0f / 1080.0f) / 1.7777778f + 0.001f), 1e-3);
    // Without a rectangle transform the anchor mode only resets the scale.
    auto* plain = GameObject::Create("Plain");
    plain->transform()->set_localScale({3, 3, 3});
    plain->AddComponent<AspectRatioAdpater>();
    EXPECT_EQ(plain->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(f.Errors(), 0u);
}

// ---- crop ----

struct Crop : Fixture {
    // The Fixture base is built before these members, so the player is already there when the
    // shader is registered and the target created. The target is 100 x 100, which all expected
    // crops are worked from.
    engine::Shader* shader = engine::Shader::Register("UI/CullRect");
    RectTransform* target = Rect("Target", {100, 100});
    UICutRect* cut = nullptr;
    Crop() {
        auto* holder = GameObject::Create("Cut");
        cut = holder->AddComponent<UICutRect>();
        cut->to = target;
    }
    RectTransform* Raw(int w, int h) {
        // The start size of 10 x 10 differs from the expected results, so an element that was
        // never cropped is noticed.
        auto* rt = Rect("Raw", {10, 10});
        auto* raw = rt->gameObject()->AddComponent<engine::UI::RawImage>();
        raw->set_texture(engine::Texture2D::Create(w, h));
        return rt;
    }
    RectTransform* Sprite(float w, float h) {
        auto* rt = Rect("Sprite", {10, 10});
        auto* image = rt->gameObject()->AddComponent<engine::UI::Image>();
        // The sprite takes a w x h part of a 400 x 400 texture. A crop that measured the texture
        // instead of the sprite would give a different size.
        image->set_sprite(engine::Sprite::Create(engine::Texture2D::Create(400, 400), {0, 0, w, h}));
        return rt;
    }
    // Gives null for a graphic that has no material of its own, which is how a test can tell that
    // a picture was skipped.
    static engine::Material* MaterialOf(RectTransform* rt) {
        return rt->gameObject()->GetComponent<engine::UI::Graphic>()->material();
    }
};

TEST(UICutRectTest, ScalesEachPictureToCoverTheTarget) {
    struct Case {
        const char* name;
        bool raw;
        float w, h;
        Vector2 size;
        engine::Vector4 cull;
    };
    // The picture is scaled by the larger of the two side ratios, then centred. For 400 x 300
    // these are 100/400 = 0.25 and 100/300 = 0.333, so it becomes 133.33 x 100 and loses (133.33 -
    // 100) / 2 = 16.67 at either side. The cull vector holds x from, x to, y from, y to, measured
    // from the picture's own corner.
    const Case cases[] = {
        {"a wide texture", true, 200, 100, {200, 100}, {50, 150, 0, 100}},
        {"a tall sprite grows to cover", false, 50, 100, {100, 200}, {0, 100, 50, 150}},
        {"a large texture shrinks", true, 400, 300, {133.33333f, 100}, {16.666664f, 116.666664f, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crop f;
        RectTransform* from = c.raw ? f.Raw(static_cast<int>(c.w), static_cast<int>(c.h)) : f.Sprite(c.w, c.h);
        f.cut->froms = {from};
        // The crop happens during this frame, so the list of pictures must be filled before it.
        f.Frames(1);
        EXPECT_NEAR(from->rect().width, c.size.x, 1e-3);
        EXPECT_NEAR(from->rect().height, c.size.y, 1e-3);
        engine::Material* m = Crop::MaterialOf(from);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->shader(), f.shader);
        // Material properties are found by their exact names, so these strings must stay letter
        // for letter as the shader and the crop code spell them.
        EXPECT_NEAR(m->GetFloat("_OriWigth"), c.size.x, 1e-3);
        EXPECT_NEAR(m->GetFloat("_OriHigh"), c.size.y, 1e-3);
        const engine::Vector4 v = m->GetVector("_CullRect");
        EXPECT_NEAR(v.x, c.cull.x, 1e-3);
        EXPECT_NEAR(v.y, c.cull.y, 1e-3);
        EXPECT_NEAR(v.z, c.cull.z, 1e-3);
        EXPECT_NEAR(v.w, c.cull.w, 1e-3);
        EXPECT_EQ(f.Errors(), 0u);
    }
}

TEST(UICutRectTest, ARawImageLogsItsTextureAndSize) {
    Crop f;
    RectTransform* from = f.Raw(200, 100);
    auto* tex = from->gameObject()->GetComponent<engine::UI::RawImage>()->texture();
    f.cut->froms = {from};
    f.Frames(1);
    // The size follows the texture's text directly, without a space and with two decimals.
    EXPECT_TRUE(f.Logged(engine::LogType::Log, tex->ToString() + "(200.00, 100.00)"));
}

TEST(UICutRectTest, APictureWithASideOfZeroIsSkippedAndTheRestCropped) {
    Crop f;
    RectTransform* empty = f.Sprite(0, 50);
    RectTransform* wide = f.Raw(200, 100);
    // The empty picture comes first on purpose: if it ended the loop, the wide one behind it would
    // keep its width of 10.
    f.cut->froms = {empty, wide};
    f.Frames(1);
    // No material and the old 10 x 10 size show that the picture was left alone before any part of
    // the crop reached it.
    EXPECT_EQ(Crop::MaterialOf(empty), nullptr);
    EXPECT_EQ(empty->sizeDelta(), (Vector2{10, 10}));
    EXPECT_NEAR(wide->rect().width, 200, 1e-3);
    size_t warnings = 0;
    for (const auto& [type, text] : f.logs) warnings += type == engine::LogType::Warning;
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(f.Errors(), 0u);
}

TEST(UICutRectTest, ACopyCropsItsOwnPictures) {
    Crop f;
    auto* holder = f.cut->gameObject();
    RectTransform* inner = f.Raw(200, 100);
    // The picture sits below the holder and is therefore copied with it, while the target stays
    // outside. References inside the copied tree must point to the new objects, and those leading
    // out of it must stay as they were.
    inner->SetParent(holder->transform(), false);
    f.cut->froms = {inner};
    auto* copy = dynamic_cast<UICutRect*>(engine::Instantiate(f.cut));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->froms.size(), 1u);
    RectTransform* copied = copy->froms[0].get();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, inner);
    EXPECT_EQ(copied->parent(), copy->transform());
    EXPECT_EQ(copy->to.get(), f.target);  // outside the copy: unchanged
}

// ---- WorldToCanvas ----

struct CanvasSetup : Fixture {
    engine::Camera* cam = nullptr;
    engine::UI::Canvas* canvas = nullptr;
    RectTransform* rt = nullptr;
    // The square screen gives the camera an aspect ratio of 1. An orthographic size of 5 is half
    // the visible height, so the view spans -5 to 5 on both axes.
    explicit CanvasSetup(bool withCamera) : Fixture(Screen(1000, 1000)) {
        if (withCamera) {
            auto* go = GameObject::Create("Main Camera");
            // The tag is what makes this the main camera; a camera without it would not be found
            // as such.
            go->set_tag("MainCamera");
            cam = go->AddComponent<engine::Camera>();
            cam->set_orthographic(true);
            cam->set_orthographicSize(5);
        }
        rt = Rect("Canvas", {1920, 1080});
        canvas = rt->gameObject()->AddComponent<engine::UI::Canvas>();
    }
};

TEST(WorldToCanvasTest, GivesTheOffsetFromTheCanvasCentre) {
    struct Case {
        const char* name;
        Vector3 world;  // the camera sees x and y in -5 .. 5
        Vector2 canvas;
    };
    // A world point is first turned into a viewport position, then its distance from 0.5 is
    // multiplied by the canvas size. For (5, 5) that is (1 - 0.5) * 1920 = 960 and (1 - 0.5) *
    // 1080 = 540, independent of the 1000 x 1000 screen.
    const Case cases[] = {
        {"viewport centre", {0, 0, 10}, {0, 0}},
        {"viewport (1, 1)", {5, 5, 10}, {960, 540}},
        {"viewport (0, 0)", {-5, -5, 10}, {-960, -540}},
        // 0.1 of the view: 192.0 and 108.0 less a little, cut toward zero.
        {"cut toward zero", {1, -1, 10}, {191, -107}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasSetup f(true);
        const Vector2 got = FrameWorkUI::UICanvasExternsions::WorldToCanvas(f.canvas, f.rt, c.world);
        // The exact result is (192, -108), but 0.6 - 0.5 is not exact in binary. A value slightly
        // below 192 is cut to 191, so a distance of one is allowed and only whole numbers are
        // insisted on.
        if (std::string(c.name) == "cut toward zero") {
            // Whatever the rounding of the projection, the parts are whole numbers near the exact ones.
            EXPECT_EQ(got.x, std::trunc(got.x));
            EXPECT_EQ(got.y, std::trunc(got.y));
            EXPECT_NEAR(got.x, 192, 1);
            EXPECT_NEAR(got.y, -108, 1);
        } else {
            EXPECT_EQ(got, c.canvas);
        }
    }
    CanvasSetup none(false);
    // With a camera the same point gives (960, 540), so the zero here really comes from the
    // missing camera.
    EXPECT_EQ(FrameWorkUI::UICanvasExternsions::WorldToCanvas(none.canvas, none.rt, {5, 5, 10}), (Vector2{0, 0}));
}

TEST(WorldToCanvasTest, ScriptsCallItOnTheCanvas) {
    CanvasSetup f(true);
    // Both sets of bindings are registered before BindClasses and Start, so the script finds the
    // canvas types and the added method when it runs.
    script::RegisterUICoreBindings();
    RegisterUiBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    auto r = rt.DoString(R"(
        local go = GameObject.Find('Canvas')
        local canvas = go:GetComponent('Canvas')
        local p = canvas:WorldToCanvas(go:GetComponent('RectTransform'), Vector3.New(5, 5, 10))
        return p.x, p.y
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToDouble(), 960);
    EXPECT_EQ(r[1].ToDouble(), 540);
}

// ---- visibility and order ----

TEST(VisbleControlTest, ShowsTheObjectByPlatform) {
    using P = engine::RuntimePlatform;
    struct Case {
        P platform;
        bool ios, android, other;  // the three switches
        bool shown;
    };
    // In each row the switch that applies to the platform is set opposite to the other two, so
    // reading the wrong one gives the wrong answer. The third switch covers the desktop players as
    // well as the editor.
    const Case cases[] = {
        {P::IPhonePlayer, true, false, false, true},   {P::IPhonePlayer, false, true, true, false},
        {P::Android, false, true, false, true},        {P::Android, true, false, true, false},
        {P::LinuxPlayer, false, false, true, true},    {P::LinuxEditor, true, true, false, false},
        {P::WindowsPlayer, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        Fixture f(Fixture::Screen(1080, 1920, c.platform));
        auto* go = GameObject::Create("Shown");
        auto* v = go->AddComponent<VisbleControl>();
        v->controlIOSShow = c.ios;
        v->controlAndroidShow = c.android;
        v->controlEditorShow = c.other;
        // The switches are set after the component is added, so they are in place before its first
        // frame, when the object is shown or hidden.
        f.Frames(1);
        EXPECT_EQ(go->activeSelf(), c.shown);
    }
}

TEST(UIDepthTest, GivesTheOrderToRenderersOfActiveObjects) {
    Fixture f;
    auto* root = GameObject::Create("Root");
    auto* depth = root->AddComponent<UIDepth>();
    depth->order = 7;
    auto* own = root->AddComponent<engine::Renderer>();
    auto child = [](GameObject* parent, const char* name) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    };
    // This object has no renderer itself, so reaching the one below it requires a search through
    // the whole tree and not just the direct children.
    GameObject* a = child(root, "A");
    auto* deep = child(a, "Deep")->AddComponent<engine::Renderer>();
    GameObject* hidden = child(root, "Hidden");
    // This object is active itself but has an inactive parent. Its order must stay 0, so activity
    // has to be judged by the whole chain of parents.
    auto* under = child(hidden, "Under")->AddComponent<engine::Renderer>();
    auto* off = hidden->AddComponent<engine::Renderer>();
    // Hidden before the first frame, because that is when the order is handed out.
    hidden->SetActive(false);
    f.Frames(1);
    EXPECT_EQ(own->sortingOrder(), 7);
    EXPECT_EQ(deep->sortingOrder(), 7);
    EXPECT_EQ(off->sortingOrder(), 0);
    EXPECT_EQ(under->sortingOrder(), 0);
}

}  // namespace
