/*
 * Derives rectangles from anchors, pivot, size delta and parent, and holds the value logic of
 * labels, sliders and buttons. rect() is computed on each call by climbing the parents up to the
 * screen, and the anchored position is the local position measured from a reference point. Size
 * and anchor setters store first and then call Changed(), so components are told once the new
 * values are in place. Slider setters that can affect the value go through Set, which clamps,
 * stores and then notifies.
 */
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace engine {

// ---------------------------------------------------------------- RectTransform

namespace {
// Where anchoredPosition is measured from, in the parent's space.
Vector2 AnchorReference(const Rect& pr, Vector2 amin, Vector2 amax, Vector2 pivot) {
    // The pivot picks a point between the anchors: in a parent with x -50 and width 100, anchors 0
    // and 1 with pivot 0.5 give 0.
    return {pr.x + pr.width * (amin.x + (amax.x - amin.x) * pivot.x),
            pr.y + pr.height * (amin.y + (amax.y - amin.y) * pivot.y)};
}
}  // namespace

void RectTransform::Changed() {
    Touch();
    if (gameObject() && IsAlive())
        Player::Guard([&] {
            for (Component* c : gameObject()->GetAllComponents()) c->OnRectTransformDimensionsChange();
        });
}

// Anchors and pivot keep the anchored position (and sizeDelta): the element
// moves with its new reference point.
template <class F>
void RectTransform::KeepingAnchoredPosition(F change) {
    // Has to be read before change(), since the getter uses the current anchors and pivot. Raising
    // anchorMax.x from 0 to 1 with anchorMin.x 0, pivot 0.5 and a parent 100 wide moves the
    // element 50 to the right.
    const Vector2 kept = anchoredPosition();
    change();
    const Vector2 ref = AnchorReference(ParentRect(), anchorMin_, anchorMax_, pivot_);
    set_localPosition({ref.x + kept.x, ref.y + kept.y, localPosition().z});
    Changed();
}

void RectTransform::set_anchorMin(Vector2 v) { KeepingAnchoredPosition([&] { anchorMin_ = v; }); }
void RectTransform::set_anchorMax(Vector2 v) { KeepingAnchoredPosition([&] { anchorMax_ = v; }); }
void RectTransform::set_pivot(Vector2 v) { KeepingAnchoredPosition([&] { pivot_ = v; }); }
void RectTransform::set_sizeDelta(Vector2 v) { sizeDelta_ = v; Changed(); }

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect();
    Player* pl = Player::TryCurrent();
    // A root rectangle is measured against the screen, centred on the origin; without a current
    // player it is 0 x 0.
    float w = pl ? static_cast<float>(pl->screen().width) : 0, h = pl ? static_cast<float>(pl->screen().height) : 0;
    return {-w / 2, -h / 2, w, h};
}

Vector2 RectTransform::anchoredPosition() const {
    Vector2 ref = AnchorReference(ParentRect(), anchorMin_, anchorMax_, pivot_);
    Vector3 lp = localPosition();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    Vector2 ref = AnchorReference(ParentRect(), anchorMin_, anchorMax_, pivot_);
    Vector3 lp = localPosition();
    set_localPosition({ref.x + v.x, ref.y + v.y, lp.z});
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // The size delta is added to the anchored share: a parent 200 wide with anchors 0.25 and 0.75
    // and a delta of -20 gives 80.
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}
void RectTransform::set_offsetMin(Vector2 v) {
    // Taken before sizeDelta_ changes, because offsetMin() depends on it. The opposite corner
    // stays put: with size 100, pivot 0.5 and position 0, moving the minimum from -50 to -30 gives
    // size 80 and position 10, so the maximum is still 50.
    Vector2 off = v - offsetMin();
    sizeDelta_ -= off;
    set_anchoredPosition(anchoredPosition() + Vector2::Scale(off, Vector2::one() - pivot_));
    Changed();
}
void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta_ += off;
    // Weighted by the pivot, the mirror of set_offsetMin, so that the minimum corner stays put.
    set_anchoredPosition(anchoredPosition() + Vector2::Scale(off, pivot_));
    Changed();
}

// Solves rect() for the size delta, so the result has the given size whatever the anchors span. An
// axis other than 0 means height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = ParentRect();
    if (axis == 0)
        sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    Changed();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    // Order is bottom-left, top-left, top-right, bottom-right.
    out[0] = TransformPoint({r.xMin(), r.yMin(), 0});
    out[1] = TransformPoint({r.xMin(), r.yMax(), 0});
    out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

namespace UI {

// ---------------------------------------------------------------- Graphic / Text

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Text::set_text(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    SetAllDirty();
}

void Text::set_fontSize(int size) {
    fontSize_ = size < 0 ? 0 : size;
    SetAllDirty();
}

// ---------------------------------------------------------------- Slider

float Slider::Clamp(float v) const {
    if (std::isnan(v)) v = min_;
    // The limits may be reversed: min 10 and max 0 still clamp to 0..10.
    float lo = std::fmin(min_, max_), hi = std::fmax(min_, max_);
    v = std::fmin(std::fmax(v, lo), hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    if (nv == value_) return;
    value_ = nv;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::set_minValue(float v) {
    min_ = v;
    // Clamps the current value again, so raising the minimum from 0 to 3 moves a value of 0 to 3
    // and notifies.
    Set(value_, true);
}
void Slider::set_maxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::set_wholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Guards the division; a reversed range still works, as 5 between 10 and 0 gives 0.5.
    if (min_ == max_) return 0;
    return (value_ - min_) / (max_ - min_);
}

// fmax drops a NaN in favour of 0, so NaN ends up at minValue.
void Slider::set_normalizedValue(float v) { set_value(min_ + (max_ - min_) * std::fmin(std::fmax(v, 0.0f), 1.0f)); }

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    // Checked here rather than in the click handler, so presses made from code obey it too.
    if (!IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace UI
}  // namespace engine
