// Cameras, materials and shaders, the random generator and the built-in
// resource store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/player.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/image.h"
#include "tests/platform/engine/engine_test_util.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The points pass through projection and back in floating point, and one expected value is itself
// rounded, so equality is checked to a thousandth.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        player.screen().width = 800;
        player.screen().height = 400;
    }
    Camera* Make(const char* name, bool main) {
        auto* go = GameObject::Create(name);
        if (main) go->set_tag("MainCamera");
        return go->AddComponent<Camera>();
    }
    Player player;
};
}  // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created first and enabled, so it would be chosen if the tag were not looked at.
    Make("Untagged", false);
    Camera* a = Make("A", true);
    Camera* b = Make("B", true);
    EXPECT_EQ(Camera::main(), a);
    a->set_enabled(false);
    EXPECT_EQ(Camera::main(), b);
    // An inactive object takes its camera out just as disabling the component does, and with B
    // gone no tagged camera is left.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, PointsConvertBothWays) {
    struct Case {
        const char* what;
        bool ortho;
        Vector3 world, screen;
    };
    // Camera at (10, 0, -10) looking along +z; screen 800 x 400 (aspect 2).
    const Case cases[] = {
        {"ortho centre", true, {10, 0, 0}, {400, 200, 10}},
        {"ortho corner", true, {20, 5, 5}, {800, 400, 15}},
        {"perspective centre", false, {10, 0, 10}, {400, 200, 20}},
        // tan(30 deg) * 10 = 5.7735 half height at distance 10.
        {"perspective top edge", false, {10, 5.7735f, 0}, {400, 400, 10}},
    };
    Camera* cam = Make("Cam", true);
    cam->transform()->set_position({10, 0, -10});
    cam->set_orthographicSize(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->set_orthographic(c.ortho);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        // The way back needs the depth in c.screen.z: in perspective, one pixel stands for a
        // different world point at each distance.
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        Vector3 vp = cam->WorldToViewportPoint(c.world);
        ExpectNear(cam->ViewportToScreenPoint(vp), c.screen);
        ExpectNear(cam->ScreenToViewportPoint(c.screen), vp);
    }
    cam->set_orthographic(false);
    // The middle of the screen gives a ray straight ahead. It starts at the camera's own position,
    // not at some plane in front of it.
    Ray r = cam->ScreenPointToRay({400, 200});
    ExpectNear(r.origin, {10, 0, -10});
    ExpectNear(r.direction, {0, 0, 1});
    cam->set_fieldOfView(0);  // kept above zero
    EXPECT_GT(cam->fieldOfView(), 0);
}

TEST(MaterialTest, ShadersAreFoundByRegisteredNameAndMaterialsKeepValues) {
    Player player;
    EXPECT_EQ(Shader::Find("Custom/Never"), nullptr);
    Shader* gray = Shader::Register("Test/Gray");
    // Registering a known name gives back the shader already there, so code that registers twice
    // shares one object. Lookup does count case, unlike the paths of the resource store.
    EXPECT_EQ(Shader::Register("Test/Gray"), gray);
    EXPECT_EQ(Shader::Find("Test/Gray"), gray);
    EXPECT_EQ(Shader::Find("test/gray"), nullptr);
    EXPECT_THROW(Material::Create(static_cast<Shader*>(nullptr)), base::ArgumentNullException);

    Material* m = Material::Create(gray);
    EXPECT_EQ(m->color(), Color::white());
    EXPECT_FLOAT_EQ(m->GetFloat("_Cut"), 0);
    // Comes after GetFloat on purpose: reading an unset value gives 0 and must not create the
    // property.
    EXPECT_FALSE(m->HasProperty("_Cut"));
    m->SetFloat("_Cut", 0.25f);
    m->SetVector("_Clip", {1, 2, 3, 4});
    m->set_color(Color::red());
    Material* copy = Material::Create(*m);
    // Changed after the copy was taken, so the copy's 0.25 shows that it holds its own values.
    m->SetFloat("_Cut", 1);
    EXPECT_FLOAT_EQ(copy->GetFloat("_Cut"), 0.25f);
    EXPECT_EQ(copy->GetVector("_Clip"), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(copy->color(), Color::red());

    // A shader a script destroys is found no more; its materials read it as null.
    Shader* doomed = Shader::Register("Test/Doomed");
    Material* orphan = Material::Create(doomed);
    DestroyImmediate(doomed);
    EXPECT_EQ(Shader::Find("Test/Doomed"), nullptr);
    EXPECT_EQ(orphan->shader(), nullptr);
    // The name is free again after the destruction, so registering it makes a usable shader and
    // does not hand back the dead one.
    Shader* again = Shader::Register("Test/Doomed");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(Shader::Find("Test/Doomed"), again);

    auto* r = GameObject::Create("Quad")->AddComponent<Renderer>();
    r->set_material(m);
    r->set_sortingOrder(3);
    // A renderer does not keep its material alive; after the destruction it reads null, not a
    // dangling pointer.
    DestroyImmediate(m);
    EXPECT_EQ(r->material(), nullptr);
}

TEST(RandomTest, ASeedRepeatsARunAndRangesKeepTheirBounds) {
    Random::InitState(42);
    float a = Random::value();
    int b = Random::Range(0, 10);
    // The same seed gives the same run only for the same calls in the same order, so the value and
    // the Range are drawn as before.
    Random::InitState(42);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 10), b);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        // The upper bound is left out for integers: -2 to 3 gives the five values -2, -1, 0, 1 and
        // 2, which is the count checked after the loop. The run is seeded, so the 500 draws do not
        // vary.
        int v = Random::Range(-2, 3);
        EXPECT_TRUE(v >= -2 && v < 3) << v;
        seen.insert(v);
        // Float bounds may come in either order, and both ends are allowed.
        float f = Random::Range(5.0f, 1.0f);
        EXPECT_TRUE(f >= 1 && f <= 5) << f;
        Quaternion q = Random::rotation();
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(7, 7), 7);
    // An integer range that is empty or turned round gives its first argument, so Range(9, 3) is 9
    // and not something between.
    EXPECT_EQ(Random::Range(9, 3), 9);
    // The span does not fit an int.
    int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The span is 4294967295, about twice what an int holds, so it must be worked out in a wider
    // type. The upper bound stays excluded even here.
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

