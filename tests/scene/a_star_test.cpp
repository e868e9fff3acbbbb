// Grid path finding: the demo's obstacle layout, no corner cutting, the null
// and lone-goal answers, the tie rule; the board, clicks and the marker walk.
#include "scene/a_star.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/player.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Keeps the order of the path, which runs from the goal back to the start.
Cells CellsOf(const AStarPath& path) {
    Cells out;
    for (const AStarPoint* p : path) out.emplace_back(p->mPositionX, p->mPositionY);
    return out;
}

// The grid lives in a singleton, so it is reset on both sides of each test. It starts without
// obstacles; a test that wants the demo's layout calls InitPoint.
class AStarTest : public ::testing::Test {
protected:
    engine::Player player;
    AStarAlgorithm* a = nullptr;
    void SetUp() override {
        AStarAlgorithm::ResetForTests();
        a = AStarAlgorithm::GetInsatnce();
    }
    void TearDown() override { AStarAlgorithm::ResetForTests(); }
    // GetAStarPoint gives null for a cell off the grid, and FindPath answers null points with no
    // path, so the helper needs no checks of its own.
    std::optional<AStarPath> Find(int sx, int sy, int ex, int ey) {
        return a->FindPath(a->GetAStarPoint(sx, sy), a->GetAStarPoint(ex, ey));
    }
};

