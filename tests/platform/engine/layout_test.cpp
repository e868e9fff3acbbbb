// Layout groups place their active children at frame step 10.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"

using namespace engine;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    Player player;

    RectTransform* Node(const char* name, Transform* parent, Vector2 size) {
        auto* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) rt->SetParent(parent, false);
        rt->set_sizeDelta(size);
        return rt;
    }
    RectTransform* Child(const char* name, Transform* parent, float minHeight, float minWidth = -1) {
        RectTransform* rt = Node(name, parent, {10, 10});
        auto* le = rt->gameObject()->AddComponent<UI::LayoutElement>();
        le->minHeight = minHeight;
        le->minWidth = minWidth;
        return rt;
    }
    // Top edge measured down from the parent's top, and the height.
    static std::pair<float, float> TopAndHeight(RectTransform* rt) {
        const float h = rt->sizeDelta().y;
        return {-rt->anchoredPosition().y - h * (1 - rt->pivot().y), h};
    }
};

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenInSiblingOrder) {
    struct Case {
        const char* name;
        bool expandHeight;
        float top0, h0, top1, h1;
    } cases[] = {
        // 300 tall, padding top 10, spacing 4: 50 and 70 from the top.
        {"no expansion", false, 10, 50, 64, 70},
        // The 166 left over is shared by the two flexible children.
        {"expanded", true, 10, 133, 147, 153},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* root = Node("root", nullptr, {200, 300});
        auto* g = root->gameObject()->AddComponent<UI::VerticalLayoutGroup>();
        g->padding = {5, 5, 10, 0};
        g->spacing = 4;
        g->childForceExpandHeight = c.expandHeight;
        RectTransform* a = Child("a", root, 50);
        RectTransform* hidden = Child("hidden", root, 500);
        hidden->gameObject()->SetActive(false);
        RectTransform* ignored = Child("ignored", root, 500);
        ignored->GetComponent<UI::LayoutElement>()->ignoreLayout = true;
        RectTransform* b = Child("b", root, 70);
        player.Frame(1.0 / 64);
        EXPECT_EQ(TopAndHeight(a), std::make_pair(c.top0, c.h0));
        EXPECT_EQ(TopAndHeight(b), std::make_pair(c.top1, c.h1));
        // Across: the width inside the padding, from the left padding.
        EXPECT_FLOAT_EQ(a->sizeDelta().x, 190);
        EXPECT_FLOAT_EQ(a->anchoredPosition().x - a->sizeDelta().x * a->pivot().x, 5);
        EXPECT_FLOAT_EQ(ignored->sizeDelta().y, 10);  // left alone
        DestroyImmediate(root->gameObject());
    }
}

TEST_F(LayoutTest, HorizontalGroupAlignsAndNestedGroupReportsItsSize) {
    RectTransform* root = Node("root", nullptr, {300, 100});
    auto* g = root->gameObject()->AddComponent<UI::HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    g->childAlignment = UI::TextAnchor::MiddleCenter;
    RectTransform* a = Child("a", root, 20, 40);
    // An inner vertical group with two children of 30 tall, 60 wide.
    RectTransform* inner = Node("inner", root, {1, 1});
    auto* ig = inner->gameObject()->AddComponent<UI::VerticalLayoutGroup>();
    ig->childForceExpandHeight = false;
    ig->childForceExpandWidth = false;  // else it would be flexible and take the free width
    Child("x", inner, 30, 60);
    Child("y", inner, 30, 60);
    player.Frame(1.0 / 64);
    EXPECT_FLOAT_EQ(inner->sizeDelta().x, 60);
    EXPECT_FLOAT_EQ(inner->sizeDelta().y, 60);
    // 100 of children centred in 300: the first starts at 100.
    EXPECT_FLOAT_EQ(a->anchoredPosition().x - a->sizeDelta().x * a->pivot().x, 100);
    EXPECT_FLOAT_EQ(TopAndHeight(a).first, 40);  // 20 tall, centred in 100
}

TEST_F(LayoutTest, DisabledGroupLeavesChildrenAlone) {
    RectTransform* root = Node("root", nullptr, {200, 300});
    auto* g = root->gameObject()->AddComponent<UI::VerticalLayoutGroup>();
    g->set_enabled(false);
    RectTransform* a = Child("a", root, 50);
    player.Frame(1.0 / 64);
    EXPECT_FLOAT_EQ(a->sizeDelta().y, 10);
    g->set_enabled(true);
    player.Frame(1.0 / 64);
    EXPECT_FLOAT_EQ(a->sizeDelta().y, 300);
}

}  // namespace
