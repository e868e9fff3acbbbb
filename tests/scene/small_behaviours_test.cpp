// Collision relays, RotateSelf, ChangeColorSelf, DontDestroyOnLoad and
// VideoPlayerOptatime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/physics/primitive.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/scene.h"
#include "platform/engine/video_player.h"
#include "scene/change_color_self.h"
#include "scene/collider_agent.h"
#include "scene/dont_destroy_on_load.h"
#include "scene/rotate_self.h"
#include "scene/video_player_optatime.h"
#include "tests/scene/scene_test_support.h"

using engine::Vector3;
using scenetest::ExpectNear;

namespace {

// The cast gives null both for a null pointer and for an object that is no component, so both
// cases come out as the text "null" and no handler has to check first.
std::string Name(const engine::Object* o) {
    const auto* c = dynamic_cast<const engine::Component*>(o);
    return c ? c->gameObject()->name() : "null";
}

class RelayTest : public scenetest::SceneTest {
protected:
    // Builds an agent with a body and a sphere at the origin, then hooks a handler to each event
    // of the relay. A handler writes the event's kind and the partner's name, so a test can
    // compare kind, partner and order in one vector.
    RelayTest() {
        auto* go = engine::GameObject::Create("Agent");
        go->AddComponent<engine::Rigidbody>();
        sensor = go->AddComponent<engine::SphereCollider>();
        agent = go->AddComponent<ColliderAgent>();
        agent->onTriggerEnter.Add([this](engine::Collider* c) { log.push_back("TriggerEnter " + Name(c)); });
        agent->onTriggerStay.Add([this](engine::Collider* c) { log.push_back("TriggerStay " + Name(c)); });
        agent->onTriggerExit.Add([this](engine::Collider* c) { log.push_back("TriggerExit " + Name(c)); });
        agent->onCollisionEnter.Add([this](engine::Collision c) { log.push_back("CollisionEnter " + Name(c.collider.get())); });
        agent->onCollisionStay.Add([this](engine::Collision c) { log.push_back("CollisionStay " + Name(c.collider.get())); });
        agent->onCollisionExit.Add([this](engine::Collision c) { log.push_back("CollisionExit " + Name(c.collider.get())); });
        agent->onControllerColliderHit.Add(
            [this](engine::ControllerColliderHit h) { log.push_back("ControllerHit " + Name(h.collider.get())); });
    }
    // The box is placed and its trigger flag set before the function returns. No frame runs in
    // between, so physics never steps with the box at the origin or with the wrong flag.
    engine::BoxCollider* Box(const char* name, Vector3 at, bool trigger) {
        auto* b = engine::GameObject::Create(name)->AddComponent<engine::BoxCollider>();
        b->transform()->set_position(at);
        b->set_isTrigger(trigger);
        return b;
    }
    engine::SphereCollider* sensor;
    ColliderAgent* agent;
    std::vector<std::string> log;
};

}  // namespace

// The agent jumps from the origin to the zone, then to the wall, then back. Each stop of two
// frames gives one enter and one stay; the jump from zone to wall puts CollisionEnter Wall and
// TriggerExit Zone in the same step.
TEST_F(RelayTest, ContactsBecomeEvents) {
    auto* zone = Box("Zone", {5, 0, 0}, true);
    auto* wall = Box("Wall", {-5, 0, 0}, false);
    // One step with nothing touching, so that the first entry in the log comes from the jump
    // below.
    Frames(1);
    sensor->transform()->set_position({5, 0, 0});
    Frames(2);
    sensor->transform()->set_position({-5, 0, 0});
    Frames(2);
    sensor->transform()->set_position({0, 0, 0});
    Frames(1);
    // In one step the new contacts come first, the ended ones last.
    EXPECT_EQ(log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerStay Zone", "CollisionEnter Wall",
                                             "TriggerExit Zone", "CollisionStay Wall", "CollisionExit Wall"}));
    (void)zone;
    (void)wall;
    // A controller on the agent's object reports what it ran into.
    log.clear();
    // With the sphere off, what the log receives can only come from the controller.
    sensor->set_enabled(false);
    auto* cc = agent->gameObject()->AddComponent<engine::CharacterController>();
    // The agent stands at the origin again, so a move of -10 along x has to cross the wall at -5.
    // No frame follows: the hit must be reported from inside Move.
    cc->Move({-10, 0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"ControllerHit Wall"}));
}

