/*
 * Builds a column of parent items from two templates and animates their folding. Each parent
 * button gets two listeners: the item's own starts a routine that spreads or stacks the children,
 * the menu's starts a matching routine that moves the parents below. Both routines take their
 * steps from the same parsed count and advance one child per frame, so they stay level.
 * isCanClick_ ties them together: FoldableMenu clears it once both have been started, and the
 * item's routine sets it again at its end.
 */
#include "ui/foldable_menu.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Ref;
using engine::Vector3;

// A whole decimal number with optional white space around and a sign.
int ParseCount(const std::string& part) {
    // std::from_chars reads a minus sign but neither white space nor a plus, so those are taken
    // off first: " +3 " gives 3, while "-2" parses and is left for Init to refuse.
    const std::string t = base::text::Trim(part);
    std::string_view digits = t;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') throw base::FormatException();
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) throw base::OverflowException("Value was either too large or too small for an Int32.");
    // The end check rejects trailing characters: "3x" reads 3, stops at the x and throws.
    if (ec != std::errc() || end != digits.data() + digits.size()) throw base::FormatException();
    return value;
}

engine::UI::Button& ButtonOf(GameObject& go) {
    auto* b = go.GetComponent<engine::UI::Button>();
    if (!b) throw base::NullReferenceException("'" + go.name() + "' has no button");
    return *b;
}

// A copy of `item` under `parent`, keeping the template's local placement, shown.
RectTransform* CopyUnder(RectTransform* item, engine::Transform* parent) {
    auto* copy = dynamic_cast<RectTransform*>(engine::Instantiate(item, parent));
    if (!copy) throw base::NullReferenceException("the item template could not be copied");
    // A template may itself be hidden, so the copy is switched on explicitly.
    copy->gameObject()->SetActive(true);
    return copy;
}

float Height(const Ref<RectTransform>& rt) { return rt->rect().height; }

}  // namespace

// ---- ParentMenu ----

void ParentMenu::Init(int parentIndex, RectTransform* rect, int count) {
    if (!rect) throw base::NullReferenceException("no child item template");
    if (count < 0) throw base::ArgumentOutOfRangeException("count");
    engine::Transform* menu = transform()->Find("ChildMenu");
    if (!menu) throw base::NullReferenceException("'" + gameObject()->name() + "' has no child 'ChildMenu'");
    childMenu_ = menu->gameObject();
    itemRect_ = rect;
    count_ = count;
    childs_.assign(static_cast<size_t>(count), {});
    offset_ = {0, rect->rect().height, 0};
    Ref<ParentMenu> self = this;
    for (int c = 0; c < count; ++c) {
        RectTransform* child = CopyUnder(rect, menu);
        // Both numbers are raised by one here: the third child of the first parent (0 and 2)
        // reports 1 and 3.
        ButtonOf(*child->gameObject()).onClick().AddListener([self, parentIndex, c] {
            if (self) self->OnChildButtonClick(parentIndex + 1, c + 1);
        });
        child->gameObject()->set_name("ChildNode" + std::to_string(c + 1));
        childs_[static_cast<size_t>(c)] = child;
    }
    // The starting state is folded: children hidden and all at the template's place, which the
    // relative moves in ShowChildMenu count on.
    childMenu_->SetActive(false);
    isOpening_ = false;
    isCanClick_ = true;
    // Has to run before the listener FoldableMenu adds to the same button: that one clears
    // isCanClick_, after which OnButtonClick here would refuse the click.
    ButtonOf(*gameObject()).onClick().AddListener([self] {
        if (self) self->OnButtonClick();
    });
}

void ParentMenu::InitCallback(script::ScriptFunction FreshChildItemView, script::ScriptFunction ClickChildItemEvent) {
    freshChildItemView_ = std::move(FreshChildItemView);
    clickChildItemEvent_ = std::move(ClickChildItemEvent);
}

void ParentMenu::FreshChildNodeView(GameObject*, int, int) {}

void ParentMenu::OnChildButtonClick(int parentIndex, int childIndex) {
    engine::Debug::Log("点击了：" + std::to_string(parentIndex) + "的子节点：" + std::to_string(childIndex));
    if (clickChildItemEvent_) clickChildItemEvent_.Call(parentIndex, childIndex);
}

