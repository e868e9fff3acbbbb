// Texture combining, stamping, packing and the planar shadow matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/bind.h"
#include "media/texture_combine.h"
#include "platform/engine/class_registry.h"
#include "platform/script/runtime.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace {

using namespace engine;

// One step of an 8-bit colour channel, the usual tolerance for a colour that has been stored in a
// texture and read back.
constexpr float kByte = 1 / 255.0f;

// Both sides are widened before the multiplication, so the pixel count is not computed in int.
Texture2D* Filled(int w, int h, Color c) {
    Texture2D* t = Texture2D::Create(w, h);
    t->SetPixels(std::vector<Color>(static_cast<size_t>(w) * static_cast<size_t>(h), c));
    return t;
}

void ExpectColor(Color got, Color want, float tolerance = kByte) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

// Collects the log messages so that tests can count errors and warnings. The handler is added in
// the constructor body, when player_ and log_ already exist.
class TextureUtilTest : public ::testing::Test {
protected:
    TextureUtilTest() {
        Debug::messageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
            log_.push_back({m, t});
        });
        // The light direction is shared static state that one of the tests sets; resetting it here
        // keeps that value out of the next test.
        ShadowRenderer::ResetForTests();
    }
    int Count(LogType type) const {
        int n = 0;
        for (const auto& [m, t] : log_) n += t == type;
        return n;
    }
    Player player_;
    std::vector<std::pair<std::string, LogType>> log_;
};

// The result takes the minimum of each channel, alpha included: white with (1, 0, 0, 0.5) gives
// (1, 0, 0, 0.5). It is a new texture with mipmaps, not the first input changed in place.
TEST_F(TextureUtilTest, CombinTexturesKeepsTheDarkestChannel) {
    Texture2D* white = Filled(4, 4, Color::white());
    Texture2D* red = Filled(4, 4, Color(1, 0, 0, 0.5f));
    Texture2D* out = TextureCombine::CombinTextures({white, red});
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, white);
    EXPECT_TRUE(out->mipChain());
    for (const Color& c : out->GetPixels()) ExpectColor(c, Color(1, 0, 0, 0.5f));

    // A single texture: a copy.
    Texture2D* pattern = Filled(2, 2, Color::white());
    pattern->SetPixel(1, 0, Color::blue());
    Texture2D* copy = TextureCombine::CombinTextures({pattern});
    EXPECT_EQ(copy->pixels(), pattern->pixels());
}

