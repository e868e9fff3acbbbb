// The deterministic text layout and the label mesh made from it at the UI rebuild.
#include "platform/engine/ui/text_generator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

using namespace engine;
using namespace engine::UI;

namespace {

TextGenerationSettings Settings(int size, Vector2 extents, Vector2 pivot = {0, 0}) {
    TextGenerationSettings s;
    s.fontSize = size;
    s.generationExtents = extents;
    s.pivot = pivot;
    return s;
}

float MinX(const UIQuad& q) { return std::min({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x}); }
float MaxX(const UIQuad& q) { return std::max({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x}); }
float MinY(const UIQuad& q) { return std::min({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y}); }
float MaxY(const UIQuad& q) { return std::max({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y}); }
bool Collapsed(const UIQuad& q) { return MinX(q) == MaxX(q) && MinY(q) == MaxY(q); }

}  // namespace

TEST(TextGenerator, GivesOneQuadPerUnitAndATrailingOne) {
    struct Case {
        const char16_t* text;
        size_t quads;
        std::vector<float> x;      // left edge of each unit's quad
        std::vector<float> width;  // its width
    };
    const Case cases[] = {
        {u"ab", 3, {0, 10}, {10, 10}},
        {u"\u4e2d", 2, {0}, {20}},
        // A pair is one wide character: its second unit draws nothing.
        {u"\U0001F600x", 4, {0, 20, 20}, {20, 0, 10}},
        // Markup units are collapsed at the pen.
        {u"<b>a</b>", 9, {0, 0, 0, 0, 10, 10, 10, 10}, {0, 0, 0, 10, 0, 0, 0, 0}},
        {u"<color=#ff0000>a</color>", 25, {}, {}},
        // A space advances and draws nothing.
        {u"a b", 4, {0, 10, 20}, {10, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(base::text::ToUtf8(c.text)));
        TextGenerator gen;
        gen.Populate(std::u16string_view(c.text), Settings(20, {400, 100}));
        ASSERT_EQ(gen.quads().size(), c.quads);
        EXPECT_TRUE(Collapsed(gen.quads().back()));
        for (size_t i = 0; i < c.x.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(MinX(gen.quads()[i]), c.x[i]);
            EXPECT_FLOAT_EQ(MaxX(gen.quads()[i]) - MinX(gen.quads()[i]), c.width[i]);
        }
    }
}

TEST(TextGenerator, GlyphsStandOnTheBaselineOfTheirLine) {
    TextGenerator gen;
    gen.Populate(std::u16string_view(u"a\nb"), Settings(20, {400, 100}));
    ASSERT_EQ(gen.quads().size(), 4u);
    // Top-left alignment in a 100-high rect: line one's bottom at 80, baseline 84.
    EXPECT_FLOAT_EQ(MinY(gen.quads()[0]), 84);
    EXPECT_FLOAT_EQ(MaxY(gen.quads()[0]), 100);
    EXPECT_TRUE(Collapsed(gen.quads()[1]));
    EXPECT_FLOAT_EQ(MinX(gen.quads()[2]), 0);
    EXPECT_LT(MaxY(gen.quads()[2]), MinY(gen.quads()[0]));  // strictly below the line above
}

TEST(TextGenerator, QuadMarkupIsABoxOnTheBaselineInItsSlot) {
    struct Case {
        const char16_t* text;
        float width, height;
    };
    const Case cases[] = {
        {u"a<quad Size=20 Width=1.2>b", 24, 20},
        {u"a<quad Size=20, Width=2>b", 40, 20},
        {u"a<quad size=10 WIDTH=3>b", 30, 10},
        {u"a<quad>b", 20, 20},  // the text's size, width 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(base::text::ToUtf8(c.text)));
        const std::u16string_view text(c.text);
        TextGenerator gen;
        gen.Populate(text, Settings(20, {400, 100}));
        ASSERT_EQ(gen.quads().size(), text.size() + 1);
        const UIQuad& box = gen.quads()[1];
        EXPECT_FLOAT_EQ(MinX(box), 10);
        EXPECT_FLOAT_EQ(MaxX(box) - MinX(box), c.width);
        EXPECT_FLOAT_EQ(MinY(box), 84);
        EXPECT_FLOAT_EQ(MaxY(box) - MinY(box), c.height);
        for (size_t i = 2; i + 2 < gen.quads().size(); ++i) EXPECT_TRUE(Collapsed(gen.quads()[i])) << i;
        EXPECT_FLOAT_EQ(MinX(gen.quads()[text.size() - 1]), 10 + c.width);  // "b" after the box
    }
    // Without rich text the markup is plain text.
    TextGenerationSettings plain = Settings(20, {400, 100});
    plain.richText = false;
    TextGenerator gen;
    gen.Populate(std::u16string_view(u"<b>"), plain);
    EXPECT_FLOAT_EQ(MaxX(gen.quads()[2]), 30);
}

TEST(TextGenerator, WrapsGreedilyAtTheRectWidth) {
    TextGenerator gen;
    gen.Populate(std::u16string(25, u'a'), Settings(20, {200, 100}));
    ASSERT_EQ(gen.quads().size(), 26u);
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_FLOAT_EQ(MinX(gen.quads()[19]), 190);
    EXPECT_FLOAT_EQ(MinX(gen.quads()[20]), 0);  // the 21st letter starts the next line
    EXPECT_LT(MaxY(gen.quads()[20]), MinY(gen.quads()[19]));

    // A word that does not fit moves to the next line as a whole.
    gen.Populate(std::u16string_view(u"aaa bbb"), Settings(20, {60, 100}));
    EXPECT_FLOAT_EQ(MinX(gen.quads()[4]), 0);
    EXPECT_LT(MaxY(gen.quads()[4]), MinY(gen.quads()[0]));

    // Overflow keeps one line.
    TextGenerationSettings over = Settings(20, {200, 100});
    over.horizontalOverflow = HorizontalWrapMode::Overflow;
    gen.Populate(std::u16string(25, u'a'), over);
    EXPECT_EQ(gen.lineCount(), 1);
    EXPECT_FLOAT_EQ(MinX(gen.quads()[24]), 240);
}

TEST(TextGenerator, AlignsInsideTheRectAndDropsCutOffLines) {
    struct Case {
        TextAnchor anchor;
        float x, y;  // the first glyph's lower-left corner
    };
    // A 100 x 100 rect with its pivot in the middle: from (-50, -50) to (50, 50).
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 34},
        {TextAnchor::MiddleCenter, -10, -6},
        {TextAnchor::LowerRight, 30, -46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextGenerationSettings s = Settings(20, {100, 100}, {0.5f, 0.5f});
        s.textAnchor = c.anchor;
        TextGenerator gen;
        gen.Populate(std::u16string_view(u"ab"), s);
        EXPECT_FLOAT_EQ(MinX(gen.quads()[0]), c.x);
        EXPECT_FLOAT_EQ(MinY(gen.quads()[0]), c.y);
    }
    // Two lines of 20 fit into 50: the third and its units get no quads.
    TextGenerator gen;
    gen.Populate(std::u16string_view(u"a\nb\nc"), Settings(20, {100, 50}));
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.quads().size(), 5u);
    TextGenerationSettings over = Settings(20, {100, 50});
    over.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate(std::u16string_view(u"a\nb\nc"), over);
    EXPECT_EQ(gen.quads().size(), 6u);
}

