/*
 * Sizes and places the children of layout groups, once per UIRebuild step. Enabled groups sit in a
 * per-player list, which the step handler sorts by hierarchy depth before each group places its
 * children. Sizes flow upwards: a group asks GetLayoutSizes about its children, which asks a
 * nested group in turn. Positions flow downwards: a group reads its own rect, so its parent group
 * has to be laid out before it.
 */
#include "platform/engine/ui/layout.h"

#include <algorithm>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::UI {

// ---------------------------------------------------------------- the player's groups

namespace {
// One list per player, owned by its step handler so it goes with the player;
// the weak pointer tells a new player from the old one.
struct Groups {
    std::vector<Ref<LayoutGroup>> list;
};
// The player address alone would not do as a key, since a new player may be allocated where the
// old one was; the list counts as current while the pointer also locks.
struct Statics {
    std::weak_ptr<Groups> groups;
    Player* player = nullptr;
};
Statics& S() {
    static Statics s;
    return s;
}
// Returns the current player's list, or creates it and registers the step handler whose captured
// pointer keeps it alive. Once that handler is destroyed the lock fails and the next call starts a
// fresh list.
std::shared_ptr<Groups> CurrentGroups() {
    Player& p = Player::Current();
    Statics& s = S();
    if (auto g = s.groups.lock(); g && s.player == &p) return g;
    auto g = std::make_shared<Groups>();
    p.AddStepHandler(FrameStep::UIRebuild, [g] {
        // Drops the destroyed ones on the way.
        std::erase_if(g->list, [](const Ref<LayoutGroup>& r) { return !r; });
        RebuildLayouts();
    });
    s.groups = g;
    s.player = &p;
    return g;
}

// Counts the component's own transform as well, so a root gives 1 and its child 2.
int Depth(const Component* c) {
    int d = 0;
    for (Transform* t = c->transform(); t; t = t->parent()) ++d;
    return d;
}
}  // namespace

void LayoutGroup::OnEnable() {
    auto g = CurrentGroups();
    // A second entry would lay the group out twice per step.
    if (std::find(g->list.begin(), g->list.end(), this) == g->list.end()) g->list.emplace_back(this);
}

void LayoutGroup::OnDisable() {
    // Avoids CurrentGroups here, which could create a list and register a handler just to remove
    // nothing.
    if (auto g = S().groups.lock())
        std::erase_if(g->list, [this](const Ref<LayoutGroup>& r) { return r.raw() == this; });
}

void RebuildLayouts() {
    auto g = CurrentGroups();
    // A copy, because SetLayout is virtual and may lead to groups being enabled or disabled, which
    // changes the list during the loop.
    std::vector<Ref<LayoutGroup>> now = g->list;
    std::stable_sort(now.begin(), now.end(), [](const Ref<LayoutGroup>& a, const Ref<LayoutGroup>& b) {
        // Emptied refs sort as depth 0 and are skipped in the loop below. Groups of equal depth
        // keep their list order.
        return (a ? Depth(a.get()) : 0) < (b ? Depth(b.get()) : 0);
    });
    for (auto& r : now)
        if (LayoutGroup* lg = r.get(); lg && lg->isActiveAndEnabled()) Player::Guard([&] { lg->SetLayout(); });
}

// ---------------------------------------------------------------- sizes

RectTransform* LayoutGroup::rect() const { return dynamic_cast<RectTransform*>(transform()); }

// Sizes and LayoutAxis both take their children from here, so the number of gaps in the total
// matches the gaps laid out. A disabled LayoutElement cannot exclude its child.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        auto* le = rt->GetComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