void ParentMenu::OnButtonClick() {
    engine::Debug::Log("OnButtonClick");
    // The flag is read but not cleared here. FoldableMenu::OnButtonClick, next on the same click,
    // would otherwise take the item for a folding one and skip the parents' shift.
    if (!isCanClick_) return;
    StartRoutine(isOpening_ ? HideChildMenu() : ShowChildMenu());
}

// Moves child k down by k heights: with a height of 40, three children end 0, 40 and 80 below the
// template's place. isOpening_ changes after the last frame, so the menu's part of the same click
// still reads false and picks MenuDown.
engine::Routine ParentMenu::ShowChildMenu() {
    childMenu_->SetActive(true);
    for (int k = 0; k < count_; ++k) {
        // A destroyed child is skipped but its frame still passes, which keeps step with MenuDown.
        if (RectTransform* child = childs_[static_cast<size_t>(k)].get())
            child->set_localPosition(child->localPosition() - offset_ * static_cast<float>(k));
        co_await engine::NextFrame{};
    }
    // Without children the opening still takes a frame, like any folding.
    if (count_ == 0) co_await engine::NextFrame{};
    isOpening_ = true;
    isCanClick_ = true;
}

// Undoes ShowChildMenu from the last child to the first, adding back the same k heights, and hides
// the children once all are stacked again.
engine::Routine ParentMenu::HideChildMenu() {
    for (int k = count_ - 1; k >= 0; --k) {
        if (RectTransform* child = childs_[static_cast<size_t>(k)].get())
            child->set_localPosition(child->localPosition() + offset_ * static_cast<float>(k));
        co_await engine::NextFrame{};
    }
    // Without this wait the routine could end before the menu's part of the click, which would
    // then read the flipped state and clear isCanClick_ with no routine left to set it.
    if (count_ == 0) co_await engine::NextFrame{};
    childMenu_->SetActive(false);
    isOpening_ = false;
    isCanClick_ = true;
}

// ---- FoldableMenu ----

void FoldableMenu::Init(script::ScriptFunction FreshParentItemView, script::ScriptFunction FreshChildItemView,
                        script::ScriptFunction ClickParentItemEvent, script::ScriptFunction ClickChildItemEvent) {
    // Heights are read once, here. ParentMenu::Init takes its own step from the same childRect, so
    // children and parents move by equal amounts.
    parentOffset_ = {0, Height(parentRect), 0};
    childOffset_ = {0, Height(childRect), 0};
    freshParentItemView_ = std::move(FreshParentItemView);
    freshChildItemView_ = std::move(FreshChildItemView);
    clickParentItemEvent_ = std::move(ClickParentItemEvent);
    clickChildItemEvent_ = std::move(ClickChildItemEvent);

    const std::vector<std::string> parts = base::text::Split(parentAndChildCountStr, ',');
    const size_t n = parts.size();
    cntArr_.assign(n, 0);
    parentArr_.assign(n, {});
    // The folded height: four parents of height 50 make 200. Shift later works relative to it.
    content->SetSizeWithCurrentAnchors(1, parentOffset_.y * static_cast<float>(n));

    Ref<FoldableMenu> self = this;
    for (size_t i = 0; i < n; ++i) {
        const int p = static_cast<int>(i);
        // Read before copying, so a bad part leaves no half-made parent.
        cntArr_[i] = ParseCount(parts[i]);
        if (cntArr_[i] < 0) throw base::ArgumentOutOfRangeException("parentAndChildCountStr");
        RectTransform* copy = CopyUnder(parentRect.get(), content.get());
        copy->set_localPosition(copy->localPosition() - parentOffset_ * static_cast<float>(p));
        parentArr_[i] = copy;
        auto* menu = copy->gameObject()->GetComponent<ParentMenu>();
        if (!menu) throw base::NullReferenceException("the parent item template has no ParentMenu");
        // Stays ahead of the AddListener below, so that the item's own listener is first on the
        // button.
        menu->Init(p, childRect.get(), cntArr_[i]);
        menu->InitCallback(freshChildItemView_, clickChildItemEvent_);
        ButtonOf(*copy->gameObject()).onClick().AddListener([self, p] {
            if (self) self->OnButtonClick(p);
        });
        copy->gameObject()->set_name("ParentNode" + std::to_string(p + 1));
        // Called last, so the script gets an item with its children, listeners and name in place.
        FreshParentNodeView(copy->gameObject(), p + 1);
    }
    // An exception in the loop above leaves the template showing.
    parentRect->gameObject()->SetActive(false);

    if (defaultOpenIndex_ < 0 || static_cast<size_t>(defaultOpenIndex_) >= n)
        throw base::ArgumentOutOfRangeException("defaultOpenIndex");
    // Plays a click by hand in the listeners' order, the item first. The parent click function is
    // therefore called during Init too, with the default index.
    Parent(defaultOpenIndex_)->OnButtonClick();
    OnButtonClick(defaultOpenIndex_);
}

