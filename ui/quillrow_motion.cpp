// Movement of the scroller: snapping, the tweened and timed jumps with their
// curves, and the delete animation.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scrollbar.h"
#include "platform/engine/ui/scroll_rect.h"
#include "ui/quillrow.h"

namespace FrameWorkUI {

namespace {
// Single precision, so that the curves work in float from end to end.
constexpr float kPi = std::numbers::pi_v<float>;

// The outer max turns a NaN into 0, because the comparison with NaN fails and the first argument
// is returned.
float Clamp01(float v) { return std::max(0.0f, std::min(v, 1.0f)); }
// The lower bound is applied last, so lo wins when hi is smaller than lo.
float ClampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// The curves, in the start/end/value form of the easing equations.
float Linear(float s, float e, float v) { return s + (e - s) * Clamp01(v); }
// Overshoots the target and swings back. The clamp also keeps 1 - v from going negative, which
// std::pow with the exponent 2.2 would turn into NaN. At v = 1 the sine term is multiplied by 0
// and the last factor is 1, so the result is e.
float Spring(float s, float e, float v) {
    v = Clamp01(v);
    v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + (1.2f * (1 - v)));
    return s + (e - s) * v;
}
float InQuad(float s, float e, float v) { e -= s; return e * v * v + s; }
float OutQuad(float s, float e, float v) { e -= s; return -e * v * (v - 2) + s; }
// Doubling v gives each half its own 0..1 range. The halves meet in the middle: at v = 0.5 the
// second branch yields -e / 2 * (0 - 1), half the distance.
float InOutQuad(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return e / 2 * v * v + s;
    v--;
    return -e / 2 * (v * (v - 2) - 1) + s;
}
float InCubic(float s, float e, float v) { e -= s; return e * v * v * v + s; }
float OutCubic(float s, float e, float v) { v--; e -= s; return e * (v * v * v + 1) + s; }
// In the second half v - 2 runs from -1 to 0, so the cube rises from -1 and the sum from half the
// distance to all of it.
float InOutCubic(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return e / 2 * v * v * v + s;
    v -= 2;
    return e / 2 * (v * v * v + 2) + s;
}
float InQuart(float s, float e, float v) { e -= s; return e * v * v * v * v + s; }
float OutQuart(float s, float e, float v) { v--; e -= s; return -e * (v * v * v * v - 1) + s; }
// The even power loses the sign of v - 2, hence the negated factor and the - 2: at the midpoint -e
// / 2 * (1 - 2) is again half the distance.
float InOutQuart(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return e / 2 * v * v * v * v + s;
    v -= 2;
    return -e / 2 * (v * v * v * v - 2) + s;
}
float InQuint(float s, float e, float v) { e -= s; return e * v * v * v * v * v + s; }
float OutQuint(float s, float e, float v) { v--; e -= s; return e * (v * v * v * v * v + 1) + s; }
float InOutQuint(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return e / 2 * v * v * v * v * v + s;
    v -= 2;
    return e / 2 * (v * v * v * v * v + 2) + s;
}
float InSine(float s, float e, float v) { e -= s; return -e * std::cos(v * (kPi / 2)) + e + s; }
float OutSine(float s, float e, float v) { e -= s; return e * std::sin(v * (kPi / 2)) + s; }
float InOutSine(float s, float e, float v) { e -= s; return -e / 2 * (std::cos(kPi * v) - 1) + s; }
// Does not start exactly at s: at v = 0 the power is 2^-10, about a thousandth of the distance.
// OutExpo misses its end by the same share, and a tween reaches the exact end through its
// completion step.
float InExpo(float s, float e, float v) { e -= s; return e * std::pow(2.0f, 10 * (v - 1)) + s; }
float OutExpo(float s, float e, float v) { e -= s; return e * (-std::pow(2.0f, -10 * v) + 1) + s; }
float InOutExpo(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return e / 2 * std::pow(2.0f, 10 * (v - 1)) + s;
    v--;
    return e / 2 * (-std::pow(2.0f, -10 * v) + 2) + s;
}
// The square roots take no negative: t stays in 0..1.
float Root(float x) { return std::sqrt(std::max(0.0f, x)); }
// A quarter circle: the slope is flat at the start and vertical at v = 1.
float InCirc(float s, float e, float v) { e -= s; return -e * (Root(1 - v * v) - 1) + s; }
float OutCirc(float s, float e, float v) { v--; e -= s; return e * Root(1 - v * v) + s; }
float InOutCirc(float s, float e, float v) {
    v /= 0.5f; e -= s;
    if (v < 1) return -e / 2 * (Root(1 - v * v) - 1) + s;
    v -= 2;
    return e / 2 * (Root(1 - v * v) + 1) + s;
}
// Four arcs of one parabola. 7.5625 is 2.75 squared, so the first arc reaches the full distance
// exactly at v = 1 / 2.75; the later arcs dip to 0.75, 0.9375 and 0.984375 of the distance and
// return to it each time.
float OutBounce(float s, float e, float v) {
    e -= s;
    if (v < 1 / 2.75f) return e * (7.5625f * v * v) + s;
    if (v < 2 / 2.75f) { v -= 1.5f / 2.75f; return e * (7.5625f * v * v + 0.75f) + s; }
    if (v < 2.5f / 2.75f) { v -= 2.25f / 2.75f; return e * (7.5625f * v * v + 0.9375f) + s; }
    v -= 2.625f / 2.75f;
    return e * (7.5625f * v * v + 0.984375f) + s;
}
// OutBounce mirrored in both time and value, so the bounces come first. It passes a start of 0
// because e already holds the distance.
float InBounce(float s, float e, float v) { e -= s; return e - OutBounce(0, e, 1 - v) + s; }
float InOutBounce(float s, float e, float v) {
    e -= s;
    if (v < 0.5f) return InBounce(0, e, v * 2) * 0.5f + s;
    return OutBounce(0, e, v * 2 - 1) * 0.5f + e * 0.5f + s;
}
// Moves backwards first: with this k the lowest point lies about 10% of the distance before the
// start, near v = 0.42. Callers must accept positions outside start..end.
float InBack(float s, float e, float v) {
    e -= s;
    const float k = 1.70158f;
    return e * v * v * ((k + 1) * v - k) + s;
}
float OutBack(float s, float e, float v) {
    const float k = 1.70158f;
    e -= s;
    v -= 1;
    return e * (v * v * ((k + 1) * v + k) + 1) + s;
}
// Each half covers only half the distance, so k is enlarged by 1.525 to keep the overshoot near
// 10% of the whole.
float InOutBack(float s, float e, float v) {
    const float k = 1.70158f * 1.525f;
    e -= s;
    v /= 0.5f;
    if (v < 1) return e / 2 * (v * v * ((k + 1) * v - k)) + s;
    v -= 2;
    return e / 2 * (v * v * ((k + 1) * v + k) + 2) + s;
}
// Period 0.3, amplitude the distance.
float InElastic(float s, float e, float v) {
    e -= s;
    // k is a quarter period, so the sine is -1 when v reaches 0 in the formula below and the curve
    // meets s + e there without a jump.
    const float p = 0.3f, a = e, k = p / 4;
    // Exact ends are returned directly, since the decaying power never becomes 0 and would leave a
    // small remainder at the start.
    if (v == 0) return s;
    if (v == 1) return s + e;
    v -= 1;
    return -(a * std::pow(2.0f, 10 * v) * std::sin((v - k) * (2 * kPi) / p)) + s;
}
float OutElastic(float s, float e, float v) {
    e -= s;
    const float p = 0.3f, a = e, k = p / 4;
    // At v = 0 the formula would agree, but at v = 1 a remainder of 2^-10 of the distance would be
    // left without the shortcut below.
    if (v == 0) return s;
    if (v == 1) return s + e;
    return a * std::pow(2.0f, -10 * v) * std::sin((v - k) * (2 * kPi) / p) + e + s;
}
float InOutElastic(float s, float e, float v) {
    e -= s;
    const float p = 0.3f, a = e, k = p / 4;
    if (v == 0) return s;
    v /= 0.5f;
    // v has been doubled by now, so 2 is the end of the curve.
    if (v == 2) return s + e;
    if (v < 1) {
        v -= 1;
        return -0.5f * (a * std::pow(2.0f, 10 * v) * std::sin((v - k) * (2 * kPi) / p)) + s;
    }
    // At the midpoint v is 0 and the sine -1, which gives e - a / 2, half the distance, matching
    // the first branch.
    v -= 1;
    return a * std::pow(2.0f, -10 * v) * std::sin((v - k) * (2 * kPi) / p) * 0.5f + e + s;
}

using Curve = float (*)(float, float, float);
// Indexed by the integer value of Quillrow::TweenType, so the order here must follow the enum. The
// first slot keeps the index aligned and gives linear values if it is asked for.
constexpr Curve kCurves[] = {
    Linear,    Linear,    Spring,                                           // immediate jumps; it has no curve
    InQuad,    OutQuad,   InOutQuad,   InCubic,   OutCubic,   InOutCubic,
    InQuart,   OutQuart,  InOutQuart,  InQuint,   OutQuint,   InOutQuint,
    InSine,    OutSine,   InOutSine,   InExpo,    OutExpo,    InOutExpo,
    InCirc,    OutCirc,   InOutCirc,   InBounce,  OutBounce,  InOutBounce,
    InBack,    OutBack,   InOutBack,   InElastic, OutElastic, InOutElastic,
};
// Catches an entry added or dropped, but not two entries swapped.
static_assert(std::size(kCurves) == 33);

// One step per frame (routine step 6), on unscaled time.
engine::Routine TweenPosition(Quillrow* self, Quillrow::TweenType type, float time, float start, float end,
                              std::function<void()> complete, std::function<void(float)> step) {
    // The callbacks are by-value parameters, so the coroutine frame keeps its own copies across
    // frames, after the caller's locals are gone.
    float elapsed = 0;
    while (elapsed < time) {
        // The step runs before the time is added, so the first one is at t = 0 and t stays below
        // 1. With time 1 and frames of 0.25 the steps are 0, 0.25, 0.5 and 0.75; the end itself is
        // left to complete.
        step(QuillrowTween(type, start, end, time > 0 ? elapsed / time : 1));
        elapsed += static_cast<float>(engine::Player::Current().time().unscaledDeltaTime);
        co_await engine::NextFrame{};
    }
    (void)self;
    complete();
}
}  // namespace

