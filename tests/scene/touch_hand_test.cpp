// The touch hand over a tilted box on the pet's layer, on injected input.
#include <gtest/gtest.h>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "scene/touch_hand.h"
#include "tests/scene/scene_test_support.h"

using engine::InputInjector;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using scenetest::ExpectNear;

namespace {

// A layer index, not a mask. Ray tests and the dogLayer field take the mask 1 << 8 = 256, while
// set_layer takes the 8 itself.
constexpr int kDogLayer = 8;

class TouchHandTest : public scenetest::SceneTest {
protected:
    // Sets up a camera at z = -10 looking along +z at a 4 x 4 x 1 box tilted by 30 degrees around
    // x. The tilt gives a face normal of about (0, 0.5, -0.866), so a mixed-up component or sign
    // shows. The pointer starts at the centre of the screen, over the box.
    TouchHandTest() {
        cam = MakeCamera({0, 0, -10}, {});
        auto* petGo = engine::GameObject::Create("Pet");
        petGo->set_layer(kDogLayer);
        petGo->transform()->set_eulerAngles({30, 0, 0});
        pet = petGo->AddComponent<engine::BoxCollider>();
        pet->set_size({4, 4, 1});
        // A collider on another layer in front of the pet: the rays pass it.
        auto* other = engine::GameObject::Create("Other")->AddComponent<engine::BoxCollider>();
        other->transform()->set_position({0, 0, -3});
        hand = engine::GameObject::Create("Hand");
        touch = engine::GameObject::Create("Touch")->AddComponent<TouchHand>();
        touch->handPrefab = hand;
        touch->mainCamera = cam;
        touch->dogLayer = 1 << kDogLayer;
        touch->rayDeltaDistance = 10;
        touch->smoothTime = 0.1f;
        touch->defaultDistance = 5;
        InputInjector::PointerMove(-1, {400, 300});
    }
    // The pet's face towards the camera.
    Vector3 FaceNormal() const { return pet->transform()->rotation() * Vector3{0, 0, -1}; }

    engine::Camera* cam;
    engine::BoxCollider* pet;
    engine::GameObject* hand;
    TouchHand* touch;
};

}  // namespace

TEST_F(TouchHandTest, ThreeHitsFaceTheSurfaceNormalEasedOverSmoothTime) {
    Frames(2);  // the pointer arrives at the first frame's input step, before Update
    engine::RaycastHit h1;
    // Works out the hit of the lower right ray independently. With rayDeltaDistance 10 it lies 10
    // / sqrt(3) = 5.77 pixels right of the pointer and 10 / 2 = 5 below it. The hand sits on this
    // hit, not on the point under the pointer.
    ASSERT_TRUE(engine::Physics::Raycast(cam->ScreenPointToRay({400 + 5.77f, 300 - 5}), h1, 1000, 1 << kDogLayer));
    ExpectNear(hand->transform()->position(), h1.point);
    ExpectNear(touch->HandPosition(), h1.point);
    // The three components ease with one shared velocity, x, then y, then z:
    // the same spring worked out here frame by frame.
    const Vector3 n = FaceNormal();
    Vector3 expected;
    float velocity = 0;
    // One step of a damped spring, with velocity carried over from the previous call, whichever
    // component that was. For dt 0.02 and smooth time 0.1, omega is 20, x is 0.4 and decay about
    // 0.670. In the first frame y goes from 0 to about 0.031 and leaves velocity 2.68; z then
    // reaches only -0.017, where a velocity of its own would give -0.053.
    auto spring = [&velocity](float cur, float target) {
        const float dt = 0.02f, omega = 2 / 0.1f, x = omega * dt;
        const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        const float change = cur - target, temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * decay;
        float out = target + (change + temp) * decay;
        // True when the step went past the target, or when the value was already there and did not
        // rise above it. The value then snaps to the target and the shared velocity is cleared for
        // the next component too.
        if ((target - cur > 0) == (out > target)) {
            out = target;
            velocity = 0;
        }
        return out;
    };
    // Must be called with the same number of frames as the player, and in the order x, y, z, since
    // expected and velocity carry on from call to call.
    auto advance = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            expected.x = spring(expected.x, n.x);
            expected.y = spring(expected.y, n.y);
            expected.z = spring(expected.z, n.z);
        }
    };
    advance(2);
    ExpectNear(touch->HandNormal(), expected, 1e-5f);
    EXPECT_LT(Vector3::Dot(touch->HandNormal(), n), 0.9f) << "under way, not there yet";
    Frames(9);
    advance(9);
    ExpectNear(touch->HandNormal(), expected, 1e-4f);
    Frames(400);
    advance(400);
    ExpectNear(touch->HandNormal(), expected, 1e-4f);
    ExpectNear(touch->HandNormal(), n, 2e-3f);
    // The eased normal is not of unit length on its way, but a forward vector is, hence the
    // normalizing.
    ExpectNear(hand->transform()->forward(), touch->HandNormal().normalized());
}

