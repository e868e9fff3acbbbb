// PanCamera, CameraZone, CamTool and CameraDepth on injected input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/physics/ray.h"
#include "scene/cam_tool.h"
#include "scene/camera_depth.h"
#include "scene/camera_zone.h"
#include "scene/pan_camera.h"
#include "tests/scene/scene_test_support.h"

using engine::InputInjector;
using engine::Vector2;
using engine::Vector3;
using scenetest::ExpectNear;

namespace {

// Drives the camera components with injected pointers, screen sizes and transforms, then checks
// where the camera or rig ends up. The pan tests compare ground points under the pointer before
// and after a drag, so they need no camera position worked out by hand. The zone tests place a
// camera around a box that may be turned or scaled and expect it to be clamped in the box's own
// frame. Changes are usually followed by Frames, since the components act while frames run;
// MoveCamera is the exception and acts on the call.
class PanCameraTest : public scenetest::SceneTest {
protected:
    // From a height of 10 with a pitch of 60 degrees, the centre of the view meets the ground
    // about 10 / tan 60 = 5.8 in front of the camera, near z = 0.8. The tests' presses therefore
    // have ground to grab.
    PanCameraTest() {
        cam = MakeCamera({0, 10, -5}, {60, 0, 0});
        pan = cam->gameObject()->AddComponent<PanCamera>();
        pan->canMove = true;
    }
    // The ground point the camera sees at a screen point now.
    Vector3 Ground(Vector2 screen) const {
        engine::Ray r = cam->ScreenPointToRay(screen);
        float e = 0;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A miss is
        // recorded as a failure and the method still returns a point.
        EXPECT_TRUE(engine::Plane(Vector3::up(), 0).Raycast(r, e));
        return r.GetPoint(e);
    }
    engine::Camera* cam;
    PanCamera* pan;
};

}  // namespace