// Only Linear and Spring clamp t; for the other curves the caller keeps t within 0..1. A type
// outside the table falls back to Linear.
float QuillrowTween(Quillrow::TweenType type, float start, float end, float t) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(std::size(kCurves))) return Linear(start, end, t);
    return kCurves[i](start, end, t);
}

// ---------------------------------------------------------------- snapping

void Quillrow::Snap() {
    // A snap already under way keeps its remembered inertia.
    if (snapJumping_) return;
    // An empty list has nothing to snap to, and the modulo below would divide by zero.
    const int n = NumberOfCells();
    if (n == 0 || !scrollRect_) return;
    snapJumping_ = true;
    set_LinearVelocity(0);
    // Saved before it is switched off; SnapJumpComplete puts it back. The flag is set before the
    // jump because an immediate jump completes inside the call.
    snapInertia_ = scrollRect_->inertia();
    scrollRect_->set_inertia(false);
    // The watched point as a fraction of the viewport: position 300, size 400 and offset 0.5 watch
    // 500.
    const float watch = ScrollPosition() + ScrollRectSize() * Clamp01(snapWatchOffset);
    snapCellViewIndex_ = GetCellViewIndexAtPosition(watch);
    // In loop mode the cell index runs over repeated copies; with 10 cells, cell 23 shows data
    // index 3.
    snapDataIndex_ = snapCellViewIndex_ % n;
    engine::Ref<Quillrow> self(this);
    JumpToDataIndex(snapDataIndex_, snapJumpToOffset, snapCellCenterOffset, snapUseCellSpacing, snapTweenType,
                    snapTweenTime, [self] {
                        // The tween may outlast the scroller, so the callback goes through the Ref
                        // and does nothing once it is gone.
                        if (Quillrow* q = self.get()) q->SnapJumpComplete();
                    });
}

