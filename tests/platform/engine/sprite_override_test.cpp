// Sprite units and bounds; an image's override sprite.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/image.h"

namespace {

using namespace engine;

// Checks how a sprite's pixel rect, pivot and scale become bounds in units, and how an image picks
// between its own sprite and an override. Size is pixels over pixels per unit, and the centre is
// (0.5 - pivot) x size: 200 x 100 at 50 gives 4 x 2, and pivot (1, 1) puts the centre at (-2, -1).
TEST(SpriteUnits, BoundsFollowPivotAndPixelsPerUnit) {
    Player player;
    Texture2D* tex = Texture2D::Create(200, 100);
    struct Case {
        const char* name;
        Vector2 pivot;
        float ppu;
        Vector3 center, size;
    } cases[] = {
        {"centred, default units", {0.5f, 0.5f}, 100, {0, 0, 0}, {2, 1, 0}},
        {"bottom-left pivot", {0, 0}, 100, {1, 0.5f, 0}, {2, 1, 0}},
        {"fifty pixels a unit", {1, 1}, 50, {-2, -1, 0}, {4, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::Create(tex, {0, 0, 200, 100}, c.pivot, c.ppu);
        EXPECT_FLOAT_EQ(s->pixelsPerUnit(), c.ppu);
        EXPECT_EQ(s->bounds().center, c.center);
        EXPECT_EQ(s->bounds().size(), c.size);
    }
    // Zero pixels per unit is refused with an exception, since the size is a division by it.
    EXPECT_THROW(Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f}, 0), base::ArgumentException);
    EXPECT_FLOAT_EQ(Sprite::Create(tex, {0, 0, 1, 1})->pixelsPerUnit(), 100);
}

TEST(ImageOverride, OverrideShowsInsteadOfTheSpriteUntilCleared) {
    Player player;
    Texture2D* tex = Texture2D::Create(64, 64);
    Sprite* small = Sprite::Create(tex, {0, 0, 8, 8});
    Sprite* big = Sprite::Create(tex, {0, 0, 32, 16});
    auto* image = GameObject::Create("Icon")->AddComponent<UI::Image>();
    image->set_sprite(small);
    EXPECT_EQ(image->overrideSprite(), small);
    image->set_overrideSprite(big);
    EXPECT_EQ(image->overrideSprite(), big);
    EXPECT_EQ(image->sprite(), small);
    // Layout follows the override's 32 pixel width, though sprite() still returns the 8 pixel one.
    EXPECT_FLOAT_EQ(image->preferredWidth(), 32);
    DestroyImmediate(big);
    EXPECT_EQ(image->overrideSprite(), small);  // a destroyed override falls back
    // Clearing the override brings the preferred width back to 8.
    image->set_overrideSprite(nullptr);
    EXPECT_FLOAT_EQ(image->preferredWidth(), 8);
}

}  // namespace