TEST_F(TextureUtilTest, CombinTexturesSamplesBySpanAndRefusesBadFirsts) {
    // A 3-wide result samples columns 0, 1 and (at x = W - 1) the width,
    // which folds back by the wrap mode.
    Texture2D* base = Filled(3, 1, Color::white());
    Texture2D* mask = Filled(2, 1, Color::white());
    mask->SetPixel(0, 0, Color(0.2f, 0.2f, 0.2f, 1));
    // The base is white, so the minimum shows the mask alone. Result columns 0, 1 and 2 map onto
    // the mask as x * 2 / (3 - 1), which gives 0, 1 and 2.
    Texture2D* out = TextureCombine::CombinTextures({base, mask});
    ASSERT_NE(out, nullptr);
    // H = 1: row 0 is sampled, no division by zero.
    ExpectColor(out->GetPixel(0, 0), Color(0.2f, 0.2f, 0.2f, 1));
    ExpectColor(out->GetPixel(1, 0), Color(1, 1, 1, 1));
    ExpectColor(out->GetPixel(2, 0), Color(0.2f, 0.2f, 0.2f, 1));  // column 2 repeats to 0

    // The first texture sets the result size, so a list is refused when it is empty, starts with
    // null, or has a later texture larger than the first. Each refusal returns null and logs
    // exactly one error.
    struct Case {
        const char* name;
        std::vector<Texture2D*> list;
    } bad[] = {
        {"empty list", {}},
        {"first smaller than the largest", {Filled(2, 2, Color::white()), Filled(3, 2, Color::white())}},
        {"null first", {nullptr, Filled(2, 2, Color::white())}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // log_ keeps the errors of earlier rows, so the check compares with the count taken just
        // before the call.
        const int errors = Count(LogType::Error);
        EXPECT_EQ(TextureCombine::CombinTextures(c.list), nullptr);
        EXPECT_EQ(Count(LogType::Error), errors + 1);
    }
}

// The stamp is drawn into the background texture itself, which is why the checks read back. The
// returned texture is an RGB24 copy of it without mipmaps.
TEST_F(TextureUtilTest, TextureOverlayPlacesTheStampAndBlendsByAlpha) {
    Texture2D* back = Filled(1920, 1080, Color(0.2f, 0.4f, 0.6f, 1));
    Texture2D* logo = Filled(100, 100, Color(1, 1, 1, 1));
    logo->SetPixel(0, 0, Color(0.8f, 0.6f, 0.4f, 0.25f));
    logo->SetPixel(1, 0, Color(0, 0, 0, 0));
    Texture2D* out = TextureCombine::TextureOverlay(back, logo, TextureCombine::WaterMarkConrner::uperLeft, {10, 10});
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->format(), TextureFormat::RGB24);
    EXPECT_FALSE(out->mipChain());
    // Lower-left corner at (10, 1080 - 10 - 100).
    ExpectColor(back->GetPixel(12, 970), Color::white());
    ExpectColor(back->GetPixel(9, 970), Color(0.2f, 0.4f, 0.6f, 1));
    ExpectColor(back->GetPixel(12, 969), Color(0.2f, 0.4f, 0.6f, 1));
    // alpha 0.25 over opaque: (b + 0.75 u) / 2 per colour channel.
    const Color u = logo->GetPixel(0, 0);
    const Color got = back->GetPixel(10, 970);
    EXPECT_NEAR(got.r, (0.2f + 0.75f * u.r) / 2, 2 * kByte);
    EXPECT_NEAR(got.g, (0.4f + 0.75f * u.g) / 2, 2 * kByte);
    EXPECT_NEAR(got.b, (0.6f + 0.75f * u.b) / 2, 2 * kByte);
    ExpectColor(back->GetPixel(11, 970), Color(0.2f, 0.4f, 0.6f, 1));  // alpha 0 shows the background
    // The copy is opaque and has the stamp.
    EXPECT_EQ(out->GetPixel(10, 970).a, 1);
    ExpectColor(out->GetPixel(12, 970), Color::white());

    // Offsets of 10.9 and 20.9 are cut to 10 and 20, so the upper right stamp starts at (1810,
    // 960). A value outside the enum places the stamp at (0, 0).
    struct Corner {
        TextureCombine::WaterMarkConrner w;
        int x, y;
    } corners[] = {
        {TextureCombine::WaterMarkConrner::uperRight, 1920 - 10 - 100, 1080 - 20 - 100},
        {TextureCombine::WaterMarkConrner::lowerLeft, 10, 20},
        {TextureCombine::WaterMarkConrner::lowerRight, 1920 - 10 - 100, 20},
        {static_cast<TextureCombine::WaterMarkConrner>(7), 0, 0},
    };
    Texture2D* dot = Filled(100, 100, Color::black());
    for (const auto& c : corners) {
        SCOPED_TRACE(static_cast<int>(c.w));
        // A fresh background for each corner, since the overlay writes into the one it is given.
        Texture2D* b = Filled(1920, 1080, Color::white());
        TextureCombine::TextureOverlay(b, dot, c.w, {10.9f, 20.9f});
        ExpectColor(b->GetPixel(c.x, c.y), Color::black());
        ExpectColor(b->GetPixel(c.x + 99, c.y + 99), Color::black());
        // Column 0 has no left neighbour, so the edge check is left out for the stamp at (0, 0).
        if (c.x > 0) ExpectColor(b->GetPixel(c.x - 1, c.y), Color::white());
    }
}