// The flag and the inertia are restored before the listener runs, so it sees the scroller with the
// snap already over.
void Quillrow::SnapJumpComplete() {
    snapJumping_ = false;
    if (scrollRect_) scrollRect_->set_inertia(snapInertia_);
    if (scrollerSnapped) scrollerSnapped(this, snapCellViewIndex_, snapDataIndex_);
}

// ---------------------------------------------------------------- jumps

void Quillrow::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing,
                               TweenType tweenType, float tweenTime, std::function<void()> jumpComplete) {
    // Works out one target position and hands it to StartTween. Both offsets are fractions:
    // scrollerOffset of the viewport, cellOffset of the cell.
    const int n = NumberOfCells();
    float cellOffsetPosition = 0;
    if (cellOffset != 0) {
        float cellSize = delegate_ ? delegate_->GetCellViewSize(this, dataIndex) : 0;
        if (useSpacing) {
            cellSize += spacing;
            // An inner cell has spacing on both sides, the first and last on one. Size 100,
            // spacing 10 and cellOffset 0.5 give 60 for an inner cell and 55 for an edge cell.
            if (dataIndex > 0 && dataIndex < n - 1) cellSize += spacing;
        }
        cellOffsetPosition = cellSize * cellOffset;
    }
    // Example: scrollerOffset 0.5 in a viewport of 400 with a cell part of 60 gives -140, which
    // puts the middle of the cell in the middle of the viewport.
    const float offset = -(scrollerOffset * ScrollRectSize()) + cellOffsetPosition;
    float target = 0;
    // The data appears three times in a row in loop mode, so data index 3 of 10 is cell 3, 13 or
    // 23. The nearest one to the current position is taken, which keeps the movement short.
    if (loop_) {
        const float p1 = GetScrollPositionForCellViewIndex(dataIndex, CellViewPositionEnum::Before) + offset;
        const float p2 = GetScrollPositionForCellViewIndex(dataIndex + n, CellViewPositionEnum::Before) + offset;
        const float p3 = GetScrollPositionForCellViewIndex(dataIndex + 2 * n, CellViewPositionEnum::Before) + offset;
        const float d1 = std::fabs(scrollPosition_ - p1), d2 = std::fabs(scrollPosition_ - p2),
                    d3 = std::fabs(scrollPosition_ - p3);
        // On equal distance the later copy wins.
        if (d1 < d2)
            target = d1 < d3 ? p1 : p3;
        else
            target = d2 < d3 ? p2 : p3;
    } else {
        target = GetScrollPositionForDataIndex(dataIndex, CellViewPositionEnum::Before) + offset;
    }
    // The furthest target allowed is the start of the last cell.
    const float last = GetScrollPositionForCellViewIndex(sizes_.Count - 1, CellViewPositionEnum::Before);
    target = ClampTo(target, 0, last);
    // Clamped a second time because taking off the spacing can push a target of 0 below the list.
    if (useSpacing) target = ClampTo(target - spacing, 0, last);
    StartTween(tweenType, tweenTime, ScrollPosition(), target, std::move(jumpComplete));
}

