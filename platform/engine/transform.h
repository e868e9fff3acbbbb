#pragma once
// Placement and hierarchy of a scene object.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Scene;

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return parent_; }
    void set_parent(Transform* p) { SetParent(p, true); }
    // worldPositionStays keeps world position, rotation and (approximately)
    // scale; otherwise the local values are kept. A parent that is this
    // transform or one of its descendants is refused with a logged error.
    // Moving under a parent in another scene moves the object to that scene.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root() const;
    bool IsChildOf(const Transform* p) const;  // true for itself too

    int childCount() const { return static_cast<int>(children_.size()); }
    // base::ArgumentOutOfRangeException("Transform child out of bounds") when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Relative path "A/B/C" over children, inactive ones included; nullptr if absent.
    Transform* Find(std::string_view path) const;
    // "Root/Child/This".
    std::string GetPath() const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 v);
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 v);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 deg) { set_localRotation(Quaternion::Euler(deg)); }

    Vector3 position() const;
    void set_position(Vector3 v);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 deg) { set_rotation(Quaternion::Euler(deg)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    // Inverse of TransformVector; an axis scaled to 0 gives 0 on that axis.
    Vector3 InverseTransformVector(Vector3 v) const;
    // Turns the forward axis towards the point, the up axis as near to
    // worldUp as that allows. A point at the transform's own position leaves
    // the rotation alone.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 delta) { set_localPosition(localPosition_ + delta); }  // in parent space
    void Rotate(Vector3 eulerDeg) { set_localRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

    // Bumped on every local change in this subtree's placement (cheap cache key).
    uint64_t version() const { return version_; }

protected:
    virtual void OnPlacementChanged() {}
    // Bumps version() and calls OnPlacementChanged.
    void Touch();

private:
    friend class GameObject;
    friend class Player;
    friend class Scene;
    friend class SceneManager;
    friend void DontDestroyOnLoad(Object*);
    void SetSceneTree(Scene* s);
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint64_t version_ = 0;
};

}  // namespace engine