namespace {
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        root = fs::temp_directory_path() / ("qorv_res_" + std::to_string(::getpid()));
        fs::create_directories(root / "ui");
        Resources::ResetForTests();
        // Points the store at a folder made for this process, so the tests do not depend on the
        // player's own data folder.
        Resources::SetRoot(root.string());
        Texture2D* t = Texture2D::Create(8, 4);
        png = t->EncodeToPNG();
        DestroyImmediate(t);
        base::file::WriteAllBytes((root / "ui" / "Icon.png").string(), png);
        base::file::WriteAllText((root / "ui" / "words.txt").string(), "hello");
        // A file that exists and has an image's extension but can't be decoded, to set the
        // unreadable case apart from the missing one.
        base::file::WriteAllText((root / "ui" / "broken.png").string(), "not an image");
    }
    ~ResourcesTest() override {
        Resources::ResetForTests();
        fs::remove_all(root);
    }
    Player player;
    fs::path root;
    std::vector<uint8_t> png;
};
}  // namespace

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAsTheAskedType) {
    auto* sprite = dynamic_cast<Sprite*>(Resources::Load("ui/icon", ResourceType::Sprite));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(Resources::Load("ui/icon", ResourceType::Sprite), sprite);  // cached
    // The sprite of this file is already kept, so asking for a texture must not simply return what
    // the path gave before.
    auto* tex = dynamic_cast<Texture2D*>(Resources::Load("ui/Icon", ResourceType::Texture));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 8);
    auto* text = dynamic_cast<TextAsset*>(Resources::Load("ui/words"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    // The file is there and was just loaded as text, but it does not answer for another type.
    EXPECT_EQ(Resources::Load("ui/words", ResourceType::Sprite), nullptr);
}

TEST_F(ResourcesTest, BadPathsAndFilesFindNothing) {
    enginetest::LogCapture logs;
    // Empty, absolute, climbing, missing and folder names. The absolute one names a file found on
    // usual Unix systems, so null means it was refused and not just absent.
    for (const char* p : {"", "/etc/passwd", "../outside", "ui/missing", "ui"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Resources::Load(p), nullptr);
    }
    // Broken content gives null with a warning in the log, not an exception to the caller.
    EXPECT_EQ(Resources::Load("ui/broken", ResourceType::Sprite), nullptr);
    EXPECT_TRUE(logs.Contains("not a readable image"));
}

TEST(SpriteBundleTest, SpriteEntriesOfABundleLoadAsSprites) {
    Player player;
    Texture2D* t = Texture2D::Create(4, 2);
    BundleWriter w;
    w.Add("Assets/ui/star.png", AssetType::Sprite, t->EncodeToPNG());
    w.Add("Assets/ui/bad.png", AssetType::Sprite, {1, 2, 3});
    std::vector<uint8_t> bytes = w.ToBytes();
    fs::path file = fs::temp_directory_path() / ("qorv_sprite_bundle_" + std::to_string(::getpid()));
    base::file::WriteAllBytes(file.string(), bytes);
    AssetBundle* b = AssetBundle::LoadFromFile(file.string());
    ASSERT_NE(b, nullptr);
    // Inside a bundle an asset goes by its full name with folder and extension, unlike in the
    // resource store.
    auto* s = b->LoadAsset<Sprite>("Assets/ui/star.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture()->width(), 4);
    // Bytes that are no image stay a plain payload.
    Asset* raw = b->LoadAsset("Assets/ui/bad.png");
    // The entry is marked as a Sprite but its three bytes do not decode, so the load still
    // succeeds with a plain Asset that holds them unchanged.
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(raw), nullptr);
    EXPECT_EQ(raw->bytes().size(), 3u);
    b->Unload(true);
    fs::remove(file);
}