// Runs a tween to end, or goes there at once. Both paths share finish, so the position lands
// exactly on end whatever the curve's last step gave.
void Quillrow::StartTween(TweenType type, float time, float start, float end, std::function<void()> complete) {
    engine::Ref<Quillrow> self(this);
    // Holds a Ref and not this, because the routine can call it in a later frame. The caller's
    // complete runs after the final position is set but before isTweening_ drops and the listener
    // is told.
    auto finish = [self, end, complete] {
        Quillrow* q = self.get();
        if (!q) return;
        q->set_ScrollPosition(end);
        if (complete) complete();
        q->isTweening_ = false;
        if (q->scrollerTweeningChanged) q->scrollerTweeningChanged(q, false);
    };
    // Written as a negation so that a NaN time also counts as no time. On this path the listener
    // hears only the closing false.
    if (type == TweenType::immediate || !(time > 0)) {
        finish();
        return;
    }
    // Leftover velocity would otherwise keep moving the content against the tween.
    set_Velocity(engine::Vector2::zero());
    isTweening_ = true;
    if (scrollerTweeningChanged) scrollerTweeningChanged(this, true);
    // Despite its name this counts up from 0: each step adds the frame's time.
    tweenTimeLeft_ = 0;
    auto step = [self, start, end](float p) {
        Quillrow* q = self.get();
        if (!q) return;
        // The curve runs on a straight line from start to end, while the looped content wraps. A
        // step past the trigger in the direction of travel is moved to the matching place: with
        // the trigger at 900 and the first position at 300, 920 becomes 320.
        if (q->loop_) {
            if (end > start && p > q->loopLastJumpTrigger_)
                p = q->loopFirstScrollPosition_ + (p - q->loopLastJumpTrigger_);
            else if (start > end && p < q->loopFirstJumpTrigger_)
                p = q->loopLastScrollPosition_ - (q->loopFirstJumpTrigger_ - p);
        }
        q->set_ScrollPosition(p);
        q->tweenTimeLeft_ += static_cast<float>(engine::Player::Current().time().unscaledDeltaTime);
    };
    StartRoutine(TweenPosition(this, type, time, start, end, finish, step));
}

