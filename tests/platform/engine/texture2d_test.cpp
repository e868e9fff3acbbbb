#include "platform/engine/texture2d.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/base/errors.h"

using engine::Color;
using engine::Texture2D;

TEST(Texture2D, PngRoundTripKeepsPixelsAndRows) {
    Texture2D* t = Texture2D::Create(3, 2);
    t->SetPixel(0, 0, Color(1, 0, 0, 1));           // bottom-left
    t->SetPixel(2, 1, Color(0, 0.5f, 1, 0.25f));    // top-right
    t->SetPixel(1, 0, Color(2, -1, NAN, 0.999f));   // clamped on store
    const std::vector<uint8_t> png = t->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture2D* u = Texture2D::Create(1, 1);
    ASSERT_TRUE(u->LoadImage(png));
    EXPECT_EQ(u->width(), 3);
    EXPECT_EQ(u->height(), 2);
    EXPECT_EQ(u->pixels(), t->pixels());
    EXPECT_EQ(u->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(u->GetPixel(1, 0), Color(1, 0, 0, 1));
    Color c = u->GetPixel(2, 1);
    EXPECT_EQ(c.g, 128 / 255.0f);
    EXPECT_EQ(c.a, 64 / 255.0f);
    EXPECT_THROW(u->GetPixel(3, 0), base::ArgumentOutOfRangeException);
    EXPECT_THROW(u->SetPixel(0, -1, Color()), base::ArgumentOutOfRangeException);
    engine::DestroyImmediate(t);
    engine::DestroyImmediate(u);
    EXPECT_FALSE(engine::Ref<Texture2D>(u));
}

TEST(Texture2D, BadPngLeavesTextureUnchanged) {
    Texture2D* t = Texture2D::Create(2, 2);
    t->SetPixel(1, 1, Color::white());
    const auto before = t->pixels();
    std::vector<uint8_t> png = t->EncodeToPNG();
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3, 4}, truncated};
    for (const auto& data : bad) {
        EXPECT_FALSE(t->LoadImage(data)) << data.size();
        EXPECT_EQ(t->width(), 2);
        EXPECT_EQ(t->pixels(), before);
    }
    engine::DestroyImmediate(t);
}

TEST(Texture2D, BadSizesThrow) {
    const std::pair<int, int> sizes[] = {{0, 1}, {1, 0}, {-1, 5}, {INT_MAX, 2}, {65536, 65536}, {32768, 16384}};
    for (auto [w, h] : sizes) EXPECT_THROW(Texture2D::Create(w, h), base::ArgumentException) << w << "x" << h;
}

TEST(Texture2D, DestroyedTextureRaisesInsteadOfTouchingFreedPixels) {
    Texture2D* t = Texture2D::Create(2, 2);
    const std::vector<uint8_t> png = t->EncodeToPNG();
    engine::DestroyImmediate(t);
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(t->height(), 0);
    EXPECT_THROW(t->GetPixel(0, 0), base::NullReferenceException);
    EXPECT_THROW(t->SetPixel(0, 0, Color(1, 1, 1, 1)), base::NullReferenceException);
    EXPECT_THROW(t->EncodeToPNG(), base::NullReferenceException);
    EXPECT_THROW(t->LoadImage(png), base::NullReferenceException);
}