// Packing resizes the target from 2 x 2 to 4 x 3 and clears it before the pieces are drawn. A null
// texture that has a position is passed over, and the call still returns true.
TEST_F(TextureUtilTest, PackTexturesMeasuresFromTheTopAndSkipsMissingOnes) {
    Texture2D* target = Filled(2, 2, Color::white());
    Texture2D* piece = Filled(2, 1, Color::red());
    EXPECT_TRUE(PetTexturePacker().PackTextures(target, {piece, nullptr}, {{1, 1}, {0, 0}}, 4, 3));
    EXPECT_EQ(target->width(), 4);
    EXPECT_EQ(target->height(), 3);
    // Upper-left corner 1 from the left and 1 from the top: row 3 - 1 - 1 = 1.
    ExpectColor(target->GetPixel(1, 1), Color::red());
    ExpectColor(target->GetPixel(2, 1), Color::red());
    ExpectColor(target->GetPixel(3, 1), Color::clear());  // clipped part of nothing, still clear
    ExpectColor(target->GetPixel(1, 2), Color::clear());
    EXPECT_GE(target->applyCount(), 1);

    // A texture without a position is skipped with a warning; the result is false.
    EXPECT_FALSE(PetTexturePacker().PackTextures(target, {piece, piece}, {{3, 0}}, 4, 3));
    EXPECT_EQ(Count(LogType::Warning), 1);
    // The piece is 2 wide at x = 3, so column 4 falls outside the 4-wide target and is dropped.
    // Its row is 3 - 0 - 1 = 2.
    ExpectColor(target->GetPixel(3, 2), Color::red());  // the part inside the target
    EXPECT_THROW(PetTexturePacker().PackTextures(nullptr, {}, {}, 4, 3), base::ArgumentNullException);
}

// The last argument selects the light: 0 for a direction, 1 for a point. Straight down, the
// direction only removes the height, so (3, 5, -2) becomes (3, 0, -2).
TEST_F(TextureUtilTest, ShadowMatrixFlattensOntoThePlane) {
    const Matrix4x4 m = ShadowRenderer::UpdateShadowMatrix({0, 1, 0}, 0, {0, -1, 0}, 0);
    const Vector3 p = m.MultiplyPoint({3, 5, -2});
    EXPECT_NEAR(p.x, 3, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NEAR(p.z, -2, 1e-6);

    // A point light at (0, 10, 0) over the plane y = 0: (1, 5, 0) lands at (2, 0, 0).
    ShadowRenderer::set_LightDir({0, 10, 0});
    const Matrix4x4 point = ShadowRenderer::UpdateShadowMatrix({0, 1, 0}, 0, 1);
    // MultiplyPoint divides by the fourth component. For (1, 5, 0) that is 10 - 5 = 5 and x is 10
    // * 1, so x lands at 10 / 5 = 2.
    const Vector3 q = point.MultiplyPoint({1, 5, 0});
    EXPECT_NEAR(q.x, 2, 1e-5);
    EXPECT_NEAR(q.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(point(3, 3), 10);  // n . L
    EXPECT_FLOAT_EQ(point(0, 3), 0);
}

// Runs the packer from a script. The 1 x 1 piece at (1, 0) in a 2 x 2 target goes to row 2 - 0 - 1
// = 1, so pixel (1, 1) is red and (1, 0) is still clear. The bindings are registered before the
// runtime binds its classes, so that the script can reach PetTexturePacker.
TEST_F(TextureUtilTest, ScriptsPackTexturesAndTemplatesKnowTheComponents) {
    RegisterMediaBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    auto r = rt.DoString(
        "local target = Texture2D.New(1, 1)\n"
        "local piece = Texture2D.New(1, 1)\n"
        "piece:SetPixel(0, 0, Color(1, 0, 0, 1))\n"
        "local packer = PetTexturePacker.New()\n"
        "local ok = packer:PackTextures(target, {piece}, {Vector2(1, 0)}, 2, 2)\n"
        "return ok, target.width, target:GetPixel(1, 1).r, target:GetPixel(1, 0).a\n");
    // An assertion that ends the test, because the lines below index into r.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].ToDouble(), 2);
    EXPECT_EQ(r[2].ToDouble(), 1);
    EXPECT_EQ(r[3].ToDouble(), 0);
    for (const char* name : {"SkinnedMeshCombine", "RoleSkinnedMeshCombine", "BoneScaler", "VertToUV", "SkinVert",
                             "TextureCombine", "ShadowRenderer"}) {
        SCOPED_TRACE(name);
        const auto* info = ClassRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr);
        // Without an addComponent function the registry entry could not put the component on an
        // object by its name.
        EXPECT_TRUE(info->addComponent);
    }
    EXPECT_NE(ClassRegistry::Instance().Find("RoleSkinnedMeshCombine")->FindField("headAnimator"), nullptr);
}

}  // namespace
