#pragma once
// The one wait scheduler of the player. Routines and (later) script-side
// coroutine waits register "resume me when ..." callbacks here.
//
// Where waits fire in Player::Frame:
//   NextFrame / AfterSeconds / AfterSecondsRealtime / When  -> step 6
//   NextFixedUpdate                                         -> step 3, after each fixed step's FixedUpdate
//   EndOfFrame                                              -> step 11
// A wait registered during frame N never fires before frame N+1 (EndOfFrame:
// the end of the current frame; NextFixedUpdate: the next fixed step).
// When an `owner` is given and is destroyed, the callback is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

struct TimeState;

enum class WaitKind : uint8_t { NextFrame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Condition };

struct WaitHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Scheduler {
public:
    using Callback = std::function<void()>;

    explicit Scheduler(const TimeState& time);

    WaitHandle NextFrame(Callback fn, Ref<Object> owner = {});
    // NaN seconds count as 0.
    WaitHandle AfterSeconds(double seconds, Callback fn, Ref<Object> owner = {});          // scaled time
    WaitHandle AfterSecondsRealtime(double seconds, Callback fn, Ref<Object> owner = {});  // real time
    WaitHandle NextFixedUpdate(Callback fn, Ref<Object> owner = {});
    WaitHandle EndOfFrame(Callback fn, Ref<Object> owner = {});
    // `ready` is polled at step 6 of every frame after the current one; an
    // empty one throws base::ArgumentNullException.
    WaitHandle When(std::function<bool()> ready, Callback fn, Ref<Object> owner = {});

    // False when the wait already fired or was cancelled.
    bool Cancel(WaitHandle h);
    size_t pendingCount() const;
    void Clear();

    // Driven by the player.
    void RunFrameWaits();
    void RunFixedWaits();
    void RunEndOfFrameWaits();

private:
    struct Entry {
        uint64_t id = 0;
        WaitKind kind = WaitKind::NextFrame;
        bool hasOwner = false;
        int frame = 0;
        double due = 0;
        std::shared_ptr<detail::ObjectControl> owner;
        std::function<bool()> ready;
        Callback fn;
    };
    WaitHandle Add(WaitKind kind, double due, std::function<bool()> ready, Callback fn, Ref<Object> owner);
    void Run(std::vector<Entry>& list, std::vector<Entry>& scratch, bool frameWaits);
    static bool CancelIn(std::vector<Entry>& list, uint64_t id);

    const TimeState& time_;
    uint64_t lastId_ = 0;
    std::vector<Entry> frame_, fixed_, endOfFrame_;
    std::vector<Entry> scratch_;  // the list being run (cancel looks here too)
};

}  // namespace engine
