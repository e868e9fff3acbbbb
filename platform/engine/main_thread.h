#pragma once
// The main thread's queue: other threads (SDK callbacks, workers, network)
// post work here; it runs at step 1 of the next frame, in posting order.
#include <cstddef>
#include <functional>

namespace engine {

struct MainThread {
    // Thread-safe.
    static void Post(std::function<void()> fn);
    static size_t pendingCount();
    // True on the thread that created the current player.
    static bool IsMainThread();

    // Player internals: run what is queued (exceptions are logged), drop all.
    static void RunPending();
    static void Clear();
};

}  // namespace engine