LayoutSizes GetLayoutSizes(RectTransform* rt, int axis) {
    LayoutSizes s;
    if (auto* g = rt->GetComponent<LayoutGroup>(); g && g->enabled()) s = g->Sizes(axis);
    if (auto* le = rt->GetComponent<LayoutElement>(); le && le->enabled()) {
        const float mn = axis == 0 ? le->minWidth : le->minHeight;
        const float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
        const float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        // Zero counts as set; a negative value keeps what the layout group reported.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // A min of 50 with nothing preferred gives a preferred size of 50. LayoutAxis needs preferred
    // >= min for its clamp and interpolation.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

namespace {
float Size(const RectTransform* rt, int axis) { return axis == 0 ? rt->rect().width : rt->rect().height; }

// Where along an axis the alignment puts the children: 0 start, 0.5 middle, 1 end.
float AlignmentFraction(TextAnchor a, int axis) {
    // Reads the anchor as a row-by-row 3x3 grid: value 5 is column 2, row 1, giving 1.0 along x
    // and 0.5 along y.
    const int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// Top-left based placement, x from the left edge and y down from the top.
void PlaceAlongAxis(RectTransform* child, int axis, float pos, float size, bool setSize) {
    // Both anchors meet on one edge of this axis, which makes sizeDelta the child's actual size
    // there. The other axis is left alone.
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    if (axis == 0) {
        amin.x = amax.x = 0;
    } else {
        amin.y = amax.y = 1;
    }
    if (amin.x != child->anchorMin().x || amin.y != child->anchorMin().y) child->set_anchorMin(amin);
    if (amax.x != child->anchorMax().x || amax.y != child->anchorMax().y) child->set_anchorMax(amax);
    Vector2 sd = child->sizeDelta();
    if (!setSize) size = axis == 0 ? sd.x : sd.y;
    if (setSize && (axis == 0 ? sd.x : sd.y) != size) {
        if (axis == 0) sd.x = size; else sd.y = size;
        child->set_sizeDelta(sd);
    }
    // anchoredPosition refers to the pivot: pos 10, size 100 and a centred pivot give x = 60, or y
    // = -60 because y runs up from the top anchor.
    Vector2 ap = child->anchoredPosition();
    if (axis == 0)
        ap.x = pos + size * child->pivot().x;
    else
        ap.y = -(pos + size * (1 - child->pivot().y));
    child->set_anchoredPosition(ap);
}
}  // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = GetLayoutSizes(child, axis);
    } else {
        // An uncontrolled child keeps its own size, so min and preferred coincide.
        s.min = s.preferred = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
        s.flexible = 0;
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Sizes(int axis) const {
    // True when the axis is the one the children are stacked along.
    const bool main = (axis == 1) == vertical_;
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    LayoutSizes total;
    const auto kids = LayoutChildren();
    for (RectTransform* c : kids) {
        LayoutSizes s = ChildSizes(c, axis);
        if (main) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The count check also keeps the unsigned size() - 1 from wrapping around when there are no
    // children.
    if (main && kids.size() > 1) {
        total.min += spacing * static_cast<float>(kids.size() - 1);
        total.preferred += spacing * static_cast<float>(kids.size() - 1);
    }
    total.min += pad;
    total.preferred += pad;
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    if (!rect()) return;
    LayoutAxis(0);
    LayoutAxis(1);
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis) {
    RectTransform* self = rect();
    const bool main = (axis == 1) == vertical_;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float size = Size(self, axis);
    const float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float align = AlignmentFraction(childAlignment, axis);
    const auto kids = LayoutChildren();
    if (!main) {
        for (RectTransform* c : kids) {
            LayoutSizes s = ChildSizes(c, axis);
            // The upper bound is raised to at least min, as std::clamp requires. A flexible child
            // fills the inner size; others stop at preferred.
            const float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(inner, s.min) : s.preferred);
            const float w = control ? required : (axis == 0 ? c->sizeDelta().x : c->sizeDelta().y);
            PlaceAlongAxis(c, axis, start + (inner - w) * align, w, control);
        }
        return;
    }
    const LayoutSizes total = Sizes(axis);
    float pos = start;
    // The totals already contain the padding, so they are compared with the full size and not with
    // inner.
    if (total.flexible == 0 && total.preferred < size) pos += (size - total.preferred) * align;
    float lerp = 0;
    // Below the preferred total, children shrink evenly towards min: min 100, preferred 200 and
    // size 150 give 0.5. The test avoids dividing by zero.
    if (total.min != total.preferred) lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    float flexMul = 0;
    // Surplus per unit of flexible: size 300, preferred 200 and flexible 2 give 50 for each unit.
    if (total.flexible > 0 && size > total.preferred) flexMul = (size - total.preferred) / total.flexible;
    for (RectTransform* c : kids) {
        LayoutSizes s = ChildSizes(c, axis);
        float w = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMul;
        if (!control) w = axis == 0 ? c->sizeDelta().x : c->sizeDelta().y;
        PlaceAlongAxis(c, axis, pos, w, control);
        pos += w + spacing;
    }
}

}  // namespace engine::UI
