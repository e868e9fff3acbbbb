// Injected input: what a frame sees of the events queued before it.
#include "platform/engine/input.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/player.h"

using namespace engine;

namespace {
// Queues events through InputInjector, runs frames, and checks what Input reports after each. The
// queue is taken in order, and a frame stops early at an event that would hide an earlier one,
// such as a release after its press. Input's state is static and outlives a test, so the fixture
// resets it both before and after.
class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::ResetForTests(); }
    ~InputTest() override { Input::ResetForTests(); }
    // A step of 1/64 is exact in binary floating point.
    void Frame() { player.Frame(1.0 / 64); }
    Player player;
};
}  // namespace

TEST_F(InputTest, APressAndAReleaseQueuedTogetherTakeTwoFrames) {
    InputInjector::PointerDown(-1, {10, 20});
    InputInjector::PointerMove(-1, {15, 25});
    InputInjector::PointerUp(-1, {15, 25});
    // Queued behind the release, so it waits with it: the first frame still reads a scroll of 0
    // and the second reads 2.
    InputInjector::Scroll({0, 2});
    Frame();
    // The press and the move before the release.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 15);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2);
    // With nothing queued, the release flag and the scroll fall back, since both last one frame.
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
    EXPECT_EQ(InputInjector::pendingCount(), 0u);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithPressure) {
    InputInjector::PointerDown(0, {100, 100}, 0.5f);
    InputInjector::PointerDown(1, {300, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 0.5f);
    InputInjector::PointerMove(0, {110, 100}, 0.75f);
    Frame();
    // The delta is measured from the frame before: 110 - 100 = 10. Finger 1 had no event and turns
    // Stationary.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t.deltaPosition.x, 10);
    EXPECT_FLOAT_EQ(t.pressure, 0.75f);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    InputInjector::PointerUp(0, {110, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the frame that reports it and is gone in the next. Finger 1
    // then moves to index 0, so an index is not a finger id.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));  // touches are not the mouse
}

// Bad injections throw before anything is queued, hence the pending count of 0. Reading differs by
// call: a touch index past the count throws, while an unknown mouse button just reads as not
// pressed.
TEST_F(InputTest, BadInjectionsAndIndexesAreRefused) {
    EXPECT_THROW(InputInjector::PointerDown(-4, {0, 0}), base::ArgumentException);
    EXPECT_THROW(InputInjector::PointerMove(0, {NAN, 0}), base::ArgumentException);
    EXPECT_THROW(InputInjector::Scroll({INFINITY, 0}), base::ArgumentException);
    EXPECT_THROW(Input::GetTouch(0), base::ArgumentOutOfRangeException);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_EQ(InputInjector::pendingCount(), 0u);
}

TEST_F(InputTest, AKeyGoesDownOnceAPressAndNotAgainWhileHeld) {
    // Down, a second down while held, up and down again, all queued at once,
    // with a click of the mouse in between: keys and pointers stop the
    // queue on their own.
    InputInjector::KeyDown(KeyCode::L);
    InputInjector::PointerDown(-1, {1, 1});
    InputInjector::KeyDown(KeyCode::L);
    InputInjector::KeyUp(KeyCode::L);
    InputInjector::KeyDown(KeyCode::L);
    InputInjector::KeyDown(KeyCode::W);
    // Frame 0 takes the first L and the click. The repeated down and the release use up frames 1
    // and 2 without a new press, so the second press shows in frame 3 and is over in frame 4.
    const bool downs[] = {true, false, false, true, false};
    for (size_t f = 0; f < std::size(downs); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        Frame();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::L), downs[f]);
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
        if (f == 0) {
            EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the click is taken with the first key press";
        }
    }
    EXPECT_EQ(InputInjector::pendingCount(), 0u);
    // A value that is no known key is refused when injected but simply reads as false when asked
    // for.
    EXPECT_THROW(InputInjector::KeyDown(static_cast<KeyCode>(5)), base::ArgumentException);
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(5)));
}

// Both pieces arrive in one frame, joined in the order they were typed; the next frame starts with
// an empty string.
TEST_F(InputTest, TypedTextLastsOneFrame) {
    InputInjector::TypeText("ab");
    InputInjector::TypeText("中");
    Frame();
    EXPECT_EQ(Input::inputString(), "ab中");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}
