/*
 * Moves coroutine frames between running and waiting. An awaiter suspends the frame and registers
 * a callback with the scheduler; the callback resumes it through ResumeRoutine, which releases a
 * finished or stopped routine once its code has left the stack. Nested routines share the state of
 * the outermost one and hand control back when they end.
 */
#include "platform/engine/routine.h"

#include "platform/engine/async_operation.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace engine {

Routine::promise_type::~promise_type() {
    // The pending callback holds a raw handle to this frame, so it must not outlive it.
    if (wait) {
        if (Player* p = Player::TryCurrent()) p->scheduler().Cancel(wait);
    }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine passes control straight to its outer one; only the outermost marks the
    // state finished.
    if (p.continuation) return p.continuation;
    if (p.root) p.root->finished = true;
    return std::noop_coroutine();
}

// The coroutine then goes on to its final suspend, so an outer routine continues after a failed
// inner one.
void Routine::promise_type::unhandled_exception() { Debug::LogException(std::current_exception()); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
    // Must be set before the first step, because a wait started there takes root from this
    // promise.
    h_.promise().root = outer.promise().root;
    h_.promise().continuation = outer;
    return h_;  // the inner routine's first step runs now
}

bool RoutineHandle::running() const {
    GameBehaviour* mb = owner.get();
    if (!mb || !id) return false;
    // A routine that was released is no longer in the list and counts as ended.
    for (auto& s : mb->routines_)
        if (s->id == id) return !s->finished && !s->stopped;
    return false;
}

namespace detail {

void ResumeRoutine(RoutineState* state, std::coroutine_handle<> h) {
    if (!state) {
        h.resume();
        return;
    }
    // Keeps the state from being released while its own code runs; the outermost resume does the
    // release.
    ++state->running;
    h.resume();
    --state->running;
    if (state->running == 0 && (state->finished || state->stopped)) state->owner->ReleaseRoutine(state);
}

namespace {
Scheduler::Callback Resumer(Routine::Handle h) {
    RoutineState* root = h.promise().root;
    return [root, h] {
        // Cleared before resuming, as the routine may store a new wait or end while it runs.
        h.promise().wait = {};
        ResumeRoutine(root, h);
    };
}
}  // namespace

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds) {
    Scheduler& s = Player::Current().scheduler();
    WaitHandle w;
    switch (kind) {
        case WaitKind::NextFrame: w = s.NextFrame(Resumer(h)); break;
        case WaitKind::Seconds: w = s.AfterSeconds(seconds, Resumer(h)); break;
        case WaitKind::SecondsRealtime: w = s.AfterSecondsRealtime(seconds, Resumer(h)); break;
        case WaitKind::FixedUpdate: w = s.NextFixedUpdate(Resumer(h)); break;
        case WaitKind::EndOfFrame: w = s.EndOfFrame(Resumer(h)); break;
        case WaitKind::Condition: w = s.NextFrame(Resumer(h)); break;
    }
    // Kept so that destroying the frame can cancel it.
    h.promise().wait = w;
}

void ThrowNoPredicate() { throw base::ArgumentNullException("Value cannot be null. (Parameter 'predicate')"); }

void SuspendUntil(Routine::Handle h, std::function<bool()> ready) {
    h.promise().wait = Player::Current().scheduler().When(std::move(ready), Resumer(h));
}

}  // namespace detail

bool AsyncOperationAwaiter::await_ready() const noexcept {
    AsyncOperation* o = op ? op.get() : raw;
    // A null operation counts as done, so awaiting it continues at once.
    return !o || o->isDone();
}

void AsyncOperationAwaiter::await_suspend(Routine::Handle h) const {
    if (op) {
        // The captured shared_ptr keeps the operation alive during the wait.
        detail::SuspendUntil(h, [o = op] { return o->isDone(); });
    } else {
        detail::SuspendUntil(h, [o = raw] { return o->isDone(); });
    }
}

AsyncOperationAwaiter operator co_await(AsyncOperation& op) {
    AsyncOperationAwaiter a;
    // Takes shared ownership if there is any; otherwise the raw pointer is used.
    a.op = op.weak_from_this().lock();
    if (!a.op) a.raw = &op;
    return a;
}

void RoutineHandleAwaiter::await_suspend(Routine::Handle h) const {
    // A destroyed owner also reads as not running, which wakes the waiter.
    detail::SuspendUntil(h, [hd = handle] { return !hd.running(); });
}

}  // namespace engine
