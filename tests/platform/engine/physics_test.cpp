// Rays, planes, the collider shapes, Physics.Raycast, contacts at the fixed
// step, 2D triggers, the character controller and pointer picking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/primitive.h"
#include "platform/engine/physics/shapes.h"
#include "platform/engine/player.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

// The tolerance can be widened by the caller: the controller test passes 1e-3 for a position
// reached by a blocked move.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Records contact callbacks as "<object>.<callback>(<other object or null>)".
std::vector<std::string>& Log() {
    // One list is shared by all recorders and outlives each test, so the fixture constructor has
    // to clear it.
    static std::vector<std::string> log;
    return log;
}
// The IsAlive check comes before gameObject() is used, so a partner that has been destroyed is
// written as "null" instead of being asked for its name.
std::string NameOf(const Component* c) { return c && c->IsAlive() ? c->gameObject()->name() : "null"; }

class ContactRecorder : public GameBehaviour {
public:
    // Appends in the order in which callbacks arrive. Tests compare the whole list, so delivery
    // order is part of what they check.
    void Note(const char* what, const std::string& other) { Log().push_back(gameObject()->name() + "." + what + "(" + other + ")"); }
    void OnTriggerEnter(Collider* o) override { Note("TriggerEnter", NameOf(o)); }
    void OnTriggerStay(Collider* o) override { Note("TriggerStay", NameOf(o)); }
    void OnTriggerExit(Collider* o) override { Note("TriggerExit", NameOf(o)); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", NameOf(c.collider.get())); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", NameOf(c.collider.get())); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", NameOf(c.collider.get())); }
    void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter2D", NameOf(o)); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { Note("ControllerHit", NameOf(h.collider.get())); }
    // This callback has no partner, which leaves the parentheses empty, as in
    // "Middle.MouseUpAsButton()".
    void OnMouseUpAsButton() override { Note("MouseUpAsButton", ""); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Input state and the log are static and survive from test to test, so both are reset here.
    // The player member is already built when this body runs, even though it is declared last.
    PhysicsTest() {
        Input::ResetForTests();
        Log().clear();
        // The 800 by 600 screen puts the centre at (400, 300), a point the picking test uses
        // directly.
        player.screen().width = 800;
        player.screen().height = 600;
    }
    ~PhysicsTest() override { Input::ResetForTests(); }
    // Creates a named object at a world position and returns the new component of type C, not the
    // object. Pass false for recorder when the object should stay silent in the log, as the floor
    // in the controller test does.
    template <class C>
    C* Make(const char* name, Vector3 at, bool recorder = true) {
        auto* go = GameObject::Create(name);
        go->transform()->set_position(at);
        if (recorder) go->AddComponent<ContactRecorder>();
        return go->AddComponent<C>();
    }
    // One frame of exactly one fixed step.
    void Step() { player.Frame(0.02); }
    Player player;
};

}  // namespace

// Checks both outputs: whether the plane is hit, and the distance, which is written even when the
// result is false.
TEST(PlaneTest, RaycastGivesTheSignedDistanceAlongTheRay) {
    const Plane ground(Vector3::up(), 0);
    // The slanted ray drops 10 while moving 10 sideways, so it travels 10 * sqrt(2), about 14.14.
    // The distance is therefore a length in world units, not a multiple of the direction as given,
    // which would be 10.
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {"down onto the ground", Ray({0, 10, 0}, {0, -1, 0}), true, 10},
        {"slanted", Ray({0, 10, 0}, {1, -1, 0}), true, 10 * std::sqrt(2.0f)},
        // Pointing away: the plane lies behind, a negative distance.
        {"away from it", Ray({0, 10, 0}, {0, 1, 0}), false, -10},
        {"parallel", Ray({0, 10, 0}, {1, 0, 0}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no case expects, so the parallel case proves that Raycast writes
        // 0 and does not merely leave the variable alone.
        float enter = 99;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4);
    }
    // A plane through a point: y = 2.
    float enter = 0;
    // The normal points up, so just the y of the given point matters: from 10 down to 2 is 8.
    EXPECT_TRUE(Plane(Vector3::up(), Vector3{5, 2, 5}).Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 8, 1e-5);
}

