#pragma once
// Automatic layout: LayoutElement gives a child's sizes, the vertical and
// horizontal layout groups place their children.
//
// When: a group that is active and enabled lays out its children at frame
// step 10 (UI rebuild) of every frame, outer groups before the groups inside
// them, so an inner group works in the rect its parent just gave it. A
// group placed inside another reports its own sizes (children plus padding)
// to the outer one. Children take part when they are active and have no
// LayoutElement with ignoreLayout; they are placed in sibling order.
//
// Placing a child sets its anchors to the parent's top-left corner (x and y
// separately), its sizeDelta and anchoredPosition.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ui/text.h"

namespace engine {
class RectTransform;
}

namespace engine::UI {

// Sizes of one element; -1 means "not set".
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    bool get_ignoreLayout() const { return ignoreLayout; }
    void set_ignoreLayout(bool v) { ignoreLayout = v; }
    float get_minWidth() const { return minWidth; }
    void set_minWidth(float v) { minWidth = v; }
    float get_minHeight() const { return minHeight; }
    void set_minHeight(float v) { minHeight = v; }
    float get_preferredWidth() const { return preferredWidth; }
    void set_preferredWidth(float v) { preferredWidth = v; }
    float get_preferredHeight() const { return preferredHeight; }
    void set_preferredHeight(float v) { preferredHeight = v; }
    float get_flexibleWidth() const { return flexibleWidth; }
    void set_flexibleWidth(float v) { flexibleWidth = v; }
    float get_flexibleHeight() const { return flexibleHeight; }
    void set_flexibleHeight(float v) { flexibleHeight = v; }
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// The three sizes of an element along one axis.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public GameBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectOffset get_padding() const { return padding; }
    void set_padding(RectOffset p) { padding = p; }
    TextAnchor get_childAlignment() const { return childAlignment; }
    void set_childAlignment(TextAnchor a) { childAlignment = a; }

    // Places the children now (the frame step calls this).
    virtual void SetLayout() = 0;
    // This group's own sizes along axis 0 (x) or 1 (y).
    virtual LayoutSizes Sizes(int axis) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* rect() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    float get_spacing() const { return spacing; }
    void set_spacing(float v) { spacing = v; }
    bool get_childForceExpandWidth() const { return childForceExpandWidth; }
    void set_childForceExpandWidth(bool v) { childForceExpandWidth = v; }
    bool get_childForceExpandHeight() const { return childForceExpandHeight; }
    void set_childForceExpandHeight(bool v) { childForceExpandHeight = v; }
    bool get_childControlWidth() const { return childControlWidth; }
    void set_childControlWidth(bool v) { childControlWidth = v; }
    bool get_childControlHeight() const { return childControlHeight; }
    void set_childControlHeight(bool v) { childControlHeight = v; }

    void SetLayout() override;
    LayoutSizes Sizes(int axis) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    LayoutSizes ChildSizes(RectTransform* child, int axis) const;
    void LayoutAxis(int axis);
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// The sizes of any element along an axis: its layout group's, overridden by
// the set values of its LayoutElement; 0 for plain elements.
LayoutSizes GetLayoutSizes(RectTransform* rt, int axis);

// Lays out every enabled group of the current player now, outer ones first.
void RebuildLayouts();

}  // namespace engine::UI
