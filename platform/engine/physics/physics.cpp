/*
 * Keeps one World per player and drives it from the player's steps: fixed steps find contacts and
 * deliver callbacks, the input step turns press and release into clicks. FixedStep first collects
 * the usable colliders, then compares pairs with the contacts remembered from earlier steps, and
 * only then runs callbacks from a queued event list. Physics::Raycast walks the same collider list
 * on demand, and the click picking is built on it. Queries use ExistingWorld and simply find
 * nothing when there is no world.
 */
#include "platform/engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/world.h"
#include "platform/engine/player.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/transform.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

namespace physics {

namespace {
struct Statics {
    // Weak on purpose: the step handlers added in CurrentWorld hold the shared pointers, so the
    // world lives as long as they do and this entry does not prolong it.
    std::weak_ptr<World> world;
    Player* player = nullptr;
};
Statics& S() {
    static Statics s;
    return s;
}

// A pair without a body on either side makes no contact, so this decides which pairs FixedStep
// looks at.
bool HasBody(Collider* c) { return c->attachedRigidbody() || dynamic_cast<CharacterController*>(c); }

Collision Record(Collider* other) {
    Collision r;
    r.collider = other;
    if (other) {
        r.rigidbody = other->attachedRigidbody();
        r.gameObject = other->gameObject();
        r.transform = other->transform();
    }
    return r;
}

enum class Phase { Enter, Stay, Exit };

// One side's callback of a contact: `self` gets told about `other`.
void Deliver(Collider* self, Collider* other, bool trigger, Phase phase) {
    if (!self || !self->IsAlive()) return;
    // A collider on a child object reports to its own object and also to the one carrying the
    // body. The inequality keeps an object that has both from being told twice.
    std::vector<GameObject*> targets{self->gameObject()};
    if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != self->gameObject())
        targets.push_back(body->gameObject());
    // Trigger callbacks get the collider itself, so the record is filled for collisions only. With
    // a destroyed partner, Record leaves its handles null.
    Collision rec = trigger ? Collision{} : Record(other);
    for (GameObject* go : targets) {
        SendToObject(go, [&](Component* c) {
            if (trigger) {
                if (phase == Phase::Enter) c->OnTriggerEnter(other);
                else if (phase == Phase::Stay) c->OnTriggerStay(other);
                else c->OnTriggerExit(other);
            } else {
                if (phase == Phase::Enter) c->OnCollisionEnter(rec);
                else if (phase == Phase::Stay) c->OnCollisionStay(rec);
                else c->OnCollisionExit(rec);
            }
        });
    }
}

bool Usable(const Ref<Collider>& r) { return r && r->isActiveAndEnabled(); }
}  // namespace

World* ExistingWorld() {
    Player* p = Player::TryCurrent();
    Statics& s = S();
    // A world made for another player does not count, even while it is still alive.
    if (!p || s.player != p) return nullptr;
    return s.world.lock().get();
}

World& CurrentWorld() {
    if (World* w = ExistingWorld()) return *w;
    Player& p = Player::Current();
    auto w = std::make_shared<World>();
    // One handler for both calls fixes their order: Step2D stamps its pairs with the step number
    // FixedStep has just advanced.
    p.AddStepHandler(FrameStep::FixedSteps, [w] {
        w->FixedStep();
        w->Step2D();
    });
    p.AddStepHandler(FrameStep::Input, [w] { w->InputStep(); });
    S().world = w;
    S().player = &p;
    return *w;
}

void SendToObject(GameObject* go, const std::function<void(Component*)>& fn) {
    if (!go || !go->IsAlive()) return;
    std::vector<Ref<Component>> list;
    // The components are copied into handles first, because a callback may add or destroy
    // components while the list is being walked; those gone by their turn are skipped.
    for (Component* c : go->GetAllComponents()) list.emplace_back(c);
    for (const Ref<Component>& r : list)
        if (Component* c = r.get()) Player::Guard([&] { fn(c); });
}