TEST_F(TouchHandTest, SomeRaysMissingLeaveTheHandWhereItIs) {
    Frames(20);
    const Vector3 at = hand->transform()->position();
    const Quaternion pose = hand->transform()->rotation();
    // Near the pet's top edge: the upper ray passes over it, the lower two hit.
    const Vector3 top = pet->transform()->TransformPoint({0, 2, -0.5f});
    const float edgeY = cam->WorldToScreenPoint(top).y;
    // Two pixels below the edge is less than the spread of the rays: the lower two, 5 pixels under
    // the pointer, cross at edgeY - 7 and still meet the face.
    InputInjector::PointerMove(-1, {400, edgeY - 2});
    Frames(5);
    // A tolerance of 0: the step must write nothing at all, not a value close to the old one.
    ExpectNear(hand->transform()->position(), at, 0);
    EXPECT_TRUE(hand->transform()->rotation() == pose);
}

TEST_F(TouchHandTest, AFirstRayMissFloatsTheHandInFrontOfTheCamera) {
    InputInjector::PointerMove(-1, {50, 60});
    Frames(2);
    // The z of 5 is defaultDistance, the depth in front of the camera.
    ExpectNear(hand->transform()->position(), cam->ScreenToWorldPoint({50, 60, 5}));
    // A fixed pose, reached at once and not eased like the normal.
    EXPECT_TRUE(hand->transform()->rotation() == Quaternion::Euler(-30, 90, 0));
}

TEST_F(TouchHandTest, CoincidentRaysKeepTheHandsRotation) {
    // Equal hits span no triangle, so their normal has no direction to turn the hand to. The
    // position must still follow the hit.
    touch->rayDeltaDistance = 0;  // three equal hits: a zero normal
    hand->transform()->set_eulerAngles({10, 20, 30});
    const Quaternion pose = hand->transform()->rotation();
    Frames(3);
    ExpectNear(touch->HandNormal(), {0, 0, 0}, 0);
    EXPECT_TRUE(hand->transform()->rotation() == pose);
    ExpectNear(hand->transform()->position(), touch->HandPosition(), 0);
}

TEST_F(TouchHandTest, OffHidesTheHandAndLeavesItOnHidesNothing) {
    Frames(3);
    const Vector3 at = hand->transform()->position();
    touch->SetTouchActive(TouchMode::Off);
    EXPECT_FALSE(hand->activeSelf());
    // The pointer moves while the hand is off. The hand must stay put now and, once on again,
    // catch up in a single frame.
    InputInjector::PointerMove(-1, {50, 60});
    Frames(2);
    ExpectNear(hand->transform()->position(), at, 0);
    touch->SetTouchActive(TouchMode::On);
    EXPECT_TRUE(hand->activeSelf());
    Frames(1);
    ExpectNear(hand->transform()->position(), cam->ScreenToWorldPoint({50, 60, 5}));
    // Without a hand only SetTouchActive is safe; the step skips.
    touch->handPrefab = nullptr;
    touch->SetTouchActive(TouchMode::On);
    Frames(1);
}

TEST_F(TouchHandTest, WithoutAMainCameraTheStepSkips) {
    // The mainCamera field still points to the camera; only the tag is gone, and that alone must
    // stop the step.
    cam->gameObject()->set_tag("Untagged");
    const Vector3 at = hand->transform()->position();
    Frames(3);
    ExpectNear(hand->transform()->position(), at, 0);
}
