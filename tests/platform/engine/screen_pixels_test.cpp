// Whole-array pixels, Apply and ReadPixels from the screen image the player keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/screen_image.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/text.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Texture2D;

// Differs from all the screen colours used below, so a texel that still holds it was not written.
constexpr Color32 kMark{1, 2, 3, 4};
constexpr Color32 kRed{255, 0, 0, 255};

engine::PlayerConfig SmallScreen(int w, int h) {
    engine::PlayerConfig c;
    c.screen.width = w;
    c.screen.height = h;
    return c;
}

engine::Camera* MainCamera(Color background) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->set_backgroundColor(background);
    return cam;
}

TEST(Texture2DPixels32, WholeArrayRoundTripAndSizeCheck) {
    engine::Player player;
    Texture2D* t = Texture2D::Create(2, 2);
    EXPECT_TRUE(t->mipChain());
    EXPECT_FALSE(Texture2D::Create(1, 1, false)->mipChain());
    const std::vector<Color32> colors = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    t->SetPixels32(colors);
    EXPECT_EQ(t->GetPixels32(), colors);
    // Texel (1, 1) is at index y * width + x = 1 * 2 + 1 = 3, the fourth colour.
    EXPECT_EQ(t->GetPixel(1, 1), Color32(13, 14, 15, 16).ToColor());  // bottom row first
    EXPECT_THROW(t->SetPixels32(std::vector<Color32>(3)), base::ArgumentException);
    EXPECT_EQ(t->GetPixels32(), colors);  // a refused array changes nothing
    // Writing pixels does not count as an Apply, whether the array was accepted or refused.
    EXPECT_EQ(t->applyCount(), 0);
    t->Apply();
    t->Apply();
    EXPECT_EQ(t->applyCount(), 2);
    // Out-of-range channels are clamped and NaN becomes 0. Half alpha is 0.5 * 255 = 127.5, which
    // rounds up to 128.
    EXPECT_EQ(Color32::From(Color(2, -1, NAN, 0.5f)), Color32(255, 0, 0, 128));
    engine::DestroyImmediate(t);
    // The test relies on the pointer still answering after destruction, with an exception instead
    // of a crash.
    EXPECT_THROW(t->Apply(), base::NullReferenceException);
}

TEST(ScreenImage, ReadsTheMainCameraBackgroundUntilDrawnInto) {
    engine::Player player(SmallScreen(4, 3));
    Texture2D* t = Texture2D::Create(2, 2);
    t->ReadPixels(Rect{0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(t->GetPixels32(), std::vector<Color32>(4, Color32(0, 0, 0, 255)));  // black without a camera

    MainCamera(Color(0, 0, 1, 1));
    t->ReadPixels(Rect{0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(t->GetPixels32(), std::vector<Color32>(4, Color32(0, 0, 255, 255)));

    engine::ScreenImage& screen = player.screenImage();
    screen.SetPixel(3, 2, kRed);  // top-right
    EXPECT_TRUE(screen.drawn());
    EXPECT_EQ(screen.GetPixel(0, 0), Color32(0, 0, 255, 255));  // cleared first
    t->ReadPixels(Rect{2.9f, 1.5f, 2, 2}, 0, 0);               // cut toward zero: (2, 1)
    // With the source at (2, 1), texel (1, 1) takes screen pixel (3, 2), the red one. Texel (0, 0)
    // takes (2, 1), which holds only background.
    EXPECT_EQ(t->GetPixel(1, 1), kRed.ToColor());
    EXPECT_EQ(t->GetPixel(0, 0), Color32(0, 0, 255, 255).ToColor());

    player.screen().width = 5;  // a new size drops the picture
    // Asked for through the player again, since this is where the new size has to show.
    EXPECT_FALSE(player.screenImage().drawn());
    EXPECT_EQ(player.screenImage().width(), 5);
}

TEST(ScreenImage, WhatLiesOffTheScreenOrTheTextureIsLeftAsItWas) {
    struct Case {
        const char* name;
        Rect source;
        int destX, destY;
        std::vector<Color32> expected;  // 3 x 2, bottom row first
    };
    const Color32 s0{10, 0, 0, 255}, s1{11, 0, 0, 255}, s2{12, 0, 0, 255}, s3{13, 0, 0, 255};
    const Color32 m = kMark;
    // With a source x of -1, column 0 has no screen pixel and keeps the mark, while columns 1 and
    // 2 receive s0 and s1. With destY -1 the lower source row falls off the texture and the upper
    // one, s2 and s3, lands in row 0. NaN counts as 0, and the huge width is cut to the screen.
    const Case cases[] = {
        {"inside", {0, 0, 2, 2}, 0, 0, {s0, s1, m, s2, s3, m}},
        {"left of the screen", {-1, 0, 3, 2}, 0, 0, {m, s0, s1, m, s2, s3}},
        {"above the screen", {0, 1, 2, 2}, 0, 0, {s2, s3, m, m, m, m}},
        {"right of the texture", {0, 0, 2, 2}, 2, 0, {m, m, s0, m, m, s2}},
        {"below the texture", {0, 0, 2, 2}, 0, -1, {s2, s3, m, m, m, m}},
        {"wholly off", {5, 5, 2, 2}, 0, 0, {m, m, m, m, m, m}},
        {"NaN and huge", {NAN, 0, 1e30f, 1}, 0, 0, {s0, s1, m, m, m, m}},
        {"negative size", {0, 0, -2, 2}, 0, 0, {m, m, m, m, m, m}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Player player(SmallScreen(2, 2));
        engine::ScreenImage& screen = player.screenImage();
        screen.SetPixel(0, 0, s0);
        screen.SetPixel(1, 0, s1);
        screen.SetPixel(0, 1, s2);
        screen.SetPixel(1, 1, s3);
        Texture2D* t = Texture2D::Create(3, 2);
        // Marks all the texels first, so that any write outside the overlap shows up in the
        // comparison.
        t->SetPixels32(std::vector<Color32>(6, kMark));
        t->ReadPixels(c.source, c.destX, c.destY);
        EXPECT_EQ(t->GetPixels32(), c.expected);
        engine::DestroyImmediate(t);
    }
}

TEST(ScreenImage, FillRectClipsToTheScreen) {
    engine::Player player(SmallScreen(3, 1));
    engine::ScreenImage& screen = player.screenImage();
    // 2 + 2147483647 does not fit in an int, so the clipping cannot rest on a plain x + width. The
    // height of 5 also exceeds the single row.
    screen.FillRect(2, 0, 2147483647, 5, kRed);
    EXPECT_EQ(screen.GetPixel(2, 0), kRed);
    EXPECT_EQ(screen.GetPixel(1, 0), Color32(0, 0, 0, 255));
    // Reading outside the screen throws, unlike filling, which clips.
    EXPECT_THROW(screen.GetPixel(3, 0), base::ArgumentOutOfRangeException);
    screen.Clear();
    EXPECT_FALSE(screen.drawn());
}

TEST(Font, NamesTheLabelItIsSetOn) {
    engine::Player player;
    engine::Font* f = engine::Font::Create("Heiti");
    auto* label = engine::GameObject::Create("L")->AddComponent<engine::UI::Text>();
    label->set_font(f);
    EXPECT_EQ(label->font(), f);
    EXPECT_EQ(label->fontName(), "Heiti");
    engine::DestroyImmediate(f);
    // The label must not hand out a font that has been destroyed; it answers null instead.
    EXPECT_EQ(label->font(), nullptr);
}

}  // namespace