// Jumps at once, with no tween and no clamping here. Spacing moves the target away from the cell:
// back for Before, forward otherwise.
void Quillrow::JumpToDataIndex(int dataIndex, CellViewPositionEnum position, bool useSpacing) {
    float p = GetScrollPositionForDataIndex(dataIndex, position);
    if (useSpacing) p += position == CellViewPositionEnum::Before ? -spacing : spacing;
    set_ScrollPosition(p);
}

void Quillrow::JumpToDataIndex(int dataIndex, int loopCount, float scrollerOffset, float cellOffset,
                               float tweenTime) {
    // Only prepares the jump: it stores start, end and time, and StepTimedJump then does the
    // moving.
    const int n = NumberOfCells();
    const float rawSize = delegate_ ? delegate_->GetCellViewSize(this, dataIndex) : 0;
    float cellOffsetPosition = 0;
    if (cellOffset != 0) {
        float cellSize = rawSize + spacing;
        if (dataIndex > 0 && dataIndex < n - 1) cellSize += spacing;
        cellOffsetPosition = cellSize * cellOffset;
    }
    const float offset = cellOffsetPosition - scrollerOffset * ScrollRectSize();
    float target = 0;
    if (loop_) {
        // Takes the first of the three copies that lies beyond the current position, so that the
        // jump runs forward.
        for (int copy = 0; copy < 3; ++copy) {
            const float p =
                GetScrollPositionForCellViewIndex(dataIndex + copy * n, CellViewPositionEnum::Before) + offset;
            if (p > scrollPosition_) {
                target = p;
                break;
            }
        }
        // Adds the extra turns, measured by this cell's own size: 10 cells, size 100 and loopCount
        // 2 add 2000.
        target += rawSize * static_cast<float>(n) * static_cast<float>(loopCount);
    } else {
        // Outside loop mode: the data index itself, within the list.
        target = ClampTo(GetScrollPositionForDataIndex(dataIndex, CellViewPositionEnum::Before) + offset, 0,
                         GetScrollPositionForCellViewIndex(sizes_.Count - 1, CellViewPositionEnum::Before));
    }
    // jumpPrePos_ is where the previous step ended; it begins at the start so that the first step
    // moves only by its own share.
    jumpEndPos_ = target;
    jumpStartPos_ = jumpPrePos_ = scrollPosition_;
    if (!(tweenTime > 0)) {
        // No time to spread it over: there at once.
        jumpTime_ = jumpTotalTime_ = 0;
        set_ScrollPosition(scrollPosition_ + (jumpEndPos_ - jumpPrePos_));
        return;
    }
    // jumpTime_ counts down to 0 while jumpTotalTime_ stays as the divisor for the progress.
    jumpTime_ = jumpTotalTime_ = tweenTime;
}