TEST(ShapesTest, RaysEnterEachShapeAtItsSurface) {
    using physics::Shape;
    // The last argument holds half sizes, not full ones. In the first case a half depth of 3
    // around z 10 puts the near face at 7.
    const Shape turnedBox = Shape::Box({0, 0, 10}, Quaternion::Euler(0, 45, 0), {1, 1, 1});
    // Surface distances follow from centre and radius: the sphere at 5 with radius 1 is met at 4,
    // so a limit of 3.9 misses it. The capsule with its axis at x 5 is met at 4.5, and the one
    // whose lower end is at y 2 at 1.5. Rays that start inside a box or capsule count as misses.
    struct Case {
        const char* name;
        Shape shape;
        Vector3 origin, direction;
        float max;
        bool hit;
        float distance;
        // A zero vector means the normal is not compared. The turned box needs this, because its
        // ray lands on an edge shared by two faces.
        Vector3 normal;
    } cases[] = {
        {"box face", Shape::Box({0, 0, 10}, Quaternion::identity(), {1, 2, 3}), {0, 0, 0}, {0, 0, 1}, 100, true, 7, {0, 0, -1}},
        // Turned 45 degrees: the ray meets the edge at sqrt(2) from the centre.
        {"turned box", turnedBox, {0, 0, 0}, {0, 0, 1}, 100, true, 10 - std::sqrt(2.0f), {}},
        {"box passed by", Shape::Box({3, 0, 10}, Quaternion::identity(), {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"box from inside", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"sphere", Shape::Sphere({0, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 100, true, 4, {0, -1, 0}},
        {"sphere beyond the limit", Shape::Sphere({0, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 3.9f, false, 0, {}},
        {"sphere behind", Shape::Sphere({0, -5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"capsule side", Shape::Capsule({5, -1, 0}, {5, 1, 0}, 0.5f), {0, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
        {"capsule cap", Shape::Capsule({0, 2, 0}, {0, 4, 0}, 0.5f), {0, 0, 0}, {0, 1, 0}, 100, true, 1.5f, {0, -1, 0}},
        {"capsule from inside", Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::RayResult r;
        // The direction is normalized so that the limit and the distance are lengths. A wrong hit
        // flag ends the test here, before a result that may not have been filled is read.
        ASSERT_EQ(physics::RayShape(c.origin, c.direction.normalized(), c.shape, c.max, r), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(r.distance, c.distance, 1e-4);
        if (c.normal.sqrMagnitude() > 0) ExpectNear(r.normal, c.normal);
    }
}

// Pairs are placed just inside or just outside contact, so that a test on bounding boxes alone, or
// one with a missing axis, gives a wrong answer.
TEST(ShapesTest, OverlapsFollowTheExactShapes) {
    using physics::Shape;
    const Quaternion none = Quaternion::identity();
    // Two boxes of half size 1 meet at centre distances up to 2, so 2.1 is apart and 1.9 overlaps.
    // Turned by 45 degrees, a corner reaches sqrt(2), about 1.41, so the box at 2.3 is touched
    // because 1.41 + 1 = 2.41. Corner to corner, the centres are 3.11 apart along a face normal,
    // where the two boxes reach just 2.
    struct Case {
        const char* name;
        Shape a, b;
        // Round shapes go by the distance to the nearest point. The sphere at (1.6, 1.6) is about
        // 0.85 from the corner (1, 1), beyond its radius 0.8, while the one at 1.7 is 0.7 from the
        // face. The crossed capsules have axes 0.3 apart and radii adding up to 0.4.
        bool overlap;
    } cases[] = {
        {"boxes apart", Shape::Box({0, 0, 0}, none, {1, 1, 1}), Shape::Box({2.1f, 0, 0}, none, {1, 1, 1}), false},
        {"boxes touching", Shape::Box({0, 0, 0}, none, {1, 1, 1}), Shape::Box({1.9f, 0, 0}, none, {1, 1, 1}), true},
        // Their world boxes overlap, the turned shapes do not (a cross-axis case).
        {"turned boxes corner to corner", Shape::Box({0, 0, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1}),
         Shape::Box({2.2f, 2.2f, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1}), false},
        {"turned box reaching out", Shape::Box({0, 0, 0}, Quaternion::Euler(0, 0, 45), {1, 1, 1}),
         Shape::Box({2.3f, 0, 0}, none, {1, 1, 1}), true},
        {"sphere near a box corner", Shape::Box({0, 0, 0}, none, {1, 1, 1}), Shape::Sphere({1.6f, 1.6f, 0}, 0.8f), false},
        {"sphere on a box face", Shape::Box({0, 0, 0}, none, {1, 1, 1}), Shape::Sphere({1.7f, 0, 0}, 0.8f), true},
        {"capsule through a box", Shape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.1f), Shape::Box({0, 0, 0}, none, {1, 1, 1}), true},
        {"capsule over a box", Shape::Capsule({-5, 1.5f, 0}, {5, 1.5f, 0}, 0.4f), Shape::Box({0, 0, 0}, none, {1, 1, 1}), false},
        {"crossed capsules", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f), Shape::Capsule({0, -1, 0.3f}, {0, 1, 0.3f}, 0.2f), true},
        {"spheres apart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.01f, 0, 0}, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(physics::Overlap(c.a, c.b), c.overlap);
        // The swapped order must give the same answer, since mixed pairs such as sphere and box
        // may be passed either way round.
        EXPECT_EQ(physics::Overlap(c.b, c.a), c.overlap);
    }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    // The farther object is created before the nearer one, so a query that returned the first
    // match in creation order would fail.
    auto* far = Make<BoxCollider>("Far", {0, 0, 20});
    auto* near = Make<SphereCollider>("Near", {0, 0, 10});
    auto* ignored = Make<BoxCollider>("Ignored", {0, 0, 5});
    ignored->gameObject()->set_layer(2);  // "Ignore Raycast"
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // Without a mask, layer 2 is left out, so the box at z 5 is passed through. The sphere at z 10
    // has its default radius of 0.5, which gives 9.5.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), near);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4);
    ExpectNear(hit.point, {0, 0, 9.5f});
    EXPECT_EQ(hit.transform(), near->transform());

    // An explicit AllLayers mask includes layer 2 as well, and the box at z 5 becomes the nearest
    // hit.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider.get(), ignored);
    // Only the far one's layer.
    far->gameObject()->set_layer(8);
    // The mask is a set of bits, so the layer number has to be shifted: 1 << 8, not 8.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, 1 << 8));
    EXPECT_EQ(hit.collider.get(), far);
    // The front face of the far box is at 19.5, just beyond the limit of 19.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 19, 1 << 8));
    // Disabled or on an inactive object: not there.
    near->set_enabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), far);
    far->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    // Nonsense limits and rays hit nothing rather than misbehave.
    near->set_enabled(true);
    // The sphere was enabled again first, so these misses come from the bad limit or direction and
    // not from an empty path.
    EXPECT_FALSE(Physics::Raycast(ray, hit, -1));
    EXPECT_FALSE(Physics::Raycast(ray, hit, std::nanf("")));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));
}

TEST_F(PhysicsTest, ColliderShapesFollowTheirTransforms) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    box->set_size({2, 2, 2});
    box->set_center({0, 1, 0});
    box->transform()->set_localScale({1, 3, 1});  // centre at y 3, half height 3
    RaycastHit hit;
    // The box now spans y from 0 to 6, so a ray at 5.9 hits and one at 6.1 passes over it. The z
    // scale is 1, which leaves the near face at 10 - 1 = 9.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5.9f, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 9, 1e-4);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 6.1f, 0}, {0, 0, 1}), hit));
    auto* sphere = Make<SphereCollider>("Sphere", {10, 0, 0});
    sphere->transform()->set_localScale({1, 4, 2});  // the largest axis scales the radius
    // The default radius 0.5 times the largest scale 4 is 2, so the ray along x meets the sphere
    // at 10 - 2 = 8.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 8, 1e-4);
    auto* capsule = Make<CapsuleCollider>("Capsule", {0, 0, -10});
    capsule->set_direction(0);  // along X: 2 long, radius 0.5
    // Lying along X, the capsule covers x from -1 to 1 with its round ends, so 0.9 still meets it
    // and 1.1 does not.
    ASSERT_TRUE(Physics::Raycast(Ray({0.9f, 0, 0}, {0, 0, -1}), hit));
    EXPECT_EQ(hit.collider.get(), capsule);
    EXPECT_FALSE(Physics::Raycast(Ray({1.1f, 0, 0}, {0, 0, -1}), hit));
}

TEST_F(PhysicsTest, KeptShapesFollowMovesOfTheObjectItsParentsAndItsSizes) {
    auto* parent = GameObject::Create("Parent")->transform();
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    // The parent is at the origin without rotation or scale, so attaching the box moves nothing
    // and the first ray still gives 9.5.
    box->transform()->SetParent(parent);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5);
    // The changes add up, so the order of the rows matters. With the parent at 5 the face is at 15
    // - 0.5 = 14.5. Doubling z puts the centre at 25 and the face at 24, a depth of 3 becomes a
    // half depth of 3 and gives 22, and the shifted centre at 27 gives 24. In this test the name
    // Step means this struct and hides the fixture method.
    struct Step {
        const char* name;
        std::function<void()> change;
        float distance;  // < 0: missed
    } steps[] = {
        {"parent moved", [&] { parent->set_position({0, 0, 5}); }, 14.5f},
        {"parent scaled", [&] { parent->set_localScale({1, 1, 2}); }, 24},
        {"own size", [&] { box->set_size({1, 1, 3}); }, 22},
        {"own centre", [&] { box->set_center({0, 0, 1}); }, 24},
        // Local placement kept: centre at 11, half depth 1.5.
        {"reparented", [&] { box->transform()->SetParent(nullptr, false); }, 9.5f},
        {"parent turned away", [&] { box->transform()->SetParent(parent, false); parent->set_eulerAngles({0, 90, 0}); }, -1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        // No frame runs between the change and the ray, so the query itself has to notice that a
        // kept shape is out of date.
        bool got = Physics::Raycast(ray, hit);
        EXPECT_EQ(got, st.distance >= 0);
        if (got) {
            EXPECT_NEAR(hit.distance, st.distance, 1e-4);
        }
    }
}

TEST_F(PhysicsTest, TriggerContactsRaiseEnterStayExitOnBothObjects) {
    auto* zone = Make<BoxCollider>("Zone", {0, 0, 0});
    zone->set_isTrigger(true);
    auto* mover = Make<SphereCollider>("Mover", {5, 0, 0});
    // A kinematic body is enough for trigger contacts, and it stays where the test puts it instead
    // of being moved by the simulation.
    mover->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
    Step();
    EXPECT_TRUE(Log().empty());
    // The sphere radius and half the box width add up to 1, so a distance of 0.8 overlaps and the
    // earlier distance of 5 does not.
    mover->transform()->set_position({0.8f, 0, 0});
    // The first step in contact raises Enter and no Stay; Stay comes with the second. After the
    // move away, the next step raises Exit.
    Step();
    Step();
    mover->transform()->set_position({5, 0, 0});
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Zone.TriggerEnter(Mover)", "Mover.TriggerEnter(Zone)",
                                               "Zone.TriggerStay(Mover)", "Mover.TriggerStay(Zone)",
                                               "Zone.TriggerExit(Mover)", "Mover.TriggerExit(Zone)"}));
}

TEST_F(PhysicsTest, ContactsNeedABodyOnOneSideAndSolidsCollide) {
    auto* a = Make<BoxCollider>("A", {0, 0, 0});
    auto* b = Make<BoxCollider>("B", {0.5f, 0, 0});
    // The unit boxes already overlap here, half a unit apart, but neither object has a Rigidbody.
    Step();
    EXPECT_TRUE(Log().empty()) << "two static colliders make no contact";
    b->gameObject()->AddComponent<Rigidbody>();
    // The earlier overlap without a body was not counted as a contact, so adding one raises Enter
    // now, not Stay.
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.CollisionEnter(B)", "B.CollisionEnter(A)"}));
    Log().clear();
    // Turning one into a trigger ends the collision and begins a trigger contact.
    a->set_isTrigger(true);
    // Both changes are seen in a single step, and the exits of the old contact come before the
    // entries of the new one.
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.CollisionExit(B)", "B.CollisionExit(A)", "A.TriggerEnter(B)",
                                               "B.TriggerEnter(A)"}));
}

