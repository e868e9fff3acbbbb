#pragma once
// A piece of work that completes later (bundle and scene loads, web requests).
// Registered operations are advanced at step 7 of every frame until done.
#include <functional>
#include <memory>

#include "platform/engine/event.h"

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    int priority = 0;
    bool allowSceneActivation = true;

    // Raised once, at completion.
    Event<AsyncOperation&> completed;
    // Runs `fn` at completion, or now when already done.
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

    // Marks it done (progress 1) and raises `completed`. Later calls do nothing.
    void Complete();
    // Finishes the work synchronously, now. Default: Complete().
    virtual void ForceComplete() { Complete(); }
    // Called at step 7 of each frame while registered and not done.
    virtual void Advance() {}

    void set_progress(float p) { progress_ = p; }

    // Registers with the current player so Advance runs each frame; the
    // player holds it until done.
    static void Start(const std::shared_ptr<AsyncOperation>& op);

private:
    bool done_ = false;
    float progress_ = 0;
};

// Completes after `frames` frames of advancing (at least 1).
class FrameDelayOperation : public AsyncOperation {
public:
    explicit FrameDelayOperation(int frames = 1, std::function<void()> work = {})
        : remaining_(frames < 1 ? 1 : frames), work_(std::move(work)) {}
    void Advance() override;
    void ForceComplete() override;

private:
    int remaining_;
    std::function<void()> work_;
};

}  // namespace engine
