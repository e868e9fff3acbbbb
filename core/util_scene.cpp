// The scene, input, rotation, animation and effect members of Util.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/engine/animator.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/camera.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/input.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/random.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/shake.h"
#include "platform/tween/tween.h"

namespace AppFramework {

using engine::GameObject;
using engine::Transform;

namespace {

// The caller's error, raised before anything changes.
template <class T>
T& Need(T* p) {
    // The null test runs first, so IsAlive is called on an actual object. Callers place Need ahead
    // of their first change, which is what lets a failed call leave the scene as it was.
    if (!p || !p->IsAlive()) throw base::NullReferenceException();
    return *p;
}

// Passes a failed Find on as null, so a missing node is an ordinary result and not an exception.
GameObject* ObjectOf(Transform* t) { return t ? t->gameObject() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- scene graph

GameObject* Util::Child(GameObject* go, const std::string& subnode) { return Child(Need(go).transform(), subnode); }

GameObject* Util::Child(Transform* go, const std::string& subnode) { return ObjectOf(Need(go).Find(subnode)); }

// `subnode` is compared whole with each object's name, so a "/" in it is not a path separator here
// as it is in the two-argument forms. The walk starts with `tf` itself, which can therefore be the
// result. When names repeat, the first in hierarchy order wins.
Transform* Util::Child(Transform* tf, const std::string& subnode, bool includeInactive) {
    for (Transform* t : Need(tf).gameObject()->GetComponentsInChildren<Transform>(includeInactive))
        if (t->gameObject()->name() == subnode) return t;
    return nullptr;
}

namespace {

// The registered class of that full name, else the first of that short name.
const engine::ClassInfo* FindClass(const std::string& type) {
    const engine::ClassRegistry& reg = engine::ClassRegistry::Instance();
    if (const auto* c = reg.Find(type)) return c;
    // Short names need not be unique across namespaces. The first match in registry order is
    // taken, so pass the full name where two classes share a short one.
    for (const auto* c : reg.All())
        if (c->shortName == type) return c;
    return nullptr;
}

// Climbs from the component's own class through the registered base names until it meets `cls`, so
// a search for a base class also finds components of derived classes. The walk ends at a class
// with an empty base name or one whose base is not registered.
bool IsOfClass(const engine::Component& c, const engine::ClassInfo* cls) {
    const engine::ClassRegistry& reg = engine::ClassRegistry::Instance();
    for (const auto* info = reg.FindFor(c); info; info = info->baseFullName.empty() ? nullptr : reg.Find(info->baseFullName))
        if (info == cls) return true;
    return false;
}

}  // namespace

std::vector<Transform*> Util::ChildByType(Transform* tf, const std::string& type, bool includeInactive) {
    Transform& root = Need(tf);
    const engine::ClassInfo* cls = FindClass(type);
    if (!cls) throw base::ArgumentException("No component class is named " + type + ".");
    std::vector<Transform*> out;
    // One entry is pushed per matching component, not per node: a node with two matching
    // components appears twice in a row.
    for (Transform* t : root.gameObject()->GetComponentsInChildren<Transform>(includeInactive))
        for (engine::Component* c : t->gameObject()->GetAllComponents())
            if (IsOfClass(*c, cls)) out.push_back(t);
    return out;
}

GameObject* Util::Peer(GameObject* go, const std::string& subnode) { return Peer(Need(go).transform(), subnode); }

GameObject* Util::Peer(Transform* go, const std::string& subnode) {
    Transform* parent = Need(go).parent();
    // The search covers all the parent's children, so `go` itself is returned when `subnode` is
    // its own name.
    return parent ? ObjectOf(parent->Find(subnode)) : nullptr;
}

void Util::ClearChild(Transform* go) {
    if (!go) return;
    // A copy: the list keeps its children until the deferred destroys run.
    const std::vector<Transform*> children = go->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy((*it)->gameObject());
}

void Util::CreateChild(GameObject* parent, engine::Object* son, int num) {
    Transform& under = *Need(parent).transform();
    Need(son);
    // A template is a scene object or a prefab asset; anything else is
    // refused before a child is touched.
    auto* sonObject = dynamic_cast<GameObject*>(son);
    // Both casts are tried because `son` is typed only as an Object; exactly the two accepted
    // kinds pass the test below. `sonObject` also decides later whether the template or each copy
    // gets activated.
    auto* sonAsset = dynamic_cast<engine::Asset*>(son);
    if (!sonObject && !(sonAsset && sonAsset->type() == engine::AssetType::Prefab))
        throw base::ArgumentException("The template " + son->name() + " is neither a scene object nor a prefab.");
    // A prefab asset has no activity of its own here: its copies are activated instead.
    if (sonObject) sonObject->SetActive(true);
    const int n = under.childCount();
    // Shrinking runs from the last child down to index `num`. With 5 children and num 2, children
    // 4, 3 and 2 are destroyed and 0 and 1 stay. With 3 children and num 0, children 2 and 1 are
    // destroyed, then child 0 is deactivated and kept.
    if (n > num) {
        for (int i = n - 1; i >= 0; --i) {
            if (i == 0) {
                under.GetChild(0)->gameObject()->SetActive(false);
                return;
            }
            engine::Destroy(under.GetChild(i)->gameObject());
            if (i == num) break;
        }
        return;
    }
    // Only the shortfall is built, and numbering continues from the existing count: with 2
    // children, num 4 and a template named Item, the new ones are Item2 and Item3. Existing
    // children keep their names.
    for (int i = n; i < num; ++i) {
        auto* copy = dynamic_cast<GameObject*>(engine::Instantiate(son, &under));
        if (!copy) throw base::InvalidOperationException("The template " + son->name() + " cannot be copied.");
        if (!sonObject) copy->SetActive(true);
        copy->set_name(son->name() + std::to_string(i));
    }
}

void Util::SetLayer(Transform* trans, const std::string& layer) {
    // Checked before the name lookup, so a null transform is reported as such even when the layer
    // name is unknown too.
    Need(trans);
    const int number = engine::LayerMask::NameToLayer(layer);
    if (number < 0) throw base::ArgumentException("No layer is named " + layer + ".");
    SetChildLayer(trans, number);
}

void Util::SetChildLayer(Transform* trans, int maskLayer) {
    Transform& t = Need(trans);
    // The node is set before its children, so an out-of-range layer throws at the top node and no
    // descendant is changed.
    t.gameObject()->set_layer(maskLayer);
    for (Transform* child : t.children()) SetChildLayer(child, maskLayer);
}

void Util::ChangeBone2Root(Transform* partTran, Transform* rootTran) {
    Transform& part = Need(partTran);
    Need(rootTran);
    // Each lookup walks the hierarchy under `rootTran` afresh, so the cost grows with bones times
    // nodes. Where names repeat there, the first in depth-first order is used.
    auto mapped = [rootTran](const engine::Ref<Transform>& bone) -> engine::Ref<Transform> {
        return bone ? Child(rootTran, bone->gameObject()->name(), true) : nullptr;
    };
    for (auto* smr : part.gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        // The list is edited as a copy and set back whole. Its length and order must stay the
        // same, because mesh skin weights refer to bones by index; an unmatched bone therefore
        // becomes a null entry and is not removed.
        std::vector<engine::Ref<Transform>> bones = smr->bones();
        for (auto& b : bones) b = mapped(b);
        smr->set_bones(std::move(bones));
        smr->set_rootBone(mapped(smr->rootBone()));
    }
}

// ---------------------------------------------------------------- input

bool Util::IsOverUI(engine::Vector3 position) {
    auto* es = engine::UI::EventSystem::current();
    if (!es) return false;
    engine::UI::PointerEventData probe;
    probe.position = {position.x, position.y};
    std::vector<engine::UI::RaycastResult> hits;
    es->RaycastAll(probe, hits);
    return !hits.empty();
}

void Util::ExecutePointerClick(GameObject* go) {
    // The event data lives on this stack frame and is shared by all handlers on `go`, so a handler
    // must not hold a reference to it after its call.
    engine::UI::PointerEventData data;
    engine::UI::ExecuteEvents::Execute<engine::UI::IPointerClickHandler>(
        go, [&data](engine::UI::IPointerClickHandler* h) { h->OnPointerClick(data); });
}

float Util::GetTouchPressure() {
    return engine::Input::touchCount() == 0 ? 1.0f : engine::Input::GetTouch(0).pressure;
}

// ---------------------------------------------------------------- rotations, colours, physics

namespace {

// The shortest rotation taking (0, 0, 1) onto `dir`; the identity when `dir`
// has no direction (zero, or not finite).
engine::Quaternion ForwardTo(engine::Vector3 dir) {
    const float m = dir.magnitude();
    if (!std::isfinite(m) || m <= 1e-5f) return engine::Quaternion::identity();
    // With unit vectors, the cross product with forward as x, y, z and 1 + dot as w, once
    // normalized, is the half-angle quaternion. For dir (2, 0, 0), b is (1, 0, 0) and d is 0,
    // giving (0, 1, 0, 1), normalized to about (0, 0.707, 0, 0.707): 90 degrees about the up axis.
    // Straight backwards all four parts would be zero, hence the separate case.
    const engine::Vector3 b = dir / m;
    const float d = b.z;  // dot with forward
    if (d >= 1 - 1e-6f) return engine::Quaternion::identity();
    // Opposite: half a turn about the up axis.
    if (d <= -1 + 1e-6f) return {0, 1, 0, 0};
    // forward x b = (-b.y, b.x, 0)
    return engine::Quaternion(-b.y, b.x, 0, 1 + d).normalized();
}

}  // namespace

engine::Vector3 Util::GetLookAtEuler(Transform* originalObj, engine::Vector3 targetPoint) {
    Transform& t = Need(originalObj);
    // This reset stays in place after the call. The angles are only returned, so the caller has to
    // apply them.
    t.set_localRotation(engine::Quaternion::identity());
    return ForwardTo(targetPoint - t.position()).eulerAngles();
}

engine::Quaternion Util::GetQuaternionLookAtEuler(Transform* originalObj, engine::Vector3 targetPoint) {
    return ForwardTo(targetPoint - Need(originalObj).position());
}

void Util::SetImageAlpha(engine::UI::Image* im, float a) {
    engine::Color c = Need(im).color();
    c.a = a;
    im->set_color(c);
}

void Util::SetCollRigidBody(engine::Rigidbody* ri) {
    // Replaces the whole constraint set: 116 is 4 (position Y) plus 16, 32 and 64 (the three
    // rotations), so a horizontal axis frozen earlier becomes free.
    Need(ri).set_constraints(static_cast<engine::RigidbodyConstraints>(kCollRigidBodyConstraints));
}

// ---------------------------------------------------------------- animation

bool Util::GetAnimatorStateInfoParams(engine::Animator* anim, const std::string& animName, float& normalizedTime) {
    const engine::AnimatorStateInfo info = Need(anim).GetCurrentAnimatorStateInfo(0);
    // Written even when the name does not match, so the caller must test the result before reading
    // the time as that of `animName`.
    normalizedTime = info.normalizedTime;
    return info.IsName(animName);
}

float Util::GetClipAnimalLength(engine::Animator* animator, const std::string& clip) {
    if (!animator || !animator->IsAlive() || clip.empty()) return 0;
    const auto& controller = animator->runtimeAnimatorController();
    if (!controller) return 0;
    const engine::AnimationClip* c = controller->FindClip(clip);
    return c ? c->length : 0;
}

float Util::GetAnimatorSurplusLength(engine::Animator* anim) {
    const engine::AnimatorStateInfo info = Need(anim).GetCurrentAnimatorStateInfo(0);
    // Time already played, not time left: a 2 second state at normalizedTime 1.5 gives 3 seconds.
    return info.length * info.normalizedTime;
}

// ---------------------------------------------------------------- effects

std::string Util::RolledNumber(float value) {
    // Saturating: a cast of a float outside the int range is undefined.
    int whole = 0;
    // NaN is tested first because it fails both range comparisons and would reach the cast. The
    // upper bound is 2^31, as a float cannot hold INT_MAX exactly. In range, 3.9 gives 3 and -3.9
    // gives -3.
    if (std::isnan(value)) whole = 0;
    else if (value >= 2147483648.0f) whole = INT_MAX;
    else if (value <= -2147483648.0f) whole = INT_MIN;
    else whole = static_cast<int>(value);
    return base::Format("{0:G}", whole);
}

void Util::TextRollAnim(const std::shared_ptr<tween::Sequence>& sequene, engine::UI::Text* textLabel, bool vibrate,
                        float oldNum, float newNum, float rollTime) {
    (void)vibrate;
    if (!sequene) throw base::ArgumentNullException("sequene");
    if (!textLabel || !textLabel->IsAlive()) throw base::ArgumentNullException("textLabel");
    // Held on the heap and shared by the getter and setter, since both outlive this call. The
    // getter reports `oldNum` until the first step, then the last value set, uncut; only the label
    // text is rounded.
    auto value = std::make_shared<float>(oldNum);
    engine::Ref<engine::UI::Text> label(textLabel);
    tween::TweenPtr roll = tween::To([value] { return *value; },
                                     [value, label](float v) {
                                         *value = v;
                                         label->set_text(RolledNumber(v));
                                     },
                                     newNum, rollTime);
    roll->SetTarget(textLabel);
    sequene->Append(roll);
}

void Util::ShakeSccreen(engine::Camera* shakeCamera) {
    if (!shakeCamera || !shakeCamera->IsAlive()) throw base::ArgumentNullException("shakeCamera");
    tween::ShakeSettings s;
    s.duration = 1;
    s.strength = {0.5f, 0.5f, 0.5f};
    s.vibrato = 10;
    s.randomness = 90;
    s.fadeOut = true;
    s.seed = static_cast<uint32_t>(engine::Random::Range(0, INT_MAX));
    tween::ShakePosition(shakeCamera->transform(), s);
    // A second draw gives the rotation its own seed, so it does not repeat the position shake's
    // random sequence.
    s.seed = static_cast<uint32_t>(engine::Random::Range(0, INT_MAX));
    tween::ShakeRotation(shakeCamera->transform(), s);
}

}  // namespace AppFramework
