#pragma once
// An accordion menu: a column of parent items, each unfolding its child items
// under it and pushing the parents below down, one child height per frame.
//
// FoldableMenu::Init is the only way to build one (host code hands it the
// four script functions; scripts cannot reach the class). Numbering seen by
// the scripts: parents count from 1 in the refresh call and in child clicks,
// from 0 in the parent click; children count from 1.
//
// Lifetime: the menu owns nothing but its routines; the parent and child
// items are scene objects under `content` and each item's "ChildMenu", made
// by copying the templates. Button listeners hold the menu and the items
// through Ref, so a click on a button that outlived its menu does nothing.
// A null script function is not called. A script error in a call reaches the
// caller (Init, or the button press that led to it).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/script/script_function.h"

// The component on each parent item: builds and folds its own children.
class ParentMenu : public engine::GameBehaviour {
public:
    // Copies `rect` `count` times under the child "ChildMenu" of this item
    // (named "ChildNode1", ...), hides "ChildMenu" and listens to this item's
    // button. No "ChildMenu" child, or no button where one is needed, is a
    // base::NullReferenceException; a negative count an ArgumentOutOfRangeException.
    void Init(int parentIndex, engine::RectTransform* rect, int count);
    void InitCallback(script::ScriptFunction FreshChildItemView, script::ScriptFunction ClickChildItemEvent);
    // Child items are not refreshed through the scripts: the function handed
    // in is kept, nothing calls it.
    void FreshChildNodeView(engine::GameObject* childObj, int parentIndex, int childIndex);
    void OnChildButtonClick(int parentIndex, int childIndex);
    // Folds or unfolds, unless a folding runs.
    void OnButtonClick();

    engine::Routine ShowChildMenu();
    engine::Routine HideChildMenu();

    bool isOpening() const { return isOpening_; }
    void set_isOpening(bool v) { isOpening_ = v; }
    bool isCanClick() const { return isCanClick_; }
    void set_isCanClick(bool v) { isCanClick_ = v; }

    int count() const { return count_; }
    const std::vector<engine::Ref<engine::RectTransform>>& childs() const { return childs_; }
    engine::GameObject* childMenu() const { return childMenu_.get(); }

private:
    engine::Ref<engine::GameObject> childMenu_;
    std::vector<engine::Ref<engine::RectTransform>> childs_;
    engine::Ref<engine::RectTransform> itemRect_;
    engine::Vector3 offset_;
    script::ScriptFunction freshChildItemView_;
    script::ScriptFunction clickChildItemEvent_;
    int count_ = 0;
    bool isOpening_ = false;
    bool isCanClick_ = true;
};

class FoldableMenu : public engine::GameBehaviour {
public:
    engine::Ref<engine::RectTransform> content;
    // Child counts of the parents, separated by ",": "3,2,5".
    std::string parentAndChildCountStr;
    bool isSingleOpen = false;
    // Carries a ParentMenu, a button and a child "ChildMenu".
    engine::Ref<engine::RectTransform> parentRect;
    // Carries a button.
    engine::Ref<engine::RectTransform> childRect;

    void SetDefaultOpenIndex(int openIndex) { defaultOpenIndex_ = openIndex; }
    // Builds the menu and opens the default parent. A part of the count list
    // that is not a whole decimal number is a base::FormatException (too
    // large: OverflowException; negative: ArgumentOutOfRangeException) at
    // that parent: the parents made before it stay. A default index outside
    // the list is an ArgumentOutOfRangeException once the parents are made.
    void Init(script::ScriptFunction FreshParentItemView, script::ScriptFunction FreshChildItemView,
              script::ScriptFunction ClickParentItemEvent, script::ScriptFunction ClickChildItemEvent);
    void FreshParentNodeView(engine::GameObject* parentObj, int parentIndex);
    // The click on parent `i` (0-based).
    void OnButtonClick(int i);
    engine::Routine MenuDown(int index);
    engine::Routine MenuUp(int index);
    void test(const std::string& s);

    const std::vector<engine::Ref<engine::RectTransform>>& parentArr() const { return parentArr_; }
    const std::vector<int>& cntArr() const { return cntArr_; }

private:
    ParentMenu* Parent(int index) const;
    // Moves every parent after `index` by `delta` and grows the content by
    // delta's y downwards (a negative delta moves up and shrinks).
    void Shift(int index, float dy);

    std::vector<engine::Ref<engine::RectTransform>> parentArr_;
    engine::Vector3 parentOffset_;
    engine::Vector3 childOffset_;
    std::vector<int> cntArr_;
    int defaultOpenIndex_ = 0;
    script::ScriptFunction freshParentItemView_;
    script::ScriptFunction freshChildItemView_;
    script::ScriptFunction clickParentItemEvent_;
    script::ScriptFunction clickChildItemEvent_;
};