void Quillrow::StepTimedJump() {
    // Needs a jump with a positive total time, since the next line divides by it. The max stops a
    // long frame from running past the end.
    jumpTime_ = std::max(0.0f, jumpTime_ - static_cast<float>(engine::Player::Current().time().unscaledDeltaTime));
    const float t = 1 - jumpTime_ / jumpTotalTime_;
    // Quadratic ease-out: from 0 to 100, t = 0.5 gives 75.
    const float p = jumpStartPos_ - (jumpEndPos_ - jumpStartPos_) * t * (t - 2);
    // Adds the difference from the last step instead of setting p, so a shift of scrollPosition_
    // between steps is kept and not undone.
    set_ScrollPosition(scrollPosition_ + (p - jumpPrePos_));
    jumpPrePos_ = p;
}

// ---------------------------------------------------------------- delete animation

void Quillrow::AddDeletingDataIndex(int dataIndex) {
    const int n = NumberOfCells();
    // Only a cell in the visible range is animated; for others the deletion is reported at once at
    // the end.
    if (n > 0 && dataIndex >= StartDataIndex() && dataIndex < EndDataIndex()) {
        if (deletingDataIndex_ == dataIndex) return;  // already shrinking
        if (deletingDataIndex_ >= 0) {
            // The earlier deletion is over as far as its listener knows.
            const int earlier = deletingDataIndex_;
            // Cleared before the call, so the listener finds no deletion running.
            deletingDataIndex_ = -1;
            if (cellViewDeleted) cellViewDeleted(earlier);
        }
        deletingDataIndex_ = dataIndex;
        // Scaled game time, unlike the jumps: the shrinking slows or stops with the time scale.
        deletingTime_ = engine::Player::Current().time().time;
        return;
    }
    if (cellViewDeleted) cellViewDeleted(dataIndex);
}

// Ends whichever deletion is running, whatever index is passed, and does not call the listener.
void Quillrow::RemoveDeletingDataIndex(int) { deletingDataIndex_ = -1; }

// The share of its size a cell still has: 1 for cells not being deleted, and with a delete time of
// 0.5 and 0.2 elapsed, 0.6.
float Quillrow::GetDeletingCellViewSizeRatio(int dataIndex) const {
    if (deletingDataIndex_ < 0 || dataIndex != deletingDataIndex_) return 1;
    // No delete time means gone at once, and avoids a division by zero.
    if (!(CellViewDeleteTime > 0)) return 0;
    const double elapsed = engine::Player::Current().time().time - deletingTime_;
    return Clamp01(static_cast<float>(1 - elapsed / CellViewDeleteTime));
}

void Quillrow::UpdateDeletingAnim() {
    if (deletingDataIndex_ < 0) return;
    // Rebuilds the layout for this frame's ratio. Its callbacks can end or replace the deletion,
    // so the index is read only afterwards.
    Resize(true);
    const int deleting = deletingDataIndex_;
    if (deleting < 0) return;  // a callback of the rebuild ended it
    bool gone = false;
    // A copy, so that changes to active_ during the loop do no harm to the iteration. Only the
    // first Count slots are in use; the array behind them is longer.
    const std::vector<engine::Ref<QuillrowCellView>> now(active_.data.begin(), active_.data.begin() + active_.Count);
    for (const auto& r : now) {
        QuillrowCellView* v = r.get();
        if (!v || v->dataIndex != deleting) continue;
        SetCellMinSize(v);
        // Entries after the first include the spacing, so it is taken off before testing for 0: an
        // entry of 10 with spacing 10 is an empty cell.
        if (v->cellIndex >= 0 && v->cellIndex < sizes_.Count &&
            sizes_[v->cellIndex] - (v->cellIndex > 0 ? spacing : 0) <= 0)
            gone = true;
    }
    // Also when the cell scrolled out of view: its size in the table says it.
    if (!gone && GetDeletingCellViewSizeRatio(deleting) <= 0) gone = true;
    // Checked again in case the calls above changed the index. It is cleared before the listener
    // runs, so the listener can register the next deletion.
    if (gone && deletingDataIndex_ == deleting) {
        deletingDataIndex_ = -1;
        if (cellViewDeleted) cellViewDeleted(deleting);
    }
}

}  // namespace FrameWorkUI
