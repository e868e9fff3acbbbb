/*
 * Three independent scroll and page helpers. PageView computes one normalized position per page in
 * Awake; the drag and page handlers pick an entry of that list, and Update eases the view toward
 * it. FixGridRectBase needs its settings applied before a drag end can tween the content to a step
 * boundary. UITurnPage derives its whole layout from the corner's current place and keeps no state
 * between frames.
 */
#include "ui/page_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/format.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/tween/tween.h"

using engine::Mathf::Clamp01;
using engine::UI::PointerEventData;

// ---- PageView ----

void PageView::Awake() {
    rect_ = GetComponent<engine::UI::ScrollRect>();
    posList_.clear();
    engine::UI::ScrollRect* view = rect_.get();
    engine::RectTransform* content = view ? view->content() : nullptr;
    engine::RectTransform* viewport = view ? view->viewRect() : nullptr;
    const int pages = content ? content->childCount() : 0;
    const float w = content ? content->rect().width : 0;
    const float v = viewport ? viewport->rect().width : 0;
    // A content no wider than its view cannot scroll: its inner pages sit at
    // the start rather than at a position divided by zero.
    const float hidden = w - v;
    posList_.push_back(0);
    // The ends are fixed at 0 and 1, so only inner pages are computed: three pages of 100 in a
    // view of 100 leave 200 hidden, and page 1 sits at 0.5. Even with no child the list gets two
    // entries.
    for (int i = 1; i < pages - 1; ++i) posList_.push_back(hidden > 0 ? v * static_cast<float>(i) / hidden : 0.0f);
    posList_.push_back(1);
}

void PageView::pageTo(int index) {
    if (index < 0 || static_cast<size_t>(index) >= posList_.size()) {
        engine::Debug::LogWarning("页码不存在");
        return;
    }
    if (engine::UI::ScrollRect* view = rect_.get()) view->set_horizontalNormalizedPosition(posList_[static_cast<size_t>(index)]);
    SetPageIndex(index);
}

void PageView::SetPageIndex(int index) {
    if (index == currentPageIndex_) return;
    // Stored before the call, so the listener already reads the new page from currentPageIndex().
    currentPageIndex_ = index;
    if (OnPageChanged) OnPageChanged(index);
}

void PageView::OnBeginDrag(PointerEventData&) {
    isDrag_ = true;
    if (engine::UI::ScrollRect* view = rect_.get()) startDragHorizontal_ = view->horizontalNormalizedPosition();
}

void PageView::OnEndDrag(PointerEventData&) {
    engine::UI::ScrollRect* view = rect_.get();
    const float pos = view ? view->horizontalNormalizedPosition() : startDragHorizontal_;
    int page;
    // Only a position beyond the drag's start counts as forward; an equal one, which a missing
    // view also yields, takes the backward branch.
    if (pos > startDragHorizontal_) {
        // Forward goes no further than the third page, and never past the last.
        page = std::min(currentPageIndex_ + 1, 2);
        page = std::min(page, static_cast<int>(posList_.size()) - 1);
    } else {
        page = std::max(currentPageIndex_ - 1, 0);
    }
    GoTo(page);
}

void PageView::OnEndDrags(PointerEventData&) {
    engine::UI::ScrollRect* view = rect_.get();
    const float p = Clamp01(view ? view->horizontalNormalizedPosition() : 0.0f);
    engine::Debug::Log("posX :" + base::ToString(p) + " offset:" + base::ToString(std::fabs(p)));
    int page = 0;
    float best = std::fabs(posList_[0] - p);
    for (size_t i = 1; i < posList_.size(); ++i) {
        const float d = std::fabs(posList_[i] - p);
        // A tie keeps the lower page: with positions 0, 0.5 and 1, a view resting at 0.25 goes to
        // page 0.
        if (d < best) {
            best = d;
            page = static_cast<int>(i);
        }
    }
    GoTo(page);
}

// The page must lie within posList_, as it is not checked here. Clearing both flags and the clock
// is what lets Update start a new ease.
void PageView::GoTo(int page) {
    SetPageIndex(page);
    targethorizontal_ = posList_[static_cast<size_t>(page)];
    isDrag_ = false;
    startTime_ = 0;
    stopMove_ = false;
}

