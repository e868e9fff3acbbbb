#pragma once
// Something drawn in the scene: its material and its place in the draw order.
#include "platform/engine/component.h"
#include "platform/engine/material.h"

namespace engine {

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

protected:
    Ref<Material> material_;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
