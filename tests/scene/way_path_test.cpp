// Way paths: the starting segment, AddPoint, SetPath round trips, and the
// list of paths in templates.
#include "scene/way_path.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

namespace {

using V = engine::Vector3;

// AddPoint begins the new segment where the last one ends and leaves its End at zero, for the
// caller to fill in. With no segment to continue from, it begins at zero.
TEST(WayPath, NewPathHoldsOneZeroSegmentAndAddPointChainsOn) {
    WayPath w;
    ASSERT_EQ(w.m_WayPath.size(), 1u);
    EXPECT_EQ(w.m_WayPath[0].Begin, V::zero());
    EXPECT_EQ(w.m_WayPath[0].End, V::zero());
    EXPECT_FALSE(w.Open);
    EXPECT_TRUE(w.Show);
    w.m_WayPath[0].End = {1, 2, 3};
    w.AddPoint();
    ASSERT_EQ(w.m_WayPath.size(), 2u);
    EXPECT_EQ(w.m_WayPath[1].Begin, (V{1, 2, 3}));
    EXPECT_EQ(w.m_WayPath[1].End, V::zero());

    w.m_WayPath.clear();
    w.AddPoint();
    ASSERT_EQ(w.m_WayPath.size(), 1u);
    EXPECT_EQ(w.m_WayPath[0].Begin, V::zero());
}

// A list of n points becomes n - 1 segments, and reading back gives the first Begin followed by
// each End. A single point becomes one segment with both ends on it, so it returns as two points.
TEST(WayPath, SetPathThenGetVectorArray) {
    struct Case {
        const char* name;
        std::vector<V> in;
        size_t segments;
        std::vector<V> out;
    } cases[] = {
        {"three", {{1, 0, 0}, {2, 1, 0}, {3, 1, 5}}, 2, {{1, 0, 0}, {2, 1, 0}, {3, 1, 5}}},
        {"two", {{1, 0, 0}, {2, 1, 0}}, 1, {{1, 0, 0}, {2, 1, 0}}},
        {"one comes back twice", {{4, 4, 4}}, 1, {{4, 4, 4}, {4, 4, 4}}},
        {"none", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WayPath w;
        w.SetPath(c.in);
        // A new path already holds one segment, so the count of 0 for the empty list shows that
        // SetPath replaces what was there.
        EXPECT_EQ(w.m_WayPath.size(), c.segments);
        EXPECT_EQ(w.GetVectorArray(), c.out);
    }
}

TEST(WayPath, PathsLoadFromTemplateFields) {
    engine::Player player;
    // Must come before the lookup by name below, which relies on the registered class.
    scene::RegisterWayPathClasses();
    auto* go = engine::GameObject::Create("paths");
    auto* c = go->AddComponent<ConnectedLinePointsObjects>();
    EXPECT_TRUE(c->m_Paths.empty());
    const auto* info = engine::ClassRegistry::Instance().Find("ConnectedLinePointsObjects");
    ASSERT_NE(info, nullptr);
    engine::ClassRegistry::Instance().SetFields(*c, *info, base::Json::parse(R"({"m_Paths": [
        {"m_WayPath": [{"Begin": [0, 0, 0], "End": [1, 0, 0]}, {"Begin": [1, 0, 0], "End": [1, 0, 2]}], "Show": false},
        {}]})"));
    ASSERT_EQ(c->m_Paths.size(), 2u);
    // The point shared by the two segments, (1, 0, 0), appears once.
    EXPECT_EQ(c->m_Paths[0].GetVectorArray(), (std::vector<V>{{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}));
    EXPECT_FALSE(c->m_Paths[0].Show);
    EXPECT_EQ(c->m_Paths[1].m_WayPath.size(), 1u);  // a new path's zero segment
    EXPECT_TRUE(c->m_Paths[1].Show);
    // A path has to be a JSON object; a bare number is refused with an exception.
    EXPECT_THROW(engine::ClassRegistry::Instance().SetFields(*c, *info, base::Json::parse(R"({"m_Paths": [3]})")),
                 base::FormatException);
}

}  // namespace
