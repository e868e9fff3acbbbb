#pragma once
// Routines: C++20 coroutines started on a GameBehaviour.
//
//   engine::Routine Blink(MyComp* self) {
//       co_await engine::NextFrame{};
//       co_await engine::WaitForSeconds{0.5f};
//       co_await SubRoutine();           // nested: resumes when it finishes
//       co_await *someAsyncOperation;    // resumes once isDone
//   }
//   StartRoutine(Blink(this));           // first step runs inside StartRoutine
//
// A routine stops when its component is destroyed or its object becomes
// inactive; disabling the behaviour does not stop it. An exception escaping a
// routine is logged as an engine error and ends that routine.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/object.h"
#include "platform/engine/scheduler.h"

namespace engine {

class GameBehaviour;
class AsyncOperation;

namespace detail {
struct RoutineState;
void ResumeRoutine(RoutineState* state, std::coroutine_handle<> h);
}

class Routine {
public:
    struct promise_type {
        detail::RoutineState* root = nullptr;  // the started routine this frame belongs to
        std::coroutine_handle<> continuation;  // set when awaited as a nested routine
        WaitHandle wait;                       // pending scheduler wait

        ~promise_type();
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { Handle h = h_; h_ = {}; return h; }

    // Nested: runs the inner routine's first step now, resumes the outer one
    // when the inner finishes.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// What StartRoutine returns; weak, stays safe after the routine ended.
struct RoutineHandle {
    Ref<GameBehaviour> owner;
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool running() const;  // started, not finished, not stopped
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds);
void SuspendUntil(Routine::Handle h, std::function<bool()> ready);
[[noreturn]] void ThrowNoPredicate();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};
// Scaled time; resumes in the first frame whose time reaches start + seconds.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::SecondsRealtime, seconds); }
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::FixedUpdate, 0); }
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};
// Resumes at step 6 of the first frame (after the current) where `ready()` holds.
// An empty `ready` throws base::ArgumentNullException inside the routine (so
// it is logged and ends the routine) instead of waiting for ever.
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const {
        if (!ready) detail::ThrowNoPredicate();
        return ready();
    }
    void await_suspend(Routine::Handle h) const { detail::SuspendUntil(h, ready); }
    void await_resume() const noexcept {}
};

// co_await on an async operation (reference or shared_ptr) and on a RoutineHandle.
struct AsyncOperationAwaiter {
    std::shared_ptr<AsyncOperation> op;
    AsyncOperation* raw = nullptr;  // when not owned by a shared_ptr: the caller keeps it alive
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
AsyncOperationAwaiter operator co_await(AsyncOperation& op);
template <class T>
    requires std::is_base_of_v<AsyncOperation, T>
AsyncOperationAwaiter operator co_await(const std::shared_ptr<T>& op) {
    return {std::static_pointer_cast<AsyncOperation>(op)};
}

struct RoutineHandleAwaiter {
    RoutineHandle handle;
    bool await_ready() const noexcept { return !handle.running(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(const RoutineHandle& h) { return {h}; }

}  // namespace engine
