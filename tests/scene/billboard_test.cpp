// Billboards: the offset animation, facing the camera, keeping the first
// parent, and the follow label's lag behind its parent.
#include "scene/billboard.h"

#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace {

// Checks, frame by frame, where a billboard label ends up relative to the object it hangs under.
// The fixture parents a label to an owner at (3, 0, 4), and a test adds the component it needs,
// usually after MakeCamera. Time passes through player.Frame, so the expected numbers follow from
// the frame lengths passed in. Positions are read back in world space, with Height giving the
// label's rise over its owner.
class BillboardTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so the player exists before the two Create
    // calls below it run.
    engine::Player player;
    engine::GameObject* owner = engine::GameObject::Create("pet");
    engine::GameObject* label = engine::GameObject::Create("label");
    engine::Camera* cam = nullptr;

    // Parenting happens while both objects are still at the origin, so the label keeps a zero
    // local offset and the later move carries it along to (3, 0, 4).
    void SetUp() override {
        label->transform()->SetParent(owner->transform());
        owner->transform()->set_position({3, 0, 4});
    }
    void MakeCamera(engine::Vector3 euler) {
        auto* go = engine::GameObject::Create("cam");
        go->set_tag("MainCamera");
        cam = go->AddComponent<engine::Camera>();
        go->transform()->set_eulerAngles(euler);
    }
    float Height() const { return label->transform()->position().y - owner->transform()->position().y; }
};

TEST_F(BillboardTest, TweenRaisesTheLabelOverItsTimeThenHolds) {
    MakeCamera({0, 0, 0});
    auto* b = label->AddComponent<Billboard3DUI>();
    b->Tween(0, 1, 0, 2, 0.5f);
    // The height runs from 1 to 2 in 0.5 s, so a 0.1 s frame adds 0.2: 1.2, 1.4 and so on up to 2.
    // The last two entries lie past the end of the tween and check that it holds.
    const float want[] = {1.2f, 1.4f, 1.6f, 1.8f, 2, 2, 2};
    for (float w : want) {
        player.Frame(0.1);
        EXPECT_NEAR(Height(), w, 1e-5);
    }
    EXPECT_NEAR(label->transform()->position().x, 3, 1e-5);
}

TEST_F(BillboardTest, TweenCalledDuringAFrameStartsWithTheNext) {
    MakeCamera({0, 0, 0});
    auto* b = label->AddComponent<Billboard3DUI>();
    struct Caller : engine::GameBehaviour {
        Billboard3DUI* b = nullptr;
        void Update() override {
            // Clearing b afterwards makes this a single call. Without that, the tween would
            // restart in the next Update and the height could not reach 1.2.
            if (b) b->Tween(0, 1, 0, 2, 0.5f);
            b = nullptr;
        }
    };
    player.Frame(0.1);
    label->AddComponent<Caller>()->b = b;
    player.Frame(0.1);  // the caller's Start and Update: Tween, placed at the start
    EXPECT_NEAR(Height(), 1, 1e-5);
    player.Frame(0.1);
    EXPECT_NEAR(Height(), 1.2f, 1e-5);
}

TEST_F(BillboardTest, FacesTheCameraAndShiftsAlongItsRightAxis) {
    struct Case {
        engine::Vector3 camera, want;
    } cases[] = {
        {{0, 0, 0}, {0, 180, 0}},
        {{90, 0, 0}, {270, 180, 0}},  // looking straight down: -90
        {{20, 30, 0}, {340, 210, 0}},
    };
    MakeCamera({0, 0, 0});
    auto* b = label->AddComponent<Billboard3DUI>();
    b->X = 2;
    b->Y = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera.ToString());
        cam->transform()->set_eulerAngles(c.camera);
        player.Frame(0.1);
        EXPECT_EQ(label->transform()->rotation(), engine::Quaternion::Euler(c.want));
        // Y lifts along world up, while X shifts along the label's own right axis. For the first
        // camera that axis is (-1, 0, 0), so the label belongs at (3, 0, 4) + (0, 1, 0) + (-2, 0,
        // 0) = (1, 1, 4).
        const engine::Vector3 expect =
            owner->transform()->position() + engine::Vector3{0, 1, 0} + label->transform()->right() * 2;
        EXPECT_NEAR((label->transform()->position() - expect).magnitude(), 0, 1e-4);
    }
    EXPECT_NEAR(label->transform()->eulerAngles().x, 340, 1e-3);
}

TEST_F(BillboardTest, WithoutCameraOrParentNothingMoves) {
    auto* b = label->AddComponent<Billboard3DUI>();
    b->Y = 5;
    const engine::Vector3 before = label->transform()->position();
    player.Frame(0.1);
    EXPECT_EQ(label->transform()->position(), before);  // no main camera

    auto* orphan = engine::GameObject::Create("orphan");
    orphan->AddComponent<Billboard3DUI>()->Y = 5;
    MakeCamera({0, 0, 0});
    player.Frame(0.1);
    EXPECT_EQ(orphan->transform()->position(), engine::Vector3::zero());
    // The parented label does rise in this same frame, which shows that the camera was found and
    // that the orphan stayed put for lack of a parent.
    EXPECT_NEAR(Height(), 5, 1e-5);
}

TEST_F(BillboardTest, KeepsFollowingTheFirstParentWhileItLives) {
    MakeCamera({0, 0, 0});
    label->AddComponent<Billboard3DUI>()->Y = 1;
    // This frame has to run before the reparenting below, as it lets the billboard take owner as
    // its parent to follow.
    player.Frame(0.1);
    auto* second = engine::GameObject::Create("second");
    second->transform()->set_position({-10, 0, 0});
    label->transform()->SetParent(second->transform());
    owner->transform()->set_position({7, 0, 0});
    player.Frame(0.1);
    EXPECT_NEAR(label->transform()->position().x, 7, 1e-5);
    // Once the first is gone, the current parent is taken.
    engine::DestroyImmediate(owner);
    player.Frame(0.1);
    EXPECT_NEAR(label->transform()->position().x, -10, 1e-5);
}

TEST_F(BillboardTest, FollowLabelClosesAFifthOfTheGapEachFrame) {
    MakeCamera({0, 0, 0});
    auto* root = engine::GameObject::Create("root");
    auto* f = label->AddComponent<Billboard3DUIFollow>();
    const engine::Vector3 before = label->transform()->position();
    player.Frame(0.1);
    EXPECT_EQ(label->transform()->position(), before);  // no root: stays

    f->SetRoot(root->transform());  // places at once: delta (3, 0, 4)
    EXPECT_NEAR((label->transform()->position() - engine::Vector3{3, 0, 4}).magnitude(), 0, 1e-5);
    owner->transform()->set_position({13, 0, 4});
    // A frame covers a fifth of the remaining gap to 13: 3 + 10 * 0.2 = 5, then 5 + 8 * 0.2 = 6.6,
    // then 6.6 + 6.4 * 0.2 = 7.88. The label is still a child of owner, yet the lag is measured
    // from its previous place at 3, not from where the parent link would carry it.
    const float want[] = {5, 6.6f, 7.88f};
    for (float w : want) {
        player.Frame(0.1);
        EXPECT_NEAR(label->transform()->position().x, w, 1e-4);
    }
    // The lag is per frame, not per second.
    player.Frame(0.01);
    EXPECT_NEAR(label->transform()->position().x, 7.88f + (13 - 7.88f) * 0.2f, 1e-4);
}

}  // namespace
