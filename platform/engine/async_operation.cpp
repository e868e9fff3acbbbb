/*
 * Implements completion of asynchronous work: handlers wait in an event until Complete raises it,
 * and the frame-counting variant runs its work just before that.
 */
#include "platform/engine/async_operation.h"

#include "platform/engine/player.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn) return;
    if (done_)
        fn(*this);
    else
        completed.Add(std::move(fn));
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1;
    // Keep this alive while handlers run (one of them may drop the last owner).
    auto self = weak_from_this().lock();
    completed.Invoke(*this);
}

void AsyncOperation::Start(const std::shared_ptr<AsyncOperation>& op) { Player::Current().AddOperation(op); }

void FrameDelayOperation::Advance() {
    if (--remaining_ <= 0) {
        ForceComplete();
    } else {
        // Yields equal steps: 3 frames report 1/3, then 2/3, then complete.
        set_progress(progress() + (1.0f - progress()) / static_cast<float>(remaining_ + 1));
    }
}

void FrameDelayOperation::ForceComplete() {
    if (isDone()) return;
    if (work_) {
        // Moved out first, so a nested ForceComplete cannot run the work twice.
        auto w = std::move(work_);
        work_ = nullptr;
        w();
    }
    Complete();
}

}  // namespace engine