TEST_F(PhysicsTest, ContactsEndWhenAColliderIsDisabledOrDestroyed) {
    auto* zone = Make<BoxCollider>("Zone", {0, 0, 0});
    zone->set_isTrigger(true);
    // Small spheres apart from each other, both in the zone.
    auto* a = Make<SphereCollider>("A", {-0.3f, 0, 0});
    a->set_radius(0.1f);
    a->gameObject()->AddComponent<Rigidbody>();
    auto* b = Make<SphereCollider>("B", {0.3f, 0, 0});
    b->set_radius(0.1f);
    b->gameObject()->AddComponent<Rigidbody>();
    Step();
    // Discards the Enter calls from the first step, which only set up the contacts.
    Log().clear();
    a->set_enabled(false);
    // Destroy is queued, so b still takes part in the next step and gets a Stay. It is gone by the
    // step after that, which raises the Exit with a null partner.
    Destroy(b->gameObject());
    Step();  // b goes at this frame's end
    Step();
    // The disabled side hears of its exit too; the destroyed side is gone and
    // the survivor gets a null partner.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Zone.TriggerStay(B)", "B.TriggerStay(Zone)", "Zone.TriggerExit(A)",
                                               "A.TriggerExit(Zone)", "Zone.TriggerExit(null)"}));
}

