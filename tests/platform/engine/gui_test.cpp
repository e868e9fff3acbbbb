// The immediate-mode GUI: the events of a frame, deterministic layout, the
// repaint record, and presses injected by point or by a button's label.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/player.h"

using namespace engine;

namespace {

// Runs the GUI through whole player frames and checks what it reports. A test hands a closure to
// MakeDrawer, and each OnGUI pass of a frame logs its event type and runs that closure, so the
// same drawing code serves layout, presses and repaint. After the frame the tests read the repaint
// record, or inject presses that the next Frame call delivers. The expected numbers rest on the
// fixture's 1000 by 800 screen.
struct Drawer : GameBehaviour {
    std::function<void()> draw;
    std::vector<GUIEventType> events;
    void OnGUI() override {
        events.push_back(GUI::currentEventType());
        // An empty std::function would throw when called, so a Drawer without a closure only logs
        // its events.
        if (draw) draw();
    }
};

class GUITest : public ::testing::Test {
protected:
    // Config is static because it runs in the initializer list, before player exists.
    GUITest() : player(Config()) {}
    static PlayerConfig Config() {
        PlayerConfig c;
        c.screen.width = 1000;
        c.screen.height = 800;
        return c;
    }
    // Closures that capture a test's locals by reference are valid only while the test body runs,
    // so frames must not be run after it.
    Drawer* MakeDrawer(std::function<void()> draw) {
        auto* d = GameObject::Create("GUI")->AddComponent<Drawer>();
        d->draw = std::move(draw);
        return d;
    }
    static void ExpectRect(const Rect& r, Rect want) {
        EXPECT_FLOAT_EQ(r.x, want.x);
        EXPECT_FLOAT_EQ(r.y, want.y);
        EXPECT_FLOAT_EQ(r.width, want.width);
        EXPECT_FLOAT_EQ(r.height, want.height);
    }
    Player player;
};

TEST_F(GUITest, EachFrameRunsLayoutThenOnePassPerPressThenRepaint) {
    int clicks = 0;
    Drawer* d = MakeDrawer([&] {
        if (GUI::Button(Rect(10, 10, 100, 20), "Go")) ++clicks;
    });
    player.Frame(0.02);
    EXPECT_EQ(d->events, (std::vector<GUIEventType>{GUIEventType::Layout, GUIEventType::Repaint}));
    d->events.clear();

    // The point lies inside the button, which covers x 10 to 110 and y 10 to 30. The press at 500,
    // 500 hits nothing and still gets a MouseDown pass of its own. The closure runs four times in
    // this frame, yet Button returns true in just one of them.
    GUI::InjectPress({50, 20});
    GUI::InjectPress({500, 500});  // hits nothing
    player.Frame(0.02);
    EXPECT_EQ(d->events, (std::vector<GUIEventType>{GUIEventType::Layout, GUIEventType::MouseDown,
                                                    GUIEventType::MouseDown, GUIEventType::Repaint}));
    EXPECT_EQ(clicks, 1);
    player.Frame(0.02);
    EXPECT_EQ(clicks, 1) << "a press is handled in one frame only";
}

TEST_F(GUITest, WindowRowsAndScrollViewLayOutDeterministically) {
    Rect returned;
    MakeDrawer([&] {
        returned = GUI::Window(0, Rect(0, 300, 1000, 400), "Console", [](int) {
            GUILayout::BeginHorizontal();
            // The maximum height of 100 is a cap and not a request: A stays 20 tall, while its
            // width does grow to the 200 allowed.
            GUILayout::Button("A", {GUILayout::MaxWidth(200), GUILayout::MaxHeight(100)});
            // B starts at 6 + 200 + 4 = 210 and the content ends at 6 + 988 = 994, which leaves
            // 784 of the 800 allowed.
            GUILayout::Button("B", {GUILayout::MaxWidth(800)});  // cut at the width left
            GUILayout::Button("C");                              // no width left
            GUILayout::EndHorizontal();
            GUILayout::BeginScrollView({0, 10});
            // Set before the text area is drawn, so its height follows: 2 lines of 30 plus 6 is
            // 66. The label after it keeps size 14.
            GUI::skin().textArea.fontSize = 30;
            GUILayout::TextArea("ab\ncd", 500);
            GUILayout::Label("x");
            GUILayout::EndScrollView();
        });
    });
    player.Frame(0.02);
    ExpectRect(returned, Rect(0, 300, 1000, 400));
    // Content: x 6, y 320, width 988, height 374.
    struct Case {
        GUIControlKind kind;
        const char* text;
        Rect rect;
        int fontSize;
    };
    // In drawing order, since the loop below matches by index: the window comes before its
    // content, and a scroll view before what it holds. The label's top is 334 + 66 + 4 = 404.
    const Case cases[] = {
        {GUIControlKind::Window, "Console", Rect(0, 300, 1000, 400), 14},
        {GUIControlKind::Button, "A", Rect(6, 320, 200, 20), 14},
        {GUIControlKind::Button, "B", Rect(210, 320, 784, 20), 14},
        {GUIControlKind::Button, "C", Rect(998, 320, 0, 20), 14},
        // Below the row (20 + 4): the rest of the window's height.
        {GUIControlKind::ScrollView, "", Rect(6, 344, 988, 350), 0},
        // Two lines of 30 plus padding, 10 scrolled up.
        {GUIControlKind::TextArea, "ab\ncd", Rect(6, 334, 988, 66), 30},
        {GUIControlKind::Label, "x", Rect(6, 404, 988, 20), 14},
    };
    const auto& drawn = GUI::lastRepaint();
    // Must stop the test on a mismatch, because the loop uses the index of drawn to read cases.
    ASSERT_EQ(drawn.size(), std::size(cases));
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(std::string(GUIControlKindName(cases[i].kind)) + " " + cases[i].text);
        EXPECT_EQ(drawn[i].kind, cases[i].kind);
        EXPECT_EQ(drawn[i].text, cases[i].text);
        ExpectRect(drawn[i].rect, cases[i].rect);
        EXPECT_EQ(drawn[i].fontSize, cases[i].fontSize);
    }
    // The text area's own rect starts at 334, above the view's top at 344. The record keeps the
    // full rect and gives the visible part separately as the clip.
    ExpectRect(drawn[5].clip, Rect(6, 344, 988, 350));
    EXPECT_EQ(drawn[5].windowId, 0);
}

