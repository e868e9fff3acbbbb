#pragma once
// Placement of a UI element inside its parent's rectangle.
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    // Changing the anchors or the pivot keeps anchoredPosition and sizeDelta.
    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    // Pivot position relative to the anchors' reference point; kept in
    // localPosition's x/y.
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // In local space, relative to the pivot. The parent's rect (or, at a
    // root / under a plain Transform, the screen) gives the anchors' space.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(int axis /*0 x, 1 y*/, float size);
    // Four world corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

private:
    Rect ParentRect() const;
    void Changed();
    template <class F>
    void KeepingAnchoredPosition(F change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
