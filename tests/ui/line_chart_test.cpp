// The line chart: segments, thickness, the immediate draw and the reveal.
#include "ui/draw_2d_ui_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace {

using engine::Color32;
using engine::Vector2;

// A power of two is exact in binary, so summed frame times carry no rounding error: 32 frames are
// exactly 0.5 seconds.
constexpr double kDt = 1.0 / 64;
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

struct Chart {
    // Declared first, the player exists before the constructor body creates game objects and is
    // destroyed after the other members.
    engine::Player player;
    Draw2DUILine* line = nullptr;
    int errors = 0;

    Chart() {
        engine::Debug::messageReceived().Add([this](const std::string&, const std::string&, engine::LogType t) {
            // Only errors and exceptions count; warnings and plain logs do not.
            errors += t == engine::LogType::Error || t == engine::LogType::Exception;
        });
        engine::GameObject* go = engine::GameObject::Create("Chart");
        go->AddComponent<engine::RectTransform>();
        line = go->AddComponent<Draw2DUILine>();
        // This colour is kRed once converted to bytes, which is what the pixel checks compare.
        line->MainLineColor = engine::Color(1, 0, 0, 1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kDt);
    }
    // Pixels are stored row by row, 500 to a row: (2, 1) is index 502. Neither coordinate is
    // checked, so callers stay within 0 to 499.
    Color32 At(int x, int y) const { return line->texture()->GetPixels32()[static_cast<size_t>(x + y * 500)]; }
    // Turns an index back into a point: 2004 gives x = 2004 % 500 = 4 and y = 2004 / 500 = 4.
    static std::vector<std::pair<int, int>> Xy(const std::vector<PixelInfo>& pixels) {
        std::vector<std::pair<int, int>> out;
        for (const PixelInfo& p : pixels) out.push_back({p.index % 500, p.index / 500});
        return out;
    }
};

TEST(Draw2DUILine, SegmentsStepAlongTheMajorAxisWithoutTheEnd) {
    struct Case {
        const char* name;
        Vector2 from, to;
        std::vector<std::pair<int, int>> xy;
    };
    // The step count is the larger distance, so the shallow line takes ten steps of 0.5 in y.
    // Points outside the texture act on the flat index, not on x and y: (0, 600) is 300000, held
    // to 249999, which is (499, 499), while (500, 3) is 2000, a valid index that reads as (0, 4).
    const Case cases[] = {
        // Halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4, 4.5 -> 4.
        {"shallow", {0, 0}, {10, 5}, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {8, 4}, {9, 4}}},
        {"vertical", {5, 0}, {5, 3}, {{5, 0}, {5, 1}, {5, 2}}},
        {"backwards", {3, 1}, {0, 1}, {{3, 1}, {2, 1}, {1, 1}}},
        {"one point", {4, 4}, {4, 4}, {}},
        {"same whole number", {4.2f, 0}, {4.7f, 0.1f}, {}},
        // Beyond the texture: clamped into the pixel array.
        {"below the first pixel", {-3, -2}, {-1, -2}, {{0, 0}, {0, 0}}},
        {"past the last pixel", {0, 600}, {2, 600}, {{499, 499}, {499, 499}}},
        {"wraps to the next row", {500, 3}, {502, 3}, {{0, 4}, {1, 4}}},
    };
    Chart c;
    c.line->Init({});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<PixelInfo> pixels = c.line->DrawLine(k.from, k.to, kRed);
        EXPECT_EQ(Chart::Xy(pixels), k.xy);
        for (const PixelInfo& p : pixels) EXPECT_EQ(p.color, kRed);
    }
}

TEST(Draw2DUILine, InitShowsItsTextureOnANewChildAtNativeSize) {
    Chart c;
    // The test makes no Init call of its own; the restart creates the texture and the child that
    // shows it.
    c.line->ReStartToDraw();  // no points: background only
    engine::UI::RawImage* img = c.line->image();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->gameObject()->name(), "Draw Line");
    EXPECT_EQ(img->transform()->parent(), c.line->transform());
    EXPECT_EQ(img->texture(), c.line->texture());
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(500, 500));
    EXPECT_EQ(c.line->texture()->GetPixels32(), std::vector<Color32>(500 * 500, kWhite));
}

TEST(Draw2DUILine, ImmediateDrawIsFourPixelsThickWithTheBaseLineUnder) {
    Chart c;
    c.line->DrawLineType = Draw2DUILineType::Immediate;
    c.line->NeedBaseLine = true;
    // The four copies are shifted by -1, 0, 1 and 2 in y. At x = 3 that gives 0.5, 1.5, 2.5 and
    // 3.5, which round to 0, 2, 2 and 4, leaving gaps at 1 and 3.
    c.line->set_ListPoints({{0, 0}, {10, 5}});
    c.line->ReStartToDraw();
    // All copies and the base line reach the texture in a single apply.
    EXPECT_EQ(c.line->texture()->applyCount(), 1);
    // At x = 2 the line is at y = 1: the copies land at 0 .. 3.
    for (int y : {0, 1, 2, 3}) EXPECT_EQ(c.At(2, y), kRed) << y;
    EXPECT_EQ(c.At(2, 4), kWhite);
    // At x = 3 (y 1.5) each copy rounds on its own: 0, 2 and 4 (2.5 -> 2, 3.5 -> 4).
    for (int y : {0, 2, 4}) EXPECT_EQ(c.At(3, y), kRed) << y;
    for (int y : {1, 3}) EXPECT_EQ(c.At(3, y), kWhite) << y;
    EXPECT_EQ(c.At(10, 5), kWhite);  // the end is not drawn
    // The base line runs the full width at half the height, 500 / 2 = 250, and row 251 above it
    // stays background.
    EXPECT_EQ(c.At(0, 250), kBlack);
    EXPECT_EQ(c.At(499, 250), kBlack);
    EXPECT_EQ(c.At(0, 251), kWhite);
}

