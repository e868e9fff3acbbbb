// The accordion menu: building from templates and a count list, the script
// calls and their numbering, one folding step per frame, single-open
// closing, and clicks while a folding runs.
#include "ui/foldable_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

constexpr float kParentH = 50;
constexpr float kChildH = 30;
constexpr float kParentY = -25;  // the parent template's local y

// A plain struct and not a gtest fixture class, because each test, or each case in a table, builds
// its own with a different count list.
struct MenuFixture {
    engine::Player player;
    script::Runtime rt;
    FoldableMenu* menu = nullptr;
    RectTransform* content = nullptr;
    RectTransform* parentTemplate = nullptr;
    std::vector<std::string> logs;

    // The size and local position are set after parenting, so they are relative to the new parent.
    // A null parent leaves the object at the top level.
    static RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size, Vector3 at) {
        auto* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) go->transform()->SetParent(parent, false);
        rt->set_sizeDelta(size);
        rt->set_localPosition(at);
        return rt;
    }

    explicit MenuFixture(const std::string& counts, bool singleOpen = true) {
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType) {
            logs.push_back(m);
        });
        script::RegisterUICoreBindings();
        RegisterUiBindings();
        rt.BindClasses();
        rt.Start();
        // Each function notes its own name and the numbers it was given, so one string shows which
        // callbacks ran, in what order and with which numbering.
        rt.DoString(R"(
            calls = {}
            local function note(s) calls[#calls + 1] = s end
            function freshParent(go, i) note('fresh:' .. go.name .. ':' .. i) end
            function freshChild(go, p, c) note('freshChild:' .. p .. ':' .. c) end
            function clickParent(i) note('parent:' .. i) end
            function clickChild(p, c) note('child:' .. p .. ':' .. c) end
        )");
        auto* root = Rect("Menu", nullptr, {400, 800}, {0, 0, 0});
        menu = root->gameObject()->AddComponent<FoldableMenu>();
        // The content starts with height 0, so the heights the tests expect are made up entirely
        // of what the menu adds for parents and children.
        content = Rect("Content", root, {400, 0}, {0, 0, 0});
        // The parent template lies inside the content, next to the parents made from it. It
        // carries the button, the ParentMenu and an empty ChildMenu one parent height below, while
        // the child template hangs under the root and is inactive.
        parentTemplate = Rect("ParentItem", content, {400, kParentH}, {0, kParentY, 0});
        parentTemplate->gameObject()->AddComponent<engine::UI::Button>();
        parentTemplate->gameObject()->AddComponent<ParentMenu>();
        Rect("ChildMenu", parentTemplate, {400, 0}, {0, -kParentH, 0});
        auto* child = Rect("ChildItem", root, {400, kChildH}, {0, 0, 0});
        child->gameObject()->AddComponent<engine::UI::Button>();
        child->gameObject()->SetActive(false);
        // Init reads these settings, so they must be in place before it is called. The constructor
        // leaves that call to the test, which may still change the default index or expect a
        // failure.
        menu->content = content;
        menu->parentAndChildCountStr = counts;
        menu->isSingleOpen = singleOpen;
        menu->parentRect = parentTemplate;
        menu->childRect = child;
    }

    script::ScriptFunction Fn(const std::string& name) { return rt.DoString("return " + name)[0].AsFunction(); }
    void Init() { menu->Init(Fn("freshParent"), Fn("freshChild"), Fn("clickParent"), Fn("clickChild")); }
    // Reading empties the list as well, so tests also call this just to drop what Init noted.
    std::string Calls() { return rt.DoString("local s = table.concat(calls, ','); calls = {}; return s")[0].AsString(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(1.0 / 64);
    }
    // Takes a zero-based index, while the objects are named from one: Parent(0) belongs to
    // ParentNode1.
    ParentMenu* Parent(int i) const { return menu->parentArr().at(static_cast<size_t>(i))->gameObject()->GetComponent<ParentMenu>(); }
    float ParentY(int i) const { return menu->parentArr().at(static_cast<size_t>(i))->localPosition().y; }
    // Local heights within the child menu: children still folded are at 0, and an unfolded one is
    // at -30 times its index.
    std::vector<float> ChildYs(int i) const {
        std::vector<float> ys;
        for (const auto& c : Parent(i)->childs()) ys.push_back(c->localPosition().y);
        return ys;
    }
    float Height() const { return content->rect().height; }
    // Presses the button component directly. No pointer is involved, so position and overlap of
    // the objects do not matter.
    void Press(GameObject* go) { go->GetComponent<engine::UI::Button>()->Press(); }
    bool Logged(const std::string& m) const { return std::find(logs.begin(), logs.end(), m) != logs.end(); }
};