TEST_F(PanCameraTest, ADragKeepsTheGrabbedGroundPointUnderThePointer) {
    struct Case {
        const char* name;
        Vector2 move;
    } cases[] = {{"right", {100, 0}}, {"up", {0, 100}}, {"diagonal", {-70.7f, 70.7f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 start{400, 300};
        // Measured again for each case, since the previous drag has left the camera somewhere
        // else.
        const Vector3 grabbed = Ground(start);
        const Vector3 height = cam->transform()->position();
        InputInjector::PointerDown(-1, start);
        Frames(2);
        EXPECT_TRUE(pan->InTouch());
        InputInjector::PointerMove(-1, start + c.move);
        Frames(2);
        EXPECT_TRUE(pan->Dragged());
        // The camera has moved, so the same world point must now lie under the pointer's new
        // place.
        ExpectNear(Ground(start + c.move), grabbed);
        EXPECT_NEAR(cam->transform()->position().y, height.y, 1e-4) << "the camera slides parallel to the ground";
        InputInjector::PointerUp(-1, start + c.move);
        Frames(2);
        EXPECT_FALSE(pan->InTouch());
    }
}

TEST_F(PanCameraTest, TwoTouchesFreezeThePan) {
    InputInjector::PointerDown(-1, {400, 300});
    Frames(2);
    const Vector3 before = cam->transform()->position();
    InputInjector::PointerDown(0, {100, 100});
    InputInjector::PointerDown(1, {200, 100});
    Frames(1);
    // The pointer moves while both touches are down. The camera must ignore this for now, but the
    // move is not lost: once touch 1 lifts, the camera catches up with it.
    InputInjector::PointerMove(-1, {500, 300});
    Frames(2);
    ExpectNear(cam->transform()->position(), before, 1e-6f);
    // One finger lifts: the pan goes on from the press.
    InputInjector::PointerUp(1, {200, 100});
    Frames(3);
    EXPECT_GT(std::fabs(cam->transform()->position().x - before.x), 1.0f);
}

TEST_F(PanCameraTest, WithCanMoveOffAReleaseLeavesThePressOpen) {
    const Vector3 grabbed = Ground({400, 300});
    InputInjector::PointerDown(-1, {400, 300});
    Frames(2);
    pan->canMove = false;
    InputInjector::PointerUp(-1, {400, 300});
    Frames(2);
    // The release came while canMove was off and was not taken in, so the press still counts as
    // held.
    EXPECT_TRUE(pan->InTouch());
    // The next press continues the old one: the point grabbed then follows.
    InputInjector::PointerDown(-1, {450, 320});
    Frames(1);  // held from this frame's input step on
    pan->canMove = true;
    Frames(1);
    // The point grabbed at (400, 300) now lies under (450, 320). A fresh press would have grabbed
    // the ground already there and left the camera still.
    ExpectNear(Ground({450, 320}), grabbed);
}

TEST_F(PanCameraTest, GroundBehindTheCameraPicksNothing) {
    cam->transform()->set_eulerAngles({-30, 0, 0});  // looking up at the sky
    const Vector3 before = cam->transform()->position();
    InputInjector::PointerDown(-1, {400, 300});
    Frames(2);
    EXPECT_FALSE(pan->InTouch());
    InputInjector::PointerMove(-1, {600, 300});
    Frames(2);
    ExpectNear(cam->transform()->position(), before, 0);
}

TEST_F(PanCameraTest, WithoutACameraTheStepDoesNothing) {
    auto* lone = engine::GameObject::Create("Lone")->AddComponent<PanCamera>();
    lone->canMove = true;
    InputInjector::PointerDown(-1, {400, 300});
    Frames(2);
    EXPECT_FALSE(lone->InTouch());
    // The PanCamera that sits on a camera did take the same press, so the lone one stayed idle for
    // want of a camera and not for want of input.
    EXPECT_TRUE(pan->InTouch());
}

namespace {

// Sets up an enabled zone of 10 units a side at the origin, which allows local coordinates from -5
// to 5. At the 1920 x 1080 screen set here the width correction is 0, so tests that keep this size
// clamp at exactly those limits.
class CameraZoneTest : public scenetest::SceneTest {
protected:
    CameraZoneTest() {
        cam = MakeCamera({0, 0, 0}, {}, false);
        zone = engine::GameObject::Create("Zone")->AddComponent<CameraZone>();
        zone->camera = cam;
        zone->Enabled = true;
        zone->Zone = {10, 10, 10};
        player.screen().width = 1920;
        player.screen().height = 1080;
    }
    engine::Camera* cam;
    CameraZone* zone;
};

}  // namespace

TEST_F(CameraZoneTest, WidthCorrectionFollowsTheAspectRatio) {
    struct Case {
        int w, h;
        float dist;
    } cases[] = {
        {2340, 1080, 6.3f},
        {1440, 1080, -7.2f},
        // 1920 * 1920 / 1080 truncates to 3413.
        {1080, 1920, -34.995f},
        {1920, 1080, 0},
        // Sizes whose product overflows 32 bits.
        {0, 2000000, static_cast<float>(-3555555) * 0.015f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        player.screen().width = c.w;
        player.screen().height = c.h;
        Frames(1);
        EXPECT_FLOAT_EQ(zone->Dist(), c.dist);
    }
}

TEST_F(CameraZoneTest, TheCameraIsClampedIntoTheBoxInTheZonesFrame) {
    zone->transform()->set_position({10, 0, 0});
    zone->transform()->set_eulerAngles({0, 90, 0});  // local X is world -Z
    zone->transform()->set_localScale({2, 2, 2});    // the box scales with the zone
    // The camera is 30 units along world -Z from the zone, which is local X = 30 / 2 = 15. Clamped
    // to 5 and scaled back, that is 10 units, so z ends at -10.
    cam->transform()->set_position({10, 3, -30});
    Frames(1);
    // Local X clamped to 5 (10 world units on the scaled frame), Y left.
    ExpectNear(cam->transform()->position(), {10, 3, -10});
    // Inside: untouched.
    cam->transform()->set_position({11, 1, 2});
    Frames(1);
    ExpectNear(cam->transform()->position(), {11, 1, 2});
}

TEST_F(CameraZoneTest, AZoneNarrowerThanTheCorrectionPinsLocalXToZero) {
    player.screen().width = 2340;  // dist 6.3
    // A width of 5 less the correction of 6.3 is negative, so no range is left for local X and it
    // goes to 0. Y and Z lie within their limits and stay.
    zone->Zone = {5, 10, 10};
    cam->transform()->set_position({3, 1, -2});
    Frames(1);
    ExpectNear(cam->transform()->position(), {0, 1, -2});
}

TEST_F(CameraZoneTest, ResetWaitsWhileDisabledThenMovesTheZoneOntoTheCamera) {
    zone->Enabled = false;
    zone->Reset = true;
    zone->transform()->set_localScale({3, 3, 3});
    cam->transform()->set_position({40, 5, 6});
    cam->transform()->set_eulerAngles({0, 30, 0});
    Frames(2);
    // While the zone is disabled the request is kept, neither carried out nor dropped, so enabling
    // it later still triggers the reset.
    EXPECT_TRUE(zone->Reset);
    ExpectNear(zone->transform()->position(), {0, 0, 0});
    zone->Enabled = true;
    Frames(1);
    EXPECT_FALSE(zone->Reset);
    ExpectNear(zone->transform()->position(), {40, 5, 6});
    EXPECT_TRUE(zone->transform()->rotation() == cam->transform()->rotation());
    ExpectNear(zone->transform()->localScale(), {1, 1, 1});
    // The zone moves to the camera and not the other way round. The camera then sits at the box's
    // centre, so the clamp leaves it alone.
    ExpectNear(cam->transform()->position(), {40, 5, 6});
}

TEST_F(CameraZoneTest, MoveCameraMovesInTheZonesFrameThenClamps) {
    zone->transform()->set_eulerAngles({0, 90, 0});
    zone->MoveCamera(2, 0, 0);
    ExpectNear(cam->transform()->position(), {0, 0, -2});
    // The zone is turned by 90 degrees, so local X is world -Z. The camera is already at local X =
    // 2, and 102 is cut to 5, giving z = -5 without a frame being run.
    zone->MoveCamera(100, 0, 0);
    ExpectNear(cam->transform()->position(), {0, 0, -5});
}

TEST_F(CameraZoneTest, AZeroScaleAxisSkipsTheCheckInsteadOfMakingNaN) {
    zone->transform()->set_localScale({1, 0, 1});
    // Outside the box on every axis, so a check that did run would move the camera and fail the
    // exact comparison below.
    cam->transform()->set_position({30, 30, 30});
    Frames(1);
    zone->MoveCamera(1, 1, 1);
    ExpectNear(cam->transform()->position(), {30, 30, 30}, 0);
}

namespace {
class OrbitTest : public scenetest::SceneTest {};
}  // namespace

TEST_F(OrbitTest, CamToolOrbitsItsTargetAndLooksAtIt) {
    auto* target = engine::GameObject::Create("Pet")->transform();
    target->set_position({1, 2, 3});
    target->set_eulerAngles({0, 90, 0});
    auto* rig = engine::GameObject::Create("Rig")->AddComponent<CamTool>();
    rig->dis = 10;
    rig->rota = {30, 0, 0};
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(0, 0, 0)) << "no target yet";
    rig->target = target;
    Frames(1);
    // The rig's angles add to the target's, giving pitch 30 and yaw 90. Forward is then about
    // (0.87, -0.5, 0), so at distance 10 the rig stands near (9.66, -3, 3) and looks back at the
    // target.
    const Vector3 expected = Vector3{1, 2, 3} + engine::Quaternion::Euler(30, 90, 0) * Vector3::forward() * 10;
    ExpectNear(rig->transform()->position(), expected);
    ExpectNear(rig->transform()->forward(), (target->position() - expected).normalized());
}

TEST_F(OrbitTest, CameraDepthAsksForADepthTexture) {
    engine::Camera* cam = MakeCamera({}, {});
    cam->gameObject()->AddComponent<CameraDepth>();
    Frames(1);
    EXPECT_EQ(cam->depthTextureMode(), engine::DepthTextureMode::Depth);
}