TEST(Draw2DUILine, RevealRunsOverItsTimeAndFlatSegmentsAreThreeThick) {
    Chart c;
    // Half a second is 32 frames, so the 2 frames below fall inside the reveal and the 40 after
    // them carry it past its end.
    c.line->AnimTime = 0.5f;
    c.line->set_ListPoints({{0, 10}, {5, 10}});
    // This point continues the line: the first segment gives x = 0 to 4 and the second x = 5 to 9,
    // with the shared point drawn once.
    c.line->set_ListPointsArray({{10, 10}});
    c.line->ReStartToDraw();
    ASSERT_TRUE(c.line->revealing());
    EXPECT_NE(c.At(0, 10), kRed);  // the reveal's first step is next frame
    c.Frames(2);
    EXPECT_EQ(c.At(0, 10), kRed);
    EXPECT_EQ(c.At(9, 12), kWhite);  // the last pixels come last
    c.Frames(40);
    EXPECT_FALSE(c.line->revealing());
    for (int x : {0, 3, 9}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(c.At(x, 9), kWhite);
        // On a flat segment the copies go upwards only, at 0, 1 and 2 above the line.
        for (int y : {10, 11, 12}) EXPECT_EQ(c.At(x, y), kRed);
        EXPECT_EQ(c.At(x, 13), kWhite);
    }
    EXPECT_EQ(c.errors, 0);
}

TEST(Draw2DUILine, SlopedSegmentsOfTheRevealAreSevenThick) {
    Chart c;
    c.line->AnimTime = 0.1f;
    c.line->set_ListPoints({{0, 10}, {20, 12}});
    c.line->ReStartToDraw();
    // The reveal lasts 0.1 seconds, about 6.4 frames, so ten frames finish it.
    c.Frames(10);
    // At x = 1 the line is at y = 10.1, which rounds to 10, and the copies reach three rows to
    // either side: 7 to 13.
    for (int y = 7; y <= 13; ++y) EXPECT_EQ(c.At(1, y), kRed) << y;
    EXPECT_EQ(c.At(1, 6), kWhite);
    EXPECT_EQ(c.At(1, 14), kWhite);
}

TEST(Draw2DUILine, ANewDrawStopsTheRevealStillRunning) {
    Chart c;
    c.line->AnimTime = 1;
    c.line->set_ListPoints({{0, 10}, {100, 10}});
    c.line->ReStartToDraw();
    // The reveal takes 64 frames. After 10 it is well short of x = 90, and the 80 frames further
    // down would be enough to finish it if it were still running.
    c.Frames(10);
    c.line->DrawLineType = Draw2DUILineType::Immediate;
    c.line->ClearPointList();
    c.line->set_ListPoints({{0, 100}, {50, 100}});
    c.line->ReStartToDraw();
    EXPECT_FALSE(c.line->revealing());
    const int applied = c.line->texture()->applyCount();
    c.Frames(80);
    // An unchanged apply count shows that no later frame wrote to the texture.
    EXPECT_EQ(c.line->texture()->applyCount(), applied);
    EXPECT_EQ(c.At(90, 10), kWhite);  // the old line never finishes
    EXPECT_EQ(c.At(20, 100), kRed);
}

TEST(Draw2DUILine, AnAnimatedDrawWithoutPixelsShowsTheBackground) {
    Chart c;
    // One point makes no segment, so there is nothing to reveal and the background must appear
    // without a reveal running.
    c.line->set_ListPoints({{3, 3}});
    c.line->ReStartToDraw();
    EXPECT_FALSE(c.line->revealing());
    c.Frames(3);
    EXPECT_EQ(c.line->texture()->GetPixels32(), std::vector<Color32>(500 * 500, kWhite));
    EXPECT_EQ(c.errors, 0);
}

TEST(Draw2DUILine, DrawingBeforeInitIsANullReference) {
    Chart c;
    // Neither Init nor ReStartToDraw has run, so there is no texture to draw on, and both ways of
    // drawing throw instead of returning quietly.
    EXPECT_THROW(c.line->ImmediaDraw(false), base::NullReferenceException);
    EXPECT_THROW(c.line->AnimDraw(1, true), base::NullReferenceException);
}

TEST(Draw2DUILine, TheRevealEndsWithTheComponentAndTheTextureGoes) {
    Chart c;
    c.line->set_ListPoints({{0, 0}, {100, 0}});
    c.line->ReStartToDraw();
    // The reference does not keep the texture alive; it turns false when the texture is destroyed.
    engine::Ref<engine::Texture2D> tex(c.line->texture());
    engine::Destroy(c.line);
    // Destroy takes effect with the frame, not at the call, so frames must run before the texture
    // is checked.
    c.Frames(5);
    EXPECT_FALSE(tex);
    EXPECT_EQ(c.errors, 0);
}

}  // namespace