void FoldableMenu::FreshParentNodeView(GameObject* parentObj, int parentIndex) {
    if (freshParentItemView_) freshParentItemView_.Call(parentObj, parentIndex);
}

ParentMenu* FoldableMenu::Parent(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= parentArr_.size()) throw base::ArgumentOutOfRangeException("index");
    auto* menu = parentArr_[static_cast<size_t>(index)]->gameObject()->GetComponent<ParentMenu>();
    if (!menu) throw base::NullReferenceException("parent item " + std::to_string(index) + " has no ParentMenu");
    return menu;
}

void FoldableMenu::OnButtonClick(int i) {
    engine::Debug::Log("当前点击的父节点是：" + std::to_string(i));
    ParentMenu* clicked = Parent(i);
    // Comes before the clicked parent's own check, so clicking a parent that is still folding
    // closes the other open ones all the same.
    if (isSingleOpen) {
        for (int k = 0; k < static_cast<int>(parentArr_.size()); ++k) {
            if (k == i) continue;
            ParentMenu* other = Parent(k);
            // A parent still folding is left to finish: made clickable or
            // closed again now, it would fold twice and shift the menu.
            if (!other->isCanClick()) continue;
            if (other->isOpening()) {
                // Pairs the shift with the item's own closing, as a real click does. The flag goes
                // down after OnButtonClick, which would refuse otherwise. The script is not told
                // of these closings.
                StartRoutine(MenuUp(k));
                other->OnButtonClick();
                // Its closing now runs: a click on it must wait like any
                // other folding, or a second closing would fold it twice.
                other->set_isCanClick(false);
            }
        }
    }
    if (!clicked->isCanClick()) return;
    clicked->set_isCanClick(false);
    // isOpening still holds the state from before the click: false means the children are
    // unfolding now, so the parents below go down.
    StartRoutine(clicked->isOpening() ? MenuUp(i) : MenuDown(i));
    // Reached by accepted clicks only, and after the folding has been started.
    if (clickParentItemEvent_) clickParentItemEvent_.Call(i);
}

// Moves are relative, so routines of different parents can overlap and their steps add up: in a
// frame where parent 0 folds and parent 1 unfolds, parent 2 stays put.
void FoldableMenu::Shift(int index, float dy) {
    content->SetSizeWithCurrentAnchors(1, content->rect().height + dy);
    for (size_t j = static_cast<size_t>(index) + 1; j < parentArr_.size(); ++j) {
        if (RectTransform* p = parentArr_[j].get()) p->set_localPosition(p->localPosition() - Vector3{0, dy, 0});
    }
}

// Three children of height 40 push the later parents down 120 over three frames and make the
// content 120 taller. A parent without children shifts nothing.
engine::Routine FoldableMenu::MenuDown(int index) {
    const int steps = cntArr_.at(static_cast<size_t>(index));
    for (int k = 0; k < steps; ++k) {
        Shift(index, childOffset_.y);
        co_await engine::NextFrame{};
    }
}

// Takes as many steps as MenuDown, so an unfold and a fold bring parents and content height back.
engine::Routine FoldableMenu::MenuUp(int index) {
    const int steps = cntArr_.at(static_cast<size_t>(index));
    for (int k = 0; k < steps; ++k) {
        Shift(index, -childOffset_.y);
        co_await engine::NextFrame{};
    }
}

void FoldableMenu::test(const std::string& s) { engine::Debug::Log("lalalala" + s); }
