// The tutorial mask: which pointers it takes, where a caught click goes, the
// handler that runs once; and the hole filter that lets pointers through.
#include "ui/guide_event_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "tests/platform/engine/ui_test_support.h"
#include "ui/bind.h"

using namespace engine;
using enginetest::EventBox;

namespace {

// The target tap point has to lie outside the child's box, because a tap here must hit Target
// itself while one at kOnTargetChild must hit the child.
const Vector2 kOnTarget{300, 300};
const Vector2 kOnTargetChild{330, 330};
const Vector2 kOnPass{800, 800};
// No box but the mask covers this point, so a click here is caught only when the flag is true and
// then leads to no receiver.
const Vector2 kOnNothing{900, 1700};
// Count compares these two texts with the start of a logged message, so more text may follow them,
// but a changed wording here or in the filter breaks the counts. The second one ends in a
// full-width colon.
const char* kNotFound = "====>> GuideEventFilter Target not Found!";
const char* kHandled = "====>> Target Handled：";

class GuideEventFilterTest : public ::testing::Test, public enginetest::UiFixture {
protected:
    void SetUp() override {
        // The classes are registered before BindClasses puts them into the script runtime, and the
        // runtime is started before the script chunk below runs.
        script::RegisterUICoreBindings();
        RegisterUiBindings();
        rt.OpenLibs();
        rt.BindClasses();
        rt.Start();
        // Messages are kept whatever their log type, so Count sees warnings and plain logs alike.
        Debug::messageReceived().Add([this](const std::string& m, const std::string&, LogType) { messages.push_back(m); });
        target = Add<EventBox>(root(), "Target", kOnTarget);
        Add<EventBox>(target->gameObject(), "TargetChild", kOnTargetChild, {40, 40});
        pass = Add<EventBox>(root(), "Pass", kOnPass);
        // Added after the other boxes, the full-screen mask lies above them and gets the first
        // chance at a pointer.
        filter = Add<GuideEventFilter>(root(), "Filter", {540, 960}, {1080, 1920});
        // Pass is in the ignore set from the start, so a test that wants it treated as an ordinary
        // object must remove it first.
        filter->AddIgnoreGameObject(pass->gameObject());
        // These functions are makers: calling one returns the closure that serves as handler. The
        // closures raise the global calls before they do anything else, so the count holds even
        // when the handler destroys the target.
        rt.DoString(R"(
            calls = 0
            function counter() return function() calls = calls + 1 end end
            function retarget(f, o) return function() calls = calls + 1; f:SetEventTarget(o) end end
            function destroyer(o) return function() calls = calls + 1; Object.DestroyImmediate(o) end end
        )");
    }
    // The maker is called without arguments, which suits counter only; retarget and destroyer need
    // objects, and their tests call them directly.
    void SetHandler(const char* maker) { filter->SetEventTargetHandler(rt.GetFunction(maker).CallResult().AsFunction()); }
    // The clicks delivered, in order (enter, down and the like left out).
    std::vector<std::string> Clicks() const {
        std::vector<std::string> out;
        // ".Click" has six characters, so for "Target.Click", twelve long, the comparison starts
        // at index 6. The size check also keeps the start index from going below zero for short
        // entries.
        for (const std::string& e : log)
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ".Click") == 0) out.push_back(e);
        return out;
    }
    double Calls() { return rt.DoString("return calls")[0].ToDouble(); }
    int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        for (const std::string& m : messages) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    script::Runtime rt;
    // These raw pointers do not own the boxes. After a handler destroys the target's object,
    // target must not be used again.
    EventBox* target = nullptr;
    EventBox* pass = nullptr;
    GuideEventFilter* filter = nullptr;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(GuideEventFilterTest, HitTestFollowsTheFlagAndTheTarget) {
    struct Case {
        const char* what;
        bool flag;
        bool withTarget;
        Vector2 at;
        bool caught;
    };
    // The rows amount to: caught when the flag is true, or when the point is over a target that is
    // set.
    const Case cases[] = {
        {"flag false, no target: nothing", false, false, kOnTarget, false},
        {"flag false, over the target", false, true, kOnTarget, true},
        {"flag false, away from the target", false, true, kOnPass, false},
        {"flag true: everywhere", true, false, kOnNothing, true},
        {"flag true with a target, away from it", true, true, kOnPass, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filter->SetRaycastLocationValid(c.flag);
        // Flag and target are both set in each row, so no row inherits state from the one before.
        filter->SetEventTarget(c.withTarget ? target->gameObject() : nullptr);
        EXPECT_EQ(filter->IsRaycastLocationValid(c.at, nullptr), c.caught);
    }
}

TEST_F(GuideEventFilterTest, WithoutTargetAndFlagThePointerReachesTheUiNormally) {
    Tap(kOnTarget);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target.Click"}));
    EXPECT_EQ(Count(kNotFound), 0);
}

TEST_F(GuideEventFilterTest, AClickOnThePassSetReachesItNotTheTarget) {
    filter->SetRaycastLocationValid(true);
    filter->SetEventTarget(target->gameObject());
    SetHandler("counter");
    Tap(kOnPass);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Pass.Click"}));
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(Count(kNotFound), 0);

    // Out of the ignore set, Pass is just another place where the flag makes the mask catch the
    // click, and it does not lead to the target.
    filter->RemoveIgnoreGameObject(pass->gameObject());
    // Only the click log is emptied. The messages stay, so the count of 1 below rests on the 0
    // checked above.
    log.clear();
    Tap(kOnPass);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(Count(kNotFound), 1);
}

TEST_F(GuideEventFilterTest, TheTargetIsClickedEveryTimeButTheHandlerRunsOnce) {
    filter->SetEventTarget(target->gameObject());  // flag false: caught only over the target
    SetHandler("counter");
    Tap(kOnTargetChild);  // a child's hit leads to the target
    Tap(kOnTarget);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target.Click", "Target.Click"}));
    EXPECT_EQ(Calls(), 1);
    // The handled message comes with each of the two clicks, although the handler ran on the first
    // one only.
    EXPECT_EQ(Count(kHandled), 2);
    EXPECT_EQ(Count(kNotFound), 0);
}

TEST_F(GuideEventFilterTest, AClickLeadingToNoTargetOnlyWarnsOnce) {
    filter->SetRaycastLocationValid(true);
    filter->SetEventTarget(target->gameObject());
    SetHandler("counter");
    // The flag makes the mask catch this click, but neither the ignore set nor the target is under
    // it, so the handler is not used up.
    Tap(kOnNothing);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(Count(kNotFound), 1);
    EXPECT_EQ(Count(kHandled), 0);
}

TEST_F(GuideEventFilterTest, TheFiltersOwnObjectAsTargetOnlyCallsTheHandler) {
    filter->SetRaycastLocationValid(true);
    filter->SetEventTarget(filter->gameObject());
    SetHandler("counter");
    Tap(kOnTarget);
    Tap(kOnTarget);
    // The tap is over Target, yet nothing is passed on: with the mask itself as target, the
    // handler call is all that happens, and only on the first tap.
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(Count(kNotFound), 0);
}

TEST_F(GuideEventFilterTest, TheClickGoesToTheTargetFoundBeforeTheHandler) {
    filter->SetRaycastLocationValid(true);
    filter->SetEventTarget(target->gameObject());
    // The handler points the mask at the next step's object.
    filter->SetEventTargetHandler(rt.GetFunction("retarget").CallResult(filter, pass->gameObject()).AsFunction());
    Tap(kOnTarget);
    // The handler has already moved evtTarget to Pass, but the click still goes to the object that
    // was the target when the pointer was caught.
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target.Click"}));
    EXPECT_EQ(filter->evtTarget.get(), pass->gameObject());
    EXPECT_EQ(Calls(), 1);
}

TEST_F(GuideEventFilterTest, ATargetTheHandlerDestroyedGetsNothing) {
    filter->SetRaycastLocationValid(true);
    filter->SetEventTarget(target->gameObject());
    filter->SetEventTargetHandler(rt.GetFunction("destroyer").CallResult(target->gameObject()).AsFunction());
    Tap(kOnTarget);
    // The empty click log shows the order: the handler runs before the click is delivered, and the
    // target is checked again in between.
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(Calls(), 1);
    // The reference tests false once its object is destroyed, though nobody set it to null.
    EXPECT_FALSE(filter->evtTarget);
}

TEST_F(GuideEventFilterTest, ThePassSetTakesEachObjectOnceAndEmptiesOnDestroy) {
    filter->AddIgnoreGameObject(pass->gameObject());
    filter->AddIgnoreGameObject(nullptr);
    filter->RemoveIgnoreGameObject(nullptr);
    filter->RemoveIgnoreGameObject(target->gameObject());
    // The one entry is Pass, added in SetUp. The second add, both null calls and the removal of an
    // object that was not in the set change nothing.
    EXPECT_EQ(filter->dictIgnoreGameObject.size(), 1u);
    // Called directly, so the component is still there and its emptied set can be read.
    filter->OnDestroy();
    EXPECT_TRUE(filter->dictIgnoreGameObject.empty());
}

TEST_F(GuideEventFilterTest, ScriptsDriveTheMask) {
    rt.DoString(R"(
        function setup(f, t, p)
            f:SetRaycastLocationValid(true)
            f:SetEventTarget(t)
            f:AddIgnoreGameObject(p)
            f:SetEventTargetHandler(function() calls = calls + 10 end)
            f:SetVerticesDirty()
            assert(f == f)
            return f:IsRaycastLocationValid(Vector2(1, 1), nil)
        end
    )");
    // No box lies at (1, 1), so the true result comes from the flag alone.
    EXPECT_TRUE(rt.GetFunction("setup").CallResult(filter, target->gameObject(), pass->gameObject()).AsBool());
    Tap(kOnTarget);
    Tap(kOnPass);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target.Click", "Pass.Click"}));
    // The handler adds 10 on the target tap; the tap on Pass does not run it.
    EXPECT_EQ(Calls(), 10);
}

TEST_F(GuideEventFilterTest, TheHoleFilterLetsPointersThroughOverItsTarget) {
    // The mask is switched off so that only the blocker and its hole decide where the pointer
    // goes.
    filter->gameObject()->SetActive(false);
    // A full-screen blocker above everything, with a hole over the target.
    auto* blocker = Add<EventBox>(root(), "Blocker", {540, 960}, {1080, 1920});
    // The hole filter sits on the blocker's own object and decides which points that object takes.
    auto* hole = blocker->gameObject()->AddComponent<RaycasterFilerGuide>();
    Tap(kOnTarget);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Blocker.Click"}));  // no target: the blocker takes everything
    hole->SetTargetObj(target->gameObject());
    log.clear();
    Tap(kOnTarget);
    Tap(kOnPass);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target.Click", "Blocker.Click"}));
}