// The first route has to go straight from (4, 7) to (5, 7): the diagonal from (4, 7) down to (5,
// 6) would brush past the top of the column. Paths are listed goal first, so the expected cells
// read backwards.
TEST_F(AStarTest, PathsAroundTheDemoObstacles) {
    struct Case {
        int sx, sy, ex, ey;
        Cells want;
    } cases[] = {
        // Over the top of the x = 4 column, never diagonally past its corner.
        {0, 4, 8, 4, {{8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 7}, {3, 7}, {2, 6}, {1, 5}, {0, 4}}},
        {0, 0, 5, 4, {{5, 4}, {5, 3}, {5, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ex << "," << c.ey);
        AStarAlgorithm::ResetForTests();
        // The reset discards the old singleton, so the pointer has to be fetched again before it
        // is used.
        a = AStarAlgorithm::GetInsatnce();
        a->InitPoint();
        auto path = Find(c.sx, c.sy, c.ex, c.ey);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(CellsOf(*path), c.want);
        // Parents are cleared after every search.
        for (int x = 0; x < AStarAlgorithm::mGridWidth; ++x)
            for (int y = 0; y < AStarAlgorithm::mGridHeight; ++y) ASSERT_EQ(a->GetAStarPoint(x, y)->mParentPoint, nullptr);
    }
}

TEST_F(AStarTest, InitPointShowsEachObstacleAsABlueCube) {
    a->InitPoint();
    int blocked = 0;
    for (int x = 0; x < AStarAlgorithm::mGridWidth; ++x)
        for (int y = 0; y < AStarAlgorithm::mGridHeight; ++y) blocked += a->GetAStarPoint(x, y)->mIsObstacle ? 1 : 0;
    EXPECT_EQ(blocked, 15);
    // These two neighbours pin the end of an obstacle column: (9, 6) is its last blocked cell and
    // (9, 7) is free.
    EXPECT_TRUE(a->GetAStarPoint(9, 6)->mIsObstacle);
    EXPECT_FALSE(a->GetAStarPoint(9, 7)->mIsObstacle);
    auto* cube = engine::GameObject::Find("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(scene::RendererColor(cube), engine::Color::blue());
}

// All of these return an empty optional, including a goal equal to the start, which is not
// answered with a one-cell path.
TEST_F(AStarTest, NoPathAnswers) {
    a->InitPoint();
    // A point that was never put into the grid; its x of 40 lies beyond the grid's edge.
    AStarPoint stray(40, 2);
    struct Case {
        const char* name;
        AStarPoint *start, *end;
    } cases[] = {
        {"goal on an obstacle", a->GetAStarPoint(0, 0), a->GetAStarPoint(4, 3)},
        {"goal is the start", a->GetAStarPoint(2, 2), a->GetAStarPoint(2, 2)},
        {"no start", nullptr, a->GetAStarPoint(2, 2)},
        {"no goal", a->GetAStarPoint(2, 2), nullptr},
        {"goal off the grid", a->GetAStarPoint(2, 2), &stray},
        {"start off the grid", &stray, a->GetAStarPoint(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(a->FindPath(c.start, c.end).has_value());
    }
}

TEST_F(AStarTest, UnreachableGoalComesBackAlone) {
    // Blocks the eight neighbours of (20, 20) and leaves the goal itself free, so the search runs
    // and fails instead of being turned down at the start.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) a->GetAStarPoint(20 + dx, 20 + dy)->mIsObstacle = true;
    auto path = Find(0, 0, 20, 20);
    ASSERT_TRUE(path.has_value());
    // A value is present although no route exists. Callers that need a real route must look at the
    // path's length, not only at has_value.
    EXPECT_EQ(CellsOf(*path), (Cells{{20, 20}}));
}

// Below (5, 6) is blocked: going left and right round it cost the same; the
// left-hand cell (4, 5) is opened before (6, 5), so the left detour is found.
TEST_F(AStarTest, EqualCostsExpandTheEarlierOpenedPointFirst) {
    // Both detours take four straight steps, for example (5, 5), (4, 5), (4, 6), (4, 7), (5, 7).
    // The shorter diagonal from (5, 5) to (4, 6) is barred because it would cut the corner of the
    // blocked cell.
    a->GetAStarPoint(5, 6)->mIsObstacle = true;
    auto path = Find(5, 5, 5, 7);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(CellsOf(*path), (Cells{{5, 7}, {4, 7}, {4, 6}, {4, 5}, {5, 5}}));
}

TEST_F(AStarTest, GridAccessOffTheGrid) {
    EXPECT_EQ(a->GetAStarPoint(-1, 0), nullptr);
    EXPECT_EQ(a->GetAStarPoint(0, 31), nullptr);
    a->InsertGridInfo(31, 0, std::make_unique<AStarPoint>(31, 0));  // ignored
    // The unique_ptr hands the new point over, so pointers to the point previously stored at (3,
    // 3) must not be used after this.
    a->InsertGridInfo(3, 3, std::make_unique<AStarPoint>(3, 3));
    EXPECT_EQ(a->GetAStarPoint(3, 3)->mPositionX, 3);
}

// ---- the demo ----

class DoPlayerTest : public AStarTest {
protected:
    // Made by a member initialiser, so the plane exists before SetUp runs the frame in which
    // DoPlayer builds its board under it. The engine player in the base class is constructed
    // earlier still.
    engine::GameObject* plane = engine::GameObject::Create("Plane");
    // The demo component under test; player, without the underscore, is the engine that drives the
    // frames.
    DoPlayer* player_ = nullptr;
    void SetUp() override {
        AStarTest::SetUp();
        player_ = engine::GameObject::Create("player")->AddComponent<DoPlayer>();
        player.Frame(0.1);  // Start: the board
    }
};

TEST_F(DoPlayerTest, BuildsTheBoardUnderThePlaneLinkedToTheGrid) {
    // 20 columns by 10 rows. The grid is larger than the board, so (20, 3) below is a valid point
    // that simply has no cube.
    EXPECT_EQ(plane->transform()->childCount(), 200);
    engine::GameObject* c = a->GetAStarPoint(7, 3)->mGameObject.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->parent(), plane->transform());
    EXPECT_EQ(c->transform()->position(), (engine::Vector3{7, 3, 0}));
    EXPECT_EQ(c->transform()->localScale(), (engine::Vector3{0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(scene::RendererColor(c), engine::Color::gray());
    ASSERT_NE(c->GetComponent<Cube>(), nullptr);
    EXPECT_TRUE(c->GetComponent<Cube>()->FindPath);
    EXPECT_EQ(a->GetAStarPoint(20, 3)->mGameObject.get(), nullptr);  // the board is 20 x 10
}

// (3.7, 2.2) becomes (3, 2), and (-0.5, 1.9) becomes (0, 1), where rounding down would give -1.
// NaN and 3e9, which is beyond the int range, must not be converted at all, so four clicks lead to
// two calls.
TEST_F(DoPlayerTest, ClicksTruncateTheCubesPlaceTowardZero) {
    auto* go = engine::GameObject::Create("c");
    auto* cube = go->AddComponent<Cube>();
    cube->OnMouseUpAsButton();  // no FindPath set: nothing
    std::vector<std::pair<int, int>> calls;
    cube->FindPath = [&](int x, int y) { calls.emplace_back(x, y); };
    struct Case {
        engine::Vector3 at;
    } cases[] = {{{3.7f, 2.2f, 0}}, {{-0.5f, 1.9f, 0}}, {{std::nanf(""), 1, 0}}, {{1, 3e9f, 0}}};
    for (const Case& c : cases) {
        go->transform()->set_position(c.at);
        cube->OnMouseUpAsButton();
    }
    EXPECT_EQ(calls, (Cells{{3, 2}, {0, 1}}));
}

// The board's cubes are primitives: a tap through the main camera reaches
// the cube's handler and asks for a path to its cell.
TEST_F(DoPlayerTest, ATapOnABoardCubeThroughTheMainCameraFindsAPath) {
    auto* camGo = engine::GameObject::Create("Camera");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    camGo->transform()->set_position({3, 0, -10});
    // The tap position is computed from the cube's own place, so the test does not depend on the
    // screen size.
    const engine::Vector2 at = engine::Vector2(cam->WorldToScreenPoint({3, 0, 0}));
    engine::InputInjector::PointerDown(-1, at);
    engine::InputInjector::PointerUp(-1, at);
    // Injected input is handled when frames run, so the path is checked only after them.
    player.Frame(0.1);
    player.Frame(0.1);
    ASSERT_TRUE(player_->mPathPosList.has_value());
    EXPECT_EQ(CellsOf(*player_->mPathPosList), (Cells{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(DoPlayerTest, TargetsOffTheGridAreIgnored) {
    for (auto [x, y] : Cells{{-1, 0}, {31, 0}, {0, -1}, {0, 31}}) {
        player_->FindPath(x, y);
        EXPECT_FALSE(player_->mPathPosList.has_value());
        // The target is rejected before any state changes, so an earlier goal and its cube links
        // would not be disturbed.
        EXPECT_EQ(player_->mEndPos, nullptr);
    }
    EXPECT_NE(a->GetAStarPoint(3, 3)->mGameObject.get(), nullptr);  // nothing cleared
}

TEST_F(DoPlayerTest, NoPathLeavesTheMarkerStill) {
    a->GetAStarPoint(2, 2)->mIsObstacle = true;
    player_->FindPath(2, 2);
    EXPECT_FALSE(player_->mPathPosList.has_value());
    // Two seconds of frames, well beyond the time one step of the walk takes, show that the walk
    // copes with having no path.
    for (int i = 0; i < 20; ++i) player.Frame(0.1);
    EXPECT_FALSE(player_->mPathPosList.has_value());
}

// The search clears the grid's cube links; the board itself stays.
TEST_F(DoPlayerTest, AClickKeepsTheBoard) {
    player_->FindPath(3, 0);
    // The frame gives destruction that is put off until the end of a frame time to happen, so a
    // lost cube would show in the count.
    player.Frame(0.1);
    EXPECT_EQ(plane->transform()->childCount(), 200);
    EXPECT_NE(a->GetAStarPoint(7, 3)->mGameObject.get(), nullptr);
    // A cube linked by other code is still cleared away.
    auto* extra = scene::MakeCubePrimitive();
    // (25, 25) is on the grid but outside the 20 x 10 board, so no board cube is linked there.
    a->GetAStarPoint(25, 25)->mGameObject = extra;
    player_->FindPath(4, 0);
    player.Frame(0.1);
    EXPECT_EQ(a->GetAStarPoint(25, 25)->mGameObject.get(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Cube") == extra, false);
}

TEST_F(DoPlayerTest, TheBoardsCubesShowTheWalk) {
    player_->FindPath(2, 0);
    ASSERT_EQ(CellsOf(*player_->mPathPosList), (Cells{{2, 0}, {1, 0}, {0, 0}}));
    engine::Ref<engine::GameObject> start = a->GetAStarPoint(0, 0)->mGameObject;
    scene::SetRendererColor(start.get(), engine::Color::red());
    // Starts the step time from zero, whatever the frames in SetUp have added to it.
    player_->mTimer = 0;
    for (int i = 0; i < 7; ++i) player.Frame(0.1);
    EXPECT_FALSE(start);
    EXPECT_EQ(scene::RendererColor(a->GetAStarPoint(1, 0)->mGameObject.get()), engine::Color::red());
    // One step removes the cube that was left behind, here the one at (0, 0), so 200 becomes 199.
    EXPECT_EQ(plane->transform()->childCount(), 199);
}

TEST_F(DoPlayerTest, MarkerColourWalksOneCellPerStep) {
    player_->FindPath(3, 0);
    ASSERT_TRUE(player_->mPathPosList.has_value());
    ASSERT_EQ(CellsOf(*player_->mPathPosList), (Cells{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    // Cubes shown on the path: the marker red on the start.
    std::vector<engine::Ref<engine::GameObject>> shown;
    // The path runs goal first, so shown[0] is the goal at x = 3 and shown[3] the start at x = 0,
    // the only one coloured red. These cubes replace the board's links on the four cells.
    for (AStarPoint* p : *player_->mPathPosList) {
        engine::GameObject* c = scene::MakeCubePrimitive();
        scene::SetRendererColor(c, p->mPositionX == 0 ? engine::Color::red() : engine::Color::gray());
        p->mGameObject = c;
        shown.push_back(c);
    }
    player_->mTimer = 0;
    for (int i = 0; i < 6; ++i) player.Frame(0.1);
    EXPECT_EQ(player_->mPathPosList->size(), 4u);  // 0.6 s: not yet
    // The seventh frame brings the timer to about 0.7 s and triggers one step: the start leaves
    // the end of the list and red moves on to its neighbour.
    player.Frame(0.1);
    EXPECT_EQ(player_->mPathPosList->size(), 3u);
    EXPECT_FALSE(shown[3]);  // the walked cube is gone
    EXPECT_EQ(scene::RendererColor(shown[2].get()), engine::Color::red());
    // Three more seconds cover the two remaining steps with time to spare, so the list would be
    // empty if the walk removed the goal as well.
    for (int i = 0; i < 30; ++i) player.Frame(0.1);
    EXPECT_EQ(player_->mPathPosList->size(), 1u);  // the goal stays
    EXPECT_EQ(scene::RendererColor(shown[0].get()), engine::Color::red());
}

TEST(CamTest, TakesTheFollowTargetWhenMade) {
    engine::Player player;
    auto* target = scene::MakeCubePrimitive();
    // The name has to be set before CamTest is added, because the component looks its target up by
    // name as it is made; no frame runs in this test.
    target->set_name("_followTarget");
    auto* cam = engine::GameObject::Create("rig")->AddComponent<CamTest>();
    EXPECT_EQ(cam->_followTarget.get(), target->transform());
    EXPECT_EQ(scene::RendererColor(target), engine::Color::red());
    EXPECT_EQ(target->transform()->localScale(), (engine::Vector3{0.1f, 0.1f, 0.1f}));
    int drawn = 0;
    cam->onDrawGizmos.Add([&] { ++drawn; });
    cam->SetCameraPosParam(5, 2);
    cam->OnDrawGizmos();
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(cam->_distance, 5);

    // With the target gone, a second CamTest finds nothing and its reference stays empty. The
    // target pointer must not be used from here on.
    engine::DestroyImmediate(target);
    auto* lone = engine::GameObject::Create("rig2")->AddComponent<CamTest>();
    EXPECT_FALSE(lone->_followTarget);
}

}  // namespace
