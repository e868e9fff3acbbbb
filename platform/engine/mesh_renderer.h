#pragma once
// A renderer of a mesh in the scene, and which cameras see it.
//
// material: the renderer's own instance. The first read copies the shared
// material (when there is one) and uses the copy from then on, so changes
// stay on this renderer; the renderer destroys its copy with itself.
// sharedMaterial: the material as assigned, shared with others (after the
// first read of `material`, the instance).
//
// Visibility: at frame step 10 each mesh renderer that is enabled on an
// active object is visible when its bounds meet the view volume of an
// enabled camera whose culling mask holds its layer. A change sends
// OnBecameVisible / OnBecameInvisible to its object's components; disabling
// the renderer or its object counts as becoming invisible.
#include "platform/engine/physics/bounds.h"
#include "platform/engine/renderer.h"

namespace engine {

class Camera;

class MeshRenderer : public Renderer {
public:
    Material* material() const override;
    void set_material(Material* m) override;
    void set_sharedMaterial(Material* m) override;

    // The mesh's box in the object's own space; the unit cube around the
    // origin unless set (the primitives' meshes fit it).
    Bounds localBounds() const { return localBounds_; }
    void set_localBounds(Bounds b) { localBounds_ = b; }
    // World-space box around the transformed local bounds.
    Bounds bounds() const;
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void OnDestroy() override;

    // Whether `camera` sees the world box (the test of step 10).
    static bool InView(const Camera& camera, const Bounds& worldBox);

private:
    friend struct VisibilityPass;
    mutable Ref<Material> instance_;  // made by the first read of material
    mutable bool ownsInstance_ = false;
    Bounds localBounds_{Vector3::zero(), Vector3::one()};
    bool visible_ = false;
};

}  // namespace engine