// The first view is 50 tall in a row capped at 30 and keeps its full height; only the row's own
// extent is cut, so the label starts at 30 + 4 = 34. The second view has no height option and gets
// 0.
TEST_F(GUITest, ALayoutScrollViewInARowTakesOnlyItsHeightOption) {
    MakeDrawer([] {
        GUILayout::BeginHorizontal({GUILayout::MaxHeight(30)});
        GUILayout::BeginScrollView({0, 0}, {GUILayout::Width(100), GUILayout::Height(50)});
        GUILayout::EndScrollView();
        GUILayout::BeginScrollView({0, 0}, {GUILayout::Width(100)});
        GUILayout::EndScrollView();
        GUILayout::EndHorizontal();
        GUILayout::Label("below");
    });
    player.Frame(0.02);
    const auto& drawn = GUI::lastRepaint();
    ASSERT_EQ(drawn.size(), 3u);
    ExpectRect(drawn[0].rect, Rect(0, 0, 100, 50));
    ExpectRect(drawn[1].rect, Rect(104, 0, 100, 0));
    ExpectRect(drawn[2].rect, Rect(0, 34, 1000, 20));  // the row is cut at its MaxHeight
}

TEST_F(GUITest, PressButtonByLabelHitsOnlyVisibleButtons) {
    std::vector<std::string> pressed;
    MakeDrawer([&] {
        // The content is 200 tall in a view of 50, so the scroll can be 150 at most and 999 is cut
        // to that. Hidden then lies at -150, out of view, and Shown at 160 - 150 = 10.
        Vector2 pos = GUI::BeginScrollView(Rect(0, 0, 100, 50), {0, 999}, Rect(0, 0, 100, 200));
        EXPECT_FLOAT_EQ(pos.y, 150) << "clamped to the content";
        if (GUI::Button(Rect(0, 0, 100, 20), "Hidden")) pressed.push_back("Hidden");
        if (GUI::Button(Rect(0, 160, 100, 20), "Shown")) pressed.push_back("Shown");
        GUI::EndScrollView();
        if (GUI::Button(Rect(200, 0, 50, 20), "Twin")) pressed.push_back("Twin1");
        if (GUI::Button(Rect(200, 0, 50, 20), "Twin")) pressed.push_back("Twin2");
    });
    EXPECT_FALSE(GUI::PressButton("Shown")) << "nothing drawn yet";
    player.Frame(0.02);
    ExpectRect(GUI::FindControl(GUIControlKind::Button, "Shown")->rect, Rect(0, 10, 100, 20));
    EXPECT_FALSE(GUI::PressButton("Hidden")) << "scrolled out of view";
    EXPECT_FALSE(GUI::PressButton("Missing"));
    // PressButton only reports whether a button was found to press. The closure sees the press
    // during the next Frame call, so pressed is compared after that.
    EXPECT_TRUE(GUI::PressButton("Shown"));
    EXPECT_TRUE(GUI::PressButton("Twin"));
    player.Frame(0.02);
    // One press, one button: the first drawn under the point takes it.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Shown", "Twin1"}));
}