TEST_F(PhysicsTest, APartnerDestroyedByAnEarlierCallbackIsPassedAsNull) {
    // Enter callbacks of the first pair destroy the other object at once.
    class Killer : public GameBehaviour {
    public:
        // Held as a Ref so that it turns null once the victim is destroyed; a later Enter call
        // then finds nothing left to destroy.
        Ref<GameObject> victim;
        void OnTriggerEnter(Collider*) override {
            if (victim) DestroyImmediate(victim.get());
        }
    };
    auto* zone = Make<BoxCollider>("Zone", {0, 0, 0});
    zone->set_isTrigger(true);
    auto* a = Make<SphereCollider>("A", {-0.3f, 0, 0});
    a->set_radius(0.1f);
    a->gameObject()->AddComponent<Rigidbody>();
    auto* b = Make<SphereCollider>("B", {0.3f, 0, 0});
    b->set_radius(0.1f);
    b->gameObject()->AddComponent<Rigidbody>();
    // Added to the zone alongside its recorder, so the pair with A both logs its entry and
    // destroys B before the pair with B is delivered.
    zone->gameObject()->AddComponent<Killer>()->victim = b->gameObject();
    Step();
    // The contact with B was found before the callbacks ran and is not dropped: the zone is still
    // told, with null, while the destroyed side gets no call.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Zone.TriggerEnter(A)", "A.TriggerEnter(Zone)", "Zone.TriggerEnter(null)"}));
}

