#pragma once
// Scroll-view helpers placed on object templates:
// - PageView: a horizontal scroll view with one page per child of its
//   content; a drag ends on the next or previous page and the view eases
//   there over 1/smooting seconds (in Update).
// - Kiv::FixGridRectBase: snaps a scroll view's content to the nearest item
//   when a drag ends, with a 0.2 s tween of the content's local position.
// - UITurnPage: places the parts of a page curl from its corner, in
//   LateUpdate (after every frame's updates).
// They hold the scroll views, contents and parts through Ref: a destroyed
// one reads as null and the step that needs it is skipped, except the snap's
// scroll view, whose absence is a base::NullReferenceException.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"

class PageView : public engine::GameBehaviour,
                 public engine::UI::IBeginDragHandler,
                 public engine::UI::IEndDragHandler {
public:
    float smooting = 4;
    // Kept for the scripts; the view does not use it.
    float sensitivity = 0;
    // Called with the new page index whenever the page changes.
    std::function<void(int)> OnPageChanged;

    // Jumps to the page (no ease); outside the page list a warning and nothing else.
    void pageTo(int index);
    void SetPageIndex(int index);
    // The nearest page to where the view now rests; scripts may call it, the engine does not.
    void OnEndDrags(engine::UI::PointerEventData& e);

    void OnBeginDrag(engine::UI::PointerEventData& e) override;
    void OnEndDrag(engine::UI::PointerEventData& e) override;
    // Reads the scroll view on this object and lays out the page positions.
    void Awake() override;
    void Update() override;

    const std::vector<float>& posList() const { return posList_; }
    int currentPageIndex() const { return currentPageIndex_; }
    float targethorizontal() const { return targethorizontal_; }
    bool isDrag() const { return isDrag_; }
    bool stopMove() const { return stopMove_; }

private:
    void GoTo(int page);

    engine::Ref<engine::UI::ScrollRect> rect_;
    std::vector<float> posList_;
    int currentPageIndex_ = 0;
    float targethorizontal_ = 0;
    bool isDrag_ = false;
    bool stopMove_ = true;
    float startTime_ = 0;
    float startDragHorizontal_ = 0;
};

namespace Kiv {

enum class DragDirection : int { Horizontal = 0, Vertical = 1 };

class FixGridRectBase : public engine::GameBehaviour, public engine::UI::IEndDragHandler {
public:
    struct UIContent {
        engine::Ref<engine::GameObject> ScrollRectContent;
        engine::Ref<engine::UI::ScrollRect> m_ScorllRect;
        // Width (horizontal) or height (vertical) of one item; must be above 0.
        float ItemSize = 0;
        float ItemSpaceLength = 0;
        float Margin = 0;
        DragDirection m_DragDirection = DragDirection::Vertical;
    };

    // Stores the settings; once started, applies them at once.
    void InitContent(const UIContent& uiContent);
    // Snaps. Without settings, before they were applied, or with a step
    // (ItemSize + ItemSpaceLength) of 0 or less, nothing moves.
    void OnEndDrag(engine::UI::PointerEventData& e) override;
    void Start() override;

    // Template data: the settings as read from the template.
    std::optional<UIContent> m_uiContent;

    engine::RectTransform* contentRectTf() const { return contentRectTf_.get(); }
    float halfItemLength() const { return halfItemLength_; }
    bool widgetReady() const { return m_bWidgetReady_; }

private:
    void ApplyContent();

    engine::Ref<engine::RectTransform> contentRectTf_;
    float halfItemLength_ = 0;
    bool m_bWidgetReady_ = false;
};

}  // namespace Kiv

class UITurnPage : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> _Corner;
    engine::Ref<engine::Transform> _Mask;
    engine::Ref<engine::Transform> _Front;
    engine::Ref<engine::Transform> _Shadow;
    engine::Ref<engine::Transform> _Back;

    // Nothing without a corner; a missing part is left out.
    void LateUpdate() override;
};
