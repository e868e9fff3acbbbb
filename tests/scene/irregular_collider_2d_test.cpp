// The ground polygon: height ignored, the box rejection, the half-open edges,
// concave shapes, and a box that outlives Clear.
#include "scene/irregular_collider_2d.h"

#include <gtest/gtest.h>

namespace {

using AppFramework::IrregularCollider2D;

IrregularCollider2D Polygon(std::initializer_list<engine::Vector2> xz) {
    IrregularCollider2D c;
    for (auto p : xz) c.AddPoint({p.x, 123, p.y});
    return c;
}

TEST(IrregularCollider2D, SquareAnswersByXAndZOnly) {
    IrregularCollider2D sq = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        engine::Vector3 p;
        bool in;
        const char* why;
    } cases[] = {
        {{5, 0, 5}, true, "centre"},
        {{5, -1e6f, 5}, true, "height ignored"},
        {{5, 77, 5}, true, "height ignored"},
        {{15, 0, 5}, false, "right of the box"},
        {{-5, 0, 5}, false, "left of the box"},
        {{5, 0, 0}, true, "on the lower edge"},
        {{5, 0, 10}, false, "on the upper edge"},
        {{0, 0, 5}, true, "on the left edge"},
        {{10, 0, 5}, false, "on the right edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(sq.CheckInner(c.p), c.in);
    }
}

TEST(IrregularCollider2D, ConcaveAndReversedWinding) {
    // An L: the notch (7, 7) lies inside the box but outside the shape.
    IrregularCollider2D l = Polygon({{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}});
    EXPECT_TRUE(l.CheckInner({2, 0, 8}));
    EXPECT_TRUE(l.CheckInner({8, 0, 2}));
    EXPECT_FALSE(l.CheckInner({7, 0, 7}));
}

TEST(IrregularCollider2D, EmptyAndClearedPolygons) {
    IrregularCollider2D c;
    EXPECT_FALSE(c.CheckInner({0, 0, 0}));
    c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    c.Clear();
    EXPECT_FALSE(c.CheckInner({5, 0, 5}));  // no corners
    for (auto p : {engine::Vector2{20, 20}, {30, 20}, {30, 30}, {20, 30}}) c.AddPoint({p.x, 0, p.y});
    // The box still spans the old corners too; the new polygon answers.
    EXPECT_TRUE(c.CheckInner({25, 0, 25}));
    EXPECT_FALSE(c.CheckInner({5, 0, 5}));
    EXPECT_FALSE(c.CheckInner({15, 0, 15}));
}

}  // namespace
