/*
 * Holds one-shot callbacks in three lists, one per point of the frame at which they can fire, and
 * runs a list when the player asks. Registration funnels through Add, which stamps an id and the
 * current frame. Run swaps the list into scratch_, fires what is due and puts the rest back, so
 * callbacks can register waits while it iterates. An id of 0 marks a dead entry throughout, which
 * lets waits be cancelled without moving others.
 */
#include "platform/engine/scheduler.h"

#include <cmath>

#include "platform/base/errors.h"

#include "platform/engine/player.h"
#include "platform/engine/time.h"

namespace engine {

namespace {
// Frame times are sums of float-ish steps; a wait due "now" must not slip a frame.
constexpr double kTimeSlack = 1e-6;
}

// Keeps a reference, not a copy, so the TimeState must outlive the scheduler.
Scheduler::Scheduler(const TimeState& time) : time_(time) {}

WaitHandle Scheduler::Add(WaitKind kind, double due, std::function<bool()> ready, Callback fn, Ref<Object> owner) {
    Entry e;
    e.id = ++lastId_;
    e.kind = kind;
    e.frame = time_.frameCount;
    e.due = due;
    // A Ref without a control block counts as no owner, and such a wait fires unconditionally.
    e.hasOwner = static_cast<bool>(owner.control());
    e.owner = owner.control();
    e.ready = std::move(ready);
    e.fn = std::move(fn);
    WaitHandle h{e.id};
    switch (kind) {
        case WaitKind::FixedUpdate: fixed_.push_back(std::move(e)); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(std::move(e)); break;
        default: frame_.push_back(std::move(e)); break;
    }
    return h;
}

WaitHandle Scheduler::NextFrame(Callback fn, Ref<Object> owner) {
    return Add(WaitKind::NextFrame, 0, {}, std::move(fn), std::move(owner));
}
// NaN seconds wait like 0 (the next frame), as negative ones do; a NaN due
// time would never be reached.
WaitHandle Scheduler::AfterSeconds(double s, Callback fn, Ref<Object> owner) {
    return Add(WaitKind::Seconds, time_.time + (std::isnan(s) ? 0 : s), {}, std::move(fn), std::move(owner));
}
WaitHandle Scheduler::AfterSecondsRealtime(double s, Callback fn, Ref<Object> owner) {
    return Add(WaitKind::SecondsRealtime, time_.realtimeSinceStartup + (std::isnan(s) ? 0 : s), {}, std::move(fn),
               std::move(owner));
}
WaitHandle Scheduler::NextFixedUpdate(Callback fn, Ref<Object> owner) {
    return Add(WaitKind::FixedUpdate, 0, {}, std::move(fn), std::move(owner));
}
WaitHandle Scheduler::EndOfFrame(Callback fn, Ref<Object> owner) {
    return Add(WaitKind::EndOfFrame, 0, {}, std::move(fn), std::move(owner));
}
WaitHandle Scheduler::When(std::function<bool()> ready, Callback fn, Ref<Object> owner) {
    // A wait on nothing would never end.
    if (!ready) throw base::ArgumentNullException("Value cannot be null. (Parameter 'predicate')");
    return Add(WaitKind::Condition, 0, std::move(ready), std::move(fn), std::move(owner));
}

bool Scheduler::CancelIn(std::vector<Entry>& list, uint64_t id) {
    for (auto& e : list) {
        if (e.id == id) {
            e.id = 0;
            e.fn = nullptr;
            e.ready = nullptr;
            return true;
        }
    }
    return false;
}

bool Scheduler::Cancel(WaitHandle h) {
    // Dead entries have id 0 too, so an empty handle would otherwise match one and report success.
    if (!h) return false;
    // scratch_ is included so that a callback can cancel a wait due later in the same run.
    return CancelIn(frame_, h.id) || CancelIn(fixed_, h.id) || CancelIn(endOfFrame_, h.id) || CancelIn(scratch_, h.id);
}

size_t Scheduler::pendingCount() const {
    size_t n = 0;
    for (auto* l : {&frame_, &fixed_, &endOfFrame_, &scratch_})
        for (auto& e : *l)
            if (e.id) ++n;
    return n;
}

void Scheduler::Clear() {
    // Callbacks may own coroutine frames whose destruction cancels waits: move out first.
    std::vector<Entry> a, b, c;
    a.swap(frame_);
    b.swap(fixed_);
    c.swap(endOfFrame_);
    // Run may be iterating over scratch_, so its entries are only marked dead here; Run skips them
    // and empties the vector itself.
    for (auto& e : scratch_) e.id = 0;
}

void Scheduler::Run(std::vector<Entry>& list, std::vector<Entry>& scratch, bool frameWaits) {
    if (list.empty()) return;
    // Waits added by callbacks land in the now separate list, so they are left for the next run.
    scratch.swap(list);
    const int frame = time_.frameCount;
    for (size_t i = 0; i < scratch.size(); ++i) {
        Entry& e = scratch[i];
        if (!e.id) continue;
        if (e.hasOwner && !(e.owner && e.owner->alive)) {
            e.id = 0;
            continue;
        }
        bool ready = true;
        if (frameWaits) {
            // A wait added in frame 10 is first considered in frame 11, even with zero or negative
            // seconds.
            if (e.frame >= frame) {
                ready = false;
            } else {
                switch (e.kind) {
                    // With due 2.5 and time 2.4999995, the slack lifts the sum to 2.5000005 and
                    // the wait fires in this frame.
                    case WaitKind::Seconds: ready = time_.time + kTimeSlack >= e.due; break;
                    case WaitKind::SecondsRealtime: ready = time_.realtimeSinceStartup + kTimeSlack >= e.due; break;
                    case WaitKind::Condition: {
                        bool threw = false;
                        ready = false;
                        Player::Guard([&] {
                            // Stays true if the predicate throws, because the reset below is then
                            // never reached.
                            threw = true;
                            ready = e.ready && e.ready();
                            threw = false;
                        });
                        if (threw) {  // a failing condition ends the wait
                            scratch[i].id = 0;
                            continue;
                        }
                        break;
                    }
                    default: break;
                }
            }
            if (!scratch[i].id) continue;  // cancelled by the condition
        }
        Entry& cur = scratch[i];
        if (!ready) {
            list.push_back(std::move(cur));
            // Moving an Entry leaves its integer id behind; without this, pendingCount would count
            // the wait twice during the run.
            cur.id = 0;
            continue;
        }
        Callback fn = std::move(cur.fn);
        // Retired before the call, so a callback cancelling its own handle gets false.
        cur.id = 0;
        cur.ready = nullptr;
        cur.owner.reset();
        if (fn) Player::Guard(fn);
    }
    scratch.clear();
}

void Scheduler::RunFrameWaits() { Run(frame_, scratch_, true); }
void Scheduler::RunFixedWaits() { Run(fixed_, scratch_, false); }
void Scheduler::RunEndOfFrameWaits() { Run(endOfFrame_, scratch_, false); }

}  // namespace engine
