/*
 * Implements the scrollbar's value handling and a view that scrolls its content by drag, wheel,
 * scrollbar and inertia. UpdateBounds measures view and content in the view's local space, and the
 * movement code depends on those cached bounds being fresh. CalculateOffset turns them into the
 * correction that brings the content back to the view's edges. Input handlers move the content
 * directly, while LateUpdate applies spring and inertia, then updates the scrollbars and tells
 * listeners when something changed.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scrollbar.h"

namespace engine::UI {

// ---------------------------------------------------------------- Scrollbar

namespace {
// NaN needs its own test, since std::clamp would pass it through.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void Scrollbar::Set(float v, bool notify) {
    v = Clamp01OrZero(v);
    // Snaps to evenly spaced stops: 5 steps turn 0.3 into round(1.2) / 4 = 0.25. With 0 or 1 steps
    // the value stays continuous.
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    // Compared after snapping, so a movement within the same stop does not notify.
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::set_size(float v) { size_ = Clamp01OrZero(v); }

void Scrollbar::set_numberOfSteps(int n) {
    steps_ = std::clamp(n, 0, 11);
    // Snaps the present value to the new stops and notifies if that moves it.
    Set(value_, true);
}

// ---------------------------------------------------------------- ScrollRect

namespace {
float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }

// Critically damped spring toward `target` (velocity kept in `speed`).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when smoothTime is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for a positive step. From 0 towards 100 with
    // smoothTime 0.1 and dt 0.02, x is 0.4 and e about 0.67; the first step reaches about 6.2 with
    // a speed near 536.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Once the result passes the target it lands exactly on it with no speed left, so the spring
    // does not swing to the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// How far a drag past the edge actually moves the content.
float RubberDelta(float over, float viewSize) {
    // Also guards the division below. The result keeps the sign of over and stays under viewSize:
    // 100 past the edge of a 200 view gives about 43.
    if (viewSize <= 0) return 0;
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

// Without a viewport the component's own rectangle is the view; the result is null if that is a
// plain Transform.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Scrollbar* ScrollRect::horizontalScrollbar() const { return hbar_.get(); }
Scrollbar* ScrollRect::verticalScrollbar() const { return vbar_.get(); }

void ScrollRect::set_horizontalScrollbar(Scrollbar* s) {
    // The id belongs to the old bar, so it has to be removed before the bar is replaced. While
    // disabled, the new bar waits for OnEnable to subscribe.
    Unsubscribe(hbar_, hbarListener_);
    hbar_ = s;
    if (isActiveAndEnabled()) Subscribe(hbar_, hbarListener_, 0);
}

void ScrollRect::set_verticalScrollbar(Scrollbar* s) {
    Unsubscribe(vbar_, vbarListener_);
    vbar_ = s;
    if (isActiveAndEnabled()) Subscribe(vbar_, vbarListener_, 1);
}

void ScrollRect::Subscribe(Ref<Scrollbar>& bar, int& id, int axis) {
    // A nonzero id means already subscribed, which prevents a second listener on the same bar.
    if (!bar || id) return;
    // The listener holds a Ref and not a bare this, so it can tell when the scroll rect is gone.
    Ref<ScrollRect> self(this);
    id = bar->onValueChanged.Add([self, axis](float v) {
        ScrollRect* s = self.get();
        // The flag is up while UpdateScrollbars writes to the bars; reacting then would feed the
        // rect's own position back into it.
        if (!s || s->settingFromBar_) return;
        s->SetNormalizedPosition(v, axis);
    });
}

void ScrollRect::Unsubscribe(Ref<Scrollbar>& bar, int& id) {
    if (Scrollbar* b = bar.get(); b && id) b->onValueChanged.Remove(id);
    // Cleared even when the bar no longer exists, or a later Subscribe would refuse.
    id = 0;
}

void ScrollRect::OnEnable() {
    Subscribe(hbar_, hbarListener_, 0);
    Subscribe(vbar_, vbarListener_, 1);
}

void ScrollRect::OnDisable() {
    Unsubscribe(hbar_, hbarListener_);
    Unsubscribe(vbar_, vbarListener_);
    // Ends the drag and the coasting so that neither resumes on the next enable.
    dragging_ = false;
    velocity_ = Vector2::zero();
}

ScrollRect::Bounds ScrollRect::ContentBoundsInView() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Starts inside out, so the first corner sets both ends. Using all four corners gives the
    // enclosing box even when the content is rotated relative to the view.
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (const Vector3& w : corners) {
        Vector3 l = v->InverseTransformPoint(w);
        b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
        b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    if (v) {
        Rect r = v->rect();
        view_ = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
    }
    contentBounds_ = ContentBoundsInView();
    RectTransform* c = content_.get();
    if (!c) return;
    // A content smaller than the view counts as the view's size, grown
    // around its pivot, so it rests where its pivot puts it.
    Vector2 size = contentBounds_.size();
    // For a view of 0..100 and content at 0..60 with pivot 0, the centre moves from 30 to 50 and
    // the bounds become 0..100, needing no correction. With pivot 1 they become -40..60, and
    // CalculateOffset asks for +40, which rests the content at the right.
    Vector2 center = (contentBounds_.min + contentBounds_.max) * 0.5f;
    const Vector2 excess = view_.size() - size;
    const Vector2 pivot = c->pivot();
    if (excess.x > 0) {
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = view_.size().x;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = view_.size().y;
    }
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns what must be added after moving by delta so that no gap opens at an edge. With the view
// at 0..100 and content at 0..300, a delta of 20 gives -20. UpdateBounds makes the content at
// least as large as the view, so two opposite gaps cannot be open together.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        if (mn.x > view_.min.x)
            offset.x = view_.min.x - mn.x;
        else if (mx.x < view_.max.x)
            offset.x = view_.max.x - mx.x;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        if (mx.y < view_.max.y)
            offset.y = view_.max.y - mx.y;
        else if (mn.y > view_.min.y)
            offset.y = view_.min.y - mn.y;
    }
    return offset;
}

// Axes that may not scroll are pinned to their present value, and the bounds are refreshed after a
// move so that callers can go on using them.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal_) p.x = now.x;
    if (!vertical_) p.y = now.y;
    if (p.x != now.x || p.y != now.y) {
        c->set_anchoredPosition(p);
        UpdateBounds();
    }
}

// 0 means the lower edges of content and view meet, 1 the upper ones. A view of 0..100 over
// content at -50..250 gives 50 / 200 = 0.25.
float ScrollRect::NormalizedAxis(int a) {
    UpdateBounds();
    const float csize = Axis(contentBounds_.size(), a), vsize = Axis(view_.size(), a);
    // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
    if (csize <= vsize) return Axis(view_.min, a) > Axis(contentBounds_.min, a) ? 1.0f : 0.0f;
    return (Axis(view_.min, a) - Axis(contentBounds_.min, a)) / (csize - vsize);
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedAxis(0), NormalizedAxis(1)}; }
float ScrollRect::horizontalNormalizedPosition() { return NormalizedAxis(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedAxis(1); }

void ScrollRect::set_normalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Inverse of NormalizedAxis: finds where the content's lower edge belongs and shifts localPosition
// by the difference. With 200 hidden, 0.25 puts that edge 50 below the view's. The value is not
// clamped, and the movement type is not consulted.
void ScrollRect::SetNormalizedPosition(float value, int a) {
    RectTransform* c = content_.get();
    if (!c || std::isnan(value)) return;
    UpdateBounds();
    const float hidden = Axis(contentBounds_.size(), a) - Axis(view_.size(), a);
    const float minPos = Axis(view_.min, a) - value * hidden;
    Vector3 lp = c->localPosition();
    const float now = a == 0 ? lp.x : lp.y;
    const float next = now + minPos - Axis(contentBounds_.min, a);
    if (std::fabs(next - now) > 0.01f) {
        (a == 0 ? lp.x : lp.y) = next;
        c->set_localPosition(lp);
        // Otherwise leftover inertia would carry the content away from the position just set.
        SetAxis(velocity_, a, 0);
        UpdateBounds();
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    settingFromBar_ = true;
    // Resets the flag however the function is left, including by an exception.
    struct Clear {
        bool& b;
        ~Clear() { b = false; }
    } clear{settingFromBar_};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = (a == 0 ? hbar_ : vbar_).get();
        if (!bar) continue;
        const float csize = Axis(contentBounds_.size(), a);
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25, and
        // being 20 past an edge shrinks it to 0.2. set_size clamps a negative result to 0.
        const float size = csize > 0 ? (Axis(view_.size(), a) - std::fabs(Axis(offset, a))) / csize : 1.0f;
        bar->set_size(size);
        bar->SetValueWithoutNotify(NormalizedAxis(a));
    }
}

Vector2 ScrollRect::LocalCursor(const PointerEventData& e) const {
    RectTransform* v = viewRect();
    if (!v) return e.position;
    Vector3 l = v->InverseTransformPoint({e.position.x, e.position.y, 0});
    return {l.x, l.y};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Pressing stops coasting content at once, before a drag has begun.
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    pointerStart_ = LocalCursor(e);
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // Measured from the start of the drag and not added up per event, so returning the pointer
    // also undoes any stretch.
    Vector2 pos = contentStart_ + (LocalCursor(e) - pointerStart_);
    // Clamped: stop at the edge; Elastic: stretch past it, less and less.
    const Vector2 offset = CalculateOffset(pos - content_->anchoredPosition());
    // First puts the content at the edge, then Elastic gives part of the excess back: 100 past the
    // edge of a 200 view ends about 43 past it.
    pos += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view_.size().x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view_.size().y);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The velocity is kept, so LateUpdate can let the content coast on.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y;  // wheel down moves the content up
    // With a single scroll axis, the stronger wheel component drives it whichever direction it
    // came from.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 pos = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may overshoot here; the spring in LateUpdate brings it back.
    if (movementType_ == MovementType::Clamped) pos += CalculateOffset(pos - content_->anchoredPosition());
    SetContentAnchoredPosition(pos);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    const float dt = static_cast<float>(Player::Current().time().unscaledDeltaTime);
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // Past an edge the spring takes over from inertia on that axis, starting with the
            // current velocity.
            if (movementType_ == MovementType::Elastic && Axis(offset, a) != 0) {
                float speed = Axis(velocity_, a);
                SetAxis(pos, a, SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(offset, a), speed, elasticity_, dt));
                if (std::fabs(speed) < 1) speed = 0;
                SetAxis(velocity_, a, speed);
            } else if (inertia_) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // 0.25 leaves half after 0.5 s. Speeds below 1 become 0, since the decay alone
                // would hardly ever end.
                float v = Axis(velocity_, a) * std::pow(decelerationRate_, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(velocity_, a, v);
                SetAxis(pos, a, Axis(pos, a) + v * dt);
            } else {
                SetAxis(velocity_, a, 0);
            }
        }
        if (movementType_ == MovementType::Clamped) {
            offset = CalculateOffset(pos - c->anchoredPosition());
            pos += offset;
        }
        SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia_ && dt > 0) {
        // Must run before prevPosition_ is updated below. The blend evens out jerky pointer
        // movement: a dt of 0.02 takes in a fifth of the difference, and the cap keeps long frames
        // from overshooting.
        const Vector2 measured = (c->anchoredPosition() - prevPosition_) * (1 / dt);
        velocity_ = velocity_ + (measured - velocity_) * std::min(dt * 10, 1.0f);
    }
    // The first pass counts as a change, so bars and listeners get an initial state.
    if (!havePrev_ || view_ != prevView_ || contentBounds_ != prevContent_ || c->anchoredPosition().x != prevPosition_.x ||
        c->anchoredPosition().y != prevPosition_.y) {
        UpdateScrollbars(offset);
        havePrev_ = true;
        prevView_ = view_;
        prevContent_ = contentBounds_;
        prevPosition_ = c->anchoredPosition();
        // Comes after the previous values are stored, so a listener that moves the content is
        // noticed on the next LateUpdate.
        onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace engine::UI