TEST_F(GUITest, RecordsContentColourSkinSizesAndCutsTextAreas) {
    std::string shown;
    MakeDrawer([&] {
        // The skin and the content colour hold for the controls drawn after them, so the colour is
        // put back to white before the button.
        GUI::skin().button.fontSize = 31;
        GUI::set_contentColor(Color::red());
        // The limit counts UTF-16 units: a and b take two, and the next character needs two more,
        // so it is dropped whole and nothing after it is kept. The literal is in two pieces
        // because c and d would otherwise be read as more hex digits of the escape.
        shown = GUILayout::TextArea("ab\xF0\x9F\x98\x80" "cd", 3);  // the pair would be split at 3
        GUI::set_contentColor(Color::white());
        GUILayout::Button("ok");
        GUILayout::Box("");
    });
    player.Frame(0.02);
    EXPECT_EQ(shown, "ab");
    const auto& drawn = GUI::lastRepaint();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, "ab");
    EXPECT_FLOAT_EQ(drawn[0].color.g, 0);
    EXPECT_EQ(drawn[1].fontSize, 31);
    EXPECT_FLOAT_EQ(drawn[1].color.g, 1);
    EXPECT_EQ(drawn[1].windowId, -1);
    EXPECT_EQ(drawn[2].kind, GUIControlKind::Box);
}

// The exception must not leave Frame, and neither the window nor the row it left open may reach
// the next drawer: its label has window id -1 and starts at 0, 0 with the full screen width.
TEST_F(GUITest, ThrowingContentClosesItsWindowAndUnbalancedEndsAreIgnored) {
    MakeDrawer([] {
        GUILayout::EndHorizontal();
        GUI::EndScrollView();
        GUI::Window(3, Rect(100, 100, 200, 100), "W", [](int) {
            GUILayout::BeginHorizontal();
            throw std::runtime_error("boom");
        });
    });
    MakeDrawer([] { GUILayout::Label("after"); });
    player.Frame(0.02);
    const GUIControl* after = GUI::FindControl(GUIControlKind::Label, "after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->windowId, -1);
    ExpectRect(after->rect, Rect(0, 0, 1000, 20));
}

}  // namespace