void World::FixedStep() {
    // Advanced before the pair loop, so a contact whose `seen` still holds an older number was not
    // met in this step.
    ++step;
    std::erase_if(colliders, [](const Ref<Collider>& r) { return !r; });
    struct Entry {
        Collider* c;
        Shape shape;
        Bounds box;
        bool body;
    };
    std::vector<Entry> live;
    live.reserve(colliders.size());
    for (const Ref<Collider>& r : colliders)
        if (Usable(r)) {
            // CurrentShape has to come before CurrentBounds, which only returns the box stored
            // with the shape.
            const Shape& s = r->CurrentShape();
            live.push_back({r.get(), s, r->CurrentBounds(), HasBody(r.get())});
        }

    struct Event {
        Ref<Collider> a, b;
        bool trigger;
        Phase phase;
    };
    std::vector<Event> events;
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            const Entry &A = live[i], &B = live[j];
            if (!A.body && !B.body) continue;
            if (A.c->gameObject() == B.c->gameObject()) continue;
            Rigidbody* ra = A.c->attachedRigidbody();
            if (ra && ra == B.c->attachedRigidbody()) continue;  // parts of one body
            // The cheap box test spares the exact shape test for pairs that are far apart.
            if (!A.box.Intersects(B.box) || !Overlap(A.shape, B.shape)) continue;
            const bool trigger = A.c->isTrigger() || B.c->isTrigger();
            int ia = A.c->GetInstanceID(), ib = B.c->GetInstanceID();
            // Smaller id first, so a contact is found again even when the colliders have changed
            // places in the list.
            const std::pair<int, int> key{std::min(ia, ib), std::max(ia, ib)};
            auto it = contacts.find(key);
            if (it != contacts.end() && it->second.trigger != trigger) {
                // Turned from trigger to solid (or back): the old contact ends.
                events.push_back({it->second.a, it->second.b, it->second.trigger, Phase::Exit});
                contacts.erase(it);
                // Treated as new from here on, so the same step queues an Exit of the old kind
                // followed by an Enter of the new one.
                it = contacts.end();
            }
            if (it == contacts.end()) {
                contacts[key] = Contact{A.c, B.c, trigger, step};
                events.push_back({A.c, B.c, trigger, Phase::Enter});
            } else {
                it->second.seen = step;
                events.push_back({A.c, B.c, trigger, Phase::Stay});
            }
        }
    }
    // A disabled collider is missing from `live`, so its contacts keep their old stamp and end
    // here just like those that moved apart.
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.seen == step) {
            ++it;
            continue;
        }
        events.push_back({it->second.a, it->second.b, it->second.trigger, Phase::Exit});
        it = contacts.erase(it);
    }
    // Handles, not pointers: a callback may destroy either side.
    for (const Event& e : events) {
        // Both sides hear of the event, each with the other as partner; Deliver returns at once
        // for a side that is already gone.
        Deliver(e.a.get(), e.b.get(), e.trigger, e.phase);
        Deliver(e.b.get(), e.a.get(), e.trigger, e.phase);
    }
}

void World::InputStep() {
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    if (!down && !up) return;
    auto pick = []() -> Collider* {
        Camera* cam = Camera::main();
        if (!cam) return nullptr;
        Vector3 m = Input::mousePosition();
        RaycastHit hit;
        if (!Physics::Raycast(cam->ScreenPointToRay({m.x, m.y}), hit, cam->farClipPlane(),
                              cam->cullingMask() & Physics::DefaultRaycastLayers))
            return nullptr;
        return hit.collider.get();
    };
    if (down) {
        // A press over nothing stores null, which also forgets an earlier press.
        pressed = pick();
        return;
    }
    Collider* released = pick();
    Ref<Collider> was = pressed;
    // Cleared before the callback, so one press gives at most one click.
    pressed.Reset();
    // Without the null test, a press and a release over empty space would compare equal.
    if (released && was.get() == released)
        SendToObject(released->gameObject(), [](Component* c) { c->OnMouseUpAsButton(); });
}

}  // namespace physics

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    physics::World* w = physics::ExistingWorld();
    // Written as a negation so that a NaN distance is refused too. A normalised direction has
    // squared length 1; a value under 0.5 means the ray has no direction, as with a zero vector.
    if (!w || !(maxDistance >= 0) || ray.direction.sqrMagnitude() < 0.5f) return false;
    if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z)) return false;
    bool found = false;
    // Shrinks with each nearer hit, so later colliders are dropped sooner by the box test and by
    // RayShape.
    float best = maxDistance;
    physics::RayResult r, bestR;
    Collider* bestC = nullptr;
    for (const Ref<Collider>& ref : w->colliders) {
        Collider* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Layer n is bit n of the mask. DefaultRaycastLayers has bit 2 cleared, so a collider on
        // layer 2 gives 0 here and is skipped.
        if ((layerMask & (1 << c->gameObject()->layer())) == 0) continue;
        const physics::Shape& s = c->CurrentShape();
        // The box test first: most colliders are nowhere near the ray.
        float enter;
        if (!c->CurrentBounds().IntersectRay(ray.origin, ray.direction, enter) || enter > best) continue;
        if (!physics::RayShape(ray.origin, ray.direction, s, best, r)) continue;
        // RayShape accepts a distance equal to `best`, so ties are settled here for the earlier
        // collider: with distances 5, 3, 3 the second one stays.
        if (found && !(r.distance < best)) continue;
        found = true;
        best = r.distance;
        bestR = r;
        bestC = c;
    }
    if (!found) return false;
    // `hit` is written only on success; after a miss it keeps what the caller had in it.
    hit.point = bestR.point;
    hit.normal = bestR.normal;
    hit.distance = bestR.distance;
    hit.collider = bestC;
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::AllColliders() {
    std::vector<Collider*> out;
    if (physics::World* w = physics::ExistingWorld())
        for (const Ref<Collider>& r : w->colliders)
            if (physics::Usable(r)) out.push_back(r.get());
    return out;
}

}  // namespace engine
