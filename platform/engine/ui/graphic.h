#pragma once
// Base of drawn UI elements. A graphic takes the pointer (raycasts, see
// event_system.h) when it is a raycast target, active and enabled, its rect
// contains the point, and HitTest and every ICanvasRaycastFilter on its
// object and parents agree.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/ui_vertex.h"

namespace engine {
class Camera;
class Material;
class RectTransform;
}

namespace engine::UI {

class Canvas;

namespace detail {
// Raycasts keep the addresses of graphics, canvases and raycasters between
// passes; a member of this type in each of them bumps membersVersion() when
// one is made or freed, so a kept address is never read after its object went.
struct RaycastMember {
    RaycastMember();
    RaycastMember(const RaycastMember&);
    RaycastMember& operator=(const RaycastMember&) { return *this; }
    ~RaycastMember();
    static uint64_t membersVersion();
};
}  // namespace detail

class Graphic : public GameBehaviour {
public:
    Graphic() { QueueRebuild(); }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; SetVerticesDirty(); }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool v) { raycastTarget_ = v; }
    RectTransform* rectTransform() const;
    // The nearest canvas on this object or a parent; null outside any canvas.
    Canvas* canvas() const;
    // Null until one is set (drawn with the default UI material).
    Material* material() const { return material_.get(); }
    void set_material(Material* m);

    // The graphic's own test of a screen point already inside its rect.
    virtual bool HitTest(Vector2 screenPoint, Camera* eventCamera) {
        (void)screenPoint, (void)eventCamera;
        return true;
    }
    // HitTest, then the raycast filters of this object and its parents.
    bool Raycast(Vector2 screenPoint, Camera* eventCamera);

    // Asks the UI rebuild (step 10) to redo this element.
    virtual void SetVerticesDirty() {
        verticesDirty_ = true;
        QueueRebuild();
    }
    virtual void SetMaterialDirty() { materialDirty_ = true; }
    void SetLayoutDirty() { layoutDirty_ = true; }
    void SetAllDirty() {
        verticesDirty_ = layoutDirty_ = materialDirty_ = true;
        QueueRebuild();
    }
    bool verticesDirty() const { return verticesDirty_; }
    bool layoutDirty() const { return layoutDirty_; }
    bool materialDirty() const { return materialDirty_; }
    void ClearDirty() { verticesDirty_ = layoutDirty_ = materialDirty_ = false; }

    // The quads of the last rebuild, in the rect's space (origin at the pivot).
    const std::vector<UIQuad>& mesh() const { return mesh_; }
    // Builds the mesh now when the vertices are dirty, and clears the flags.
    void Rebuild();
    // Step 10: Rebuild on every queued graphic that is alive, active and enabled.
    static void RebuildDirtyGraphics();

protected:
    // Fills `quads` (empty on entry). By default one quad over the rect in
    // the graphic's colour; nothing without a rect.
    virtual void OnPopulateMesh(std::vector<UIQuad>& quads);

private:
    void QueueRebuild();

    std::vector<UIQuad> mesh_;
    bool queued_ = false;
    Color color_ = Color::white();
    Ref<Material> material_;
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool layoutDirty_ = true;
    bool materialDirty_ = true;
    detail::RaycastMember member_;
};

}  // namespace engine::UI