TEST(TextGenerator, PreferredSizesIgnoreMarkupAndScale) {
    TextGenerationSettings s = Settings(20, {0, 0});
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth(u"a<quad Size=20 Width=2>b", s), 60);
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredHeight(u"a\nb", s), 40);
    s.scaleFactor = 2;
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredWidth(u"ab", s), 20);
    // Wrapped at the extents' width.
    s = Settings(20, {200, 0});
    EXPECT_FLOAT_EQ(TextGenerator::GetPreferredHeight(std::u16string(25, u'a'), s), 40);
}

namespace {
class TextMeshTest : public ::testing::Test {
protected:
    Text* MakeText(Vector2 size, float scaleFactor = 1) {
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>()->set_sizeDelta({1080, 1920});
        root->AddComponent<Canvas>()->set_scaleFactor(scaleFactor);
        auto* go = GameObject::Create("Label");
        auto* rt = go->AddComponent<RectTransform>();
        go->transform()->SetParent(root->transform(), false);
        rt->set_sizeDelta(size);
        return go->AddComponent<Text>();
    }
    Player player;
};
}  // namespace

TEST_F(TextMeshTest, IsBuiltAtTheUiRebuildWhenDirty) {
    Text* t = MakeText({200, 100});
    t->set_fontSize(20);
    t->set_text("ab");
    EXPECT_TRUE(t->mesh().empty());
    player.Frame(1.0 / 60);
    ASSERT_EQ(t->mesh().size(), 2u);  // the trailing quad is not drawn
    EXPECT_FLOAT_EQ(MinX(t->mesh()[1]), -90);
    EXPECT_FALSE(t->verticesDirty());

    // Inactive labels wait, dirty, until they are shown again.
    t->gameObject()->SetActive(false);
    t->set_text("abc");
    player.Frame(1.0 / 60);
    EXPECT_EQ(t->mesh().size(), 2u);
    t->gameObject()->SetActive(true);
    player.Frame(1.0 / 60);
    EXPECT_EQ(t->mesh().size(), 3u);

    t->set_fontName("");
    player.Frame(1.0 / 60);
    EXPECT_TRUE(t->mesh().empty());  // nothing without a font
}

TEST_F(TextMeshTest, ComesInUnitsAndSnapsToWholePixels) {
    // Canvas scale 2: generated in pixels, then halved.
    Text* t = MakeText({200, 100}, 2);
    t->set_fontSize(20);
    t->set_text("ab");
    EXPECT_FLOAT_EQ(t->pixelsPerUnit(), 2);
    player.Frame(1.0 / 60);
    ASSERT_EQ(t->mesh().size(), 2u);
    EXPECT_FLOAT_EQ(MaxX(t->mesh()[0]) - MinX(t->mesh()[0]), 10);

    // A rect 101 wide around its middle starts at -50.5: moved to -51.
    Text* odd = MakeText({101, 100});
    odd->set_fontSize(20);
    odd->set_text("ab");
    player.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(MinX(odd->mesh()[0]), -51);
    EXPECT_FLOAT_EQ(MinX(odd->mesh()[1]), -41);
}

TEST(TextGenerator, ExtremeSettingsStayDefined) {
    struct Case {
        float lineSpacing;
        int fontSize;
        Vector2 extents;
    };
    const Case cases[] = {
        {1e-30f, 20, {100, 100}},   // so many lines fit that no count holds them
        {-1, 20, {100, 100}},
        {std::numeric_limits<float>::quiet_NaN(), 20, {100, 100}},
        {1, 0, {100, 100}},
        {1, 20, {0, 0}},
        {1, 20, {-5, std::numeric_limits<float>::infinity()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineSpacing);
        TextGenerationSettings s = Settings(c.fontSize, c.extents);
        s.lineSpacing = c.lineSpacing;
        TextGenerator gen;
        gen.Populate(std::u16string_view(u"ab\ncd"), s);
        EXPECT_LE(gen.quads().size(), 6u);
        EXPECT_GE(gen.quads().size(), 1u);
    }
}