// Unlike the 3D contacts, these need no Rigidbody on either side, and the second step in contact
// adds nothing to the log.
TEST_F(PhysicsTest, TwoDimensionalTriggersReportTheirEntryOnce) {
    auto* box = Make<BoxCollider2D>("Box", {0, 0, 0});
    box->set_isTrigger(true);
    auto* circle = Make<CircleCollider2D>("Circle", {3, 0, 0});
    auto* solid = Make<BoxCollider2D>("Solid", {0, 5, 0});
    Step();
    EXPECT_TRUE(Log().empty());
    circle->transform()->set_position({0.8f, 0.8f, 7});  // z is not looked at
    // The nearest box point is the corner (0.5, 0.5), about 0.42 from the circle centre and so
    // within its radius of 0.5.
    Step();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Box.TriggerEnter2D(Circle)", "Circle.TriggerEnter2D(Box)"}));
    // Out and in again: a new entry. Two solids never report.
    Log().clear();
    circle->transform()->set_position({3, 0, 0});
    Step();
    // Puts the circle well inside the solid box. Neither is a trigger, so the log has to stay
    // empty.
    circle->transform()->set_position({0, 4.9f, 0});
    Step();
    EXPECT_TRUE(Log().empty());
    // The circle leaves the solid box before the next step runs, so making that box a trigger adds
    // no entry; just the first box reports.
    solid->set_isTrigger(true);
    circle->transform()->set_position({0, 0, 0});
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Box.TriggerEnter2D(Circle)", "Circle.TriggerEnter2D(Box)"}));
    // A box and a circle meet by the box point nearest the centre.
    circle->transform()->set_position({0.85f, 0.85f, 0});  // corner at (0.5, 0.5): 0.49 away
    // Overlaps answers at once from the current placement, without a step and without touching the
    // log.
    EXPECT_TRUE(box->Overlaps(*circle));
    circle->transform()->set_position({0.9f, 0.9f, 0});  // 0.566 away
    EXPECT_FALSE(box->Overlaps(*circle));
}

