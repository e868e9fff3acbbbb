#pragma once
// The root of a piece of UI. Graphics under a canvas belong to the nearest
// one. An overlay canvas sits over the screen: screen point p is world point
// p - (width/2, height/2), on the plane z = 0. A camera canvas is seen through
// its worldCamera (overlay rules without one); a world-space canvas likewise.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/graphic.h"

namespace engine {
class RectTransform;
}

namespace engine::UI {

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode() const { return mode_; }
    void set_renderMode(RenderMode m) { mode_ = m; }
    // Higher draws above and takes the pointer first.
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int v) { sortingOrder_ = v; }
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool v) { overrideSorting_ = v; }
    // The order a nested canvas takes from its root unless it overrides.
    int effectiveSortingOrder() const;
    // Set on a root canvas, it scales the canvas object's transform.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float v);
    float planeDistance() const { return planeDistance_; }
    void set_planeDistance(float v) { planeDistance_ = v; }
    Camera* worldCamera() const { return camera_.get(); }
    void set_worldCamera(Camera* c) { camera_ = c; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera raycasts go through: null for overlay canvases and canvases
    // without a live camera.
    Camera* eventCamera() const;

    // Where the screen point falls on the plane of `rt`, in its local space;
    // false when the view ray misses the plane.
    bool ScreenToLocal(const RectTransform& rt, Vector2 screenPoint, Vector2& local) const;
    // The view ray through a screen point: from the event camera, or for
    // overlay canvases straight along +z through p - (width/2, height/2).
    Ray ScreenRay(Vector2 screenPoint) const;
    // Where `ray` meets the plane of `rt`, in its local space.
    static bool RayToLocal(const RectTransform& rt, const Ray& ray, Vector2& local);

private:
    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    float planeDistance_ = 100;
    Ref<Camera> camera_;
    detail::RaycastMember member_;
};

// Lets the canvas on its object answer raycasts. A canvas with none still
// answers (scenes and templates made before raycasters existed carry none);
// a canvas whose raycasters are all disabled or inactive takes no pointer,
// while canvases nested in it still decide for themselves.
class GraphicRaycaster : public Behaviour {
public:
    // The canvas on the same object; null without one.
    Canvas* canvas() const;

private:
    detail::RaycastMember member_;
};

}  // namespace engine::UI