TEST(FoldableMenuTest, InitRefreshesTheParentsThenOpensTheDefaultOneStepPerFrame) {
    MenuFixture f("3,2");
    f.Init();
    // The refresh callback numbers parents from one, but the parent click reports a zero-based
    // index. The default parent is opened through the click path, so its callback has already run
    // when Init returns. No child refresh is noted.
    EXPECT_EQ(f.Calls(), "fresh:ParentNode1:1,fresh:ParentNode2:2,parent:0");
    EXPECT_TRUE(f.Logged("OnButtonClick"));
    EXPECT_TRUE(f.Logged("当前点击的父节点是：0"));
    EXPECT_FALSE(f.parentTemplate->gameObject()->activeSelf());
    ASSERT_EQ(f.menu->parentArr().size(), 2u);
    EXPECT_EQ(f.menu->parentArr()[0]->gameObject()->name(), "ParentNode1");
    EXPECT_EQ(f.Parent(0)->childs()[1]->gameObject()->name(), "ChildNode2");
    // The child menu is active as soon as the folding starts, well before isOpening turns true.
    EXPECT_TRUE(f.Parent(0)->childMenu()->activeSelf());
    EXPECT_FALSE(f.Parent(1)->childMenu()->activeSelf());

    // Per frame: parent 2's y, the height of the content, parent 1's children.
    struct Step {
        float parent2;
        float height;
        std::vector<float> children;
        bool open;
    };
    // Parent 2's y with everything folded: -25 - 50 = -75.
    const float p2 = kParentY - kParentH;
    // Each step makes room for one more child: parent 2 goes to -105, -135 and -165 while the
    // content grows to 130, 160 and 190. Three children take three steps, the first inside Init,
    // and only the frame after the last one marks the parent open. That is why the other tests run
    // three frames to get an open menu.
    const Step steps[] = {
        {p2 - kChildH, 2 * kParentH + kChildH, {0, 0, 0}, false},                  // inside Init
        {p2 - 2 * kChildH, 2 * kParentH + 2 * kChildH, {0, -kChildH, 0}, false},
        {p2 - 3 * kChildH, 2 * kParentH + 3 * kChildH, {0, -kChildH, -2 * kChildH}, false},
        {p2 - 3 * kChildH, 2 * kParentH + 3 * kChildH, {0, -kChildH, -2 * kChildH}, true},
        {p2 - 3 * kChildH, 2 * kParentH + 3 * kChildH, {0, -kChildH, -2 * kChildH}, true},
    };
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Row 0 is the state Init left, so no frame is run for it.
        if (frame > 0) f.Frames(1);
        EXPECT_FLOAT_EQ(f.ParentY(1), steps[frame].parent2);
        EXPECT_FLOAT_EQ(f.Height(), steps[frame].height);
        EXPECT_EQ(f.ChildYs(0), steps[frame].children);
        EXPECT_EQ(f.Parent(0)->isOpening(), steps[frame].open);
        EXPECT_EQ(f.Parent(0)->isCanClick(), steps[frame].open);
        // The rows after this one also check that the ignored click left the folding undisturbed.
        if (frame == 1) {
            // A click while the folding runs does nothing.
            f.Press(f.menu->parentArr()[0]->gameObject());
            EXPECT_EQ(f.Calls(), "");
        }
    }
}