void PageView::Update() {
    if (isDrag_ || stopMove_) return;
    engine::UI::ScrollRect* view = rect_.get();
    if (!view) return;
    startTime_ += engine::Time::deltaTime();
    // The lerp starts from where the view is now, not from where the drag ended, so it covers a
    // growing share of the remaining distance. With smooting 4, t reaches 1 after 0.25 s and the
    // ease ends.
    const float t = startTime_ * smooting;
    view->set_horizontalNormalizedPosition(engine::Mathf::Lerp(view->horizontalNormalizedPosition(), targethorizontal_, t));
    if (t >= 1) stopMove_ = true;
}

// ---- Kiv::FixGridRectBase ----

namespace Kiv {

void FixGridRectBase::InitContent(const UIContent& uiContent) {
    m_uiContent = uiContent;
    if (m_bWidgetReady_) ApplyContent();
}

void FixGridRectBase::Start() {
    m_bWidgetReady_ = true;
    ApplyContent();
}

void FixGridRectBase::ApplyContent() {
    if (!m_uiContent) return;
    // Returns before the cached fields change, so a bad item size leaves the earlier half length
    // and content in use.
    if (m_uiContent->ItemSize <= 0) {
        engine::Debug::LogError("请设置Item的宽度");
        return;
    }
    halfItemLength_ = m_uiContent->ItemSize * 0.5f;
    engine::GameObject* content = m_uiContent->ScrollRectContent.get();
    contentRectTf_ = content ? content->GetComponent<engine::RectTransform>() : nullptr;
}

void FixGridRectBase::OnEndDrag(PointerEventData&) {
    if (!m_uiContent) return;
    const UIContent& ui = *m_uiContent;
    engine::RectTransform* content = contentRectTf_.get();
    const float step = ui.ItemSize + ui.ItemSpaceLength;
    if (!content || !(step > 0)) return;
    engine::UI::ScrollRect& view = *ui.m_ScorllRect;
    // Ends the glide left by the drag, which would otherwise compete with the tween for the
    // content's position.
    view.StopMovement();
    const engine::Vector3 local = content->localPosition();
    const bool vertical = ui.m_DragDirection == DragDirection::Vertical;
    const float normalized = vertical ? view.verticalNormalizedPosition() : view.horizontalNormalizedPosition();
    // Either end of the range stays where the scroll view put it.
    if (normalized <= 0 || normalized >= 1) return;
    const float b = std::fabs((vertical ? local.y : local.x) - ui.Margin);
    const float n = std::trunc(b / step);
    // With items of 100, space 10 and margin 0, the step is 110 and the half length 50: at b = 150
    // (n = 1) the limit is 160, so the target is 110; at b = 165 it is 220.
    const float target = b > step * n + halfItemLength_ ? step * (n + 1) : step * n;
    // b lost its sign above. Content moves toward negative x as it scrolls horizontally, hence the
    // minus in that case only.
    if (vertical)
        tween::LocalMoveY(content, target, 0.2f);
    else
        tween::LocalMoveX(content, -target, 0.2f);
}

}  // namespace Kiv

// ---- UITurnPage ----

void UITurnPage::LateUpdate() {
    engine::Transform* corner = _Corner.get();
    if (!corner) return;
    const engine::Vector3 c = corner->localPosition();
    // Measured from straight down toward +x: a corner at local (100, -100) gives 45 degrees. The
    // mask then turns by 45, the front by 90, as a sheet folded along a line turns by twice the
    // line's angle, and the shadow by 315.
    const float a = std::atan2(c.x, -c.y) * 180.0f / 3.1415927f;
    const engine::Vector3 self = transform()->position();
    const engine::Vector3 cornerAt = corner->position();
    const engine::Vector3 mid = (self + cornerAt) * 0.5f;
    if (engine::Transform* mask = _Mask.get()) {
        mask->set_position(mid);
        mask->set_eulerAngles({0, 0, a});
    }
    if (engine::Transform* front = _Front.get()) {
        front->set_position(cornerAt);
        front->set_eulerAngles({0, 0, 2 * a});
    }
    if (engine::Transform* shadow = _Shadow.get()) {
        engine::Transform* mask = _Mask.get();
        shadow->set_position(mask ? mask->position() : mid);
        shadow->set_eulerAngles({0, 0, a + 270});
    }
    if (engine::Transform* back = _Back.get()) {
        // Written last and in world space, so a back part that is a child of a moved part still
        // ends on this object, unrotated.
        back->set_position(self);
        back->set_eulerAngles({0, 0, 0});
    }
}
