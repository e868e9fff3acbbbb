/*
 * Keeps the tree of transforms and derives world placement from it. Only local position, rotation
 * and scale are stored; world values are worked out on request by walking the parent_ chain, and
 * world setters convert to local values first. A transform with a parent is listed in that
 * parent's children_, while one without is listed through its object in the scene's roots_.
 * SetParent moves it between those lists, restores the world placement if asked, and notifies
 * components only once the links are consistent.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

namespace engine {

Transform::Transform() = default;
// Never touches parent or children: at free time they may already be gone.
Transform::~Transform() = default;

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Walks upwards, so the cost is the depth of this transform, not the size of p's subtree.
bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw base::ArgumentOutOfRangeException("Transform child out of bounds");
    return children_[static_cast<size_t>(index)];
}

// Takes one path segment per round and follows the first living child of that name without
// backtracking: if two children are called A and only the second has a B, "A/B" gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty segments are skipped, so "/A//B" equals "A/B"; a path with no names in it ends at
        // the start and returns nullptr.
        if (seg.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->IsAlive() && c->go_ && c->go_->name() == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

std::string Transform::GetPath() const {
    std::string path = name();
    for (const Transform* t = parent_; t; t = t->parent_) path = t->name() + "/" + path;
    return path;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (go_ && go_->scene()) {
        auto& v = go_->scene()->roots_;
        auto it = std::find(v.begin(), v.end(), go_);
        if (it != v.end()) return static_cast<int>(it - v.begin());
    }
    // Also the answer for an object without a scene or not among its roots, so 0 does not prove it
    // is first.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* tv = parent_ ? &parent_->children_ : nullptr;
    if (tv) {
        auto it = std::find(tv->begin(), tv->end(), this);
        if (it == tv->end()) return;
        tv->erase(it);
        // Clamped after the erase, so the index counts among the remaining siblings: in A, B, C,
        // moving A to 2 gives B, C, A.
        index = std::clamp(index, 0, static_cast<int>(tv->size()));
        tv->insert(tv->begin() + index, this);
        // A new order counts as a change of the parent, whose version goes up; this transform's
        // own does not.
        parent_->Touch();
        return;
    }
    if (go_ && go_->scene()) {
        Scene* s = go_->scene();
        s->RemoveRoot(go_);
        s->AddRoot(go_, std::clamp(index, 0, static_cast<int>(s->roots_.size())));
    }
}

// The huge index relies on the clamp in SetSiblingIndex to become the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::Touch() {
    // Raised before the hook, so an override of OnPlacementChanged already sees the new version.
    ++version_;
    OnPlacementChanged();
}

void Transform::set_localPosition(Vector3 v) { localPosition_ = v; Touch(); }
void Transform::set_localRotation(Quaternion q) { localRotation_ = q.normalized(); Touch(); }
void Transform::set_localScale(Vector3 v) { localScale_ = v; Touch(); }

// Each level scales, then rotates, then translates, from this transform out to the root. With
// scale 2, no rotation and position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Vector3 Transform::TransformVector(Vector3 v) const {
    for (const Transform* t = this; t; t = t->parent_) v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
    return v;
}

namespace {
// A zero scale has no inverse; giving 0 keeps infinities and NaN from the division out of the
// placement.
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }
Vector3 DivScale(Vector3 a, Vector3 b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }
}  // namespace

// Undoes TransformPoint in the opposite order: the outermost parent first, and at each level
// position, rotation, then scale. In the example there, (7 - 1) / 2 gives back 3.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    if (parent_) p = parent_->InverseTransformPoint(p);
    return DivScale(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    if (parent_) v = parent_->InverseTransformVector(v);
    return DivScale(Quaternion::Inverse(localRotation_) * v, localScale_);
}

namespace {
// The rotation whose forward is `forward` and whose up leans to `up`;
// false when forward is (nearly) zero.
bool LookRotation(Vector3 forward, Vector3 up, Quaternion& out) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return false;
    // Up cross forward gives right: (0, 1, 0) and (0, 0, 1) give (1, 0, 0). The result is zero
    // when the two are parallel or up is zero.
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0) {
        // Looking along the up vector: any right axis across it will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f).normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z, trace = m00 + m11 + m22;
    Quaternion q;
    // The branches pick a quaternion component that is large enough to divide by. No rotation has
    // trace 3, so s is 4 and w is 1; a half turn about x has trace -1 and goes to the next branch,
    // where x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    out = q.normalized();
    return true;
}
}  // namespace

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Quaternion q;
    if (LookRotation(worldPosition - position(), worldUp, q)) set_rotation(q);
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (!target) throw base::ArgumentNullException("target");
    LookAt(target->position(), worldUp);
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::set_position(Vector3 v) { set_localPosition(parent_ ? parent_->InverseTransformPoint(v) : v); }

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Parents multiply from the left, so the innermost rotation applies first.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::set_rotation(Quaternion q) {
    set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// A plain product per axis that ignores rotations between the levels, so it is only approximate
// when a rotated child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

// Changes only the scene pointers of the subtree; the callers must keep the root lists in step.
void Transform::SetSceneTree(Scene* s) {
    if (go_) go_->scene_ = s;
    for (Transform* c : children_) c->SetSceneTree(s);
}

// Leaves scene_ as it is and puts the object in no list; SetParent links it again straight
// afterwards.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        parent_ = nullptr;
    } else if (go_ && go_->scene()) {
        go_->scene()->RemoveRoot(go_);
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // A destroyed parent counts as none, so the object becomes a root.
    if (p && !p->IsAlive()) p = nullptr;
    if (p == parent_) return;
    // A cycle would make the loops over parent_ run forever.
    if (p && p->IsChildOf(this)) {
        Debug::LogError("Can't set the parent of '" + name() + "': the new parent is the object itself or one of its children.");
        return;
    }
    // World values must be read before the unlinking, as they depend on the old parent chain.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    Transform* oldParent = parent_;
    Scene* scene = go_ ? go_->scene() : nullptr;
    DetachFromParent();
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        Scene* ps = p->go_ ? p->go_->scene() : nullptr;
        if (ps != scene) SetSceneTree(ps);
    } else if (scene) {
        scene->AddRoot(go_);
    }
    // The fields are written directly so that the whole move ends in a single Touch. A world scale
    // of 6 under a parent of scale 2 becomes a local 3.
    if (worldPositionStays) {
        localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
        localRotation_ = p ? (Quaternion::Inverse(p->rotation()) * rot).normalized() : rot;
        localScale_ = p ? DivScale(scale, p->lossyScale()) : scale;
    }
    Touch();
    if (!go_ || !go_->IsAlive() || go_->destroying_) return;
    Player& player = Player::Current();
    Player::Guard([&] {
        for (Component* c : go_->GetAllComponents()) c->OnTransformParentChanged();
    });
    // Either parent can be null, and the callbacks above may have destroyed one, so each is
    // checked just before its turn.
    for (Transform* t : {oldParent, p})
        if (t && t->IsAlive() && t->go_)
            Player::Guard([&] {
                for (Component* c : t->go_->GetAllComponents()) c->OnTransformChildrenChanged();
            });
    if (go_ && go_->IsAlive()) player.RefreshActive(go_);
}

}  // namespace engine