TEST(FoldableMenuTest, ClickingAnotherParentClosesTheOpenOneAndOpensIt) {
    MenuFixture f("3,2");
    f.Init();
    f.Frames(3);
    f.Calls();
    f.Press(f.menu->parentArr()[1]->gameObject());
    EXPECT_EQ(f.Calls(), "parent:1");
    // The closing parent is folding too: clicking it now changes nothing.
    f.Press(f.menu->parentArr()[0]->gameObject());
    EXPECT_EQ(f.Calls(), "");
    // The two foldings run side by side, and four frames are enough for both to finish and for the
    // click flags to be set again.
    f.Frames(4);
    EXPECT_FALSE(f.Parent(0)->isOpening());
    EXPECT_FALSE(f.Parent(0)->childMenu()->activeSelf());
    EXPECT_EQ(f.ChildYs(0), (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(f.Parent(1)->isOpening());
    EXPECT_EQ(f.ChildYs(1), (std::vector<float>{0, -kChildH}));
    // Three child heights given back, two taken; the second parent is last.
    EXPECT_FLOAT_EQ(f.Height(), 2 * kParentH + 2 * kChildH);
    EXPECT_FLOAT_EQ(f.ParentY(1), kParentY - kParentH);
    EXPECT_TRUE(f.Parent(0)->isCanClick());
    EXPECT_TRUE(f.Parent(1)->isCanClick());
}

TEST(FoldableMenuTest, ClicksWhileBothParentsFoldChangeNothing) {
    // Presses after the one on parent 2 (index 1) that closes parent 1 and
    // opens parent 2, each with the frames run before it.
    struct Press {
        int frames;
        int parent;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"parent 2 again at once", {{0, 1}}},
        {"parent 2 again a frame later", {{1, 1}}},
        {"the closing parent, then parent 2 again", {{0, 0}, {0, 1}}},
        {"parent 2 again after a frame, twice", {{1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, so no folding or position is carried over from the previous
        // one.
        MenuFixture f("3,2");
        f.Init();
        f.Frames(3);
        f.Calls();
        f.Press(f.menu->parentArr()[1]->gameObject());
        // The frames run before the press, so an entry with 0 frames presses in the same frame as
        // the press before it.
        for (const Press& p : c.presses) {
            f.Frames(p.frames);
            f.Press(f.menu->parentArr()[static_cast<size_t>(p.parent)]->gameObject());
        }
        // A single note shows that none of the extra presses reached the callback.
        EXPECT_EQ(f.Calls(), "parent:1");
        // The end state must equal that of one undisturbed click. A folding step run twice or left
        // out would show as a height or a position off by a multiple of 30.
        f.Frames(6);
        EXPECT_FALSE(f.Parent(0)->isOpening());
        EXPECT_EQ(f.ChildYs(0), (std::vector<float>{0, 0, 0}));
        EXPECT_TRUE(f.Parent(1)->isOpening());
        EXPECT_EQ(f.ChildYs(1), (std::vector<float>{0, -kChildH}));
        EXPECT_FLOAT_EQ(f.Height(), 2 * kParentH + 2 * kChildH);
        EXPECT_FLOAT_EQ(f.ParentY(1), kParentY - kParentH);
        EXPECT_TRUE(f.Parent(0)->isCanClick());
        EXPECT_TRUE(f.Parent(1)->isCanClick());
    }
}

TEST(FoldableMenuTest, AChildClickReportsOneBasedNumbers) {
    MenuFixture f("3,2");
    f.Init();
    f.Frames(3);
    f.Calls();
    // The second child of the first parent is index 1 under index 0, reported as 1 and 2. The
    // child callback counts both from one, unlike the parent callback.
    f.Press(f.Parent(0)->childs()[1]->gameObject());
    EXPECT_EQ(f.Calls(), "child:1:2");
    EXPECT_TRUE(f.Logged("点击了：1的子节点：2"));
}

// With no child to unfold there is no height step, but the parent is still marked open only in the
// frame after Init, like the closing step of a longer folding. Height and parent 2's y stay at
// their folded values, 100 and -75.
TEST(FoldableMenuTest, AParentWithoutChildrenOpensOnTheNextFrame) {
    MenuFixture f("0,2");
    f.Init();
    EXPECT_TRUE(f.Parent(0)->childMenu()->activeSelf());
    EXPECT_FALSE(f.Parent(0)->isOpening());
    f.Frames(1);
    EXPECT_TRUE(f.Parent(0)->isOpening());
    EXPECT_TRUE(f.Parent(0)->isCanClick());
    EXPECT_FLOAT_EQ(f.Height(), 2 * kParentH);
    EXPECT_FLOAT_EQ(f.ParentY(1), kParentY - kParentH);
}

// Parents are made while the counts are read, so those before the bad entry remain: "3,x,2" leaves
// one and never reaches the last count. A default index of 2 with two parents is refused only
// after both are made. Text that is no whole number gives a FormatException, and a number out of
// range an ArgumentOutOfRangeException.
TEST(FoldableMenuTest, ABadCountListStopsInitAtThatParent) {
    struct Case {
        const char* name;
        const char* counts;
        int defaultIndex;
        size_t made;  // parents left
        bool outOfRange;
    };
    const Case cases[] = {
        {"not a number", "3,x,2", 0, 1, false},
        {"a fraction", "3,1.5", 0, 1, false},
        {"empty list", "", 0, 0, false},
        {"negative", "3,-1", 0, 1, true},
        {"default outside the list", "3,2", 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f(c.counts);
        // Must come before Init, which opens the default parent itself.
        f.menu->SetDefaultOpenIndex(c.defaultIndex);
        if (c.outOfRange)
            EXPECT_THROW(f.Init(), base::ArgumentOutOfRangeException);
        else
            EXPECT_THROW(f.Init(), base::FormatException);
        size_t made = 0;
        // Counts by the name's beginning, because the template is a child of the content too. It
        // is called ParentItem and so does not match.
        for (int i = 0; i < f.content->childCount(); ++i)
            made += f.content->GetChild(i)->gameObject()->name().rfind("ParentNode", 0) == 0;
        EXPECT_EQ(made, c.made);
    }
}

// Spaces around a number and a leading plus are accepted, so " 2 ,+1" is read as 2 and 1.
TEST(FoldableMenuTest, CountsAcceptSpacesAndASign) {
    MenuFixture f(" 2 ,+1", false);
    f.Init();
    EXPECT_EQ(f.menu->cntArr(), (std::vector<int>{2, 1}));
}

}  // namespace
