#pragma once
// A scroll view: moves its content inside the view (the viewport, or its own
// rect) by drag, wheel and code.
//
// Movement runs in LateUpdate (frame step 9): while dragging, the velocity is
// measured from the content's movement; after a drag the content keeps going
// with that velocity, slowed by decelerationRate per second (inertia), and
// an Elastic view springs back inside its bounds over `elasticity` seconds.
// Times are unscaled. onValueChanged(normalizedPosition) is raised in that
// LateUpdate whenever the content moved or the view or content bounds
// changed since the last one, whoever moved it.
//
// content, viewport and the scrollbars are weak: a destroyed one reads as
// null and the view then does nothing on that part.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine {
class RectTransform;
}

namespace engine::UI {

class Scrollbar;

class ScrollRect : public GameBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* c) { content_ = c; }
    RectTransform* viewport() const { return viewport_.get(); }
    void set_viewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void set_movementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void set_elasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool v) { inertia_ = v; }
    float decelerationRate() const { return decelerationRate_; }
    void set_decelerationRate(float v) { decelerationRate_ = v; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void set_scrollSensitivity(float v) { scrollSensitivity_ = v; }
    Vector2 velocity() const { return velocity_; }
    void set_velocity(Vector2 v) { velocity_ = v; }
    Scrollbar* horizontalScrollbar() const;
    void set_horizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const;
    void set_verticalScrollbar(Scrollbar* s);
    bool dragging() const { return dragging_; }

    // 0..1 per axis: 0 left / bottom, 1 right / top. A content no larger
    // than the view gives 0 or 1 by which side it sticks out of.
    Vector2 normalizedPosition();
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void StopMovement() { velocity_ = Vector2::zero(); }

    // The view's rect: the viewport's, else this object's.
    RectTransform* viewRect() const;

    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    void UpdateBounds();
    Bounds ContentBoundsInView() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedAxis(int axis);
    void UpdateScrollbars(Vector2 offset);
    void Subscribe(Ref<Scrollbar>& bar, int& id, int axis);
    void Unsubscribe(Ref<Scrollbar>& bar, int& id);
    Vector2 LocalCursor(const PointerEventData& e) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> hbar_, vbar_;
    int hbarListener_ = 0, vbarListener_ = 0;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1;
    Vector2 velocity_;
    bool dragging_ = false;
    bool settingFromBar_ = false;
    Vector2 pointerStart_, contentStart_;
    Bounds view_, contentBounds_;
    Bounds prevView_, prevContent_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
};

}  // namespace engine::UI