TEST_F(PhysicsTest, ControllerStopsAtTheFirstColliderAndReportsIt) {
    auto* wall = Make<BoxCollider>("Wall", {5, 0, 0});
    wall->set_size({1, 10, 10});
    auto* farWall = Make<BoxCollider>("FarWall", {8, 0, 0});
    farWall->set_size({1, 10, 10});
    auto* mist = Make<BoxCollider>("Mist", {2, 0, 0});
    // The trigger lies in the path of the move. It must neither stop the controller nor appear
    // among the hits.
    mist->set_isTrigger(true);
    auto* cc = Make<CharacterController>("Player", {0, 0, 0});
    // One long move is checked along its whole way, so the nearer wall stops it and the wall
    // behind is not reported.
    EXPECT_EQ(cc->Move({10, 0, 0}), CollisionFlags::Sides);
    // Radius 0.5 against the face at x 4.5.
    EXPECT_NEAR(cc->transform()->position().x, 4.0f, 1e-3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Player.ControllerHit(Wall)"}));
    // A free move reports nothing; the floor below makes it grounded.
    Log().clear();
    EXPECT_EQ(cc->Move({-1, 0, 0}), CollisionFlags::None);
    ExpectNear(cc->transform()->position(), {3, 0, 0}, 1e-3f);
    auto* floor = Make<BoxCollider>("Floor", {3, -2, 0}, false);
    floor->set_size({2, 1, 2});
    EXPECT_EQ(cc->Move({0, -5, 0}), CollisionFlags::Below);
    EXPECT_TRUE(cc->isGrounded());
    // The floor top is at -2 + 0.5 = -1.5 and the controller ends with its centre 1 above that,
    // half its default height of 2.
    EXPECT_NEAR(cc->transform()->position().y, -0.5f, 1e-3);
    // An endless move is refused with an exception, not cut down to the nearest obstacle.
    EXPECT_THROW(cc->Move({INFINITY, 0, 0}), base::ArgumentException);
}

TEST_F(PhysicsTest, PressAndReleaseOnOneColliderCallOnMouseUpAsButton) {
    auto* camGo = GameObject::Create("Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<Camera>();
    camGo->transform()->set_position({0, 0, -10});
    Make<BoxCollider>("Left", {-2, 0, 0});
    Make<BoxCollider>("Middle", {0, 0, 0});
    // The middle box projects to the screen centre, so its point can be written out. The other
    // depends on the camera's view, so it is computed through the same camera.
    const Vector2 middle{400, 300}, left = Vector2(camGo->GetComponent<Camera>()->WorldToScreenPoint({-2, 0, 0}));
    struct Case {
        const char* name;
        Vector2 down, up;
        // An empty list means that no object may get the call, neither the pressed one nor the one
        // under the release. The first case releases slightly off the press point, as what counts
        // is the collider and not the exact pixel.
        std::vector<std::string> log;
    } cases[] = {
        {"same collider", middle, {402, 301}, {"Middle.MouseUpAsButton()"}},
        {"pressed on one, released on another", left, middle, {}},
        {"released on nothing", middle, {700, 300}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        // Press and release use the same id, so they belong to one pointer, and both are injected
        // before a frame runs. The two steps that follow would also expose a repeated call.
        InputInjector::PointerDown(-1, c.down);
        InputInjector::PointerUp(-1, c.up);
        Step();
        Step();
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(PhysicsTest, PrimitiveCubeHasARendererAndAUnitBox) {
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(cube->name(), "Cube");
    auto* box = cube->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    ExpectNear(box->size(), {1, 1, 1});
    cube->transform()->set_position({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // Size 1 gives a half depth of 0.5, so a cube at z 3 is met at 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5);
    EXPECT_EQ(hit.collider->gameObject(), cube);
    // The cast makes a value outside the known primitives, which has to throw and not return an
    // object without a shape.
    EXPECT_THROW(CreatePrimitive(static_cast<PrimitiveType>(42)), base::ArgumentException);
}

TEST_F(PhysicsTest, LookAtTurnsTheForwardAxisToTheTarget) {
    // Straight up and down are the special cases: the view direction is parallel to the world's
    // up, so the usual cross product with up is zero and cannot give a side axis.
    struct Case {
        const char* name;
        Vector3 from, to;
    } cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 5}},
        {"behind and up", {1, 2, 3}, {-4, 6, -2}},
        {"straight up", {0, 0, 0}, {0, 5, 0}},
        {"straight down", {0, 0, 0}, {0, -5, 0}},
    };
    auto* t = GameObject::Create("Looker")->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->set_position(c.from);
        t->LookAt(c.to);
        ExpectNear(t->forward(), (c.to - c.from).normalized());
    }
    // The up axis leans to the world's up.
    t->set_position({0, 0, 0});
    // The target is level with the object, so looking at it must add no roll and up stays exactly
    // vertical.
    t->LookAt(Vector3{1, 0, 1});
    ExpectNear(t->up(), {0, 1, 0});
    // Its own position: the rotation stays.
    Quaternion before = t->rotation();
    t->LookAt(t->position());
    // A target at the own position gives no direction to turn to. The comparison has no tolerance
    // because the rotation must be left untouched, not computed again.
    EXPECT_TRUE(t->rotation() == before);
}
