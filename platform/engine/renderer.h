#pragma once
// Something drawn in the scene: its material and its place in the draw order.
#include "platform/engine/component.h"
#include "platform/engine/material.h"

namespace engine {

enum class ShadowCastingMode : int { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Behaviour {
public:
    // Null until one is set; a destroyed material reads as null.
    // Mesh renderers hand out an instance of their own here (mesh_renderer.h).
    virtual Material* material() const { return material_.get(); }
    virtual void set_material(Material* m) { material_ = m; }
    Material* sharedMaterial() const { return material_.get(); }
    virtual void set_sharedMaterial(Material* m) { material_ = m; }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int v) { sortingOrder_ = v; }
    // Shadow settings are recorded only (nothing casts shadows here).
    ShadowCastingMode shadowCastingMode() const { return shadowCastingMode_; }
    void set_shadowCastingMode(ShadowCastingMode m) { shadowCastingMode_ = m; }
    bool receiveShadows() const { return receiveShadows_; }
    void set_receiveShadows(bool v) { receiveShadows_ = v; }

protected:
    Ref<Material> material_;

private:
    int sortingOrder_ = 0;
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
};

}  // namespace engine