TEST_F(RelayTest, ATriggerPartnerDestroyedInTheSameStepRaisesNothing) {
    // Same place as the sensor, so the two overlap in the first fixed step, while the box is still
    // there but already marked for removal.
    auto* doomed = Box("Doomed", {0, 0, 0}, true);
    engine::Destroy(doomed->gameObject());  // gone at this frame's end, after the fixed step
    Frames(2);
    EXPECT_TRUE(log.empty());
    // Called directly with a partner already destroyed: nothing either.
    auto* gone = Box("Gone", {50, 0, 0}, true);
    engine::DestroyImmediate(gone->gameObject());
    // A relay that let null through would log "TriggerEnter null" by way of Name, so an empty log
    // shows that no handler ran.
    agent->OnTriggerEnter(nullptr);
    EXPECT_TRUE(log.empty());
}

// First raise: the list holds one handler, which logs and adds a second; the second must not run
// yet, so late stays 0. Second raise: both run, late becomes 1, and the third handler added
// meanwhile waits again. A raise that walked the live list would already count in the first round.
TEST_F(RelayTest, EachRaiseRunsOnASnapshotOfItsHandlers) {
    ColliderAgent* a = agent;
    int late = 0;
    // Removes the fixture's own handler, which would put "TriggerEnter Zone" between the entries.
    agent->onTriggerEnter.Clear();
    agent->onTriggerEnter.Add([a, &late, this](engine::Collider*) {
        log.push_back("first");
        a->onTriggerEnter.Add([&late](engine::Collider*) { ++late; });
    });
    // The box overlaps the sensor, but no frame runs in this test, so the two direct calls are the
    // only raises.
    auto* zone = Box("Zone", {0, 0, 0}, true);
    agent->OnTriggerEnter(zone);
    EXPECT_EQ(late, 0) << "a handler added during a raise waits for the next one";
    agent->OnTriggerEnter(zone);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

namespace {
// Has its own fixture because RelayTest would also create the 3D agent and its handlers.
class Relay2DTest : public scenetest::SceneTest {};
}  // namespace

TEST_F(Relay2DTest, TwoDimensionalRelayReportsTheEntry) {
    auto* go = engine::GameObject::Create("Agent2D");
    go->AddComponent<engine::BoxCollider2D>()->set_isTrigger(true);
    auto* agent = go->AddComponent<ColliderAgent2D>();
    std::vector<std::string> log;
    agent->onCollision2DEnter.Add([&log](engine::Collider2D* c) { log.push_back(Name(c)); });
    auto* coin = engine::GameObject::Create("Coin")->AddComponent<engine::CircleCollider2D>();
    // Moved away before the first step. Left at the origin it would already touch the agent's box,
    // and the entry would not come from the move below.
    coin->transform()->set_position({5, 0, 0});
    Frames(1);
    coin->transform()->set_position({0.5f, 0, 0});
    // The overlap lasts for three steps but may be logged once only: the event stands for the
    // entry, not for the time inside.
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Coin"}));
}

namespace {
class BehaviourTest : public scenetest::SceneTest {};
}  // namespace

// The turn is a fixed angle per frame and does not scale with frame time: 60 frames give 300
// degrees and 30 give 150, so 5 degrees a frame either way. Code that multiplied by the frame time
// would give both cases the same angle.
TEST_F(BehaviourTest, RotateSelfTurnsAFixedStepPerFrame) {
    struct Case {
        int fps;
        float degreesAfterOneSecond;
    } cases[] = {{60, 300}, {30, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        auto* r = engine::GameObject::Create("Spinner")->AddComponent<RotateSelf>();
        Frames(1, 1.0 / c.fps);  // Start runs; the first turn
        // Read after the first turn, so the next c.fps frames are all full turns. From 5 degrees
        // the 60 fps case ends at 305, below 360, so the plain difference needs no care for
        // wrapping.
        const float before = r->transform()->eulerAngles().y;
        Frames(c.fps, 1.0 / c.fps);
        EXPECT_NEAR(r->transform()->eulerAngles().y - before, c.degreesAfterOneSecond, 1e-2);
    }
    auto* r = engine::GameObject::Create("Paused")->AddComponent<RotateSelf>();
    // Set before the first frame, so not even the first turn may happen.
    r->pause = true;
    Frames(10);
    EXPECT_NEAR(r->transform()->eulerAngles().y, 0, 1e-4);
}

// Tells world from local orientation. The child starts at 30 degrees in the world, spins for five
// frames, and then its parent turns to 90. ResetEuler must bring the world angle back to 30, which
// makes the local angle 30 - 90 = -60. Restoring a local 30 would leave the child at 120 in the
// world.
TEST_F(BehaviourTest, ResetEulerRestoresTheWorldOrientationOfCreation) {
    auto* parent = engine::GameObject::Create("Parent")->transform();
    auto* child = engine::GameObject::Create("Child")->transform();
    child->SetParent(parent);
    child->set_eulerAngles({0, 30, 0});
    auto* r = child->gameObject()->AddComponent<RotateSelf>();
    Frames(5);
    parent->set_eulerAngles({0, 90, 0});
    r->ResetEuler();
    EXPECT_TRUE(child->rotation() == engine::Quaternion::Euler(0, 30, 0));
    EXPECT_FALSE(child->localRotation() == engine::Quaternion::Euler(0, 30, 0));
}

// Two cubes from the same factory, only one with the behaviour. If the tint were written to a
// material that both cubes use, b would turn yellow as well.
TEST_F(BehaviourTest, ChangeColorSelfTintsItsOwnMaterialOnly) {
    engine::GameObject* a = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    engine::GameObject* b = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    a->AddComponent<ChangeColorSelf>();
    Frames(1);
    auto* ra = a->GetComponent<engine::MeshRenderer>();
    auto* rb = b->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial()->color(), engine::Color::yellow());
    EXPECT_EQ(rb->sharedMaterial()->color(), engine::Color::white());
    // No renderer: a logged null reference at start.
    std::vector<std::string> errors;
    // Keeps errors and exceptions only, so that other log messages do not disturb the count. The
    // handler refers to a local vector, which has to live for as long as messages can arrive in
    // this test.
    engine::Debug::messageReceived().Add([&errors](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Exception || t == engine::LogType::Error) errors.push_back(m);
    });
    engine::GameObject::Create("Bare")->AddComponent<ChangeColorSelf>();
    // The frame has to survive the failure in the component and report it exactly once.
    Frames(1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BehaviourTest, DontDestroyOnLoadMovesItsObjectToThePersistentScene) {
    auto* go = engine::GameObject::Create("Keeper");
    go->AddComponent<DontDestroyOnLoad>();
    // AddComponent alone must not move the object yet; the move belongs to the first frame.
    EXPECT_NE(go->scene(), player.scenes().dontDestroyOnLoadScene());
    Frames(1);
    EXPECT_EQ(go->scene(), player.scenes().dontDestroyOnLoadScene());
}

// The camera stands at z = -10 without rotation and so looks along +z. The quad is in view at z =
// 0, behind the camera at -20, and in view again at 0. The test never calls Play or Pause itself;
// both follow from visibility.
TEST_F(BehaviourTest, VideoPlaysOnlyWhileSeen) {
    MakeCamera({0, 0, -10}, {});
    engine::GameObject* screen = engine::CreatePrimitive(engine::PrimitiveType::Quad);
    auto* video = screen->AddComponent<engine::VideoPlayer>();
    auto* opt = screen->AddComponent<VideoPlayerOptatime>();
    Frames(1);
    EXPECT_EQ(opt->videoPlayer.get(), video);
    EXPECT_TRUE(video->isPlaying());
    screen->transform()->set_position({0, 0, -20});
    Frames(1);
    // Paused is the state asked for, not merely "not playing".
    EXPECT_TRUE(video->isPaused());
    screen->transform()->set_position({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(video->isPlaying());
}

TEST_F(BehaviourTest, WithoutItsOwnVideoPlayerNothingIsAddedOrPlayed) {
    MakeCamera({0, 0, -10}, {});
    // A video player on another object, which the behaviour must neither find nor start.
    auto* elsewhere = engine::GameObject::Create("Elsewhere")->AddComponent<engine::VideoPlayer>();
    engine::GameObject* screen = engine::CreatePrimitive(engine::PrimitiveType::Quad);
    auto* opt = screen->AddComponent<VideoPlayerOptatime>();
    // Counted after the behaviour is attached, so that a video player added by it during the
    // frames would show as one more.
    const size_t components = screen->componentCount();
    Frames(2);
    EXPECT_FALSE(opt->videoPlayer);
    EXPECT_EQ(screen->componentCount(), components);
    // The transform and the video player, nothing else.
    EXPECT_EQ(elsewhere->gameObject()->componentCount(), 2u);
    // Called by hand as well, so that both callbacks are sure to run with an empty videoPlayer.
    opt->OnBecameVisible();
    opt->OnBecameInvisible();
    EXPECT_FALSE(elsewhere->isPlaying());
}
