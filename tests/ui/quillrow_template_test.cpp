// The scroller and its cells from template files and as copies, with the
// script bindings registered (they link members of their own).
#include <gtest/gtest.h>

#include "platform/base/json.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/scene.h"
#include "quillrow_test_support.h"
#include "ui/bind.h"
#include "ui/quillrow_lua_delegate.h"

using namespace quillrowtest;
using FrameWorkUI::Quillrow;

namespace {

// Builds an inactive list with one row from JSON, copies it with engine::Instantiate, then wakes
// the copy and the original and puts both through the same checks. Enums are stored as numbers, 2
// for Never and 4 for easeOutQuad, so renumbering them would change what a file means.
const char* kList = R"({
  "name": "List", "active": false,
  "components": [
    {"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 250]}},
    {"type": "engine.UI.ScrollRect"},
    {"type": "FrameWorkUI.Quillrow", "fields": {"spacing": 7, "padding": [1, 2, 3, 4], "loop": true,
        "scrollbarVisibility": 2, "snapTweenType": 4, "CellViewDeleteTime": 0.5}}
  ],
  "children": [
    {"name": "Row", "components": [{"type": "engine.RectTransform"},
        {"type": "FrameWorkUI.QuillrowCellViewDrag", "fields": {"cellIdentifier": "row", "threshold": 9,
            "scroller": {"ref": "", "component": "engine.UI.ScrollRect"}}}]}
  ]
})";

TEST(QuillrowTemplate, SettingsComeFromTheFileAndSurviveACopy) {
    engine::Player player;
    // Has to come before BuildObject, which has only the type names in the text to find the
    // components by.
    RegisterUiBindings();
    engine::GameObject* list = nullptr;
    {
        using engine::GameObject;
        list = player.scenes().BuildObject(base::ParseOrderedJson(kList), nullptr, nullptr, "list.prefab");
        player.scenes().AwakeTree(list);
    }
    // A failed ASSERT in here leaves only the lambda; the test itself goes on.
    auto check = [](engine::GameObject* go) {
        go->SetActive(true);  // wakes: the container is built with the file's settings
        auto* q = go->GetComponent<Quillrow>();
        ASSERT_NE(q, nullptr);
        EXPECT_FLOAT_EQ(q->spacing, 7);
        EXPECT_EQ(q->padding, (engine::UI::RectOffset{1, 2, 3, 4}));
        EXPECT_TRUE(q->Loop());
        EXPECT_EQ(q->ScrollbarVisibility(), Quillrow::ScrollbarVisibilityEnum::Never);
        EXPECT_EQ(q->snapTweenType, Quillrow::TweenType::easeOutQuad);
        EXPECT_FLOAT_EQ(q->CellViewDeleteTime, 0.5f);
        ASSERT_NE(q->Container(), nullptr);
        // The layout group is made on waking, so its spacing of 7 shows that the file's fields
        // were set before that.
        EXPECT_FLOAT_EQ(q->Container()->GetComponent<engine::UI::VerticalLayoutGroup>()->spacing, 7);
        auto* row = go->transform()->Find("Row")->GetComponent<FrameWorkUI::QuillrowCellViewDrag>();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->cellIdentifier, "row");
        EXPECT_EQ(row->threshold, 9);
        // The reference has to lead to the ScrollRect of its own tree; a copied row must not point
        // at the original's.
        EXPECT_EQ(row->scroller.get(), go->GetComponent<engine::UI::ScrollRect>());
    };
    // Run-time state is not part of a template: the copy has no data source.
    list->GetComponent<Quillrow>()->set_Delegate(std::make_shared<FrameWorkUI::QuillrowLuaDelegate>());
    // The original is still inactive and has no container yet, so each of the two builds its own
    // when check wakes it.
    auto* copy = dynamic_cast<engine::GameObject*>(engine::Instantiate(list));
    ASSERT_NE(copy, nullptr);
    check(copy);
    EXPECT_EQ(copy->GetComponent<Quillrow>()->Delegate(), nullptr);
    check(list);
    EXPECT_NE(copy->GetComponent<Quillrow>()->Container(), list->GetComponent<Quillrow>()->Container());
}

}  // namespace
